// The update package: signature first, covering the pair; exactly the expected entries.
#include "update/PackageFormat.h"

#include "archive/ArchiveWriter.h"
#include "update/PatchCodec.h"
#include "update/UpdateKeys.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The same fill byte always gives the same pair. Fills 7 and 8 give the fixture's key and a
// different key for the wrong-key check.
TKeyPair SeededPair(std::uint8_t fill)
{
    std::array<std::uint8_t, 32> seed {};
    seed.fill(fill);
    return MakeKeyPair(seed);
}

class PackageFormatTest : public ::testing::Test
{
protected:
    const TKeyPair keys_ = SeededPair(7);
    const TBuildPair pair_ {1003, 1004};
    const TEntries entries_ {
        {"upe.dat", Bytes(std::string(3000, 'x') + "program")}, {"upd.dat", Bytes("archive")}};

    // Returns the UpdateError message, or "accepted" if ReadPackage did not throw. Any other
    // exception type escapes and fails the test.
    std::string Refusal(std::span<const std::uint8_t> package, const TPublicKey& key, TBuildPair pair)
    {
        try {
            ReadPackage(package, key, pair);
        } catch (const UpdateError& error) {
            return error.what();
        }
        return "accepted";
    }
};

TEST_F(PackageFormatTest, ReadsBackWhatWasSignedForThePair)
{
    const std::vector<std::uint8_t> package = MakePackage(entries_, pair_, keys_.Secret);
    // The entries come back equal, with order and content kept. PackageHeaderPair reads the pair
    // from the header alone.
    EXPECT_EQ(ReadPackage(package, keys_.Public, pair_), entries_);
    EXPECT_EQ(PackageHeaderPair(package), pair_);
}

TEST_F(PackageFormatTest, RefusesAnotherPairAnotherKeyAndAnyChangedByte)
{
    const std::vector<std::uint8_t> package = MakePackage(entries_, pair_, keys_.Secret);
    // The refusal names the pair the package was made for, not the pair that was asked.
    EXPECT_NE(
        Refusal(package, keys_.Public, {1002, 1004}).find("made for builds 1003 to 1004"), std::string::npos);
    EXPECT_NE(Refusal(package, SeededPair(8).Public, pair_).find("signature"), std::string::npos);

    // An older package replayed: validly signed, but for its own pair.
    const std::vector<std::uint8_t> older = MakePackage(entries_, {1002, 1003}, keys_.Secret);
    EXPECT_NE(Refusal(older, keys_.Public, pair_), "accepted");

    // A header that claims our pair over another pair's signature does not verify either.
    std::vector<std::uint8_t> relabelled = older;
    // The older header holds 1002 and 1003 (0x3EA and 0x3EB). Setting these low bytes to 0xEB and
    // 0xEC makes it claim 1003 and 1004, so the pair check passes and only the signature check is
    // left to refuse it.
    relabelled[8] = 0xEB; // 1003 = 0x3EB
    relabelled[12] = 0xEC;
    EXPECT_NE(Refusal(relabelled, keys_.Public, pair_).find("signature does not match"), std::string::npos);

    // Bit 0x20 is flipped in every seventh byte, starting at byte 0, and each changed package must
    // be refused. One extra byte, or cutting the package to its first 40 bytes, must be refused as
    // well.
    for (std::size_t at = 0; at < package.size(); at += 7) {
        std::vector<std::uint8_t> tampered = package;
        tampered[at] ^= 0x20;
        EXPECT_NE(Refusal(tampered, keys_.Public, pair_), "accepted") << "byte " << at;
    }
    std::vector<std::uint8_t> longer = package;
    longer.push_back(0);
    EXPECT_NE(Refusal(longer, keys_.Public, pair_), "accepted");
    EXPECT_NE(Refusal(std::span(package).first(40), keys_.Public, pair_), "accepted");
}

// Signed archives (so only the entry rules can refuse them) with names that must never be written.
TEST_F(PackageFormatTest, AcceptsOnlyTheTwoPatchEntries)
{
    // Each archive is validly signed for the right pair. The refusal therefore has to come from
    // the entry-name rules, and must name them with "may not hold". The cases cover parent
    // references, absolute paths, folder prefixes with either separator, other file names and a
    // case change of a valid name.
    const std::vector<std::vector<std::string>> hostile
        = {{"../x"}, {"upe.dat", "../upd.dat"}, {"/etc/passwd"}, {"tmp\\upe.dat"}, {"tmp/upe.dat"},
            {"inupd.exe"}, {"jpatch.exe", "upe.dat"}, {".."}, {"UPE.DAT"}};
    for (const std::vector<std::string>& names : hostile) {
        TArchiveWriter writer;
        for (const std::string& name : names)
            writer.Add(name, Bytes("payload"));
        const std::vector<std::uint8_t> package
            = SignPackageArchive(writer.Finish(DirectoryForm::Package), pair_, keys_.Secret);
        EXPECT_NE(Refusal(package, keys_.Public, pair_).find("may not hold"), std::string::npos)
            << names.back();
    }

    // A plain directory (no bare names first) and an empty one are damaged packages.
    TArchiveWriter plain;
    plain.Add("upe.dat", Bytes("payload"));
    // A plain-form directory is refused even though it holds an allowed name and a valid
    // signature.
    EXPECT_NE(Refusal(SignPackageArchive(plain.Finish(DirectoryForm::Plain), pair_, keys_.Secret),
                  keys_.Public, pair_),
        "accepted");
    // MakePackage checks names before signing, and an empty entry list is refused as well.
    EXPECT_THROW(MakePackage({{"../x", Bytes("a")}}, pair_, keys_.Secret), UpdateError);
    EXPECT_THROW(MakePackage({}, pair_, keys_.Secret), UpdateError);
}

TEST(PatchCodecTest, RebuildsTheNewFileOnlyFromTheOldOne)
{
    std::vector<std::uint8_t> oldFile(200000);
    // A fixed, reproducible fill computed from the index, so each run compares the same data.
    for (std::size_t i = 0; i < oldFile.size(); ++i)
        oldFile[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    std::vector<std::uint8_t> newFile = oldFile;
    newFile[1234] ^= 1;
    // The new file is the old one with one flipped bit at 1234 and three bytes inserted at 5000.
    // The patch for this change must stay under 1000 bytes.
    newFile.insert(newFile.begin() + 5000, {1, 2, 3});

    const std::vector<std::uint8_t> patch = MakePatch(oldFile, newFile);
    EXPECT_LT(patch.size(), 1000u); // a small change makes a small patch
    EXPECT_EQ(ApplyPatch(oldFile, patch), newFile);

    // The patch rebuilds only from its own old file. One changed old byte, one damaged patch byte,
    // or a patch cut to 3 bytes each throw.
    std::vector<std::uint8_t> otherOld = oldFile;
    otherOld[100] ^= 0xFF;
    EXPECT_THROW(ApplyPatch(otherOld, patch), UpdateError);
    std::vector<std::uint8_t> damaged = patch;
    damaged[damaged.size() / 2] ^= 0x55;
    EXPECT_THROW(ApplyPatch(oldFile, damaged), UpdateError);
    EXPECT_THROW(ApplyPatch(oldFile, std::span(patch).first(3)), UpdateError);
    // An empty old file works, so the patch then carries the whole new file.
    EXPECT_EQ(ApplyPatch({}, MakePatch({}, newFile)), newFile);
}

TEST(UpdateKeysTest, ReadsKeysOnlyInTheirExactHexForm)
{
    const TKeyPair pair = SeededPair(1);
    // A trailing newline after the public key's hex is accepted.
    EXPECT_EQ(ParsePublicKey(ToHex(pair.Public) + "\n"), pair.Public);
    EXPECT_EQ(ParseSecretKey(ToHex(pair.Secret)), pair.Secret);
    // The secret key's hex is not read as a public key. A missing first character, 'g' (not a hex
    // digit) and the empty string are refused too.
    EXPECT_FALSE(ParsePublicKey(ToHex(pair.Secret)));
    EXPECT_FALSE(ParsePublicKey(ToHex(pair.Public).substr(1)));
    EXPECT_FALSE(ParsePublicKey(std::string(64, 'g')));
    EXPECT_FALSE(ParsePublicKey(""));
}

} // namespace
} // namespace korvella
