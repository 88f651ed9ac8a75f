// Roulette's wire lines: the client's "bets=" read back by the server, and hostile lines refused.
#include "games/machines/roulette/RouletteProtocol.h"

#include <array>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(RouletteProtocolTest, BetsLineListsStakedSpotsInOrderAndReadsBack)
{
    // Spots run from 1 to 179; index 0 of the array is no spot.
    std::array<int, 180> amounts {};
    amounts[1] = 5;
    amounts[174] = 10;
    // BetsCommand lists only the spots with a stake, in ascending order, as spot:amount pairs
    // joined by commas.
    EXPECT_EQ(BetsCommand(amounts), "bets=1:5,174:10");
    amounts[100] = 3;
    amounts[112] = 3;
    const std::string line = BetsCommand(amounts);
    EXPECT_EQ(line, "bets=1:5,100:3,112:3,174:10");
    // The parser takes only the list after the "bets=" key.
    const auto bets = ParseBetsList(std::string_view(line).substr(kRouletteBetsKey.size()));
    ASSERT_TRUE(bets);
    EXPECT_EQ(*bets, (std::vector<TRouletteBet> {{1, 5}, {100, 3}, {112, 3}, {174, 10}}));
    // 5 + 3 + 3 + 10 = 21.
    EXPECT_EQ(BetsTotal(*bets), 21);
    // Every spot at once, one unit each, reads back whole.
    std::array<int, 180> all {};
    // Index 0 is filled too but isn't sent, so 179 bets come back.
    all.fill(1);
    const auto full = ParseBetsList(BetsCommand(all).substr(kRouletteBetsKey.size()));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 179U);
}

TEST(RouletteProtocolTest, ServerRefusesMalformedBets)
{
    // Refused: empty or partial pairs, spots outside 1 to 179, stakes of zero or less, repeated or
    // descending spots, stray separators, spaces or signs, non-digits, overflowing numbers, and a
    // stake or total above 300.
    for (const std::string_view list : {"", "1", "1:", ":5", "1:5,", ",1:5", "0:5", "180:5", "1:0", "1:-5",
             "-1:5", "1:5,1:5", "2:5,1:5", "1:5;2:5", "1:5 ", " 1:5", "1:5.0", "1:+5", "1:301", "1:200,2:101",
             "1:99999999999", "99999999999:1", "1:5:6", "a:5", "1:5,2:x", "1:2147483647,2:2147483647"}) {
        std::string error;
        EXPECT_FALSE(ParseBetsList(list, &error)) << "accepted \"" << list << "\"";
        EXPECT_FALSE(error.empty()) << list;
    }
    // Exactly 300, on one spot or spread over three, is accepted.
    EXPECT_TRUE(ParseBetsList("1:300"));
    EXPECT_TRUE(ParseBetsList("1:100,2:100,179:100"));
}

TEST(RouletteProtocolTest, SpinReplyReadsTheDrawnNumberOnly)
{
    for (int n = 0; n <= 36; ++n)
        EXPECT_EQ(ParseSpinReply(SpinReply(n)), n);
    struct Case {
        std::string_view Reply;
        std::optional<int> Number;
    };
    // Only the first 100 characters are read: 96 spaces leave N=17 whole, 97 cut it to N=1, and 98
    // leave N= with no digit.
    const std::string whole = std::string(96, ' ') + "N=17";
    const std::string cut = std::string(97, ' ') + "N=17";
    const std::string tooFar = std::string(98, ' ') + "N=17";
    // The status prefix is optional, the key may be lower case, and a leading zero and trailing
    // text pass. A space before '=' or a number outside 0 to 36 is refused.
    for (const Case& c : std::initializer_list<Case> {
             {"0:N=17", 17},
             {"n=5", 5},
             {"0:N=07 more", 7},
             {whole, 17},
             {cut, 1}, // the 100th character ends the number
             {tooFar, std::nullopt},
             {"", std::nullopt},
             {"0:", std::nullopt},
             {"1:Not enough money", std::nullopt},
             {"0:N=", std::nullopt},
             {"0:N=x", std::nullopt},
             {"0:N=37", std::nullopt},
             {"0:N=-1", std::nullopt},
             {"0:N=99999999999999999999", std::nullopt},
             {"N =5", std::nullopt},
         })
        EXPECT_EQ(ParseSpinReply(c.Reply), c.Number) << "\"" << c.Reply << "\"";
}

} // namespace
} // namespace korvella
