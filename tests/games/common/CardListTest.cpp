// Cards read out of blackjack and war replies.
#include "games/cards/CardParsing.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(CardParsing, ReadsTheCardsOfAHandList)
{
    const std::string reply = "1:H0(Q2)H2(K3T1A4)H4(5390)CH=2";
    EXPECT_EQ(ParseReplyCard(reply, 2, 1), (TCardValue {12, 3}));
    EXPECT_EQ(ParseReplyCard(reply, 2, 2), (TCardValue {9, 1}));
    EXPECT_EQ(ParseReplyCard(reply, 2, 3), (TCardValue {13, 4}));
    // The parenthesis closing the list is no rank.
    EXPECT_EQ(ParseReplyCard(reply, 2, 4).Rank, 0);
    EXPECT_EQ(ParseReplyCard(reply, 0, 1), (TCardValue {11, 2}));
    EXPECT_EQ(ParseReplyCard(reply, 2, 0), ParseReplyCard(reply, 2, 1));
    // A suit digit is taken as it stands; "90" is a ten of suit 0 the deck has no face for.
    EXPECT_EQ(ParseReplyCard(reply, 4, 2), (TCardValue {8, 0}));
    EXPECT_EQ(CardCode({12, 3}), "K3");
    EXPECT_EQ(CardCode({14, 1}), "");
}

TEST(CardParsing, MissingKeysAndShortRepliesGiveTheBack)
{
    // Without the key the list is taken from the third character.
    EXPECT_EQ(ParseReplyCard("okA3K2", 5, 1), (TCardValue {13, 3}));
    EXPECT_EQ(ParseReplyCard("okA3K2", 5, 2), (TCardValue {12, 2}));
    EXPECT_EQ(ParseReplyCard("", 2, 1), kCardBack);
    EXPECT_EQ(ParseReplyCard("H2(K", 2, 1), kCardBack);
    EXPECT_EQ(ParseReplyCard("H2(K3", 2, 2), kCardBack);
    // A suit that is not a digit reads as suit 1.
    EXPECT_EQ(ParseReplyCard("H2(KX)", 2, 1), (TCardValue {12, 1}));
}

} // namespace
} // namespace korvella
