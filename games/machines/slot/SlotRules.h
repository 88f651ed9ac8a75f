// The slot machine's rules: the three reel strips, the rows a stop shows, the five pay lines, the pay
// table, the coins and the bet, and the steps a win is counted in. Pure: the client and the server both
// build them.
#pragma once

#include "base/Amount.h"
#include "games/common/Deck.h"

#include <array>
#include <optional>
#include <span>

namespace korvella
{

inline constexpr int kSlotReels = 3;
// Positions 1..28 on every strip.
inline constexpr int kReelPositions = 28;
// Symbol 0 is a blank; 1..5 are the pictures, 1 the rarest and the best paid.
inline constexpr int kBlank = 0;
inline constexpr int kSlotSymbols = 5;

using TReelStrip = std::array<int, kReelPositions>;
// Strip positions 1..28 at index 0..27; blanks fill every even position.
inline constexpr std::array<TReelStrip, kSlotReels> ReelStrips {{
    {4, 0, 5, 0, 2, 0, 5, 0, 4, 0, 5, 0, 1, 0, 5, 0, 4, 0, 3, 0, 2, 0, 4, 0, 5, 0, 3, 0},
    {5, 0, 4, 0, 3, 0, 5, 0, 4, 0, 1, 0, 3, 0, 2, 0, 3, 0, 4, 0, 5, 0, 5, 0, 3, 0, 4, 0},
    {4, 0, 5, 0, 2, 0, 5, 0, 3, 0, 4, 0, 2, 0, 1, 0, 4, 0, 3, 0, 5, 0, 2, 0, 5, 0, 5, 0},
}};

// A stop per reel (reel 1 at index 0), each 1..28.
using TSlotStops = std::array<int, kSlotReels>;
constexpr bool IsReelStop(int stop)
{
    return stop >= 1 && stop <= kReelPositions;
}
bool AreSlotStops(const TSlotStops& stops);
// Every stop of every reel equally likely: offline play, which keeps the strips as they are.
TSlotStops UniformSlotStops(TRandomSource& random);

// The symbol at any position of reel 0..2, positions wrapping round the strip (0 is 28, 29 is 1).
int StripSymbol(int reel, int position);

enum class TReelRow { Top, Centre, Bottom };
// What a reel stopped at `stop` shows: the top row is the next position, the bottom the one before.
struct TReelWindow {
    int Top = kBlank;
    int Centre = kBlank;
    int Bottom = kBlank;
    int At(TReelRow row) const;
    bool operator==(const TReelWindow&) const = default;
};
TReelWindow ReelWindow(int reel, int stop);

// Lines 1..5, each naming the row it takes on reels 1, 2 and 3. Lines 1..L are active for L lines.
inline constexpr int kMaxLines = 5;
using TPayLine = std::array<TReelRow, kSlotReels>;
inline constexpr std::array<TPayLine, kMaxLines> PayLines {{
    {TReelRow::Centre, TReelRow::Centre, TReelRow::Centre},
    {TReelRow::Top, TReelRow::Top, TReelRow::Top},
    {TReelRow::Bottom, TReelRow::Bottom, TReelRow::Bottom},
    {TReelRow::Bottom, TReelRow::Centre, TReelRow::Top},
    {TReelRow::Top, TReelRow::Centre, TReelRow::Bottom},
}};
using TLineSymbols = std::array<int, kSlotReels>;
// The symbols line 1..5 crosses at these stops.
TLineSymbols LineSymbols(const TSlotStops& stops, int line);

// One row of the pay table: a symbol per reel, 0 matching any symbol (the blank included).
struct TPayRow {
    TLineSymbols Symbols {};
    int Coins = 0;
};
inline constexpr int kPayRows = 65;
extern const std::array<TPayRow, kPayRows> SlotPayTable;
bool RowMatches(const TPayRow& row, const TLineSymbols& symbols);

// What a spin pays with `lines` lines active: each pay-table row pays its coins once when it matches at
// least one active line, however many it matches.
struct TSlotWin {
    int Coins = 0;
    // Per line 1..5 (index 0..4): the line matched a paying row.
    std::array<bool, kMaxLines> PaidLines {};
};
TSlotWin EvaluateSlotWin(const TSlotStops& stops, int lines);
// The same over the symbols the active lines cross, line 1 first.
TSlotWin EvaluateLines(std::span<const TLineSymbols> crossed);
int WinCoins(const TSlotStops& stops, int lines);

// Coin index 1..5: 5, 10, 20, 50 and 100 cents.
inline constexpr int kCoinKinds = 5;
inline constexpr std::array<int, kCoinKinds> CoinCents {5, 10, 20, 50, 100};
constexpr bool IsCoinIndex(int coinIndex)
{
    return coinIndex >= 1 && coinIndex <= kCoinKinds;
}
Amount CoinValue(int coinIndex);
// The index 1..5 of a coin given in cents; nothing for any other number.
std::optional<int> CoinIndexOfCents(int cents);
constexpr bool IsLineCount(int lines)
{
    return lines >= 1 && lines <= kMaxLines;
}
// lines x the coin's value.
Amount TotalBet(int coinIndex, int lines);

// A win is counted into the balance one coin at a time up to 100 coins, else five at a time (every pay
// is a multiple of five, so the count ends exactly).
int CountStep(int winCoins);
int CountSteps(int winCoins);

} // namespace korvella
