// Message boxes: a handler sees and answers them; headless without one, the first button.
#include "platform/core/Headless.h"
#include "platform/core/MessageBoxText.h"
#include "platform/core/MessageLoop.h"

#include <gtest/gtest.h>

namespace korvella::platform
{
namespace
{

TEST(MessageBoxTest, HandlerSeesEveryBoxAndAnswersIt)
{
    std::string seenText;
    std::string seenCaption;
    MessageBoxIcon seenIcon = MessageBoxIcon::None;
    MessageBoxButtons seenButtons = MessageBoxButtons::Ok;
    SetMessageBoxHandler([&](const std::string& text, const std::string& caption, MessageBoxIcon icon,
                             MessageBoxButtons buttons) {
        seenText = text;
        seenCaption = caption;
        seenIcon = icon;
        seenButtons = buttons;
        return MessageBoxAnswer::No;
    });
    EXPECT_EQ(MessageBoxAnswer::No,
        ShowMessageBox("Update now?", "Korvella", MessageBoxIcon::Question, MessageBoxButtons::YesNo));
    EXPECT_EQ("Update now?", seenText);
    EXPECT_EQ("Korvella", seenCaption);
    EXPECT_EQ(MessageBoxIcon::Question, seenIcon);
    EXPECT_EQ(MessageBoxButtons::YesNo, seenButtons);
    SetMessageBoxHandler(nullptr);
}

TEST(MessageBoxTest, WindowsLineBreaksBecomeTheLineFeedsTheBoxBreaksAt)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Need update application.\rPlase click \"Ok\"", "Need update application.\nPlase click \"Ok\""},
        {"Download file error.\r\nNot enough free space", "Download file error.\nNot enough free space"},
        {"two\r\rbreaks, a last one\r", "two\n\nbreaks, a last one\n"},
        {"already\nfine", "already\nfine"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, MessageBoxLines(c.text)) << c.text;
}

TEST(MessageBoxTest, HeadlessWithoutHandlerAnswersWithTheFirstButton)
{
    SetHeadless(true);
    ASSERT_TRUE(IsHeadless());
    const struct {
        MessageBoxButtons buttons;
        MessageBoxAnswer answer;
    } cases[] = {
        {MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, MessageBoxAnswer::Ok},
        {MessageBoxButtons::YesNo, MessageBoxAnswer::Yes},
        {MessageBoxButtons::YesNoCancel, MessageBoxAnswer::Yes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, ShowMessageBox("text", "Error !", MessageBoxIcon::Error, c.buttons));
}

} // namespace
} // namespace korvella::platform
