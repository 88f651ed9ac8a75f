// Framing: line ends, split arrivals, and the limits that mark a broken peer.
#include "server/LineFramer.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvella
{
namespace
{

// Pulls lines until NextLine returns an empty optional.
std::vector<std::string> Drain(LineFramer& framer)
{
    std::vector<std::string> lines;
    while (auto line = framer.NextLine())
        lines.push_back(*line);
    return lines;
}

TEST(LineFramerTest, SplitsLinesWhateverTheArrivalPieces)
{
    LineFramer framer;
    framer.Feed("pi");
    EXPECT_TRUE(Drain(framer).empty());
    EXPECT_TRUE(framer.HasPartialLine());
    // A trailing CR is held until the next byte shows whether it begins a CRLF.
    framer.Feed("ng\r");
    EXPECT_TRUE(Drain(framer).empty());
    // LF and CRLF both end lines, an empty line is kept, and tab and high bytes pass through.
    framer.Feed("\naccount\nlogin=a:b c\r\n\r\n\tx\n\xC0\xE1\n");
    EXPECT_EQ(
        Drain(framer), (std::vector<std::string> {"ping", "account", "login=a:b c", "", "\tx", "\xC0\xE1"}));
    EXPECT_FALSE(framer.HasPartialLine());
    EXPECT_EQ(framer.CurrentFault(), LineFramer::Fault::None);
}

TEST(LineFramerTest, TakesTheLongestAllowedLine)
{
    LineFramer framer;
    const std::string longest(LineFramer::kMaxLineLength, 'a');
    // The CR at the end of a full-length line, with its LF in a later feed, does not push the line
    // over the limit.
    framer.Feed(longest + "\r");
    framer.Feed("\n");
    EXPECT_EQ(Drain(framer), std::vector<std::string> {longest});
    EXPECT_EQ(framer.CurrentFault(), LineFramer::Fault::None);
}

TEST(LineFramerTest, FaultsStopTheStream)
{
    const struct {
        const char* name;
        std::string bytes;
        LineFramer::Fault fault;
    } cases[] = {
        {"complete over-long line", std::string(LineFramer::kMaxLineLength + 1, 'a') + "\n",
            LineFramer::Fault::LineTooLong},
        {"over-long line without end", std::string(LineFramer::kMaxLineLength + 2, 'a'),
            LineFramer::Fault::LineTooLong},
        {"NUL byte", std::string("pi\0ng\n", 6), LineFramer::Fault::BinaryData},
        {"lone CR", "ping\rpong\n", LineFramer::Fault::BinaryData},
        {"escape", "\x1b[2J\n", LineFramer::Fault::BinaryData},
        {"DEL", "ab\x7f\n", LineFramer::Fault::BinaryData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineFramer framer;
        framer.Feed("ping\n" + c.bytes);
        // The good line before the fault is still delivered.
        EXPECT_EQ(Drain(framer), std::vector<std::string> {"ping"});
        EXPECT_EQ(framer.CurrentFault(), c.fault);
        framer.Feed("account\n");
        // After a fault, later input yields nothing.
        EXPECT_EQ(framer.NextLine(), std::nullopt);
    }
}

TEST(LineFramerTest, OverLongTailIsCaughtWithoutBufferingItAll)
{
    LineFramer framer;
    const std::string chunk(4096, 'x');
    int fed = 0;
    // Feeds 4096-byte chunks until a fault, stopping after 100 so the test ends even if none
    // comes.
    while (framer.CurrentFault() == LineFramer::Fault::None && fed < 100) {
        framer.Feed(chunk);
        ++fed;
    }
    EXPECT_EQ(framer.CurrentFault(), LineFramer::Fault::LineTooLong);
    // The fault must come within one chunk past the limit.
    EXPECT_LE(fed * chunk.size(), LineFramer::kMaxLineLength + 1 + chunk.size());
}

} // namespace
} // namespace korvella
