// Evaluating a five-card poker hand by grouping its ranks.
#include "games/common/PokerHand.h"

#include <algorithm>
#include <vector>

namespace korvella
{
namespace
{

struct TRankGroup {
    int Count = 0;
    int Rank = 0;
};

// The faces' ranks grouped, largest group first and within equal sizes the highest rank first.
std::vector<TRankGroup> GroupRanks(std::span<const TCardValue, kPokerHandSize> cards)
{
    // Indexed by rank, so slot 0 stays unused; cards that are no face are never counted.
    std::array<int, kRankCount + 1> counts {};
    for (const TCardValue card : cards)
        if (IsFace(card))
            ++counts[card.Rank];
    std::vector<TRankGroup> groups;
    for (int rank = kRankCount; rank >= 1; --rank)
        if (counts[static_cast<std::size_t>(rank)] > 0)
            groups.push_back({counts[static_cast<std::size_t>(rank)], rank});
    // Ranks were pushed highest first and the sort is stable, so equal counts keep that order: K K
    // 5 5 9 gives (2,K), (2,5), (1,9).
    std::stable_sort(groups.begin(), groups.end(),
        [](const TRankGroup& a, const TRankGroup& b) { return a.Count > b.Count; });
    return groups;
}

bool IsFlush(std::span<const TCardValue, kPokerHandSize> cards)
{
    // Every card, the first included, must be a face, so a back in slot 0 makes no flush.
    return std::all_of(cards.begin(), cards.end(),
        [&](TCardValue card) { return IsFace(card) && card.Suit == cards[0].Suit; });
}

// The straight's top rank, 4 (the five) for the wheel, or 0 when the five ranks are no straight.
int StraightTop(const std::vector<TRankGroup>& groups)
{
    // Fewer than five groups means a repeated rank or a card that is no face, and neither makes a
    // straight.
    if (groups.size() != kPokerHandSize)
        return 0;
    const int high = groups.front().Rank;
    const int low = groups.back().Rank;
    if (high - low == kPokerHandSize - 1)
        return high;
    // The groups run highest first, so the wheel reads 13, 4, 3, 2, 1: the ace on top, then the
    // five (rank 4) down to the deuce.
    const bool wheel = high == kAceRank && groups[1].Rank == kPokerHandSize - 1 && low == 1;
    return wheel ? kPokerHandSize - 1 : 0;
}

PokerCategory CategoryOfGroups(const std::vector<TRankGroup>& groups)
{
    // Five single faces, or fewer faces with no pair, fall through to HighCard.
    const int largest = groups.empty() ? 0 : groups[0].Count;
    const int second = groups.size() > 1 ? groups[1].Count : 0;
    if (largest == 4)
        return PokerCategory::FourOfAKind;
    if (largest == 3)
        return second == 2 ? PokerCategory::FullHouse : PokerCategory::ThreeOfAKind;
    if (largest == 2)
        return second == 2 ? PokerCategory::TwoPairs : PokerCategory::OnePair;
    return PokerCategory::HighCard;
}

} // namespace

TPokerHand EvaluatePokerHand(std::span<const TCardValue, kPokerHandSize> cards)
{
    const std::vector<TRankGroup> groups = GroupRanks(cards);
    TPokerHand hand;
    // Group counts add up to the faces held, at most five, so next never passes the array; ranks
    // left over stay 0.
    std::size_t next = 0;
    for (const TRankGroup& group : groups)
        for (int i = 0; i < group.Count; ++i)
            hand.Ranks[next++] = group.Rank;

    const int straightTop = StraightTop(groups);
    const bool flush = IsFlush(cards);
    if (straightTop > 0) {
        // For the wheel this writes 4, 3, 2, 1, 0, putting the ace below the deuce; for any other
        // straight it repeats the grouped order.
        for (std::size_t i = 0; i < hand.Ranks.size(); ++i)
            hand.Ranks[i] = straightTop - static_cast<int>(i);
        if (!flush)
            hand.Category = PokerCategory::Straight;
        else
            hand.Category
                = straightTop == kAceRank ? PokerCategory::RoyalFlush : PokerCategory::StraightFlush;
        return hand;
    }
    hand.Category = CategoryOfGroups(groups);
    // A flush can hold no pair, so it outranks whatever the grouping found.
    if (flush)
        hand.Category = PokerCategory::Flush;
    return hand;
}

bool HoldsRank(std::span<const TCardValue, kPokerHandSize> cards, int rank)
{
    return std::any_of(
        cards.begin(), cards.end(), [&](TCardValue card) { return IsFace(card) && card.Rank == rank; });
}

} // namespace korvella
