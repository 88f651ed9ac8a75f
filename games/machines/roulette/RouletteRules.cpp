// The wheel's colours and the spot table, built once from the rows and columns of the layout.
#include "games/machines/roulette/RouletteRules.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>

namespace korvella
{

namespace
{

// The layout's twelve rows of three numbers: row r holds 3r-2, 3r-1 and 3r.
constexpr int kRows = 12;

// Row 12 starts at 34 and holds 34, 35 and 36.
constexpr int RowStart(int row)
{
    return 3 * row - 2;
}

class TSpotTableBuilder
{
public:
    // Each Add call takes the next spot number from 1 upward, so the order of the calls below
    // fixes the spot numbers named in TBetKind and used by the layout. The assert checks that
    // exactly 179 spots were written.
    std::array<TBetSpot, kBetSpotCount + 1> Build()
    {
        // Number n lands on spot n + 1, which is what StraightUpSpot relies on.
        for (int n = 0; n <= kHighestNumber; ++n)
            Add(TBetKind::StraightUp, {n});
        // Two splits per row give spots 38..61: row 1 gives {1,2} as 38 and {2,3} as 39.
        for (int row = 1; row <= kRows; ++row) {
            Add(TBetKind::Split, {RowStart(row), RowStart(row) + 1});
            Add(TBetKind::Split, {RowStart(row) + 1, RowStart(row) + 2});
        }
        // The splits with zero are 62..64, and the 33 splits of n with n + 3 are 65..97.
        for (int n = 1; n <= 3; ++n)
            Add(TBetKind::Split, {0, n});
        for (int n = 1; n <= kHighestNumber - 3; ++n)
            Add(TBetKind::Split, {n, n + 3});
        Add(TBetKind::Three, {0, 1, 2});
        Add(TBetKind::Three, {0, 2, 3});
        // The streets twice: one spot at each long edge of the number field.
        for (int edge = 0; edge < 2; ++edge)
            for (int row = 1; row <= kRows; ++row)
                AddRange(TBetKind::Street, RowStart(row), 3, 1);
        // Two corners in each of rows 1..11 give 124..145. The streets before them fill 100..123,
        // with one edge's twelve streets and then the other's.
        for (int row = 1; row < kRows; ++row) {
            const int n = RowStart(row);
            Add(TBetKind::Corner, {n, n + 1, n + 3, n + 4});
            Add(TBetKind::Corner, {n + 1, n + 2, n + 4, n + 5});
        }
        // The edge loop is inside here, unlike the streets, so a six-line's two spots are
        // neighbours: 146 and 147 both cover 1..6.
        for (int row = 1; row < kRows; ++row)
            for (int edge = 0; edge < 2; ++edge)
                AddRange(TBetKind::SixLine, RowStart(row), 6, 1);
        for (int dozen = 0; dozen < 3; ++dozen)
            AddRange(TBetKind::Dozen, 12 * dozen + 1, 12, 1);
        // A step of 3 gives column 1 the numbers 1, 4, .. 34.
        for (int column = 1; column <= 3; ++column)
            AddRange(TBetKind::Column, column, 12, 3);
        // This order, black, red, high, low, odd, even, gives spots 174..179 as
        // kBlackSpot..kEvenSpot. Each chance takes 18 numbers, which fills Numbers exactly.
        AddWhere([](int n) { return IsBlack(n); });
        AddWhere([](int n) { return IsRed(n); });
        AddWhere([](int n) { return n >= 19; });
        AddWhere([](int n) { return n <= 18; });
        AddWhere([](int n) { return n % 2 == 1; });
        AddWhere([](int n) { return n % 2 == 0; });
        assert(next == kBetSpotCount + 1);
        return spots;
    }

private:
    void Add(TBetKind kind, std::initializer_list<int> numbers)
    {
        TBetSpot& spot = spots[static_cast<std::size_t>(next++)];
        spot.Kind = kind;
        for (const int n : numbers)
            spot.Numbers[static_cast<std::size_t>(spot.Count++)] = static_cast<std::uint8_t>(n);
    }
    void AddRange(TBetKind kind, int first, int count, int step)
    {
        TBetSpot& spot = spots[static_cast<std::size_t>(next++)];
        spot.Kind = kind;
        for (int i = 0; i < count; ++i)
            spot.Numbers[static_cast<std::size_t>(spot.Count++)]
                = static_cast<std::uint8_t>(first + i * step);
    }
    // An even chance: the numbers 1..36 that pass the test.
    template<typename Test> void AddWhere(Test test)
    {
        TBetSpot& spot = spots[static_cast<std::size_t>(next++)];
        spot.Kind = TBetKind::EvenChance;
        for (int n = 1; n <= kHighestNumber; ++n)
            if (test(n))
                spot.Numbers[static_cast<std::size_t>(spot.Count++)] = static_cast<std::uint8_t>(n);
    }

    std::array<TBetSpot, kBetSpotCount + 1> spots {};
    // Filling starts at 1, so index 0 of spots stays default and unused.
    int next = 1;
};

const std::array<TBetSpot, kBetSpotCount + 1>& SpotTable()
{
    // The table is built once, on the first call, and kept for every later call.
    static const auto table = TSpotTableBuilder().Build();
    return table;
}

} // namespace

int WheelPosition(int number)
{
    const auto found = std::find(kWheelOrder.begin(), kWheelOrder.end(), number);
    return found == kWheelOrder.end() ? -1 : static_cast<int>(found - kWheelOrder.begin());
}

TNumberColour NumberColour(int number)
{
    const int position = WheelPosition(number);
    // Position 0 (zero) and -1 (no number) are both green. Position 1 (32) is red and position 2
    // (15) is black, and the colours alternate from there.
    if (position <= 0)
        return TNumberColour::Green;
    return position % 2 == 1 ? TNumberColour::Red : TNumberColour::Black;
}

bool IsRed(int number)
{
    return NumberColour(number) == TNumberColour::Red;
}

bool IsBlack(int number)
{
    return NumberColour(number) == TNumberColour::Black;
}

bool TBetSpot::Covers(int number) const
{
    const auto covered = Covered();
    return std::find(covered.begin(), covered.end(), number) != covered.end();
}

const TBetSpot& BetSpot(int spot)
{
    assert(IsBetSpot(spot));
    return SpotTable()[static_cast<std::size_t>(spot)];
}

std::int64_t WinningAmount(int spot, std::int64_t amount)
{
    // 36 divides by every covered count (1, 2, 3, 4, 6, 12, 18), so the payout is exact: a street
    // with 7 on it gives 7 × 36 / 3 = 84.
    return amount * kStraightUpReturn / BetSpot(spot).Count;
}

int ChipValue(int chipIndex)
{
    // Chip indexes are 1-based: index 1 is the 1 chip.
    assert(chipIndex >= 1 && chipIndex <= kChipKinds);
    return kChipValues[static_cast<std::size_t>(chipIndex - 1)];
}

TChipStack BuildChipStack(std::int64_t amount)
{
    TChipStack stack;
    // The stack is greedy from the biggest chip, so the biggest chips lie at the bottom: 37 gives
    // 25, 10, 1, 1. At 20 chips it stops: 10800 shows twenty 500 chips.
    for (int chip = kChipKinds; chip >= 1 && stack.Count < kMaxStackChips; --chip)
        while (amount >= ChipValue(chip) && stack.Count < kMaxStackChips) {
            stack.Chips[static_cast<std::size_t>(stack.Count++)] = static_cast<std::uint8_t>(chip);
            amount -= ChipValue(chip);
        }
    return stack;
}

} // namespace korvella
