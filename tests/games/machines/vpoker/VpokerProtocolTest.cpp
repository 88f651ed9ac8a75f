// Video poker's lines: every command the client builds is read back by the server's parsers, every reply
// the server builds is read back by the client's, and hostile lines give no card and no guess.
#include "games/machines/vpoker/VpokerProtocol.h"

#include "VpokerCards.h"

#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

std::string_view Argument(const std::string& command)
{
    const std::size_t equals = command.find('=');
    return std::string_view(command).substr(equals + 1);
}

TEST(VpokerProtocolTest, CommandsAreReadBackByTheServer)
{
    EXPECT_EQ(VpokerStartCommand(), "start=vp");
    EXPECT_EQ(VpokerBetCommand(1), "bet=0.05");
    EXPECT_EQ(VpokerBetCommand(2), "bet=0.10");
    EXPECT_EQ(VpokerBetCommand(9), "bet=3.00");
    for (int index = 1; index <= kBetSteps; ++index)
        EXPECT_EQ(ParseVpokerBet(Argument(VpokerBetCommand(index))), index);

    const TVpokerHolds holds {true, false, false, true, false};
    EXPECT_EQ(VpokerChangeCommand(holds), "change=01101");
    EXPECT_EQ(ParseVpokerChange(Argument(VpokerChangeCommand(holds))), holds);

    for (int position = 2; position <= 5; ++position)
        EXPECT_EQ(ParseVpokerHit(Argument(VpokerHitCommand(position))), position);
    EXPECT_EQ(VpokerDoubleCommand(), "double");
    EXPECT_EQ(VpokerTakeCommand(), "take");
    EXPECT_EQ(VpokerExitCommand(), "exit");
}

TEST(VpokerProtocolTest, ServerRefusesArgumentsThatAreNotExact)
{
    for (const char* bet : {"", "0.07", "0.00", "-0.10", "3.01", "1e2", "0,10", "0.10 "})
        EXPECT_FALSE(ParseVpokerBet(bet)) << bet;
    EXPECT_EQ(ParseVpokerBet("0.1"), 2);
    for (const char* mask : {"", "0101", "010101", "01201", "0101x"})
        EXPECT_FALSE(ParseVpokerChange(mask)) << mask;
    for (const char* hit : {"", "1", "6", "22", "x", "-2"})
        EXPECT_FALSE(ParseVpokerHit(hit)) << hit;
}

TEST(VpokerProtocolTest, CardListsAreReadBackByTheClient)
{
    const TVpokerHand hand = Hand("T1 J2 Q3 K4 A1");
    const std::string reply = VpokerCardsReply(hand);
    EXPECT_EQ(reply, "0:H(T1J2Q3K4A1)");
    const auto cards = ReadVpokerCards(reply, kVpokerCards);
    ASSERT_TRUE(cards);
    EXPECT_TRUE(std::equal(cards->begin(), cards->end(), hand.begin()));
    EXPECT_EQ(VpokerCardsReply({}), "0:H()");
    // Without the marker the list starts at the second character.
    EXPECT_EQ(ReadVpokerCard("xK3", 1), Card("K3"));
}

TEST(VpokerProtocolTest, RepliesWithoutAReadableCardAreErrorsNotCards)
{
    // Each of these once came out as a card back (rank 14, which beat an ace), rank 0 (a column -1) or
    // suit 0 (the hold search's removed marker).
    for (const char* reply : {"", "0:", "0:H(", "0:H(K", "0:H()", "1:Not allowed now", "0:H(X3)", "0:H(K0)",
             "0:H(K5)", "0:H(Kx)", "0:H(k3)"})
        EXPECT_FALSE(ReadVpokerCard(reply, 1)) << reply;
    EXPECT_FALSE(ReadVpokerCard("0:H(K3)", 0));
    EXPECT_FALSE(ReadVpokerCard("0:H(K3)", 2)) << "the closing mark is no card";
    EXPECT_FALSE(ReadVpokerCards("0:H(K3Q2J1T1)", 5)) << "four cards are not five";
}

TEST(VpokerProtocolTest, ResumeLinesOfAllThreeFormsRoundTrip)
{
    TVpokerResume dealt;
    dealt.BetIndex = 6;
    dealt.Cards = Hand("21 73 94 K2 A1");
    EXPECT_EQ(VpokerResumeLine(dealt), "2:VP B=0.50 H(217394K2A1)");

    TVpokerResume waiting = dealt;
    waiting.Kind = TVpokerResumeKind::WinWaiting;
    waiting.Win = 15000;
    waiting.HasWin = true;
    EXPECT_EQ(VpokerResumeLine(waiting), "2:VP B=0.50 DBL? W=1.50 H(217394K2A1)");

    TVpokerResume doubling = waiting;
    doubling.Kind = TVpokerResumeKind::DoubleWaiting;
    doubling.Cards = {Card("Q3")};
    EXPECT_EQ(VpokerResumeLine(doubling), "2:VP B=0.50 DBL! W=1.50 H(Q3)");

    for (const TVpokerResume& resume : {dealt, waiting, doubling}) {
        const TVpokerStartReply parsed = ParseVpokerStart(VpokerResumeLine(resume));
        ASSERT_TRUE(parsed.Readable);
        ASSERT_TRUE(parsed.Resume);
        EXPECT_EQ(parsed.Resume->Kind, resume.Kind);
        EXPECT_EQ(parsed.Resume->BetIndex, resume.BetIndex);
        EXPECT_EQ(parsed.Resume->Cards, resume.Cards);
        EXPECT_EQ(parsed.Resume->Win, resume.Win);
        EXPECT_EQ(parsed.Resume->HasWin, resume.HasWin);
    }
}

TEST(VpokerProtocolTest, StartRepliesAreReadAsTheMachineHasAlwaysReadThem)
{
    EXPECT_FALSE(ParseVpokerStart("0:vp").Resume);
    EXPECT_TRUE(ParseVpokerStart("0:vp").Readable);

    // Lower case is read as upper case; the win is cut to whole cents.
    const auto lower = ParseVpokerStart("2:vp b=1 dbl? w=1.5099 h(a1a2k3k4q1)").Resume;
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->Kind, TVpokerResumeKind::WinWaiting);
    EXPECT_EQ(lower->BetIndex, 7);
    EXPECT_EQ(lower->Win, 15000);

    // No "B=" means the lowest bet, and a bet that is no step too; no "W=" means no win.
    const auto bare = ParseVpokerStart("2:DBL? H(A1A2K3K4Q1)").Resume;
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->BetIndex, 1);
    EXPECT_FALSE(bare->HasWin);
    EXPECT_EQ(bare->Win, 0);
    EXPECT_EQ(ParseVpokerStart("2:B=0.07 H(A1A2K3K4Q1)").Resume->BetIndex, 1);

    // A resumed double-up without "W=" leaves the client's own win alone.
    const auto oldDouble = ParseVpokerStart("2:VP B=0.10 DBL! H(Q3)").Resume;
    ASSERT_TRUE(oldDouble);
    EXPECT_EQ(oldDouble->Kind, TVpokerResumeKind::DoubleWaiting);
    EXPECT_FALSE(oldDouble->HasWin);

    // A "2:" line whose cards cannot be read restores nothing and says so.
    for (const char* reply :
        {"2:VP B=0.10 H(A1A2K3K4)", "2:VP B=0.10 DBL! W=1.00 H(Q9)", "2:", "2:VP W=-1 H("}) {
        EXPECT_FALSE(ParseVpokerStart(reply).Readable) << reply;
        EXPECT_FALSE(ParseVpokerStart(reply).Resume) << reply;
    }
}

} // namespace
} // namespace korvella::testing
