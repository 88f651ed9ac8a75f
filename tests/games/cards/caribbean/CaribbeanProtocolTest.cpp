// Caribbean stud's lines: what the server builds the table reads back, and hostile lines stay harmless.
#include "games/cards/caribbean/CaribbeanProtocol.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Rank is the 1-based position of the character in kRankCharacters. For a character not there,
// find gives npos and npos + 1 wraps to 0.
constexpr TCardValue Card(char rank, int suit)
{
    return {static_cast<std::uint8_t>(kRankCharacters.find(rank) + 1), static_cast<std::uint8_t>(suit)};
}

// The player holds only ace-high and the dealer a pair of queens. The dealer's first card, Q3, is
// the one a deal line shows face up.
const TCaribbeanHand kPlayer {Card('A', 1), Card('K', 2), Card('9', 3), Card('7', 4), Card('2', 1)};
const TCaribbeanHand kDealer {Card('Q', 3), Card('Q', 4), Card('5', 2), Card('3', 1), Card('T', 2)};

TEST(CaribbeanProtocol, CommandsAreTheTablesWords)
{
    EXPECT_EQ(CaribbeanAnteCommand(25), "ante=25");
    EXPECT_EQ(CaribbeanChangeCommand({true, false, true, false, false}), "change=10100");
    EXPECT_EQ(ParseCaribbeanAnte("25"), 25);
    EXPECT_EQ(ParseCaribbeanChange("10100"), (TCaribbeanChoice {true, false, true, false, false}));
}

TEST(CaribbeanProtocol, DealRoundTripsAndHidesTheDealersFourCards)
{
    // "0:" marks success. Each card is written as rank then suit, and each of the dealer's four
    // hidden cards as "XX".
    const std::string line = CaribbeanDealReply(kPlayer, kDealer[0]);
    EXPECT_EQ(line, "0:H(A1K2937421) D(Q3XXXXXXXX)");
    const auto deal = ParseCaribbeanDealReply(line);
    ASSERT_TRUE(deal);
    EXPECT_EQ(deal->Player, kPlayer);
    EXPECT_EQ(deal->Dealer, (TCaribbeanHand {kDealer[0], kCardBack, kCardBack, kCardBack, kCardBack}));
}

TEST(CaribbeanProtocol, ExchangeAndRevealRoundTrip)
{
    const std::vector<TCardValue> fresh {Card('J', 1), Card('4', 4)};
    // The parser is given how many cards to expect, here the two sent.
    const auto exchanged = ParseCaribbeanExchangeReply(CaribbeanExchangeReply(fresh), 2);
    ASSERT_TRUE(exchanged);
    EXPECT_EQ(*exchanged, fresh);

    // The four hidden dealer cards, 1 to 4. The reveal line carries only these: Q4 52 31 T2.
    const std::span<const TCardValue, 4> hidden(kDealer.data() + 1, 4);
    const std::string line = CaribbeanRevealReply(hidden);
    EXPECT_EQ(line, "0:D(Q45231T2)");
    const auto revealed = ParseCaribbeanRevealReply(line);
    ASSERT_TRUE(revealed);
    EXPECT_TRUE(std::equal(revealed->begin(), revealed->end(), hidden.begin()));
}

TEST(CaribbeanProtocol, StartReadsNoRoundOrTheRoundToResume)
{
    const auto none = ParseCaribbeanStartReply(CaribbeanNoRoundReply());
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->Round);

    const auto start = ParseCaribbeanStartReply(CaribbeanResumeReply(2, 150, kPlayer, kDealer[0]));
    ASSERT_TRUE(start && start->Round);
    EXPECT_EQ(start->Round->ExchangeCount, 2);
    EXPECT_EQ(start->Round->Ante, 150);
    EXPECT_EQ(start->Round->Cards.Player, kPlayer);
    EXPECT_EQ(start->Round->Cards.Dealer[0], kDealer[0]);
    // Whatever a server puts there, the dealer's other cards stay face down until the decision.
    const auto told = ParseCaribbeanStartReply("2:cp chg=1 a=5 h(a1k2937421) d(q3q45231t2)");
    ASSERT_TRUE(told && told->Round);
    EXPECT_EQ(
        told->Round->Cards.Dealer, (TCaribbeanHand {kDealer[0], kCardBack, kCardBack, kCardBack, kCardBack}));
    EXPECT_EQ(told->Round->Ante, 5);
    EXPECT_EQ(told->Round->Cards.Player, kPlayer);
}

TEST(CaribbeanProtocol, ResumeClampsTheCountAndRefusesAnImpossibleAnte)
{
    struct TCase {
        std::string_view Line;
        std::optional<int> Count; // nothing: the reply is refused
    };
    // A missing or zero CHG reads as 1 and 9 is cut to 3. An ante outside 1 to 300, one with a
    // sign or trailing character, one too long to hold, and any status other than 0 all refuse the
    // whole reply.
    const TCase cases[] = {
        {"2:CP CHG=0 A=10 H(A1K2937421) D(Q3XXXXXXXX)", 1},
        {"2:CP CHG=9 A=10 H(A1K2937421) D(Q3XXXXXXXX)", 3},
        {"2:CP A=10 H(A1K2937421) D(Q3XXXXXXXX)", 1},
        {"2:CP CHG=", std::nullopt},
        {"2:CP CHG=1 A=301 H(A1K2937421)", std::nullopt},
        {"2:CP CHG=1 A=0 H(A1K2937421)", std::nullopt},
        {"2:CP CHG=1 A=99999999999999999999 H(A1K2937421)", std::nullopt},
        {"2:CP CHG=1 A=-5 H(A1K2937421)", std::nullopt},
        {"2:CP CHG=1 A=1x H(A1K2937421)", std::nullopt},
        {"1:Not allowed now", std::nullopt},
    };
    for (const TCase& c : cases) {
        const auto start = ParseCaribbeanStartReply(c.Line);
        ASSERT_EQ(start.has_value(), c.Count.has_value()) << c.Line;
        if (c.Count) {
            ASSERT_TRUE(start->Round) << c.Line;
            EXPECT_EQ(start->Round->ExchangeCount, *c.Count) << c.Line;
        }
    }
}

TEST(CaribbeanProtocol, RefusalsAndRepliesWithoutTheirListAreFailures)
{
    // A reply fails on a non-zero status, on an empty line, or when a list it needs is missing,
    // even if the rest is well formed.
    EXPECT_FALSE(ParseCaribbeanDealReply("1:Not enough money"));
    EXPECT_FALSE(ParseCaribbeanDealReply("1:H(A1K2937421) D(Q3XXXXXXXX)"));
    EXPECT_FALSE(ParseCaribbeanDealReply("0:H(A1K2937421)"));
    EXPECT_FALSE(ParseCaribbeanDealReply(""));
    EXPECT_FALSE(ParseCaribbeanExchangeReply("1:Not allowed now", 1));
    EXPECT_FALSE(ParseCaribbeanExchangeReply("0:D(Q3)", 1));
    EXPECT_FALSE(ParseCaribbeanRevealReply("1:Bad value"));
    EXPECT_FALSE(ParseCaribbeanRevealReply("0:H(Q3)"));
}

TEST(CaribbeanProtocol, HostileCardsReadAsTheBack)
{
    struct TCase {
        std::string_view Reply;
        char List;
        int Card;
        TCardValue Expected;
    };
    // Cards are counted from 1 within the named list, two characters each. A missing list is read
    // from the second character of the reply, and a card number below 1 reads the first card. A
    // bad rank, a suit outside 1 to 4, a cut-off line or the closing parenthesis all give the
    // back.
    const TCase cases[] = {
        {"0:H(K3A4)", 'H', 2, Card('A', 4)},
        {"0:H(K3A4)", 'H', 3, kCardBack}, // the closing parenthesis
        {"0:H(K3A", 'H', 2, kCardBack}, // cut off
        {"0:H(K0A5)", 'H', 1, kCardBack}, // suit 0
        {"0:H(K0A5)", 'H', 2, kCardBack}, // suit 5
        {"0:H(Z1k1)", 'H', 1, kCardBack}, // unknown rank characters
        {"0:H(Z1k1)", 'H', 2, kCardBack},
        {"0:H(K3A4)", 'D', 1, kCardBack}, // no such list: from the second character, ":H"
        {"xK3", 'D', 1, Card('K', 3)},
        {"0:H(K3)", 'H', -7, Card('K', 3)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseCaribbeanCard(c.Reply, c.List, c.Card), c.Expected) << c.Reply << " " << c.Card;
}

TEST(CaribbeanProtocol, ServerRefusesMalformedArguments)
{
    // An ante must be plain decimal digits worth 1 to 300; leading zeros pass, so "007" is 7.
    for (const std::string_view ante : {"", "0", "301", "1000", "-1", "+5", " 5", "5 ", "1e2", "0x1"})
        EXPECT_FALSE(ParseCaribbeanAnte(ante)) << ante;
    EXPECT_EQ(ParseCaribbeanAnte("300"), 300);
    EXPECT_EQ(ParseCaribbeanAnte("007"), 7);
    // Exactly five characters of 0 or 1 with at least one 1; "11111" changes every card.
    for (const std::string_view change : {"", "00000", "1111", "111111", "10102", "1010 ", "abcde"})
        EXPECT_FALSE(ParseCaribbeanChange(change)) << change;
    EXPECT_EQ(ParseCaribbeanChange("11111"), (TCaribbeanChoice {true, true, true, true, true}));
}

} // namespace
} // namespace korvella
