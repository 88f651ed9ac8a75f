// The options record's byte layout and the 21-character text fields.
#include "base/OptionsRecord.h"

#include <cstring>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Builds a little-endian value from size bytes starting at offset, so size may be at most 8.
std::uint64_t ReadLittle(const OptionsBytes& bytes, std::size_t offset, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// Every field gets a value that cannot be confused with its neighbours'.
OptionsRecord DistinctRecord()
{
    OptionsRecord r;
    r.Version = 514;
    r.AutoLogin = 1;
    r.Reserved5 = 0xA5;
    r.LoginName.Assign("alice");
    r.Password.Assign("pw");
    r.AnimationSpeed = 77;
    r.Reserved51 = 0xB6;
    r.MusicVolume = 0x01020304;
    r.SmoothCards = 2;
    r.CardShadows = 3;
    r.VoiceAnnouncements = 4;
    r.FullScreen = 5;
    r.EnglishLanguage = 6;
    r.BalanceValid = 7;
    r.Reserved62.fill(0x62);
    r.EffectsVolume = -5;
    r.VoiceVolume = 0x11223344;
    r.Reserved360.fill(0x36);
    r.SavedBalance = -1234567890123LL;
    r.Reserved384.fill(0x84);
    return r;
}

TEST(OptionsRecord, FieldsSitAtTheirOffsets)
{
    // Layout shown by the table: each text field takes 22 bytes, a length byte then 21 characters.
    // LoginName starts at 6 and Password at 28. Reserved62 runs from 62 to 351, and EffectsVolume
    // -5 is stored as 0xFFFFFFFB at 352. SavedBalance takes 8 bytes at 376, and Reserved384 runs
    // to 1423.
    const auto bytes = EncodeOptionsRecord(DistinctRecord());
    struct Case {
        std::size_t Offset;
        std::size_t Size;
        std::uint64_t Value;
    };
    const Case cases[] = {
        {0, 4, 514},
        {4, 1, 1},
        {5, 1, 0xA5},
        {6, 1, 5},
        {28, 1, 2},
        {50, 1, 77},
        {51, 1, 0xB6},
        {52, 4, 0x01020304},
        {56, 1, 2},
        {57, 1, 3},
        {58, 1, 4},
        {59, 1, 5},
        {60, 1, 6},
        {61, 1, 7},
        {62, 1, 0x62},
        {351, 1, 0x62},
        {352, 4, 0xFFFFFFFB},
        {356, 4, 0x11223344},
        {360, 1, 0x36},
        {375, 1, 0x36},
        {376, 8, static_cast<std::uint64_t>(-1234567890123LL)},
        {384, 1, 0x84},
        {1423, 1, 0x84},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadLittle(bytes, c.Offset, c.Size), c.Value) << "offset " << c.Offset;
    EXPECT_EQ(0, std::memcmp(bytes.data() + 7, "alice", 5));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 29, "pw", 2));
}

TEST(OptionsRecord, DecodeUndoesEncode)
{
    const auto record = DistinctRecord();
    EXPECT_EQ(DecodeOptionsRecord(EncodeOptionsRecord(record)), record);

    // And the other way: any byte image survives a decode and an encode.
    OptionsBytes noise {};
    // The pattern (i × 131 + 17) mod 256 gives arbitrary bytes, length bytes included, and
    // decoding then encoding must give back every one.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 131 + 17);
    EXPECT_EQ(EncodeOptionsRecord(DecodeOptionsRecord(noise)), noise);
}

TEST(OptionsRecord, DefaultsOfAFreshStart)
{
    OptionsRecord r;
    SetOptionDefaults(r);
    EXPECT_EQ(r.Version, 0);
    EXPECT_EQ(r.AutoLogin, 0);
    EXPECT_TRUE(r.LoginName.Empty());
    EXPECT_TRUE(r.Password.Empty());
    EXPECT_EQ(r.AnimationSpeed, 80);
    EXPECT_EQ(r.MusicVolume, 100);
    EXPECT_EQ(r.EffectsVolume, 100);
    EXPECT_EQ(r.VoiceVolume, 100);
    EXPECT_EQ(r.SmoothCards, 1);
    EXPECT_EQ(r.CardShadows, 1);
    EXPECT_EQ(r.VoiceAnnouncements, 1);
    EXPECT_EQ(r.FullScreen, 1);
    EXPECT_EQ(r.EnglishLanguage, 1);
    EXPECT_EQ(r.BalanceValid, 1);
    EXPECT_EQ(r.SavedBalance, 10000000);
    // In a fresh record, every byte from offset 384 to the end must be zero.
    const auto bytes = EncodeOptionsRecord(r);
    for (std::size_t i = 384; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << "reserved byte " << i;
}

TEST(ShortString, KeepsAtMost21Characters)
{
    struct Case {
        std::string In;
        std::string Out;
    };
    // Bytes[0] holds the length and at most 21 text bytes follow. If a two-byte character would
    // start at position 21 it is dropped, leaving 20. With 19 characters before it, the character
    // fits and the result is 21.
    const Case cases[] = {
        {"", ""},
        {"bob", "bob"},
        {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu"},
        {"abcdefghijklmnopqrstuv", "abcdefghijklmnopqrstu"},
        {"a_very_long_login_name_indeed_yes", "a_very_long_login_nam"},
        // A two-byte character straddling the cut is dropped whole, never halved.
        {"abcdefghijklmnopqrst\xD0\x96z", "abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrs\xD0\x96z", "abcdefghijklmnopqrs\xD0\x96"},
    };
    for (const auto& c : cases) {
        ShortString s;
        // Filling with 0xEE first shows that Assign zeroes every byte after the text.
        s.Bytes.fill(0xEE);
        s.Assign(c.In);
        EXPECT_EQ(s.Text(), c.Out) << c.In;
        EXPECT_EQ(s.Bytes[0], c.Out.size());
        for (std::size_t i = 1 + c.Out.size(); i < s.Bytes.size(); ++i)
            EXPECT_EQ(s.Bytes[i], 0) << c.In << " byte " << i;
    }
}

TEST(ShortString, OversizedLengthByteReadsAs21)
{
    ShortString s;
    s.Bytes.fill('x');
    // A length byte above 21, here 200, is read as 21.
    s.Bytes[0] = 200;
    EXPECT_EQ(s.Text(), std::string(21, 'x'));
}

} // namespace
} // namespace korvella
