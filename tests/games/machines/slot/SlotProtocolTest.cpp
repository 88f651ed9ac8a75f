// The slot machine's wire lines: what the client sends is what the server reads, and hostile lines are
// refused rather than guessed.
#include "games/machines/slot/SlotProtocol.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvella
{
namespace
{

TEST(SlotProtocolTest, CommandsAsThePlayerSendsThem)
{
    EXPECT_EQ(SlotStartCommand(), "start=slot");
    // The coin index turns into cents, so coin 2 gives 10 and coin 5 gives 100, and the line count
    // follows the colon.
    EXPECT_EQ(SlotBetCommand(2, 3), "bet=10:3");
    EXPECT_EQ(SlotBetCommand(5, 5), "bet=100:5");
    EXPECT_EQ(SlotStopCommand(), "stop=slot");
}

TEST(SlotProtocolTest, EveryBetRoundTrips)
{
    // Every coin kind is crossed with every line count, and each command has its key stripped
    // before parsing, as the server reads it.
    for (int coin = 1; coin <= kCoinKinds; ++coin)
        for (int lines = 1; lines <= kMaxLines; ++lines) {
            const std::string command = SlotBetCommand(coin, lines);
            ASSERT_TRUE(command.starts_with(kSlotBetKey));
            EXPECT_EQ(
                ParseSlotBet(std::string_view(command).substr(kSlotBetKey.size())), (TSlotBet {coin, lines}))
                << command;
        }
}

TEST(SlotProtocolTest, TheServerRefusesBetsThatAreNoBets)
{
    // Each of these fails on its own: missing parts, lines outside 1 to 5, cents that are no coin,
    // extra fields, signs, spaces, leading zeros, overflow or trailing junk.
    for (std::string_view bad : {"", ":", "10", "10:", ":3", "10:0", "10:6", "15:1", "0:1", "10:3:1", "10;3",
             "-10:3", "10:-3", "+10:3", " 10:3", "10:3 ", "1000000:1", "10:00000003", "ab:c", "5:1x"})
        EXPECT_FALSE(ParseSlotBet(bad)) << '"' << bad << '"';
}

TEST(SlotProtocolTest, StopsRoundTrip)
{
    // Stops at both ends and in the middle of the 28-position strip survive being written and read
    // back.
    for (const TSlotStops& stops : {TSlotStops {1, 1, 1}, TSlotStops {28, 14, 3}, TSlotStops {7, 28, 28}}) {
        const std::vector<std::string> lines {
            SlotStopLine(1, stops[0]), SlotStopLine(2, stops[1]), SlotStopLine(3, stops[2])};
        EXPECT_EQ(ParseSlotStops(lines), stops);
    }
    // The wire form is written out by hand, so the parser is checked against fixed text and not
    // only against its own writer.
    const std::vector<std::string> lines {"slot_bar1=4", "slot_bar2=17", "slot_bar3=28"};
    EXPECT_EQ(ParseSlotStops(lines), (TSlotStops {4, 17, 28}));
}

// The three lines are joined and read as pairs, so their order and company do not matter, but every stop
// must be there, a whole number and on the strip.
TEST(SlotProtocolTest, StopLinesReadAsPairs)
{
    const struct {
        std::vector<std::string> Lines;
        std::optional<TSlotStops> Stops;
    } cases[] {
        {{"slot_bar3=2", "slot_bar1=9", "slot_bar2=10"}, TSlotStops {9, 10, 2}},
        {{"slot_bar1=1 x=y", "slot_bar2=2,slot_bar3=3", ""}, TSlotStops {1, 2, 3}},
        {{"0:slot_bar1=1", "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
        {{"slot_bar1=1", "slot_bar2=2", "1:Not enough money"}, std::nullopt},
        {{"slot_bar1=0", "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
        {{"slot_bar1=29", "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
        {{"slot_bar1=-1", "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
        {{"slot_bar1=1.5", "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
        {{"slot_bar1=", "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
        {{"slot_bar1=99999999999", "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
        {{"slot_bar1=1x", "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
        {{"", "", ""}, std::nullopt},
        {{"1:Bad value"}, std::nullopt},
        {{}, std::nullopt},
        {{std::string(100000, ','), "slot_bar2=2", "slot_bar3=3"}, std::nullopt},
    };
    // Status prefixes, refusals, 0, 29, signs, fractions, empty values, overflow and junk suffixes
    // all give no stops, and so does a line of 100000 commas where reel 1's pair should be.
    for (const auto& c : cases)
        EXPECT_EQ(ParseSlotStops(c.Lines), c.Stops) << c.Lines.size();
}

TEST(SlotProtocolTest, ConfirmationsRefusalsAndTheWinLine)
{
    // A start is confirmed both by the reply the server builds and by its literal text, while a
    // status 1 reply is not.
    EXPECT_TRUE(ConfirmsSlotStart(SlotStartReply()));
    EXPECT_TRUE(ConfirmsSlotStart("0:slot=start"));
    EXPECT_FALSE(ConfirmsSlotStart("1:Not logged in"));
    EXPECT_TRUE(ConfirmsSlotStop(SlotStopReply()));
    EXPECT_FALSE(ConfirmsSlotStop(""));
    // A stop confirmation is not just any status-0 reply, since a win line does not count as one.
    EXPECT_FALSE(ConfirmsSlotStop("0:W=1.00"));
    EXPECT_TRUE(IsSlotRefusal("1:Not enough money"));
    EXPECT_FALSE(IsSlotRefusal(SlotStopLine(1, 1)));
    // Win lines carry the amount with two decimals, so 53000 units show as 5.30 and 10000 units
    // make one whole.
    EXPECT_EQ(SlotWinLine(53000), "0:W=5.30");
    EXPECT_EQ(SlotWinLine(0), "0:W=0.00");
    EXPECT_EQ(SlotWinCaption(SlotWinLine(53000)), "Win=5.30");
    // A reply too short to hold a figure gives the caption with nothing after the sign.
    EXPECT_EQ(SlotWinCaption("ab"), "Win=");
}

} // namespace
} // namespace korvella
