// The generator kit: registry rules, the build cache and the picture encoders.
#include "archive/DataStream.h"
#include "assets/kit/AssetBuilder.h"
#include "assets/kit/BmpWriter.h"
#include "platform/video/ImageDecode.h"
#include "tests/archive/ArchiveFixture.h"

#include <gtest/gtest.h>
#include <sstream>

namespace korvella
{
namespace
{

using test::Bytes;

// Fixture that builds a two-entry registry over a temporary source tree. madeA and madeB count how
// often each producer actually ran, summed over every Build call in one test, because the fixture
// lives for the whole test.
class AssetKitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // a.txt is the declared input of the first entry. group.cpp is the file registered as the
        // current source below, so editing either one should force a remake, as the main test
        // checks.
        context.SourceDir = folder.Path() / "source";
        folder.Write("source/data/a.txt", test::ToBytes("alpha"));
        folder.Write("source/group.cpp", test::ToBytes("// code v1"));
    }

    // Registers two entries; counts how often each maker runs.
    void Register(TAssetRegistry& registry)
    {
        // The fourth build in the main test edits this file and both entries are made again, so
        // entries added after this call follow its contents.
        registry.SetCurrentSource((context.SourceDir / "group.cpp").string());
        // The name mixes a backslash and lower case on purpose. Adding "DATA\\A.TXT" later throws
        // as a duplicate, and the reader finds the entry under that spelling, so names compare
        // without regard to case.
        TAssetEntry& a = registry.Add("data\\a.txt", [this](const TAssetContext& c) {
            ++madeA;
            return c.ReadSource("data/a.txt");
        });
        // Listing the file the producer reads ties the entry's cache state to that file's
        // contents. When a.txt changes, the third build remakes only this entry.
        a.Inputs = {"data/a.txt"};
        // b.bin declares no inputs, so only the group's code or its Parameters text can make it
        // stale.
        registry
            .Add("b.bin",
                [this](const TAssetContext&) {
                    ++madeB;
                    return Bytes(5000, 'b');
                })
            .Parameters
            = "5000 x b";
    }

    // Each call uses a fresh registry and cache object, but the same cache folder in the temp tree
    // and the kit text "kit 1". Any reuse between calls therefore comes from what the previous
    // build left on disk. The log is discarded.
    std::vector<std::uint8_t> Build(TAssetBuildReport& report)
    {
        TAssetRegistry registry;
        Register(registry);
        TAssetCache cache(folder.Path() / "cache", "kit 1");
        std::ostringstream log;
        return BuildAssetArchive(registry, context, cache, log, report);
    }

    test::TempFolder folder;
    TAssetContext context;
    int madeA = 0;
    int madeB = 0;
};

TEST_F(AssetKitTest, OnlyEntriesWhoseInputsChangedAreMadeAgain)
{
    TAssetBuildReport first;
    const Bytes archive = Build(first);
    EXPECT_EQ(first.Made, 2u);

    TAssetBuildReport second;
    // The second build runs no producer, and its archive still matches the first byte for byte, so
    // building from the cache changes neither the order nor the contents.
    EXPECT_EQ(Build(second), archive); // the cache gives the same archive, byte for byte
    EXPECT_EQ(second.FromCache, 2u);
    EXPECT_EQ(madeA + madeB, 2);

    folder.Write("source/data/a.txt", test::ToBytes("alpha, changed"));
    TAssetBuildReport third;
    const Bytes changed = Build(third);
    // Only the entry whose input changed is remade. Made is 1 and madeA reaches 2, while b.bin
    // comes from the cache.
    EXPECT_EQ(third.Made, 1u);
    EXPECT_EQ(madeA, 2);

    folder.Write("source/group.cpp", test::ToBytes("// code v2")); // the group's code changed
    TAssetBuildReport fourth;
    Build(fourth);
    EXPECT_EQ(fourth.Made, 2u);

    folder.Write("source/Paint.h", test::ToBytes("// a drawing helper")); // code beside the group's
    TAssetBuildReport fifth;
    Build(fifth);
    // A new file next to group.cpp also remakes both entries. The check that decides whether an
    // entry is stale covers the code beside the group's source, not only that one file.
    EXPECT_EQ(fifth.Made, 2u);

    TDataStream reader;
    reader.OpenArchive(folder.Write("out.dat", changed));
    // The archive checked is the third build's, looked up with the upper-case spelling of the
    // entry name.
    EXPECT_EQ(reader.GetStream("DATA\\A.TXT").Text(), "alpha, changed");
    EXPECT_EQ(reader.GetStream("b.bin").Size(), 5000u);
}

// Add rejects a case-insensitive duplicate, an empty name and a null producer straight away. A
// missing input file is only reported when the archive is built.
TEST_F(AssetKitTest, RegistryRefusesDuplicatesAndMissingInputs)
{
    TAssetRegistry registry;
    Register(registry);
    EXPECT_THROW(
        registry.Add("DATA\\A.TXT", [](const TAssetContext&) { return Bytes(); }), std::runtime_error);
    EXPECT_THROW(registry.Add("", [](const TAssetContext&) { return Bytes(); }), std::runtime_error);
    EXPECT_THROW(registry.Add("no maker", nullptr), std::runtime_error);

    registry.Add("c", [](const TAssetContext&) { return Bytes(); }).Inputs = {"data/missing.txt"};
    TAssetCache cache({}, "kit");
    std::ostringstream log;
    TAssetBuildReport report;
    EXPECT_THROW(BuildAssetArchive(registry, context, cache, log, report), std::runtime_error);
}

// The error from a throwing producer must carry both the entry's name and the producer's own
// message.
TEST_F(AssetKitTest, AFailingProducerNamesItsEntry)
{
    TAssetRegistry registry;
    registry.Add(
        "pix\\broken.bmp", [](const TAssetContext&) -> Bytes { throw std::runtime_error("no paint"); });
    TAssetCache cache({}, "kit");
    std::ostringstream log;
    TAssetBuildReport report;
    try {
        BuildAssetArchive(registry, context, cache, log, report);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("pix\\broken.bmp"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("no paint"), std::string::npos);
    }
}

TEST(BmpWriterTest, BitmapsDecodeToThePixelsTheyWereMadeFrom)
{
    // 3x2, odd width so rows need padding; premultiplied half-transparent white in one corner.
    const std::vector<std::uint32_t> pixels
        = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030, 0xFFFFFFFF, 0x80808080};
    // The row stride is 12 bytes: 3 pixels of 4 bytes. A 24-bit BMP row of 3 pixels is 9 bytes and
    // is padded to 12, because BMP rows align to 4 bytes.
    const TPixelView view {3, 2, reinterpret_cast<const std::uint8_t*>(pixels.data()), 12};

    const auto opaque = platform::DecodeBmp(EncodeBmp24(view));
    ASSERT_TRUE(opaque) << opaque.ErrorMessage();
    // Only the five opaque pixels are compared, because the 24-bit form drops alpha. Index i maps
    // to x = i % 3, y = i / 3, so i = 4 is pixel (1,1).
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(opaque.Value().Pixel(i % 3, i / 3), pixels[i]) << i;

    const auto alpha = platform::DecodeBmp(EncodeBmp32(view));
    ASSERT_TRUE(alpha) << alpha.ErrorMessage();
    EXPECT_EQ(alpha.Value().Pixel(0, 0), 0xFFFF0000u);
    // The 32-bit writer divides the colour back by alpha. 0x80 × 255 / 0x80 = 0xFF per channel, so
    // 0x80808080 decodes as 0x80FFFFFF.
    EXPECT_EQ(alpha.Value().Pixel(2, 1), 0x80FFFFFFu); // written with straight alpha
}

} // namespace
} // namespace korvella
