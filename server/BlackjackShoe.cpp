// Filling, shuffling, dealing and storing the server's shoe.
#include "server/BlackjackShoe.h"

#include <charconv>
#include <sodium.h>
#include <stdexcept>

namespace korvella
{

// A card is written as its rank letter, at rank minus one in kRankCharacters, followed by its suit
// digit; a card that is not a face card gives empty text.
std::string CardText(TCardValue card)
{
    if (!IsFace(card))
        return {};
    return {kRankCharacters[card.Rank - 1U], static_cast<char>('0' + card.Suit)};
}

std::optional<TCardValue> CardFromText(std::string_view code)
{
    if (code.size() != 2)
        return std::nullopt;
    const auto rank = kRankCharacters.find(code[0]);
    // An unknown rank letter becomes rank 0, and the card must then pass the same IsFace test as a
    // written one.
    const TCardValue card {static_cast<std::uint8_t>(rank == std::string_view::npos ? 0 : rank + 1),
        static_cast<std::uint8_t>(code[1] - '0')};
    if (!IsFace(card))
        return std::nullopt;
    return card;
}

BlackjackShoe::BlackjackShoe()
{
    // sodium_init must succeed before randombytes_uniform may be used; a negative result means
    // libsodium cannot run.
    if (sodium_init() < 0)
        throw std::runtime_error("the secure random source is not available");
    Shuffle();
}

void BlackjackShoe::Shuffle()
{
    // Each shuffle first refills the array in deck, suit and rank order, so it always starts from
    // the full set of kDecks decks.
    std::size_t i = 0;
    for (int deck = 0; deck < kDecks; ++deck)
        for (int suit = 1; suit <= kSuitCount; ++suit)
            for (int rank = 1; rank <= kRankCount; ++rank)
                cards[i++] = {static_cast<std::uint8_t>(rank), static_cast<std::uint8_t>(suit)};
    // Fisher-Yates with an unbiased secure draw for every position.
    for (std::size_t last = cards.size() - 1; last > 0; --last) {
        // randombytes_uniform yields a value from 0 to last, without modulo bias.
        const auto pick = randombytes_uniform(static_cast<std::uint32_t>(last + 1));
        std::swap(cards[last], cards[pick]);
    }
    position = 0;
}

TCardValue BlackjackShoe::Next()
{
    // Once all kCards cards are dealt, the shoe is reshuffled before the next card is dealt.
    if (position >= kCards)
        Shuffle();
    return cards[static_cast<std::size_t>(position++)];
}

std::string BlackjackShoe::Save() const
{
    // The text is the dealt position, then a colon, then two characters per card; a position of 17
    // gives "17:" followed by 2 * kCards characters.
    std::string text = std::to_string(position) + ":";
    for (const TCardValue card : cards)
        text += CardText(card);
    return text;
}

std::optional<BlackjackShoe> BlackjackShoe::Load(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    int position = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + colon, position);
    // Only digits may come before the colon, and the position may reach kCards, which means all
    // cards are dealt.
    if (error != std::errc {} || end != text.data() + colon || position < 0 || position > kCards)
        return std::nullopt;
    const std::string_view codes = text.substr(colon + 1);
    if (codes.size() != 2 * static_cast<std::size_t>(kCards))
        return std::nullopt;
    // Default construction shuffles once, and every card is then overwritten by the stored order.
    BlackjackShoe shoe;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCards); ++i) {
        const auto card = CardFromText(codes.substr(2 * i, 2));
        if (!card)
            return std::nullopt;
        shoe.cards[i] = *card;
    }
    shoe.position = position;
    return shoe;
}

} // namespace korvella
