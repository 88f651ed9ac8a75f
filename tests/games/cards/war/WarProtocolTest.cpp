// Casino war's lines: commands as the server reads them, replies as the table reads them, and hostile
// lines that must give an error, never a card.
#include "games/cards/war/WarProtocol.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Builds a card from its rank character and a suit number, in the same form the protocol lines
// carry after "CRD=" (rank, then suit).
TCardValue Card(char rank, int suit)
{
    return {static_cast<std::uint8_t>(RankOfCharacter(rank)), static_cast<std::uint8_t>(suit)};
}

// Main bets come before the '|' and tie bets after it, one number per box in box order. Parsing
// the text after the key gives back the same bets.
TEST(WarProtocol, BetCommandRoundTrips)
{
    const TWarBets bets {{10, 0, 0, 5, 0}, {1, 0, 0, 0, 0}};
    const std::string command = WarBetCommand(bets);
    EXPECT_EQ(command, "bet=10:0:0:5:0|1:0:0:0:0");
    EXPECT_EQ(ParseWarBetArgument(std::string_view(command).substr(kWarBetKey.size())), bets);
}

// Each argument breaks one rule: it is empty, has no tie half, has four or six fields, has an
// empty field, is negative, holds a space or a letter, has a third half, or has a value as large
// as 1000. None may parse to bets.
TEST(WarProtocol, RefusesMalformedBetArguments)
{
    for (const char* argument : {"", "10:0:0:5:0", "10:0:0:5|1:0:0:0:0", "10:0:0:5:0:0|1:0:0:0:0",
             "10:0:0:5:0|1:0:0:0:", "-1:0:0:0:0|0:0:0:0:0", "1000:0:0:0:0|0:0:0:0:0", "1 :0:0:0:0|0:0:0:0:0",
             "a:0:0:0:0|0:0:0:0:0", "1:0:0:0:0|0:0:0:0:0|0", "1::0:0:0|0:0:0:0:0"})
        EXPECT_EQ(ParseWarBetArgument(argument), std::nullopt) << argument;
}

// Only boxes with a main bet are dealt. The dealer and boxes 1, 3 and 5 make four HND/CRD pairs,
// so eight lines.
TEST(WarProtocol, ThreeBoxesReadEightLines)
{
    const TWarBets bets {{10, 0, 5, 0, 1}, {}};
    EXPECT_EQ(DealReplyLineCount(bets), 8);
    TWarRound round;
    ASSERT_TRUE(round.Deal(bets, Card('9', 1), {Card('K', 3), kNoCard, Card('2', 4), kNoCard, Card('A', 2)}));
    const auto lines = DealReplyLines(round);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "0:HND=0");
    EXPECT_EQ(lines[1], "0:CRD=91");
    EXPECT_EQ(lines[2], "0:HND=1");
    EXPECT_EQ(lines[3], "0:CRD=K3");

    // The parsed cards are indexed from 0, so box 3's card is Boxes[2]. Boxes without a bet read
    // as kNoCard.
    const auto cards = ParseDealReply(lines, bets);
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->Dealer, Card('9', 1));
    EXPECT_EQ(cards->Boxes[0], Card('K', 3));
    EXPECT_EQ(cards->Boxes[1], kNoCard);
    EXPECT_EQ(cards->Boxes[2], Card('2', 4));
    EXPECT_EQ(cards->Boxes[4], Card('A', 2));
}

// Boxes 1 and 2 both tie the dealer's 7, so two wars follow. The dealer's war card is dealt at the
// first war and reused at the second.
TEST(WarProtocol, WarRepliesCarryTheDealersWarCardOnlyAtTheFirstWar)
{
    TWarRound round;
    ASSERT_TRUE(round.Deal({{10, 10, 0, 0, 0}, {}}, Card('7', 1), {Card('7', 2), Card('7', 3)}));
    ASSERT_TRUE(round.GoToWar(Card('Q', 4), Card('3', 1)));
    const auto first = WarReplyLines(round, 1, true);
    ASSERT_EQ(static_cast<int>(first.size()), WarReplyLineCount(true));
    const auto firstCards = ParseWarReply(first, 1, true);
    ASSERT_TRUE(firstCards);
    EXPECT_EQ(firstCards->DealerWar, Card('Q', 4));
    EXPECT_EQ(firstCards->Box, Card('3', 1));

    ASSERT_TRUE(round.GoToWar(std::nullopt, Card('Q', 2)));
    const auto later = WarReplyLines(round, 2, false);
    ASSERT_EQ(static_cast<int>(later.size()), WarReplyLineCount(false));
    const auto laterCards = ParseWarReply(later, 2, false);
    ASSERT_TRUE(laterCards);
    EXPECT_EQ(laterCards->DealerWar, std::nullopt);
    EXPECT_EQ(laterCards->Box, Card('Q', 2));
    // The wrong box, or a dealer card where none belongs, is no answer.
    EXPECT_FALSE(ParseWarReply(later, 1, false));
    // The first war's lines carry a dealer pair, which a later war must not accept.
    EXPECT_FALSE(ParseWarReply(first, 1, false));
    // A first war without the dealer's pair is refused as well.
    EXPECT_FALSE(ParseWarReply(later, 2, true));
}

// Only the seventh character of the hand line and the seventh and eighth of the card line are read
// here. The "xxxxxx" and "yyyyyy" prefixes play no part in this case.
TEST(WarProtocol, PairsReadTheSeventhAndEighthCharacters)
{
    const auto pair = ParseCardPair("xxxxxx3", "yyyyyyT4");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Hand, 3);
    EXPECT_EQ(pair->Card, Card('T', 4));
}

// Hand numbers run from 0 for the dealer to 5, and suits from 1 to 4. An empty or missing
// character, a hand of 6, an unknown rank, a suit of 0, 5 or a letter, and a refusal line all give
// no pair.
TEST(WarProtocol, UnreadablePairsAreErrorsNotCards)
{
    struct Case {
        const char* first;
        const char* second;
    };
    for (const Case c : {Case {"0:HND=", "0:CRD=K3"}, Case {"0:HND=1", "0:CRD=K"}, Case {"0:HND=1", ""},
             Case {"0:HND=6", "0:CRD=K3"}, Case {"0:HND=x", "0:CRD=K3"}, Case {"0:HND=1", "0:CRD=)3"},
             Case {"0:HND=1", "0:CRD=K0"}, Case {"0:HND=1", "0:CRD=K5"}, Case {"0:HND=1", "0:CRD=Kx"},
             Case {"1:Not allowed now", "0:CRD=K3"}})
        EXPECT_FALSE(ParseCardPair(c.first, c.second)) << c.first << " / " << c.second;

    // Only box 1 has a bet, so a valid reply is exactly the dealer's pair and box 1's pair. Each
    // failing list has a half pair, a missing pair, a repeated pair, a pair for an empty box or an
    // empty card.
    const TWarBets bets {{10, 0, 0, 0, 0}, {}};
    using Lines = std::vector<std::string>;
    for (const Lines& lines : {Lines {"0:HND=0", "0:CRD=K3", "0:HND=1"}, Lines {"0:HND=0", "0:CRD=K3"},
             Lines {"0:HND=1", "0:CRD=K3", "0:HND=1", "0:CRD=23"},
             Lines {"0:HND=0", "0:CRD=K3", "0:HND=2", "0:CRD=23"},
             Lines {"0:HND=0", "0:CRD=K3", "0:HND=0", "0:CRD=23"},
             Lines {"0:HND=0", "0:CRD=K3", "0:HND=1", "0:CRD="}})
        EXPECT_FALSE(ParseDealReply(lines, bets)) << lines.size();
    // The pairs may come in any order.
    EXPECT_TRUE(ParseDealReply(Lines {"0:HND=1", "0:CRD=23", "0:HND=0", "0:CRD=K3"}, bets));
}

} // namespace
} // namespace korvella
