// The reply buffer's taking rules: order, the channel and end markers.
#include "net/ReplyBuffer.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Feeds `lines` into a buffer and takes replies until none is left.
std::vector<std::string> TakeAll(const std::vector<std::string>& lines, std::string* left = nullptr)
{
    ReplyBuffer buffer;
    for (const std::string& line : lines) {
        buffer.Append(line);
    }
    std::vector<std::string> replies;
    while (auto reply = buffer.TakeReply()) {
        replies.push_back(*reply);
    }
    if (left != nullptr) {
        *left = buffer.Text();
    }
    return replies;
}

TEST(ReplyBuffer, KeepsLinesInOrderEachEndedByCrLf)
{
    ReplyBuffer buffer;
    buffer.Append("a=1");
    buffer.Append("b");
    EXPECT_EQ(buffer.Text(), "a=1\r\nb\r\n");
    EXPECT_EQ(buffer.TakeReply(), "a=1");
    EXPECT_EQ(buffer.TakeReply(), "b");
    EXPECT_EQ(buffer.TakeReply(), std::nullopt);
    EXPECT_TRUE(buffer.Empty());
}

TEST(ReplyBuffer, DropsTheChannelAndEndMarkersBeforeAReply)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> replies;
    };
    const Case cases[] = {
        {"channel, end, reply", {"0:CH=1", "<END>", "0:card=AS"}, {"0:card=AS"}},
        {"channel only, then a reply", {"0:CH=x", "reply"}, {"reply"}},
        {"end only", {"<END>", "reply"}, {"reply"}},
        {"markers alone leave nothing", {"0:CH=7", "<END>"}, {}},
        // One pass drops at most one of each, in this order; what follows them is a reply.
        {"end before channel", {"<END>", "0:CH=2", "r"}, {"0:CH=2", "r"}},
        {"channel twice", {"0:CH=1", "0:CH=2", "r"}, {"0:CH=2", "r"}},
        // A channel line of another length is not the marker and is handed over whole.
        {"channel with two characters", {"0:CH=12", "r"}, {"0:CH=12", "r"}},
        {"channel with none", {"0:CH=", "r"}, {"0:CH=", "r"}},
        {"end inside a line", {"x<END>", "<END>x"}, {"x<END>", "<END>x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string left;
        EXPECT_EQ(TakeAll(c.lines, &left), c.replies);
        EXPECT_EQ(left, "");
    }
}

TEST(ReplyBuffer, WaitsForTheReplyThatFollowsALoneMarker)
{
    ReplyBuffer buffer;
    buffer.Append("0:CH=5");
    EXPECT_EQ(buffer.TakeReply(), std::nullopt);
    EXPECT_TRUE(buffer.Empty());
    buffer.Append("<END>");
    EXPECT_EQ(buffer.TakeReply(), std::nullopt);
    buffer.Append("late");
    EXPECT_EQ(buffer.TakeReply(), "late");
}

} // namespace
} // namespace korvella
