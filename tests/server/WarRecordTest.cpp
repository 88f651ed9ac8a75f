// The stored war round: written and read back whole, and damaged records refused.
#include "server/WarRecord.h"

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
    for (const std::string& damaged : {std::string(), std::string("war1"), good.substr(0, good.size() / 2),
             replaced("war1 ", "war2 "), replaced("step=1", "step=3"), replaced("cur=1", "cur=2"),
             replaced("b1=10,0,3,92", "b1=10,0,3,"), replaced("b1=10,0,3,92", "b1=999,0,4,82"),
             replaced("b1=10,0,3,92", "b1=10,0,9,82"), replaced("b1=10,0,3,92", "b1=10,0,3,Z2"),
             replaced("dealer=91", "dealer="), replaced(" b2=", " x2=")})
        EXPECT_FALSE(WarRecord::Load(damaged)) << damaged.substr(0, 80);
}

} // namespace
} // namespace korvella
