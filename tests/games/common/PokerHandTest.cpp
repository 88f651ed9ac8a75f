// The shared five-card evaluation: every category, the ranks that break ties, and comparisons.
#include "games/common/PokerHand.h"

#include <gtest/gtest.h>
#include <string_view>

namespace korvella
{
namespace
{

// Cards written as the wire writes them ("K3"), space-separated; "?" is the back.
std::array<TCardValue, kPokerHandSize> Hand(std::string_view codes)
{
    std::array<TCardValue, kPokerHandSize> cards {};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::string_view code = codes.substr(3 * i, 2);
        const std::size_t rank = kRankCharacters.find(code[0]);
        cards[i] = {static_cast<std::uint8_t>(rank == std::string_view::npos ? kBackRank : rank + 1),
            static_cast<std::uint8_t>(code[1] - '0')};
    }
    return cards;
}

TPokerHand Evaluate(std::string_view codes)
{
    return EvaluatePokerHand(Hand(codes));
}

struct TCategoryCase {
    std::string_view Codes;
    PokerCategory Category;
    std::array<int, 5> Ranks;
};

TEST(PokerHand, EveryCategoryWithItsRanksInPokerOrder)
{
    const TCategoryCase cases[] = {
        {"A1 K2 93 74 21", PokerCategory::HighCard, {13, 12, 8, 6, 1}},
        {"32 K1 33 74 A1", PokerCategory::OnePair, {2, 2, 13, 12, 6}},
        {"A1 A2 K3 74 21", PokerCategory::OnePair, {13, 13, 12, 6, 1}},
        {"52 K1 53 K4 A1", PokerCategory::TwoPairs, {12, 12, 4, 4, 13}},
        {"T1 T2 T3 74 21", PokerCategory::ThreeOfAKind, {9, 9, 9, 6, 1}},
        {"91 82 73 64 51", PokerCategory::Straight, {8, 7, 6, 5, 4}},
        {"A1 K2 Q3 J4 T1", PokerCategory::Straight, {13, 12, 11, 10, 9}},
        {"A1 22 33 44 51", PokerCategory::Straight, {4, 3, 2, 1, 0}},
        {"21 81 J1 41 K1", PokerCategory::Flush, {12, 10, 7, 3, 1}},
        {"21 22 K3 K4 K1", PokerCategory::FullHouse, {12, 12, 12, 1, 1}},
        {"61 62 63 64 A1", PokerCategory::FourOfAKind, {5, 5, 5, 5, 13}},
        {"93 83 73 63 53", PokerCategory::StraightFlush, {8, 7, 6, 5, 4}},
        {"A2 22 32 42 52", PokerCategory::StraightFlush, {4, 3, 2, 1, 0}},
        {"A4 K4 Q4 J4 T4", PokerCategory::RoyalFlush, {13, 12, 11, 10, 9}},
        // Near misses: a gap, an ace that would wrap round, a card of another suit.
        {"91 82 73 64 41", PokerCategory::HighCard, {8, 7, 6, 5, 3}},
        {"Q1 K2 A3 24 31", PokerCategory::HighCard, {13, 12, 11, 2, 1}},
        {"21 81 J1 41 K2", PokerCategory::HighCard, {12, 10, 7, 3, 1}},
    };
    for (const TCategoryCase& c : cases) {
        const TPokerHand hand = Evaluate(c.Codes);
        EXPECT_EQ(hand.Category, c.Category) << c.Codes;
        EXPECT_EQ(hand.Ranks, c.Ranks) << c.Codes;
    }
}

TEST(PokerHand, CardsThatAreNoFaceCountNothing)
{
    const TPokerHand pair = Evaluate("A1 A2 ?1 ?1 ?1");
    EXPECT_EQ(pair.Category, PokerCategory::OnePair);
    EXPECT_EQ(pair.Ranks, (std::array<int, 5> {13, 13, 0, 0, 0}));
    // Four hearts and a back are no flush; four in a row and a back are no straight.
    EXPECT_EQ(Evaluate("21 81 J1 41 ?1").Category, PokerCategory::HighCard);
    EXPECT_EQ(Evaluate("91 82 73 64 ?1").Category, PokerCategory::HighCard);
    EXPECT_EQ(Evaluate("?1 ?1 ?1 ?1 ?1"), TPokerHand {});
}

TEST(PokerHand, ComparesCategoryThenRanksInPokerOrder)
{
    // Each hand beats the one after it.
    const std::string_view descending[] = {
        "A4 K4 Q4 J4 T4", // royal flush
        "K3 Q3 J3 T3 93", // king-high straight flush
        "A2 22 32 42 52", // the wheel of one suit, five high
        "61 62 63 64 A1", // sixes with an ace
        "61 62 63 64 K1", // sixes with a king
        "31 32 33 K4 K1", // threes full of kings
        "31 32 33 Q4 Q1", // threes full of queens
        "A1 91 81 41 31", // ace-high flush
        "A2 92 82 42 22", // the same flush down to the last card
        "A1 K2 Q3 J4 T1", // ace-high straight
        "62 53 44 31 21", // six-high straight
        "A1 22 33 44 51", // the wheel loses to every other straight
        "T1 T2 T3 A4 21", // tens with an ace
        "T1 T2 T3 K4 Q1", // tens with a king
        "A1 A2 K3 K4 21", // aces and kings, a deuce
        "A1 A2 Q3 Q4 K1", // aces and queens
        "91 92 Q3 J4 82", // nines, queen jack eight
        "91 92 Q3 J4 72", // nines, queen jack seven
        "A1 K2 Q3 J4 92", // ace king queen jack nine
        "A1 K2 Q3 J4 82", // ... eight
        "72 53 44 31 21", // seven high
    };
    for (std::size_t i = 0; i + 1 < std::size(descending); ++i)
        EXPECT_GT(Evaluate(descending[i]), Evaluate(descending[i + 1]))
            << descending[i] << " against " << descending[i + 1];
    // Suits never break a tie.
    EXPECT_EQ(Evaluate("A1 K2 Q3 J4 92"), Evaluate("A3 K4 Q1 J2 93"));
    EXPECT_EQ(Evaluate("21 81 J1 41 K1"), Evaluate("23 83 J3 43 K3"));
}

TEST(PokerHand, HoldsRankLooksAtFacesOnly)
{
    const auto cards = Hand("A1 K2 ?3 74 21");
    EXPECT_TRUE(HoldsRank(cards, kAceRank));
    EXPECT_TRUE(HoldsRank(cards, kKingRank));
    EXPECT_FALSE(HoldsRank(cards, 11));
    EXPECT_FALSE(HoldsRank(cards, kBackRank));
}

} // namespace
} // namespace korvella
