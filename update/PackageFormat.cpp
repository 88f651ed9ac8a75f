// Signing, checking and reading update packages (layout in PackageFormat.h).
#include "update/PackageFormat.h"

#include "archive/AnsiText.h"
#include "archive/ArchiveError.h"
#include "archive/ArchiveWriter.h"
#include "archive/HeadlessBzip2.h"
#include "base/Scrambler.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <sodium.h>
#include <string_view>

namespace korvella
{

namespace
{

constexpr std::string_view kMagic = "KVUPDAT1";
// Signed before the pair and the archive, so a signature over anything else we ever sign with
// the same key can never pass for a package.
constexpr std::string_view kSignatureContext = "Korvella update package v1";
// The header holds the magic at 0, From at 8, To at 12 and the 64-byte signature at 16, so the
// archive starts at 80 (kPackageHeaderSize).
constexpr std::size_t kPairOffset = 8;
constexpr std::size_t kSignatureOffset = 16;
// The archive ends with two 32-bit values: the directory block size, then the archive size.
constexpr std::size_t kTrailerSize = 8;
// Each entry's bytes are preceded by their 32-bit length.
constexpr std::size_t kLengthSize = 4;
// A patch entry never holds more than a patched file's worth of zstd frame.
constexpr std::size_t kMaxEntrySize = std::size_t {1} << 30;

// Every public function that uses libsodium calls this first, so no call order is needed;
// sodium_init returns 1 when already initialised, which passes.
void InitSodium()
{
    if (sodium_init() < 0)
        throw UpdateError("the signature library could not be initialised");
}

// Little-endian: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Reads bytes at to at+3, little-endian, with no bound check of its own; each caller first makes
// sure four bytes exist there.
std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

std::string PairText(TBuildPair pair)
{
    return std::to_string(pair.From) + " to " + std::to_string(pair.To);
}

// The bytes the signature covers: context, pair, archive.
std::vector<std::uint8_t> SignedMessage(TBuildPair pair, std::span<const std::uint8_t> archive)
{
    // The context's 26 bytes come first, then From and To as 4 bytes each, then the archive; a
    // 1000-byte archive gives a 1034-byte message.
    std::vector<std::uint8_t> message(kSignatureContext.size() + 8 + archive.size());
    std::memcpy(message.data(), kSignatureContext.data(), kSignatureContext.size());
    PutU32(message.data() + kSignatureContext.size(), pair.From);
    PutU32(message.data() + kSignatureContext.size() + 4, pair.To);
    // The copy is skipped for an empty archive, whose data pointer may be null.
    if (!archive.empty())
        std::memcpy(message.data() + kSignatureContext.size() + 8, archive.data(), archive.size());
    return message;
}

void CheckHeader(std::span<const std::uint8_t> package)
{
    // The size bound comes first. The magic is compared only for files of at least 88 bytes (the
    // 80-byte header plus the 8-byte trailer), since || stops at the length test.
    if (package.size() > kMaxPackageSize)
        throw UpdateError("the update package is larger than any real package");
    if (package.size() < kPackageHeaderSize + kTrailerSize
        || std::memcmp(package.data(), kMagic.data(), kMagic.size()) != 0)
        throw UpdateError("the downloaded file is not a Korvella update package");
}

// The package directory: N bare names, then N "name=offset" lines naming the same entries.
struct TDirectoryLine {
    std::string Name;
    std::uint32_t Offset = 0;
    bool Compressed = false;
};

// Names come first, then "name=offset" lines in the same order. For example "upd.dat", "upe.dat",
// "upd.dat=*0", "upe.dat=*512" gives two compressed entries at 0 and 512. An empty or odd list, a
// key that differs from its name, a disallowed or repeated name, or an offset that is not a whole
// 32-bit decimal number throws.
std::vector<TDirectoryLine> ParseDirectory(const std::vector<std::string>& lines)
{
    if (lines.empty() || lines.size() % 2 != 0)
        throw UpdateError("the update package's directory is damaged");
    const std::size_t count = lines.size() / 2;
    std::vector<TDirectoryLine> entries;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view key;
        std::string_view value;
        if (!SplitKeyValue(lines[count + i], key, value) || key != lines[i])
            throw UpdateError("the update package's directory is damaged");
        if (!IsAllowedEntryName(lines[i]))
            throw UpdateError("the update package holds an entry it may not hold: \"" + lines[i] + "\"");
        if (!seen.insert(lines[i]).second)
            throw UpdateError("the update package names \"" + lines[i] + "\" twice");
        TDirectoryLine entry {lines[i]};
        // A leading '*' marks a compressed entry; "*" alone leaves an empty offset, which is
        // refused below.
        if (!value.empty() && value.front() == '*') {
            entry.Compressed = true;
            value.remove_prefix(1);
        }
        const char* end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, entry.Offset);
        if (value.empty() || error != std::errc() || stop != end)
            throw UpdateError("the update package's directory is damaged");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::uint8_t> ReadEntry(
    std::span<const std::uint8_t> archive, std::size_t entriesEnd, const TDirectoryLine& entry)
{
    const std::string what = "update package entry \"" + entry.Name + "\"";
    // entriesEnd is where the directory block starts. This test keeps GetU32 in bounds, and the
    // next, summed in std::size_t, bounds the content: offset 100, length 50 and entriesEnd 200
    // read bytes 104 to 153.
    if (std::size_t {entry.Offset} + kLengthSize > entriesEnd)
        throw UpdateError(what + " lies beyond the entries");
    const std::uint32_t length = GetU32(archive, entry.Offset);
    if (std::size_t {entry.Offset} + kLengthSize + length > entriesEnd)
        throw UpdateError(what + " runs beyond the entries");
    const auto first = archive.begin() + entry.Offset + kLengthSize;
    std::vector<std::uint8_t> stored(first, first + length);
    // ScrambleBuffer runs over the stored copy before decompression, as it does for the directory.
    ScrambleBuffer(stored.data(), stored.size());
    if (!entry.Compressed)
        return stored;
    try {
        // Output is capped at kMaxEntrySize, and ArchiveError becomes UpdateError so callers catch
        // one type.
        return DecompressHeadless(stored, kMaxEntrySize, what);
    } catch (const ArchiveError& error) {
        throw UpdateError(error.what());
    }
}

} // namespace

bool IsAllowedEntryName(const std::string& name)
{
    // The comparison is exact, so any other case, spelling or path is refused.
    return name == kProgramPatchEntry || name == kArchivePatchEntry;
}

std::vector<std::uint8_t> MakePackage(const TEntries& entries, TBuildPair pair, const TSecretKey& key)
{
    InitSodium();
    TArchiveWriter writer;
    for (const auto& [name, content] : entries) {
        if (!IsAllowedEntryName(name))
            throw UpdateError("a package may not carry \"" + name + "\"");
        // Names are checked as they are added, so a bad name throws before anything is signed.
        writer.Add(name, content, EntryMode::Auto);
    }
    if (writer.Count() == 0)
        throw UpdateError("a package needs at least one patch");
    return SignPackageArchive(writer.Finish(DirectoryForm::Package), pair, key);
}

std::vector<std::uint8_t> SignPackageArchive(
    std::span<const std::uint8_t> archive, TBuildPair pair, const TSecretKey& key)
{
    InitSodium();
    // The header starts as 80 zero bytes, and the magic, pair and signature are written into it;
    // the archive is appended only after signing.
    std::vector<std::uint8_t> package(kPackageHeaderSize);
    std::memcpy(package.data(), kMagic.data(), kMagic.size());
    PutU32(package.data() + kPairOffset, pair.From);
    PutU32(package.data() + kPairOffset + 4, pair.To);
    const std::vector<std::uint8_t> message = SignedMessage(pair, archive);
    // The 64-byte signature goes straight into the header; libsodium allows the null length
    // pointer.
    crypto_sign_ed25519_detached(
        package.data() + kSignatureOffset, nullptr, message.data(), message.size(), key.data());
    package.insert(package.end(), archive.begin(), archive.end());
    return package;
}

TBuildPair PackageHeaderPair(std::span<const std::uint8_t> package)
{
    CheckHeader(package);
    // Nothing checks these values here; they serve only to name the pair in messages.
    return {GetU32(package, kPairOffset), GetU32(package, kPairOffset + 4)};
}

TEntries ReadPackage(std::span<const std::uint8_t> package, const TPublicKey& key, TBuildPair expected)
{
    InitSodium();
    const TBuildPair claimed = PackageHeaderPair(package);
    // Comparing the pairs first gives a package for another pair a message naming both pairs
    // instead of a signature failure.
    if (claimed != expected)
        throw UpdateError(
            "the update package is made for builds " + PairText(claimed) + ", not for " + PairText(expected));
    const std::span<const std::uint8_t> archive = package.subspan(kPackageHeaderSize);
    const std::vector<std::uint8_t> message = SignedMessage(expected, archive);
    if (crypto_sign_ed25519_verify_detached(
            package.data() + kSignatureOffset, message.data(), message.size(), key.data())
        != 0)
        throw UpdateError("the update package's signature does not match: it was changed or not made by us");
    // No archive byte is parsed before the signature is verified.
    return ReadPackageArchive(archive);
}

TEntries ReadPackageArchive(std::span<const std::uint8_t> archive)
{
    if (archive.size() < kTrailerSize)
        throw UpdateError("the update package's archive is damaged");
    // For example, a 5000-byte archive with dirBlockSize 120 keeps its stored directory at bytes
    // 4880 to 4991 and its entries below 4880.
    const std::uint32_t archiveSize = GetU32(archive, archive.size() - 4);
    const std::uint32_t dirBlockSize = GetU32(archive, archive.size() - 8);
    // The signed archive is the whole rest of the file: nothing may stand before it.
    if (archiveSize != archive.size() || dirBlockSize < kTrailerSize || dirBlockSize > archiveSize)
        throw UpdateError("the update package's archive is damaged");

    const auto directoryStart = archive.end() - dirBlockSize;
    std::vector<std::uint8_t> stored(directoryStart, archive.end() - kTrailerSize);
    ScrambleBuffer(stored.data(), stored.size());
    std::vector<std::uint8_t> text;
    try {
        // The decompressed directory text is capped at 1 MiB.
        text = DecompressHeadless(stored, std::size_t {1} << 20, "update package directory");
    } catch (const ArchiveError& error) {
        throw UpdateError(error.what());
    }
    const std::vector<TDirectoryLine> lines
        = ParseDirectory(SplitLines({reinterpret_cast<const char*>(text.data()), text.size()}));

    TEntries entries;
    for (const TDirectoryLine& line : lines)
        entries.emplace(line.Name, ReadEntry(archive, archiveSize - dirBlockSize, line));
    return entries;
}

} // namespace korvella
