// Jacks-or-better over the shared five-card evaluation, and the money rules around it.
#include "games/machines/vpoker/VpokerRules.h"

#include "games/common/PokerHand.h"

#include <algorithm>

namespace korvella
{

namespace
{

constexpr Amount kCent = kAmountUnit / 100;
constexpr int kJacks = 10;
constexpr int kMinTakeWinSteps = 20;
constexpr int kMaxTakeWinSteps = 50;

// The keeps the automatic hold tries, smallest groups first: ten pairs of positions, ten triples,
// five quadruples, then the whole hand ('1' keeps the card at that position).
constexpr std::array<std::string_view, 26> kHoldPatterns {"10001", "10010", "10100", "11000", "01001",
    "01010", "00011", "00110", "00101", "01100", "00111", "01011", "01101", "01110", "10011", "10101",
    "10110", "11010", "11001", "11100", "01111", "10111", "11011", "11101", "11110", "11111"};

} // namespace

Amount BetAmount(int betIndex)
{
    return BetSteps[static_cast<std::size_t>(std::clamp(betIndex, 1, kBetSteps) - 1)] * kCent;
}

int BetIndexOf(Amount bet)
{
    for (int index = 1; index <= kBetSteps; ++index)
        if (BetAmount(index) == bet)
            return index;
    return 0;
}

int StepBet(int betIndex, int direction)
{
    return std::clamp(betIndex + direction, 1, kBetSteps);
}

int EvaluateHand(const TVpokerHand& hand)
{
    const TPokerHand value = EvaluatePokerHand(hand);
    switch (value.Category) {
    case PokerCategory::HighCard:
        break;
    case PokerCategory::OnePair:
        // The pair's rank leads the list; below jacks it pays nothing.
        return value.Ranks[0] >= kJacks ? VpokerRank::HighPair : VpokerRank::Nothing;
    case PokerCategory::TwoPairs:
        return VpokerRank::TwoPairs;
    case PokerCategory::ThreeOfAKind:
        return VpokerRank::ThreeOfKind;
    case PokerCategory::Straight:
        return VpokerRank::Straight;
    case PokerCategory::Flush:
        return VpokerRank::Flush;
    case PokerCategory::FullHouse:
        return VpokerRank::FullHouse;
    case PokerCategory::FourOfAKind:
        return VpokerRank::FourOfKind;
    case PokerCategory::StraightFlush:
        return VpokerRank::StraightFlush;
    case PokerCategory::RoyalFlush:
        return VpokerRank::RoyalFlush;
    }
    return VpokerRank::Nothing;
}

Amount WinOf(Amount bet, int handRank)
{
    if (handRank < 0 || handRank >= kVpokerRanks)
        return 0;
    return bet * PayMultipliers[static_cast<std::size_t>(handRank)];
}

TVpokerHolds AutoHold(const TVpokerHand& hand)
{
    const int rank = EvaluateHand(hand);
    if (rank == VpokerRank::Nothing)
        return {};
    // Removed cards become backs on a copy, so the hand itself is never touched and a removed card
    // cannot be mistaken for a real one.
    for (const std::string_view pattern : kHoldPatterns) {
        TVpokerHand kept = hand;
        TVpokerHolds holds {};
        for (std::size_t i = 0; i < kept.size(); ++i) {
            holds[i] = pattern[i] == '1';
            if (!holds[i])
                kept[i] = kCardBack;
        }
        if (EvaluateHand(kept) == rank)
            return holds;
    }
    return {};
}

TDoubleOutcome CompareDouble(TCardValue dealer, TCardValue picked)
{
    if (picked.Rank < dealer.Rank)
        return TDoubleOutcome::Lost;
    return picked.Rank == dealer.Rank ? TDoubleOutcome::Tie : TDoubleOutcome::Doubled;
}

Amount WinAfterDouble(Amount win, TDoubleOutcome outcome)
{
    switch (outcome) {
    case TDoubleOutcome::Lost:
        return 0;
    case TDoubleOutcome::Doubled:
        return 2 * win;
    case TDoubleOutcome::Tie:
        break;
    }
    return win;
}

int TakeWinSteps(Amount win)
{
    const Amount halfUnits = std::max<Amount>(0, 2 * win / kAmountUnit);
    return static_cast<int>(std::min<Amount>(kMinTakeWinSteps + halfUnits, kMaxTakeWinSteps));
}

Amount TakeWinBalance(Amount balance, Amount win, int step)
{
    const int steps = TakeWinSteps(win);
    step = std::clamp(step, 0, steps);
    // Rounded half away from zero; step == steps gives win itself.
    const Amount moved = (2 * win * step + steps) / (2 * steps);
    return balance + moved;
}

} // namespace korvella
