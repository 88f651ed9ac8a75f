// The stored war round: written and read back whole, and damaged records refused.
#include "server/WarRecord.h"

#include "server/AccountStore.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(WarRecord, RoundTripsARoundInEveryStep)
{
    WarRecord record;
    const auto fresh = WarRecord::Load(record.Save());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Round.Step(), TWarStep::Betting);
    EXPECT_EQ(fresh->Shoe.Cards(), record.Shoe.Cards());

    ASSERT_TRUE(
        record.Round.Deal({{10, 0, 20, 3, 0}, {1, 0, 2, 0, 0}}, {8, 1}, {{{8, 2}, {}, {8, 3}, {2, 1}}}));
    ASSERT_TRUE(record.Round.GoToWar(TCardValue {12, 4}, {3, 3}));
    const auto loaded = WarRecord::Load(record.Save());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Save(), record.Save());
    const TWarRound& round = loaded->Round;
    EXPECT_EQ(round.Step(), TWarStep::Decisions);
    EXPECT_EQ(round.Current(), 3);
    EXPECT_EQ(round.DealerWarCard(), (TCardValue {12, 4}));
    EXPECT_EQ(round.Box(1).State, TWarBoxState::WarLost);
    EXPECT_EQ(round.Box(1).WarCard, (TCardValue {3, 3}));
    EXPECT_EQ(round.Box(3).Tie, 20);
    EXPECT_EQ(round.Box(4).State, TWarBoxState::Lost);
}

// The record as servers wrote it before the shoe had a part of its own: the same fields, the version
// "war1", and the shoe as the line's last field in two-character codes.
std::string OldForm(const WarRecord& record)
{
    const std::string text = record.Save();
    return "war1" + text.substr(4, text.find(" pos=") - 4) + " shoe=" + record.Shoe.Save();
}

TEST(WarRecord, ReadsTheOlderFormAndWritesTheCurrentOne)
{
    TSeededRandom random(3);
    WarRecord record;
    record.Shoe.Shuffle(random);
    for (int card = 0; card < 7; ++card)
        record.Shoe.Next(random);
    ASSERT_TRUE(record.Round.Deal({{10, 0, 0, 0, 0}, {}}, {8, 1}, {{{8, 2}}}));
    const std::string text = record.Save();
    EXPECT_EQ(text.rfind("war2 ", 0), 0u);
    EXPECT_EQ(text.size() - text.find(kRoundKeptPartBreak) - 1, static_cast<std::size_t>(kShoeSize));

    const auto old = WarRecord::Load(OldForm(record));
    ASSERT_TRUE(old) << OldForm(record).substr(0, 80);
    EXPECT_EQ(old->Save(), text);
    EXPECT_EQ(old->Shoe.Position(), 7);
    EXPECT_EQ(old->Shoe.Cards(), record.Shoe.Cards());
    EXPECT_EQ(old->Round.Box(1).Card, (TCardValue {8, 2}));
    for (const std::string& damaged :
        {OldForm(record).substr(0, OldForm(record).size() - 2), "war1" + OldForm(record).substr(5),
            text.substr(0, text.find(kRoundKeptPartBreak)), text.substr(0, text.size() - 1)})
        EXPECT_FALSE(WarRecord::Load(damaged)) << damaged.substr(0, 80);
}

TEST(WarRecord, RefusesDamagedRecords)
{
    WarRecord record;
    ASSERT_TRUE(record.Round.Deal({{10, 0, 0, 0, 0}, {}}, {8, 1}, {{{8, 2}}}));
    const std::string good = record.Save();
    auto replaced = [&good](std::string_view from, std::string_view to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    for (const std::string& damaged : {std::string(), std::string("war2"), good.substr(0, good.size() / 2),
             replaced("war2 ", "war3 "), replaced("step=1", "step=3"), replaced("cur=1", "cur=2"),
             replaced("b1=10,0,3,92", "b1=10,0,3,"), replaced("b1=10,0,3,92", "b1=999,0,4,82"),
             replaced("b1=10,0,3,92", "b1=10,0,9,82"), replaced("b1=10,0,3,92", "b1=10,0,3,Z2"),
             replaced("dealer=91", "dealer="), replaced(" b2=", " x2=")})
        EXPECT_FALSE(WarRecord::Load(damaged)) << damaged.substr(0, 80);
}

} // namespace
} // namespace korvella
