// Caribbean stud's ranks, qualification, settlement, exchange prices and deck.
#include "games/cards/caribbean/CaribbeanRules.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

namespace korvella
{
namespace
{

TCaribbeanHand Hand(std::string_view codes)
{
    TCaribbeanHand cards {};
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i] = {static_cast<std::uint8_t>(RankOfCharacter(codes[3 * i])),
            static_cast<std::uint8_t>(codes[3 * i + 1] - '0')};
    return cards;
}

TCaribbeanResult Evaluate(std::string_view codes)
{
    return EvaluateCaribbean(Hand(codes));
}

TEST(CaribbeanRules, RanksEveryHandWithItsMultiplierAndPicture)
{
    struct TCase {
        std::string_view Codes;
        int Rank;
        int Multiplier;
    };
    const TCase cases[] = {
        {"Q1 J2 93 74 21", 0, 0},
        {"A1 K2 93 74 21", 1, 1},
        {"A1 A2 K3 74 21", 2, 1}, // two aces and a king are a pair, not ace-king
        {"52 K1 53 K4 A1", 3, 2},
        {"T1 T2 T3 74 21", 4, 3},
        {"A1 22 33 44 51", 5, 4},
        {"A1 K2 Q3 J4 T1", 5, 4},
        {"21 81 J1 41 K1", 6, 5},
        {"21 22 K3 K4 K1", 7, 7},
        {"61 62 63 64 A1", 8, 20},
        {"A2 22 32 42 52", 9, 50}, // the wheel of one suit is no royal flush
        {"A4 K4 Q4 J4 T4", 10, 100},
    };
    for (const TCase& c : cases) {
        const TCaribbeanResult result = Evaluate(c.Codes);
        EXPECT_EQ(result.Rank, c.Rank) << c.Codes;
        EXPECT_EQ(CaribbeanMultiplier(result.Rank), c.Multiplier) << c.Codes;
        EXPECT_EQ(CaribbeanPictureNumber(result.Rank, false), c.Rank == 0 ? 12 : c.Rank) << c.Codes;
        EXPECT_EQ(CaribbeanPictureNumber(result.Rank, true), c.Rank == 0 ? 11 : c.Rank) << c.Codes;
    }
    EXPECT_EQ(CaribbeanMultiplier(-1), 0);
    EXPECT_EQ(CaribbeanMultiplier(11), 0);
}

TEST(CaribbeanRules, QualifiesWithAceKingOrBetter)
{
    EXPECT_FALSE(DealerQualifies(Evaluate("A1 Q2 93 74 21")));
    EXPECT_FALSE(DealerQualifies(Evaluate("K1 Q2 93 74 21")));
    EXPECT_TRUE(DealerQualifies(Evaluate("A1 K2 93 74 21")));
    EXPECT_TRUE(DealerQualifies(Evaluate("21 22 93 74 51")));
}

TEST(CaribbeanRules, ReturnsOfACalledHandForAnAnteOf10)
{
    struct TCase {
        std::string_view Player;
        std::string_view Dealer;
        CaribbeanOutcome Outcome;
        std::int64_t Return;
    };
    const TCase cases[] = {
        // Nothing against a dealer who does not qualify: ante paid even, call returned.
        {"Q1 J2 93 74 21", "Q2 J3 94 71 22", CaribbeanOutcome::PlayerWins, 40},
        {"A4 K4 Q4 J4 T4", "Q2 J3 94 71 22", CaribbeanOutcome::PlayerWins, 40},
        // Beating a qualified dealer: 4A + 2A x multiplier for each rank.
        {"A1 K2 93 74 31", "A2 K3 94 71 22", CaribbeanOutcome::PlayerWins, 40 + 20 * 1},
        {"21 22 93 74 51", "A2 K3 94 71 32", CaribbeanOutcome::PlayerWins, 40 + 20 * 1},
        {"52 K1 53 K4 A1", "21 22 93 74 51", CaribbeanOutcome::PlayerWins, 40 + 20 * 2},
        {"T1 T2 T3 74 21", "21 22 93 74 51", CaribbeanOutcome::PlayerWins, 40 + 20 * 3},
        {"91 82 73 64 51", "21 22 93 74 51", CaribbeanOutcome::PlayerWins, 40 + 20 * 4},
        {"21 81 J1 41 K1", "21 22 93 74 51", CaribbeanOutcome::PlayerWins, 40 + 20 * 5},
        {"21 22 K3 K4 K1", "21 22 93 74 51", CaribbeanOutcome::PlayerWins, 40 + 20 * 7},
        {"61 62 63 64 A1", "21 22 93 74 51", CaribbeanOutcome::PlayerWins, 40 + 20 * 20},
        {"93 83 73 63 53", "21 22 93 74 51", CaribbeanOutcome::PlayerWins, 40 + 20 * 50},
        {"A4 K4 Q4 J4 T4", "21 22 93 74 51", CaribbeanOutcome::PlayerWins, 40 + 20 * 100},
        // Ties go by the kickers; only a hand equal card for card pushes: ante and call returned.
        {"A1 K2 93 74 21", "A2 K3 94 71 22", CaribbeanOutcome::Push, 30},
        {"A1 K2 93 74 21", "A2 K3 94 71 32", CaribbeanOutcome::DealerWins, 0},
        {"91 92 Q3 J4 82", "93 94 Q1 J2 72", CaribbeanOutcome::PlayerWins, 40 + 20 * 1},
        {"A1 91 81 41 31", "A2 92 82 42 22", CaribbeanOutcome::PlayerWins, 40 + 20 * 5},
        {"31 32 33 Q4 Q1", "31 32 33 K4 K1", CaribbeanOutcome::DealerWins, 0},
        {"K3 Q3 J3 T3 93", "A2 22 32 42 52", CaribbeanOutcome::PlayerWins, 40 + 20 * 50},
        {"A1 22 33 44 51", "62 53 44 31 21", CaribbeanOutcome::DealerWins, 0},
        {"21 22 93 74 51", "31 32 93 74 51", CaribbeanOutcome::DealerWins, 0},
    };
    for (const TCase& c : cases) {
        const TCaribbeanResult player = Evaluate(c.Player);
        const TCaribbeanResult dealer = Evaluate(c.Dealer);
        EXPECT_EQ(SettleCaribbean(player, dealer), c.Outcome) << c.Player << " against " << c.Dealer;
        EXPECT_EQ(CaribbeanReturn(player, dealer, 10), c.Return) << c.Player << " against " << c.Dealer;
    }
}

TEST(CaribbeanRules, ExchangesCostTheAntePerCardTimesTheCountAndLeaveTheCallPaid)
{
    EXPECT_EQ(ExchangeCost(10, 1, 3), 30);
    EXPECT_EQ(ExchangeCost(10, 2, 2), 40);
    // Ante 100, first exchange of one card: 100 for it and 200 kept for the call.
    EXPECT_TRUE(ExchangeAllowed(300, 100, 1, 1));
    EXPECT_FALSE(ExchangeAllowed(299, 100, 1, 1));
    EXPECT_TRUE(ExchangeAllowed(1200, 100, 2, 5));
    EXPECT_FALSE(ExchangeAllowed(1199, 100, 2, 5));
    // The count runs out after two exchanges; nothing chosen is no exchange.
    EXPECT_FALSE(ExchangeAllowed(100000, 100, 3, 1));
    EXPECT_FALSE(ExchangeAllowed(100000, 100, 0, 1));
    EXPECT_FALSE(ExchangeAllowed(100000, 100, 1, 0));
}

} // namespace
} // namespace korvella
