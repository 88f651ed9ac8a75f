// Caribbean stud's hand ranks and settlement.
#include "games/cards/caribbean/CaribbeanRules.h"

namespace korvella
{

TCaribbeanResult EvaluateCaribbean(std::span<const TCardValue, kCaribbeanCards> cards)
{
    TCaribbeanResult result;
    result.Hand = EvaluatePokerHand(cards);
    // A hand better than high card takes its poker category's value plus one as its table rank. A
    // high-card hand is ranked 1 only when it holds both an ace and a king; otherwise it stays at
    // 0.
    if (result.Hand.Category != PokerCategory::HighCard)
        result.Rank = static_cast<int>(result.Hand.Category) + 1;
    else if (HoldsRank(cards, kAceRank) && HoldsRank(cards, kKingRank))
        result.Rank = kCaribbeanAceKing;
    return result;
}

int CaribbeanMultiplier(int rank)
{
    // The table is indexed by rank 0..10. A rank outside that range pays 0 instead of reading past
    // the array.
    static constexpr std::array<int, kCaribbeanRoyalFlush + 1> kMultipliers {
        0, 1, 1, 2, 3, 4, 5, 7, 20, 50, 100};
    if (rank < 0 || rank > kCaribbeanRoyalFlush)
        return 0;
    return kMultipliers[static_cast<std::size_t>(rank)];
}

int CaribbeanPictureNumber(int rank, bool dealer)
{
    // Nothing (rank 0), or any rank out of range, gets the shared no-hand pictures: 11 for the
    // dealer and 12 for the player.
    if (rank > kCaribbeanNothing && rank <= kCaribbeanRoyalFlush)
        return rank;
    return dealer ? 11 : 12;
}

CaribbeanOutcome SettleCaribbean(const TCaribbeanResult& player, const TCaribbeanResult& dealer)
{
    if (!DealerQualifies(dealer))
        return CaribbeanOutcome::PlayerWins;
    const auto order = player <=> dealer;
    if (order > 0)
        return CaribbeanOutcome::PlayerWins;
    if (order < 0)
        return CaribbeanOutcome::DealerWins;
    return CaribbeanOutcome::Push;
}

std::int64_t CaribbeanReturn(
    const TCaribbeanResult& player, const TCaribbeanResult& dealer, std::int64_t ante)
{
    switch (SettleCaribbean(player, dealer)) {
    case CaribbeanOutcome::PlayerWins:
        // For an ante of 10, a rank-4 hand (multiplier 3) beating a qualified dealer returns 40 +
        // 60 = 100. Against a dealer who does not qualify it returns 40 whatever the hand.
        if (!DealerQualifies(dealer))
            return 4 * ante;
        return 4 * ante + 2 * ante * CaribbeanMultiplier(player.Rank);
    case CaribbeanOutcome::Push:
        return 3 * ante;
    case CaribbeanOutcome::DealerWins:
        break;
    }
    return 0;
}

int PlaceAnteChip(int ante, int chipValue, bool add, std::int64_t balance)
{
    // Chip values and the ante are whole dollars, while the balance is in ten-thousandths. Adding
    // a 5 chip needs a balance of at least 50000, and taking a chip off never checks the balance.
    constexpr std::int64_t kUnit = 10000;
    const int changed = add ? ante + chipValue : ante - chipValue;
    if (changed > kCaribbeanMaxAnte || changed < 0)
        return ante;
    if (add && balance < chipValue * kUnit)
        return ante;
    return changed;
}

} // namespace korvella
