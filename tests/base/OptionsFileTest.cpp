// The options file image: header, size rule, scrambling and the version tag.
#include "base/OptionsFile.h"

#include "base/Scrambler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvella
{
namespace
{

// The version is set to kOptionsVersion so that parsing accepts the record. One reserved byte, at
// record offset 384 + 100 = 484, is made nonzero to prove the reserved area survives.
OptionsRecord SampleRecord()
{
    OptionsRecord r;
    SetOptionDefaults(r);
    r.Version = kOptionsVersion;
    r.LoginName.Assign("player7");
    r.SavedBalance = 123456789;
    r.Reserved384[100] = 0x5A;
    return r;
}

TEST(OptionsFile, HeaderIsFiveLinesOf83Bytes)
{
    const auto file = BuildOptionsFile(SampleRecord());
    // 1507 bytes = an 83-byte header plus the 1424-byte record, whose last offset is 1423.
    ASSERT_EQ(file.size(), 1507u);
    const std::string header(file.begin(), file.begin() + 83);
    EXPECT_EQ(header,
        "Korvella config file\r\n----------------------v2.02-\r\n"
        "help@korvella.casino\r\n\r\nSign=\r\n");
}

TEST(OptionsFile, PayloadIsTheScrambledRecord)
{
    const auto record = SampleRecord();
    const auto file = BuildOptionsFile(record);
    std::vector<std::uint8_t> payload(file.begin() + 83, file.end());
    const auto plain = EncodeOptionsRecord(record);
    EXPECT_NE(payload, std::vector<std::uint8_t>(plain.begin(), plain.end()));
    // The payload differs from the plain record, yet scrambling it once more with the default
    // seeds gives the plain record back, so with those seeds the scramble undoes itself.
    ScrambleBuffer(payload.data(), payload.size());
    EXPECT_EQ(payload, std::vector<std::uint8_t>(plain.begin(), plain.end()));
}

TEST(OptionsFile, RoundTrip)
{
    const auto record = SampleRecord();
    const auto file = BuildOptionsFile(record);
    const auto parsed = ParseOptionsFile(file);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, record);
}

TEST(OptionsFile, WrongSizesAreIgnoredEvenWithAnIntactRecord)
{
    const auto file = BuildOptionsFile(SampleRecord());
    std::vector<std::uint8_t> bytes(file.begin(), file.end());
    // Parsing accepts only exactly 1507 bytes. Rejected sizes include an empty file, the header
    // alone, the record alone and one byte short.
    for (const std::size_t size : {0u, 83u, 1424u, 1506u, 1508u, 4096u}) {
        std::vector<std::uint8_t> resized = bytes;
        resized.resize(size, 0);
        EXPECT_FALSE(ParseOptionsFile(resized)) << size;
    }
    // 1508 with the record intact at its offset: the extra byte alone condemns it.
    bytes.push_back('\n');
    EXPECT_FALSE(ParseOptionsFile(bytes));
}

TEST(OptionsFile, ForeignOrGarbagePayloadsAreIgnored)
{
    // A file of another program: our layout, other seeds.
    auto plain = EncodeOptionsRecord(SampleRecord());
    ScrambleBuffer(plain.data(), plain.size(), 0x12, 0x34);
    std::vector<std::uint8_t> foreign(kOptionsFileSize);
    std::copy(kOptionsFileHeader.begin(), kOptionsFileHeader.end(), foreign.begin());
    std::copy(plain.begin(), plain.end(), foreign.begin() + kOptionsHeaderSize);
    // The payload is scrambled with seeds 0x12 and 0x34 instead of the defaults, and the parser
    // must refuse it.
    EXPECT_FALSE(ParseOptionsFile(foreign));

    // Our seeds, but another version tag.
    auto other = SampleRecord();
    other.Version = 513;
    // Built with the default seeds but tagged 513, this file must also be refused.
    EXPECT_FALSE(ParseOptionsFile(BuildOptionsFile(other)));

    std::vector<std::uint8_t> garbage(kOptionsFileSize, 0xFF);
    EXPECT_FALSE(ParseOptionsFile(garbage));
}

TEST(OptionsFile, HeaderIsNotInterpreted)
{
    auto file = BuildOptionsFile(SampleRecord());
    // Overwriting all 83 header bytes still parses, so the parser never reads the header.
    std::fill(file.begin(), file.begin() + 83, 'z');
    EXPECT_TRUE(ParseOptionsFile(file));
}

} // namespace
} // namespace korvella
