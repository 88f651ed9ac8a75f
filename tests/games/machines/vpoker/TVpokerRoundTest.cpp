// The server's hand machine: deal, draw, double-ups and take from stacked decks, steps out of turn refused,
// and the stored form read back exactly or not at all.
#include "games/machines/vpoker/TVpokerRound.h"

#include "VpokerCards.h"

#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

TEST(TVpokerRoundTest, ALosingDrawEndsTheHand)
{
    TVpokerRound round;
    const auto dealt = round.Deal(2, Stacked("21 73 94 K2 A1 51 62"));
    ASSERT_TRUE(dealt);
    EXPECT_EQ(*dealt, Hand("21 73 94 K2 A1"));
    EXPECT_EQ(round.Stage(), TVpokerStage::Dealt);
    // True marks a held card: four are held, so only the first is replaced, by the deck's sixth
    // card, 51.
    const auto replaced = round.Draw({false, true, true, true, true});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(Codes(*replaced), "51");
    EXPECT_EQ(round.Stage(), TVpokerStage::Idle);
    EXPECT_EQ(round.Win(), 0);
    // A lost hand returns to Idle, and Save then gives an empty string.
    EXPECT_EQ(round.Save(), "") << "an idle machine stores nothing";
}

TEST(TVpokerRoundTest, AWinRidesThroughDoubleUpsUntilTaken)
{
    TVpokerRound round;
    ASSERT_TRUE(round.Deal(2, Stacked("J1 J2 43 64 81 92 T3 24")));
    // Hold the jacks: three new cards, a pair of jacks pays the stake back.
    EXPECT_EQ(Codes(*round.Draw({true, true, false, false, false})), "92T324");
    EXPECT_EQ(round.Stage(), TVpokerStage::WinWaiting);
    EXPECT_EQ(round.Win(), 1000);

    // Won, tied, won: 0.10 -> 0.20 -> 0.20 -> 0.40.
    EXPECT_EQ(round.StartDouble(Stacked("71 22 K3 44 54")), Card("71"));
    EXPECT_EQ(round.Stage(), TVpokerStage::DoubleWaiting);
    EXPECT_EQ(Codes(*round.Pick(3)), "22K34454");
    EXPECT_EQ(round.Win(), 2000);
    EXPECT_EQ(round.Cards(), Hand("71 22 K3 44 54"));
    // Q2 against the dealer's Q1 ties, so the win stays 2000. Below, 63 beats 21 and the win
    // doubles to 4000.
    ASSERT_TRUE(round.StartDouble(Stacked("Q1 Q2 33 44 54")));
    ASSERT_TRUE(round.Pick(2));
    EXPECT_EQ(round.Win(), 2000);
    ASSERT_TRUE(round.StartDouble(Stacked("21 32 43 54 63")));
    ASSERT_TRUE(round.Pick(5));
    EXPECT_EQ(round.Win(), 4000);

    EXPECT_EQ(round.Take(), 4000);
    EXPECT_EQ(round.Stage(), TVpokerStage::Idle);
    EXPECT_FALSE(round.Take()) << "a win is credited once";
}

TEST(TVpokerRoundTest, ALostDoubleUpEndsTheHandWithNothing)
{
    TVpokerRound round;
    ASSERT_TRUE(round.Deal(9, Stacked("A1 A2 A3 64 81")));
    ASSERT_TRUE(round.Draw({true, true, true, true, true}));
    EXPECT_EQ(round.Win(), WholeUnits(9));
    // The dealer's K1 against the picked 44 loses the whole win and ends the hand.
    ASSERT_TRUE(round.StartDouble(Stacked("K1 22 33 44 54")));
    ASSERT_TRUE(round.Pick(4));
    EXPECT_EQ(round.Win(), 0);
    EXPECT_EQ(round.Stage(), TVpokerStage::Idle);
}

TEST(TVpokerRoundTest, StepsOutOfTurnAreRefusedAndChangeNothing)
{
    const TVpokerDeck deck = Stacked("J1 J2 43 64 81");
    TVpokerRound round;
    EXPECT_FALSE(round.Draw({}));
    EXPECT_FALSE(round.StartDouble(deck));
    EXPECT_FALSE(round.Pick(2));
    EXPECT_FALSE(round.Take());
    // Bets 0 and 10 are refused, while 1, 2, 3 and 9 are accepted in these tests.
    EXPECT_FALSE(round.Deal(0, deck));
    EXPECT_FALSE(round.Deal(10, deck));
    ASSERT_TRUE(round.Deal(1, deck));
    const std::string dealt = round.Save();
    EXPECT_FALSE(round.Deal(1, deck));
    EXPECT_FALSE(round.StartDouble(deck));
    EXPECT_FALSE(round.Take());
    // Refused steps leave the stored form exactly as it was after the deal.
    EXPECT_EQ(round.Save(), dealt);
    ASSERT_TRUE(round.Draw({true, true, true, true, true}));
    ASSERT_TRUE(round.StartDouble(deck));
    // Position 1 is the dealer's card, and 6 lies past the five cards.
    EXPECT_FALSE(round.Pick(1)) << "the dealer's own card cannot be picked";
    EXPECT_FALSE(round.Pick(6));
    EXPECT_FALSE(round.Take()) << "a staked win waits for the pick";
}

TEST(TVpokerRoundTest, EveryStageIsStoredAndResumedExactly)
{
    TVpokerRound round;
    ASSERT_TRUE(round.Deal(3, Stacked("J1 J2 43 64 81")));
    // These are the stored forms of the Dealt, WinWaiting and DoubleWaiting stages. Each must load
    // and save back unchanged.
    std::vector<std::string> stored {round.Save()};
    ASSERT_TRUE(round.Draw({true, true, false, false, false}));
    stored.push_back(round.Save());
    ASSERT_TRUE(round.StartDouble(Stacked("71 22 K3 44 54")));
    stored.push_back(round.Save());
    for (const std::string& text : stored) {
        const auto loaded = TVpokerRound::Load(text);
        ASSERT_TRUE(loaded) << text;
        EXPECT_EQ(loaded->Save(), text);
    }
    EXPECT_EQ(VpokerResumeLine(TVpokerRound::Load(stored[2])->Resume()), "2:VP B=0.15 DBL! W=0.15 H(71)");

    // The pick after a reload deals the same cards as without it.
    auto reloaded = TVpokerRound::Load(stored[2]);
    // The stored form keeps the deck, so a reloaded round picks the same cards.
    EXPECT_EQ(reloaded->Pick(3), round.Pick(3));
}

TEST(TVpokerRoundTest, DamagedRecordsAreNotLoaded)
{
    TVpokerRound round;
    ASSERT_TRUE(round.Deal(3, Stacked("J1 J2 43 64 81")));
    const std::string good = round.Save();
    // The damaged records are: empty, a bare tag, a changed four-character prefix, a trailing
    // field, a truncated record and a duplicated stage field.
    std::vector<std::string> damaged {"", "vp1", "vp2 " + good.substr(4), good + " extra=1",
        good.substr(0, good.size() - 2),
        "vp1 stage=1 stage=1 bet=3 win=0 cards=J1J2436481 deck=5:" + good.substr(good.find(':') + 1)};
    for (const auto& [from, to] :
        std::vector<std::pair<std::string, std::string>> {{"stage=1", "stage=4"}, {"stage=1", "stage=0"},
            {"bet=3", "bet=10"}, {"win=0.00", "win=1.00"}, {"win=0.00", "win=-1"}, {"cards=J1", "cards=J9"},
            {"deck=5:", "deck=53:"}, {"deck=5:", "deck=50:"}, {"deck=5:", "deck=x:"}}) {
        std::string text = good;
        // Each pattern must be found in the good record, so a change in the format fails here
        // instead of passing on an unaltered record.
        ASSERT_NE(text.find(from), std::string::npos) << from;
        damaged.push_back(text.replace(text.find(from), from.size(), to));
    }
    for (const std::string& text : damaged)
        EXPECT_FALSE(TVpokerRound::Load(text)) << text;
}

} // namespace
} // namespace korvella::testing
