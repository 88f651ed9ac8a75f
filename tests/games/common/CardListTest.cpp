// Card lists written by the server and read by the tables, and the code runs of stored rounds.
#include "games/common/CardList.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(CardList, ReadsTheCardsOfAHandList)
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

TEST(CardList, MissingKeysAndShortRepliesGiveTheBack)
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

TEST(CardList, WritesListsTheReaderReadsBack)
{
    const std::vector<TCardValue> cards {{12, 3}, {9, 1}, {13, 4}};
    const std::string text = "0:" + CardListText(0, std::span(cards).first(1)) + CardListText(2, cards);
    EXPECT_EQ(text, "0:H0(K3)H2(K3T1A4)");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ParseReplyCard(text, 2, i), cards[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(CardListText(4, {}), "H4()");
    // An empty list: its closing parenthesis reads as no card, or the line's end as the back.
    EXPECT_EQ(ParseReplyCard("0:H4()H0(K3)", 4, 1).Rank, 0);
    EXPECT_EQ(ParseReplyCard("0:H4()", 4, 1), kCardBack);
}

TEST(CardList, CodeRunsReadBackExactlyOrNotAtAll)
{
    const std::vector<TCardValue> cards {{1, 1}, {13, 4}, {9, 2}};
    EXPECT_EQ(CardCodes(cards), "21A4T2");
    EXPECT_EQ(CardsFromCodes("21A4T2"), cards);
    EXPECT_EQ(CardsFromCodes(""), std::vector<TCardValue> {});
    for (const std::string_view bad : {"21A", "21A5", "X1", "K0", "k3", "2 "})
        EXPECT_FALSE(CardsFromCodes(bad)) << bad;
    EXPECT_EQ(CardFromCode("K3"), (TCardValue {12, 3}));
    EXPECT_FALSE(CardFromCode("K"));
    EXPECT_FALSE(CardFromCode("K5"));
    EXPECT_FALSE(CardFromCode("K3 "));
}

} // namespace
} // namespace korvella
