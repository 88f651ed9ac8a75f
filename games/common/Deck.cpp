// The offline shoe. A game of money needs a shuffle that cannot be guessed from the clock, so
// the generator is seeded from the system's entropy and every order is equally likely.
#include "games/cards/TShoe.h"

#include <utility>

namespace korvella
{

namespace
{

std::mt19937_64 SeededFromDevice()
{
    std::random_device device;
    std::seed_seq seed {device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
}

} // namespace

TShoe::TShoe()
    : random_(SeededFromDevice())
{
    Fill();
}

TShoe::TShoe(std::uint64_t seed)
    : random_(seed)
{
    Fill();
}

void TShoe::Fill()
{
    std::size_t i = 0;
    for (int deck = 0; deck < kShoeDecks; ++deck) {
        for (int suit = 1; suit <= kSuitCount; ++suit) {
            for (int rank = 1; rank <= kRankCount; ++rank)
                cards_[i++] = TCardValue {static_cast<std::uint8_t>(rank), static_cast<std::uint8_t>(suit)};
        }
    }
    position_ = 1;
}

std::uint64_t TShoe::Below(std::uint64_t bound)
{
    // Rejects the top partial run of values so each result has the same number of sources.
    const std::uint64_t limit = random_.max() - (random_.max() % bound + 1) % bound;
    std::uint64_t value = random_();
    while (value > limit)
        value = random_();
    return value % bound;
}

void TShoe::ShuffleShoe()
{
    for (std::size_t i = cards_.size() - 1; i > 0; --i)
        std::swap(cards_[i], cards_[Below(i + 1)]);
}

TCardValue TShoe::Next()
{
    const TCardValue card = cards_[static_cast<std::size_t>(position_ - 1)];
    ++position_;
    if (position_ > kShoeSize) {
        ShuffleShoe();
        position_ = 1;
    }
    return card;
}

void TShoe::SetPosition(int position)
{
    position_ = (position >= 1 && position <= kShoeSize) ? position : 1;
}

} // namespace korvella
