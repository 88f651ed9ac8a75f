// Message boxes: a handler sees and answers them; where none can be shown, the escape answer.
#include "platform/core/Headless.h"
#include "platform/core/MessageBoxText.h"
#include "platform/core/MessageLoop.h"

#include <gtest/gtest.h>

namespace korvella::platform
{
namespace
{

// The handler receives the text, caption, icon and buttons unchanged, and its return value becomes
// ShowMessageBox's answer.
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
    // The handler captures this test's locals by reference, so it must be cleared before they go
    // out of scope and before later tests show boxes.
    SetMessageBoxHandler(nullptr);
}

// A CR-LF pair becomes one line feed, and each lone CR becomes its own line feed, so "\r\r" gives
// two breaks. Line feeds already present and the empty string pass through untouched.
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

// With headless mode on and no handler set, nothing can be shown, so ShowMessageBox must choose
// the answer itself.
TEST(MessageBoxTest, ABoxNobodyCanSeeIsAnsweredAsEscapeWouldNeverAsAYes)
{
    // The update's consent (OK/Cancel) unseen must not download and run a new build; a box with
    // OK alone is still answered OK, and the box is written out so its message is not lost.
    SetHeadless(true);
    ASSERT_TRUE(IsHeadless());
    // Only a box whose only button is OK gets a positive answer. Yes/No falls to No, and every box
    // with Cancel falls to Cancel.
    const struct {
        MessageBoxButtons buttons;
        MessageBoxAnswer answer;
        const char* said;
    } cases[] = {
        {MessageBoxButtons::Ok, MessageBoxAnswer::Ok, "answered OK"},
        {MessageBoxButtons::OkCancel, MessageBoxAnswer::Cancel, "answered Cancel"},
        {MessageBoxButtons::YesNo, MessageBoxAnswer::No, "answered No"},
        {MessageBoxButtons::YesNoCancel, MessageBoxAnswer::Cancel, "answered Cancel"},
        {MessageBoxButtons::RetryCancel, MessageBoxAnswer::Cancel, "answered Cancel"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        // Stderr is captured around each call to check that the box was written there as "caption:
        // text" together with the answer it got.
        EXPECT_EQ(c.answer, ShowMessageBox("Update now?", "Korvella", MessageBoxIcon::Question, c.buttons));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Korvella: Update now?"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

} // namespace
} // namespace korvella::platform
