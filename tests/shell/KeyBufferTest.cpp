// The key buffer and its access word.
#include "shell/KeyBuffer.h"

#include <gtest/gtest.h>
#include <string>

namespace korvella
{
namespace
{

// Types `text` and says whether any key completed the access word.
bool TypeAll(TKeyBuffer& buffer, const std::string& text)
{
    bool matched = false;
    for (char c : text)
        matched = buffer.Type(c) || matched;
    return matched;
}

TEST(KeyBufferTest, AccessWordIsFoundInEitherCaseAsTheFirstTwentyKeys)
{
    const struct {
        const char* Typed;
        bool Matches;
    } cases[] = {
        {"PLUMB", true},
        {"plumb", true},
        {"xyPlUmB", true},
        {"PLUM", false},
        {"PLUMBER", true}, // found when B was typed
        {"123456789012345plumb", true}, // characters 16-20: still inside the buffer
        {"12345678901234567plumb", false}, // characters 18-22: the buffer is full before
        {"PL UMB", false},
    };
    for (const auto& c : cases) {
        TKeyBuffer buffer;
        EXPECT_EQ(TypeAll(buffer, c.Typed), c.Matches) << c.Typed;
    }
}

TEST(KeyBufferTest, BufferKeepsTheFirstTwentyCharactersInCapitals)
{
    TKeyBuffer buffer;
    TypeAll(buffer, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(buffer.Text(), "ABCDEFGHIJKLMNOPQRST");
}

} // namespace
} // namespace korvella
