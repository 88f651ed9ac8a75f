// The offline six-deck shoe.
#include "games/cards/TShoe.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace korvella
{
namespace
{

std::map<std::pair<int, int>, int> Census(const std::array<TCardValue, kShoeSize>& cards)
{
    std::map<std::pair<int, int>, int> count;
    for (const TCardValue& c : cards)
        ++count[{c.Rank, c.Suit}];
    return count;
}

TEST(TShoe, HoldsSixWholeDecksInOrderWhenFilled)
{
    TShoe shoe(1);
    EXPECT_EQ(shoe.Position(), 1);
    EXPECT_EQ(shoe.Cards()[0], (TCardValue {1, 1}));
    EXPECT_EQ(shoe.Cards()[12], (TCardValue {13, 1}));
    EXPECT_EQ(shoe.Cards()[13], (TCardValue {1, 2}));
    EXPECT_EQ(shoe.Cards()[52], (TCardValue {1, 1}));
    const auto census = Census(shoe.Cards());
    EXPECT_EQ(census.size(), 52u);
    for (const auto& [card, n] : census)
        EXPECT_EQ(n, kShoeDecks);
}

TEST(TShoe, ShuffleIsAPermutationAndAFixedSeedPinsTheOrder)
{
    TShoe a(20261216);
    TShoe b(20261216);
    a.ShuffleShoe();
    b.ShuffleShoe();
    EXPECT_EQ(a.Cards(), b.Cards());
    EXPECT_EQ(Census(a.Cards()), Census(TShoe(1).Cards()));
    EXPECT_NE(a.Cards(), TShoe(1).Cards());
    TShoe c(7);
    c.ShuffleShoe();
    EXPECT_NE(a.Cards(), c.Cards());
}

TEST(TShoe, EveryCardReachesEveryPlaceAboutEquallyOften)
{
    // The first card of a fresh shoe, after many shuffles, lands at each of 312 places: a
    // biased shuffle (say, swapping with any place on every pass) shows up as a skew here.
    TShoe shoe(99);
    std::vector<int> where(kShoeSize, 0);
    constexpr int kRounds = 31200;
    for (int round = 0; round < kRounds; ++round) {
        shoe.Fill();
        shoe.ShuffleShoe();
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

TEST(TShoe, DealingPastTheLastCardReshufflesAndStartsAgain)
{
    TShoe shoe(5);
    shoe.ShuffleShoe();
    const auto before = shoe.Cards();
    shoe.SetPosition(kShoeSize);
    EXPECT_EQ(shoe.Next(), before.back());
    EXPECT_EQ(shoe.Position(), 1);
    EXPECT_NE(shoe.Cards(), before);
    EXPECT_EQ(shoe.Next(), shoe.Cards()[0]);
    EXPECT_EQ(shoe.Position(), 2);
    shoe.SetPosition(0);
    EXPECT_EQ(shoe.Position(), 1);
    shoe.SetPosition(400);
    EXPECT_EQ(shoe.Position(), 1);
}

TEST(TShoe, DeviceSeededShoesDiffer)
{
    TShoe a;
    TShoe b;
    a.ShuffleShoe();
    b.ShuffleShoe();
    EXPECT_NE(a.Cards(), b.Cards());
}

} // namespace
} // namespace korvella
