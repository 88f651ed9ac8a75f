// Line framing of the server's stream: line ends, the length limit, binary garbage.
#include "net/LineSplitter.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using Lines = std::vector<std::string>;

// Chunks are fed in order, and a line is emitted only once its LF arrives. Only the single CR
// right before the LF is removed, so "x\r\r\n" gives "x\r", and a CR inside a line stays. Tabs and
// bytes above 127 pass through unchanged.
TEST(LineSplitter, SplitsOnLineFeedsAndDropsTheCarriageReturnBeforeThem)
{
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        Lines expected;
        bool partialLeft;
    };
    const Case cases[] = {
        {"two lines at once", {"first\nsecond\r\n"}, {"first", "second"}, false},
        {"a line in pieces", {"hal", "f li", "ne\r", "\n"}, {"half line"}, false},
        {"empty lines kept for the reader to drop", {"\n\r\n"}, {"", ""}, false},
        {"a CR inside a line stays", {"a\rb\r\n"}, {"a\rb"}, false},
        {"only the last CR goes", {"x\r\r\n"}, {"x\r"}, false},
        {"code page text and tabs pass", {"\xC4\xE5\tn\xFF\n"}, {"\xC4\xE5\tn\xFF"}, false},
        {"unfinished line waits", {"done\nhalf"}, {"done"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineSplitter splitter;
        Lines lines;
        for (const std::string& chunk : c.chunks) {
            ASSERT_EQ(splitter.Feed(chunk, lines), LineSplitter::Status::Ok);
        }
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(splitter.HasPartialLine(), c.partialLeft);
    }
}

// A line of exactly kMaxLineLength characters passes with either ending.
TEST(LineSplitter, AcceptsLinesUpToTheLimitAndRefusesLonger)
{
    const std::string longest(kMaxLineLength, 'a');
    for (const std::string& ending : {std::string("\n"), std::string("\r\n")}) {
        LineSplitter splitter;
        Lines lines;
        ASSERT_EQ(splitter.Feed(longest + ending, lines), LineSplitter::Status::Ok);
        EXPECT_EQ(lines, Lines {longest});
    }
    // Each too-long text is one character over the limit: an extra "b", a CR followed by "b", or a
    // second CR left in the line.
    for (const std::string& tooLong : {longest + "b\n", longest + "\rb\n", longest + "\r\r\n"}) {
        LineSplitter splitter;
        Lines lines;
        // Splitting at 100 shows the length is counted across Feed calls. The first piece stays
        // within the limit; only the rest pushes it over.
        EXPECT_EQ(splitter.Feed("ok\n" + tooLong.substr(0, 100), lines), LineSplitter::Status::Ok);
        EXPECT_EQ(splitter.Feed(tooLong.substr(100), lines), LineSplitter::Status::TooLong);
        EXPECT_EQ(lines, Lines {"ok"});
        // After TooLong every further Feed fails and no more lines appear.
        EXPECT_EQ(splitter.Feed("more\n", lines), LineSplitter::Status::TooLong) << "stays failed";
        EXPECT_EQ(lines, Lines {"ok"});
    }
}

TEST(LineSplitter, RefusesBinaryGarbage)
{
    // NUL, other control bytes, ESC and DEL each make the splitter report Garbage.
    for (const std::string& bytes : {std::string("ok\nab\0cd\n", 9), std::string("\x01\x02\n"),
             std::string("x\x1b[0m\n"), std::string("\x7f\n")}) {
        LineSplitter splitter;
        Lines lines;
        EXPECT_EQ(splitter.Feed(bytes, lines), LineSplitter::Status::Garbage);
        // The "ok" line before the NUL may already have been emitted. No partial line is kept
        // after Garbage.
        EXPECT_TRUE(lines.empty() || lines == Lines {"ok"});
        EXPECT_FALSE(splitter.HasPartialLine());
    }
}

} // namespace
} // namespace korvella
