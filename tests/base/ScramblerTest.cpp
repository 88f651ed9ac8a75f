#include "base/Scrambler.h"

#include <array>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace korvella
{
namespace
{

// The keystream stepped by hand for the first bytes of an all-zero buffer, from the
// six steps of the algorithm; pins the arithmetic (wrap-around, the shift rule).
std::vector<std::uint8_t> ReferenceKeystream(std::size_t n, std::uint8_t r, std::uint8_t a)
{
    std::vector<std::uint8_t> out;
    unsigned b = 1;
    for (std::size_t i = 0; i < n; ++i) {
        a = static_cast<std::uint8_t>(a ^ (~b & 0xFF));
        out.push_back(r);
        r = static_cast<std::uint8_t>((r - (b & 0xFF) + a) & 0xFF);
        const unsigned shift = r & 15;
        const unsigned t = shift >= 8 ? 0 : (((b & 0xFF) << shift) & 0xFF);
        a = static_cast<std::uint8_t>(((a + t) & 0xFF) ^ r);
        ++b;
    }
    return out;
}

TEST(ScrambleBuffer, ScramblingTwiceGivesBackTheBytes)
{
    std::vector<std::uint8_t> data(1424);
    std::iota(data.begin(), data.end(), 7);
    const auto original = data;
    ScrambleBuffer(data.data(), data.size());
    EXPECT_NE(data, original);
    ScrambleBuffer(data.data(), data.size());
    EXPECT_EQ(data, original);
}

TEST(ScrambleBuffer, MatchesTheKeystreamStepByStep)
{
    // 600 bytes so the position counter wraps past 255 twice.
    std::vector<std::uint8_t> zeros(600, 0);
    ScrambleBuffer(zeros.data(), zeros.size());
    EXPECT_EQ(zeros, ReferenceKeystream(600, kScrambleSeedR, kScrambleSeedA));
}

TEST(ScrambleBuffer, OtherSeedsGiveAnotherStream)
{
    std::array<std::uint8_t, 16> ours {};
    std::array<std::uint8_t, 16> foreign {};
    ScrambleBuffer(ours.data(), ours.size());
    ScrambleBuffer(foreign.data(), foreign.size(), 0x11, 0x22);
    EXPECT_NE(ours, foreign);
}

TEST(ScrambleBuffer, EmptyBufferReturnsSeed)
{
    EXPECT_EQ(ScrambleBuffer(nullptr, 0), kScrambleSeedR);
}

} // namespace
} // namespace korvella
