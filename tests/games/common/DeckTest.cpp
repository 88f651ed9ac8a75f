// Decks and shoes: whole decks, fair shuffles from the source passed in, dealing, the cut card and
// the stored form.
#include "games/common/Deck.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace korvella
{
namespace
{

std::map<std::pair<int, int>, int> Census(const std::vector<TCardValue>& cards)
{
    std::map<std::pair<int, int>, int> count;
    for (const TCardValue& c : cards)
        ++count[{c.Rank, c.Suit}];
    return count;
}

// Always draws the highest value and notes each bound a shuffle asks for.
class TCountingRandom final : public TRandomSource
{
public:
    std::uint32_t Below(std::uint32_t bound) override
    {
        bounds.push_back(bound);
        return bound - 1;
    }
    std::vector<std::uint32_t> bounds;
};

TEST(Deck, OrderedDecksHoldWholeDecksInOrder)
{
    const auto cards = OrderedDecks(kShoeDecks);
    ASSERT_EQ(cards.size(), static_cast<std::size_t>(kShoeSize));
    EXPECT_EQ(cards[0], (TCardValue {1, 1}));
    EXPECT_EQ(cards[12], (TCardValue {13, 1}));
    EXPECT_EQ(cards[13], (TCardValue {1, 2}));
    EXPECT_EQ(cards[52], (TCardValue {1, 1}));
    const auto census = Census(cards);
    EXPECT_EQ(census.size(), 52u);
    for (const auto& [card, n] : census)
        EXPECT_EQ(n, kShoeDecks);
    EXPECT_EQ(OrderedDecks(1).size(), 52u);
}

TEST(Deck, ShuffleIsAPermutationAndAFixedSeedPinsTheOrder)
{
    TSeededRandom first(20261216);
    TSeededRandom second(20261216);
    TShoe a;
    TShoe b;
    a.Shuffle(first);
    b.Shuffle(second);
    EXPECT_EQ(a.Cards(), b.Cards());
    EXPECT_EQ(Census(a.Cards()), Census(OrderedDecks(kShoeDecks)));
    EXPECT_NE(a.Cards(), OrderedDecks(kShoeDecks));
    TSeededRandom other(7);
    TShoe c;
    c.Shuffle(other);
    EXPECT_NE(a.Cards(), c.Cards());
    // Fisher-Yates asks for one draw per place, from the whole range down to two.
    TCountingRandom counting;
    auto cards = OrderedDecks(1);
    ShuffleCards(cards, counting);
    ASSERT_EQ(counting.bounds.size(), 51u);
    EXPECT_EQ(counting.bounds.front(), 52u);
    EXPECT_EQ(counting.bounds.back(), 2u);
}

TEST(Deck, EveryCardReachesEveryPlaceAboutEquallyOften)
{
    // The first card of a fresh shoe, after many shuffles, lands at each of 312 places: a
    // biased shuffle (say, swapping with any place on every pass) shows up as a skew here.
    TSeededRandom random(99);
    TShoe shoe;
    std::vector<int> where(kShoeSize, 0);
    constexpr int kRounds = 31200;
    for (int round = 0; round < kRounds; ++round) {
        shoe.Shuffle(random);
        // Card 1 of the fresh fill is the two of suit 1 of deck 1; find where the first of the six went.
        for (int i = 0; i < kShoeSize; ++i) {
            if (shoe.Cards()[static_cast<std::size_t>(i)] == TCardValue {1, 1}) {
                ++where[static_cast<std::size_t>(i)];
                break;
            }
        }
    }
    // With six identical cards the first copy sits early far more often; compare halves of the
    // shoe against the exact expectation instead: P(first copy in 1..156) = 1 - C(156,6)/C(312,6).
    int early = 0;
    for (int i = 0; i < kShoeSize / 2; ++i)
        early += where[static_cast<std::size_t>(i)];
    double pLate = 1.0;
    for (int k = 0; k < 6; ++k)
        pLate *= (156.0 - k) / (312.0 - k);
    const double expected = kRounds * (1.0 - pLate);
    EXPECT_NEAR(early, expected, 4.0 * std::sqrt(expected * pLate));
}

TEST(Deck, ANewShoeShufflesBeforeItsFirstCardAndAgainWhenEmpty)
{
    TSeededRandom random(5);
    TShoe shoe;
    EXPECT_EQ(shoe.Position(), kShoeSize);
    EXPECT_TRUE(shoe.PastCutCard());
    const TCardValue first = shoe.Next(random);
    EXPECT_EQ(shoe.Position(), 1);
    EXPECT_EQ(first, shoe.Cards()[0]);
    EXPECT_NE(shoe.Cards(), OrderedDecks(kShoeDecks));
    // Three quarters in, the cut card is out.
    while (shoe.Position() < kShoeSize * 3 / 4) {
        EXPECT_FALSE(shoe.PastCutCard());
        EXPECT_TRUE(IsFace(shoe.Next(random)));
    }
    EXPECT_TRUE(shoe.PastCutCard());
    while (shoe.Position() < kShoeSize)
        shoe.Next(random);
    const auto before = shoe.Cards();
    EXPECT_TRUE(IsFace(shoe.Next(random)));
    EXPECT_EQ(shoe.Position(), 1);
    EXPECT_NE(shoe.Cards(), before);
}

TEST(Deck, DeviceSeededSourcesDiffer)
{
    TSeededRandom first;
    TSeededRandom second;
    TShoe a;
    TShoe b;
    a.Shuffle(first);
    b.Shuffle(second);
    EXPECT_NE(a.Cards(), b.Cards());
}

TEST(Deck, SavesAndLoadsExactly)
{
    TSeededRandom random(3);
    TShoe shoe;
    shoe.Next(random);
    shoe.Next(random);
    const auto loaded = TShoe::Load(shoe.Save());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Cards(), shoe.Cards());
    EXPECT_EQ(loaded->Position(), 2);
    const std::string text = shoe.Save();
    for (const std::string& damaged :
        {text.substr(0, text.size() - 2), text + "21", "x" + text, "400" + text.substr(text.find(':')),
            text.substr(0, text.size() - 2) + "Z1", text.substr(0, text.size() - 2) + "25", std::string(":")})
        EXPECT_FALSE(TShoe::Load(damaged)) << damaged.substr(0, 12);
    // A single deck is stored the same way, and only loads as a single deck.
    TShoe deck(1);
    deck.Shuffle(random);
    EXPECT_TRUE(TShoe::Load(deck.Save(), 1));
    EXPECT_FALSE(TShoe::Load(deck.Save()));
}

TEST(Deck, OneDeckDealsEachCardOnceThenShufflesAgain)
{
    TSeededRandom random(17);
    TShoe deck(1);
    deck.Shuffle(random);
    std::vector<TCardValue> dealt;
    for (int i = 0; i < kDeckSize; ++i)
        dealt.push_back(deck.Next(random));
    EXPECT_EQ(Census(dealt), Census(OrderedDecks(1)));
    EXPECT_EQ(deck.Position(), kDeckSize);
    EXPECT_TRUE(IsFace(deck.Next(random)));
    EXPECT_EQ(deck.Position(), 1);
}

} // namespace
} // namespace korvella
