// The slot machine's strips, lines and pay table evaluated.
#include "games/machines/slot/SlotRules.h"

#include <algorithm>
#include <cassert>

namespace korvella
{

namespace
{

// Rows 1..65: the five triples, any two 1s, two 2s with one other picture, and a single 1 among two other
// pictures (x-major, without the 2-2 pair already paid above), placed on reel 1, 2 and then 3.
std::array<TPayRow, kPayRows> BuildPayTable()
{
    // Each add call fills the next row. The checks below count to 65: 5 triples, 3 rows of two 1s,
    // 12 rows of two 2s and 45 rows of a single 1, which the assert at the end confirms.
    std::array<TPayRow, kPayRows> table {};
    std::size_t next = 0;
    auto add = [&](int a, int b, int c, int coins) { table[next++] = {{a, b, c}, coins}; };

    // Indexed by symbol - 1, so symbol 1 pays 1000 coins and symbol 5 pays 50.
    constexpr std::array<int, kSlotSymbols> kTriplePays {1000, 500, 200, 100, 50};
    for (int symbol = 1; symbol <= kSlotSymbols; ++symbol)
        add(symbol, symbol, symbol, kTriplePays[static_cast<std::size_t>(symbol - 1)]);

    // The 0 matches any symbol, so three 1s also match all three of these rows. That line pays
    // 1000 + 3 × 20 = 1060 coins.
    add(1, 1, 0, 20);
    add(1, 0, 1, 20);
    add(0, 1, 1, 20);

    // The third picture beside two 2s is any symbol but 2, because three 2s are paid as a triple.
    // 4 others on 3 reels give 12 rows.
    constexpr std::array<int, 4> kOthersOfTwo {1, 3, 4, 5};
    for (int other : kOthersOfTwo)
        add(other, 2, 2, 10);
    for (int other : kOthersOfTwo)
        add(2, other, 2, 10);
    for (int other : kOthersOfTwo)
        add(2, 2, other, 10);

    // The 2..5 range of x and y keeps the two other reels from holding a 1 or a blank. Example:
    // reelOfOne 1, x 3, y 4 gives the row {3, 1, 4}.
    for (int reelOfOne = 0; reelOfOne < kSlotReels; ++reelOfOne)
        for (int x = 2; x <= kSlotSymbols; ++x)
            for (int y = 2; y <= kSlotSymbols; ++y) {
                if (x == 2 && y == 2)
                    continue;
                std::array<int, kSlotReels> symbols {};
                const std::array<int, 2> others {x, y};
                // other walks x and then y over the reels that are not reelOfOne, left to right.
                for (int reel = 0, other = 0; reel < kSlotReels; ++reel)
                    symbols[static_cast<std::size_t>(reel)]
                        = reel == reelOfOne ? 1 : others[static_cast<std::size_t>(other++)];
                add(symbols[0], symbols[1], symbols[2], 5);
            }
    assert(next == table.size());
    return table;
}

} // namespace

// Built once, at static initialisation, before any evaluation reads it.
const std::array<TPayRow, kPayRows> SlotPayTable = BuildPayTable();

bool AreSlotStops(const TSlotStops& stops)
{
    return std::all_of(stops.begin(), stops.end(), IsReelStop);
}

TSlotStops UniformSlotStops(TRandomSource& random)
{
    TSlotStops stops {};
    for (int& stop : stops)
        stop = 1 + static_cast<int>(random.Below(kReelPositions));
    return stops;
}

int StripSymbol(int reel, int position)
{
    // C++ % keeps the sign of a negative operand, so kReelPositions is added before the second %.
    // Position 0 gives (-1 + 28) % 28 = 27, which is position 28. Position 29 gives index 0, which
    // is position 1.
    const int index = ((position - 1) % kReelPositions + kReelPositions) % kReelPositions;
    return ReelStrips[static_cast<std::size_t>(reel)][static_cast<std::size_t>(index)];
}

int TReelWindow::At(TReelRow row) const
{
    switch (row) {
    case TReelRow::Top:
        return Top;
    case TReelRow::Centre:
        return Centre;
    case TReelRow::Bottom:
        return Bottom;
    }
    // Reached only by a value outside the three enumerators.
    return kBlank;
}

TReelWindow ReelWindow(int reel, int stop)
{
    // Example: reel 0 at stop 13 shows 1 in the centre and blanks above and below. At stop 28 the
    // top row wraps to position 1.
    return {StripSymbol(reel, stop + 1), StripSymbol(reel, stop), StripSymbol(reel, stop - 1)};
}

TLineSymbols LineSymbols(const TSlotStops& stops, int line)
{
    // line is 1-based and not range-checked here: it must be 1..kMaxLines.
    const TPayLine& rows = PayLines[static_cast<std::size_t>(line - 1)];
    TLineSymbols symbols {};
    for (int reel = 0; reel < kSlotReels; ++reel) {
        const auto r = static_cast<std::size_t>(reel);
        symbols[r] = ReelWindow(reel, stops[r]).At(rows[r]);
    }
    return symbols;
}

bool RowMatches(const TPayRow& row, const TLineSymbols& symbols)
{
    // A blank on the line only matches a 0 in the row, so blank lines never pay.
    for (std::size_t reel = 0; reel < symbols.size(); ++reel)
        if (row.Symbols[reel] != kBlank && row.Symbols[reel] != symbols[reel])
            return false;
    return true;
}

TSlotWin EvaluateSlotWin(const TSlotStops& stops, int lines)
{
    // lines must be 0..kMaxLines. Only the first lines entries are passed on.
    std::array<TLineSymbols, kMaxLines> crossed {};
    for (int line = 1; line <= lines; ++line)
        crossed[static_cast<std::size_t>(line - 1)] = LineSymbols(stops, line);
    return EvaluateLines(std::span<const TLineSymbols>(crossed).first(static_cast<std::size_t>(lines)));
}

TSlotWin EvaluateLines(std::span<const TLineSymbols> crossed)
{
    TSlotWin win;
    // A row adds its coins once however many lines it matches. For example, two active lines
    // crossing 5, 5, 5 pay 50 coins, not 100.
    for (const TPayRow& row : SlotPayTable) {
        bool paid = false;
        // Crossed lines beyond the five PaidLines slots are ignored.
        for (std::size_t line = 0; line < crossed.size() && line < win.PaidLines.size(); ++line)
            if (RowMatches(row, crossed[line])) {
                win.PaidLines[line] = true;
                paid = true;
            }
        if (paid)
            win.Coins += row.Coins;
    }
    return win;
}

int WinCoins(const TSlotStops& stops, int lines)
{
    return EvaluateSlotWin(stops, lines).Coins;
}

Amount CoinValue(int coinIndex)
{
    // A coin's cents are scaled by kAmountUnit / 100 Amount units per cent. Index 2 is 10 cents.
    return CoinCents[static_cast<std::size_t>(coinIndex - 1)] * (kAmountUnit / 100);
}

std::optional<int> CoinIndexOfCents(int cents)
{
    const auto found = std::find(CoinCents.begin(), CoinCents.end(), cents);
    if (found == CoinCents.end())
        return std::nullopt;
    return static_cast<int>(found - CoinCents.begin()) + 1;
}

Amount TotalBet(int coinIndex, int lines)
{
    // Example: coin index 3 (20 cents) on 3 lines stakes 60 cents' worth.
    return lines * CoinValue(coinIndex);
}

int CountStep(int winCoins)
{
    constexpr int kOneByOneUpTo = 100;
    return winCoins <= kOneByOneUpTo ? 1 : 5;
}

int CountSteps(int winCoins)
{
    const int step = CountStep(winCoins);
    // Rounds up: 105 coins take (105 + 4) / 5 = 21 steps, 100 coins take 100 steps and 0 coins
    // take none.
    return (winCoins + step - 1) / step;
}

} // namespace korvella
