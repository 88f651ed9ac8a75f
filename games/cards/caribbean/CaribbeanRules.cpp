// Caribbean stud's hand ranks, settlement and deck.
#include "games/cards/caribbean/CaribbeanRules.h"

#include <memory>
#include <random>
#include <utility>

namespace korvella
{

TCaribbeanResult EvaluateCaribbean(std::span<const TCardValue, kCaribbeanCards> cards)
{
    TCaribbeanResult result;
    result.Hand = EvaluatePokerHand(cards);
    if (result.Hand.Category != PokerCategory::HighCard)
        result.Rank = static_cast<int>(result.Hand.Category) + 1;
    else if (HoldsRank(cards, kAceRank) && HoldsRank(cards, kKingRank))
        result.Rank = kCaribbeanAceKing;
    return result;
}

int CaribbeanMultiplier(int rank)
{
    static constexpr std::array<int, kCaribbeanRoyalFlush + 1> kMultipliers {
        0, 1, 1, 2, 3, 4, 5, 7, 20, 50, 100};
    if (rank < 0 || rank > kCaribbeanRoyalFlush)
        return 0;
    return kMultipliers[static_cast<std::size_t>(rank)];
}

int CaribbeanPictureNumber(int rank, bool dealer)
{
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
    constexpr std::int64_t kUnit = 10000;
    const int changed = add ? ante + chipValue : ante - chipValue;
    if (changed > kCaribbeanMaxAnte || changed < 0)
        return ante;
    if (add && balance < chipValue * kUnit)
        return ante;
    return changed;
}

TCaribbeanDeck::TCaribbeanDeck(RandomBelow randomBelow)
    : randomBelow_(std::move(randomBelow))
{
    Shuffle();
}

void TCaribbeanDeck::Shuffle()
{
    std::size_t i = 0;
    for (int suit = 1; suit <= kSuitCount; ++suit)
        for (int rank = 1; rank <= kRankCount; ++rank)
            cards_[i++] = {static_cast<std::uint8_t>(rank), static_cast<std::uint8_t>(suit)};
    // Fisher-Yates: every order equally likely as long as each draw is uniform.
    for (std::size_t last = cards_.size() - 1; last > 0; --last)
        std::swap(cards_[last], cards_[randomBelow_(static_cast<std::uint32_t>(last + 1))]);
    position_ = 1;
}

TCardValue TCaribbeanDeck::Next()
{
    if (position_ > kSize)
        Shuffle();
    return cards_[static_cast<std::size_t>(position_++ - 1)];
}

bool TCaribbeanDeck::Restore(const std::array<TCardValue, kSize>& order, int position)
{
    std::array<bool, kSize> seen {};
    for (const TCardValue card : order) {
        if (!IsFace(card))
            return false;
        const auto index = static_cast<std::size_t>((card.Suit - 1) * kRankCount + card.Rank - 1);
        if (seen[index])
            return false;
        seen[index] = true;
    }
    if (position < 1 || position > kSize + 1)
        return false;
    cards_ = order;
    position_ = position;
    return true;
}

namespace
{

TCaribbeanDeck::RandomBelow DrawFrom(std::shared_ptr<std::mt19937_64> generator)
{
    return [generator = std::move(generator)](std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t> {0, bound - 1}(*generator);
    };
}

} // namespace

TCaribbeanDeck::RandomBelow SystemSeededRandom()
{
    std::random_device device;
    std::seed_seq seed {device(), device(), device(), device(), device(), device(), device(), device()};
    return DrawFrom(std::make_shared<std::mt19937_64>(seed));
}

TCaribbeanDeck::RandomBelow SeededRandom(std::uint64_t seed)
{
    return DrawFrom(std::make_shared<std::mt19937_64>(seed));
}

} // namespace korvella
