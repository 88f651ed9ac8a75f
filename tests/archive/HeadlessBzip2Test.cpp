// Header-less bzip2 streams: the fixed prefix, growth, limits and broken data.
#include "archive/HeadlessBzip2.h"

#include "archive/ArchiveError.h"
#include "tests/archive/ArchiveFixture.h"

#include <bzlib.h>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using test::Bytes;

TEST(HeadlessBzip2Test, StreamsLoseExactlyTheFixedPrefix)
{
    const Bytes content = test::RandomBytes(50000, 1);
    const Bytes stored = *CompressHeadless(content);
    // What libbz2 makes at block size 9 is the prefix followed by the stored bytes.
    unsigned int size = 60000;
    Bytes full(size);
    ASSERT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(full.data()), &size,
                  const_cast<char*>(reinterpret_cast<const char*>(content.data())),
                  static_cast<unsigned int>(content.size()), 9, 0, 0),
        BZ_OK);
    full.resize(size);
    EXPECT_EQ(std::string(full.begin(), full.begin() + 10), kBzipHeadlessPrefix);
    EXPECT_EQ(Bytes(full.begin() + 10, full.end()), stored);
    EXPECT_FALSE(CompressHeadless({}).has_value()); // no block, so no prefix to leave out
}

TEST(HeadlessBzip2Test, RoundTripsAcrossSizesAndGrowth)
{
    // Sizes around the first buffer (stored size rounded to 256) and far beyond it.
    for (std::size_t size : {std::size_t {1}, std::size_t {255}, std::size_t {256}, std::size_t {257},
             std::size_t {100000}, std::size_t {3000000}}) {
        SCOPED_TRACE(size);
        Bytes content = test::RandomBytes(size, static_cast<unsigned>(size));
        for (std::size_t i = 0; i < size; i += 3)
            content[i] = 0; // compressible enough to make the output outgrow the input many times
        EXPECT_EQ(DecompressHeadless(*CompressHeadless(content), 1u << 30, "x"), content);
    }
}

TEST(HeadlessBzip2Test, BrokenStreamsThrowNamingTheirSource)
{
    const Bytes stored = *CompressHeadless(test::RandomBytes(20000, 4));
    for (std::size_t cut : {std::size_t {0}, std::size_t {1}, stored.size() / 2, stored.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(DecompressHeadless(Bytes(stored.begin(), stored.begin() + static_cast<long>(cut)),
                         1u << 30, "entry \"cut\""),
            ArchiveError);
    }
    Bytes flipped = stored;
    flipped[100] ^= 0x10;
    try {
        DecompressHeadless(flipped, 1u << 30, "entry \"flipped\"");
        FAIL() << "no error";
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("entry \"flipped\""), std::string::npos);
    }
}

TEST(HeadlessBzip2Test, ABombStopsAtTheLimit)
{
    // 40 MB of zeros compress to a few dozen bytes; the limit stops the output long before that.
    const Bytes stored = *CompressHeadless(Bytes(40u << 20, 0));
    EXPECT_LT(stored.size(), 200u);
    EXPECT_THROW(DecompressHeadless(stored, 1u << 20, "bomb"), ArchiveError);
}

} // namespace
} // namespace korvella
