// Filling, shuffling, dealing and storing decks and shoes.
#include "games/common/Deck.h"

#include "games/common/CardList.h"

#include <charconv>
#include <utility>

namespace korvella
{

namespace
{

// Eight 32-bit draws from the device go through a seed_seq, so the engine's large state is seeded
// from more than a single word of entropy.
std::mt19937_64 SeededFromDevice()
{
    std::random_device device;
    std::seed_seq seed {device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
}

} // namespace

TSeededRandom::TSeededRandom()
    : engine_(SeededFromDevice())
{
}

TSeededRandom::TSeededRandom(std::uint64_t seed)
    : engine_(seed)
{
}

std::uint32_t TSeededRandom::Below(std::uint32_t bound)
{
    // Rejects the top partial run of values so each result has the same number of sources.
    const std::uint64_t wide = bound;
    // Keeps 0..limit, a run whose length is a whole multiple of bound. Were max 9 and bound 4, (9
    // % 4 + 1) % 4 is 2 and limit is 7, so 8 and 9 are redrawn and each of 0..3 has two sources.
    // When bound divides max + 1, the inner term wraps to 0 and nothing is rejected.
    const std::uint64_t limit = engine_.max() - (engine_.max() % wide + 1) % wide;
    std::uint64_t value = engine_();
    while (value > limit)
        value = engine_();
    return static_cast<std::uint32_t>(value % wide);
}

std::vector<TCardValue> OrderedDecks(int decks)
{
    std::vector<TCardValue> cards;
    cards.reserve(static_cast<std::size_t>(decks * kDeckSize));
    for (int deck = 0; deck < decks; ++deck) {
        for (int suit = 1; suit <= kSuitCount; ++suit) {
            for (int rank = 1; rank <= kRankCount; ++rank)
                cards.push_back({static_cast<std::uint8_t>(rank), static_cast<std::uint8_t>(suit)});
        }
    }
    return cards;
}

void ShuffleCards(std::span<TCardValue> cards, TRandomSource& random)
{
    // Walks down from the end, swapping each slot with one drawn from itself or any slot before
    // it; spans of zero or one card stay as they are.
    for (std::size_t last = cards.size(); last > 1; --last)
        std::swap(cards[last - 1], cards[random.Below(static_cast<std::uint32_t>(last))]);
}

// position_(Size()) reads cards_, so this relies on cards_ being declared before position_.
TShoe::TShoe(int decks)
    : cards_(OrderedDecks(decks))
    , position_(Size())
{
}

void TShoe::Shuffle(TRandomSource& random)
{
    // The deck count comes from the current size, so a shoe made by FromCards keeps its count, but
    // any stacked cards are replaced by fresh ordered decks.
    const int decks = Size() / kDeckSize;
    cards_ = OrderedDecks(decks);
    ShuffleCards(cards_, random);
    position_ = 0;
}

TCardValue TShoe::Next(TRandomSource& random)
{
    if (position_ >= Size())
        Shuffle(random);
    return cards_[static_cast<std::size_t>(position_++)];
}

std::string TShoe::Save() const
{
    return std::to_string(position_) + ":" + CardCodes(cards_);
}

std::optional<TShoe> TShoe::Load(std::string_view text, int decks)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    int position = 0;
    // from_chars must consume everything before the colon, so an empty or padded count fails; a
    // negative count parses here and is refused by FromCards.
    const auto [end, error] = std::from_chars(text.data(), text.data() + colon, position);
    if (error != std::errc {} || end != text.data() + colon)
        return std::nullopt;
    auto cards = CardsFromCodes(text.substr(colon + 1));
    if (!cards)
        return std::nullopt;
    return FromCards(std::move(*cards), position, decks);
}

std::optional<TShoe> TShoe::FromCards(std::vector<TCardValue> cards, int position, int decks)
{
    const int size = decks * kDeckSize;
    if (cards.size() != static_cast<std::size_t>(size) || position < 0 || position > size)
        return std::nullopt;
    // No decks to fill: the cards given are the shoe.
    TShoe shoe(0);
    shoe.cards_ = std::move(cards);
    shoe.position_ = position;
    return shoe;
}

} // namespace korvella
