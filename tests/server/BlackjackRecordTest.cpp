// The server's shoe and the stored blackjack record: a whole six-deck shoe, and records read back exactly
// or not at all.
#include "server/BlackjackRecord.h"

#include <gtest/gtest.h>
#include <map>

namespace korvella
{
namespace
{

TEST(BlackjackShoe, HoldsSixWholeDecksInAFreshOrderEachTime)
{
    BlackjackShoe first;
    BlackjackShoe second;
    std::map<std::pair<int, int>, int> seen;
    for (const TCardValue card : first.Cards()) {
        ASSERT_TRUE(IsFace(card));
        ++seen[{card.Rank, card.Suit}];
    }
    EXPECT_EQ(seen.size(), 52U);
    for (const auto& [card, count] : seen)
        EXPECT_EQ(count, BlackjackShoe::kDecks);
    EXPECT_NE(first.Cards(), second.Cards());
}

TEST(BlackjackShoe, ReachesTheCutCardAndRefillsWhenEmpty)
{
    BlackjackShoe shoe;
    for (int i = 0; i < BlackjackShoe::kCutCard; ++i) {
        EXPECT_FALSE(shoe.PastCutCard());
        shoe.Next();
    }
    EXPECT_TRUE(shoe.PastCutCard());
    while (shoe.Position() < BlackjackShoe::kCards)
        shoe.Next();
    EXPECT_TRUE(IsFace(shoe.Next()));
    EXPECT_EQ(shoe.Position(), 1);
}

TEST(BlackjackShoe, SavesAndLoadsExactly)
{
    BlackjackShoe shoe;
    shoe.Next();
    shoe.Next();
    const auto loaded = BlackjackShoe::Load(shoe.Save());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Cards(), shoe.Cards());
    EXPECT_EQ(loaded->Position(), 2);
    const std::string text = shoe.Save();
    for (const std::string& damaged :
        {text.substr(0, text.size() - 2), text + "21", "x" + text, "400" + text.substr(text.find(':')),
            text.substr(0, text.size() - 2) + "Z1", text.substr(0, text.size() - 2) + "25"})
        EXPECT_FALSE(BlackjackShoe::Load(damaged)) << damaged.substr(0, 12);
}

TEST(BlackjackRecord, KeepsARoundInPlayExactly)
{
    BlackjackRecord record;
    TBlackjackRound& round = record.Round;
    ASSERT_TRUE(round.Deal({10, 0, 25}, [&record] { return record.Shoe.Next(); }));
    round.Hand(6).Insured = true;
    round.Hand(2).Doubled = true;
    const auto loaded = BlackjackRecord::Load(record.Save());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Save(), record.Save());
    EXPECT_EQ(loaded->Round.Step, round.Step);
    EXPECT_EQ(loaded->Round.CurrentHand, round.CurrentHand);
    EXPECT_EQ(loaded->Round.DealerCards[1], round.DealerCards[1]);
    EXPECT_EQ(loaded->Round.DealerCount, round.DealerCount);
    EXPECT_EQ(loaded->Round.Hand(6).Cards, round.Hand(6).Cards);
    EXPECT_TRUE(loaded->Round.Hand(6).Insured);
    EXPECT_TRUE(loaded->Round.Hand(2).Doubled);
    EXPECT_EQ(loaded->Shoe.Position(), 6);
}

TEST(BlackjackRecord, RefusesDamagedRecords)
{
    BlackjackRecord record;
    ASSERT_TRUE(record.Round.Deal({10, 0, 0}, [&record] { return record.Shoe.Next(); }));
    const std::string text = record.Save();
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string copy = text;
        copy.replace(copy.find(from), from.size(), to);
        return copy;
    };
    for (const std::string& damaged : {std::string(), std::string("bj2") + text.substr(3),
             replaced("step=", "step=9"), replaced("cur=", "cur=x"), replaced("ins=", "ins=7"),
             replaced("dc=1", "dc=9"), replaced("h2=10,", "h2=900,"), replaced("h2=10,0000", "h2=10,0020"),
             replaced(" h4=", " h9="), replaced("dealer=", "dealer=Z"), text.substr(0, text.find(" shoe="))})
        EXPECT_FALSE(BlackjackRecord::Load(damaged)) << damaged.substr(0, 60);
}

TEST(BlackjackShoe, CardCodesReadBack)
{
    EXPECT_EQ(CardText({12, 3}), "K3");
    EXPECT_EQ(CardText(kCardBack), "");
    EXPECT_EQ(CardFromText("K3"), (TCardValue {12, 3}));
    EXPECT_FALSE(CardFromText("K5"));
    EXPECT_FALSE(CardFromText("X1"));
    EXPECT_FALSE(CardFromText("K"));
}

} // namespace
} // namespace korvella
