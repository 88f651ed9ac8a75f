// The stored blackjack record: records read back exactly or not at all.
#include "server/BlackjackRecord.h"

#include <gtest/gtest.h>
#include <map>

namespace korvella
{
namespace
{

TEST(BlackjackRecord, KeepsARoundInPlayExactly)
{
    TSeededRandom random(11);
    BlackjackRecord record;
    TBlackjackRound& round = record.Round;
    ASSERT_TRUE(round.Deal({10, 0, 25}, [&] { return record.Shoe.Next(random); }));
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
    TSeededRandom random(12);
    BlackjackRecord record;
    ASSERT_TRUE(record.Round.Deal({10, 0, 0}, [&] { return record.Shoe.Next(random); }));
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

} // namespace
} // namespace korvella
