// Single-zero roulette's pure rules: the wheel, the 179 bet spots of the table, what each covers and pays,
// the chips a stake is drawn with and the table limit.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace korvella
{

// The numbers 0..36.
inline constexpr int kRouletteNumbers = 37;
inline constexpr int kHighestNumber = 36;

// The standard single-zero wheel, clockwise from zero.
inline constexpr std::array<int, kRouletteNumbers> kWheelOrder {0, 32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27,
    13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33, 1, 20, 14, 31, 9, 22, 18, 29, 7, 28, 12, 35, 3, 26};

constexpr bool IsRouletteNumber(int number)
{
    return number >= 0 && number <= kHighestNumber;
}

// Where a number sits in kWheelOrder (zero at 0); -1 for anything that is no number.
int WheelPosition(int number);

enum class TNumberColour { Green, Red, Black };
// Along the wheel the colours alternate from zero: odd positions are red, even ones black.
TNumberColour NumberColour(int number);
bool IsRed(int number);
bool IsBlack(int number);

// Bet spots are numbered 1..179; the number is the spot's name on the wire.
inline constexpr int kBetSpotCount = 179;

enum class TBetKind {
    StraightUp, // 1..37
    Split, // 38..61 inside a row, 62..64 with zero, 65..97 across rows
    Three, // 98, 99 with zero
    Street, // 100..111, and 112..123 at the table's other edge
    Corner, // 124..145
    SixLine, // 146..167, two spots for each
    Dozen, // 168..170
    Column, // 171..173
    EvenChance, // 174 black, 175 red, 176 high, 177 low, 178 odd, 179 even
};

inline constexpr int kBlackSpot = 174;
inline constexpr int kRedSpot = 175;
inline constexpr int kHighSpot = 176;
inline constexpr int kLowSpot = 177;
inline constexpr int kOddSpot = 178;
inline constexpr int kEvenSpot = 179;

constexpr bool IsBetSpot(int spot)
{
    return spot >= 1 && spot <= kBetSpotCount;
}

// The straight-up spot of a number.
constexpr int StraightUpSpot(int number)
{
    return number + 1;
}

struct TBetSpot {
    TBetKind Kind = TBetKind::StraightUp;
    // The covered numbers in ascending order: 1, 2, 3, 4, 6, 12 or 18 of them.
    std::array<std::uint8_t, 18> Numbers {};
    int Count = 0;

    std::span<const std::uint8_t> Covered() const
    {
        return {Numbers.data(), static_cast<std::size_t>(Count)};
    }
    bool Covers(int number) const;
};

// Spot 1..179 (anything else is a programming error).
const TBetSpot& BetSpot(int spot);

// Amounts on the table are whole currency units.
inline constexpr int kTableLimit = 300;
// A straight up returns 36 times its stake; a bet covering k numbers returns 36 / k times.
inline constexpr int kStraightUpReturn = 36;
// What a winning stake on the spot turns into, stake included: amount × 36 / covered count.
std::int64_t WinningAmount(int spot, std::int64_t amount);

// Chip index 1..6 and its value in whole currency units.
inline constexpr int kChipKinds = 6;
inline constexpr std::array<int, kChipKinds> kChipValues {1, 5, 10, 25, 100, 500};
int ChipValue(int chipIndex);

// A stake drawn as a stack of chips, bottom first. The stack holds at most 20 chips; a larger stake (a
// winning straight-up can reach 36 × 300) keeps its exact amount and shows the 20 biggest chips of it.
inline constexpr int kMaxStackChips = 20;
struct TChipStack {
    std::array<std::uint8_t, kMaxStackChips> Chips {};
    int Count = 0;
};
// Greedy from the 500 chip down: 100 is one 100 chip, 75 three 25 chips.
TChipStack BuildChipStack(std::int64_t amount);

} // namespace korvella
