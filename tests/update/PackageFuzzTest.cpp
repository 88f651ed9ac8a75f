// A seeded fuzzing run over the package reader: valid packages and patches, mutated byte by byte,
// cut and grown. The sanitizer build is where it catches the most.
#include "archive/ArchiveWriter.h"
#include "update/PackageFormat.h"
#include "update/PatchCodec.h"
#include "update/UpdateKeys.h"
#include "update/fuzz/PackageFuzzTarget.h"

#include <gtest/gtest.h>
#include <random>

namespace korvella
{
namespace
{

std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> input, std::mt19937& random)
{
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits && !input.empty(); ++i) {
        const std::size_t at = random() % input.size();
        switch (random() % 4) {
        case 0:
            input[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        case 1:
            input[at] = static_cast<std::uint8_t>(random());
            break;
        case 2:
            input.resize(at);
            break;
        default:
            input.insert(
                input.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
        }
    }
    return input;
}

TEST(PackageFuzzTest, MutatedPackagesArchivesAndPatchesNeverCrash)
{
    const TKeyPair keys = MakeKeyPair(std::array<std::uint8_t, 32> {1});
    const std::vector<std::uint8_t> reference(64, 0);
    const std::vector<std::uint8_t> content(3000, 'k');
    const std::vector<std::uint8_t> package = MakePackage(
        {{"upe.dat", MakePatch(reference, content)}, {"upd.dat", content}}, {1003, 1004}, keys.Secret);
    const std::vector<std::uint8_t> archive(package.begin() + kPackageHeaderSize, package.end());
    TArchiveWriter hostile;
    hostile.Add("../x", content);
    const std::vector<std::uint8_t> seeds[]
        = {package, archive, hostile.Finish(DirectoryForm::Package), MakePatch(reference, content)};

    std::mt19937 random(2026);
    for (int run = 0; run < 2000; ++run) {
        const std::vector<std::uint8_t> input = Mutate(seeds[run % std::size(seeds)], random);
        FuzzPackageInput(input.data(), input.size());
    }
    // The unmutated package still reads: the runs above changed nothing shared.
    EXPECT_EQ(ReadPackage(package, keys.Public, {1003, 1004}).size(), 2u);
}

} // namespace
} // namespace korvella
