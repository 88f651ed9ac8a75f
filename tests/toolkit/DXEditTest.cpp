// The edit field: keys, selection, the shared clipboard, typing rules, caret and drawing.
#include "toolkit/DXEdit.h"

#include "SpritePlacing.h"
#include "ToolkitTestKit.h"
#include "platform/core/VirtualKeys.h"
#include "toolkit/DXScene.h"
#include "toolkit/GameSpriteEngine.h"

#include <gtest/gtest.h>
#include <string>

namespace korvella
{
namespace
{

using platform::ShiftState;
namespace vk = platform::vk;

class EditTest : public ::testing::Test
{
protected:
    EditTest()
    {
        // The faces are loaded before anything measures or draws text, and the clipboard is
        // emptied because TDXEdit::Clipboard() is one store for every edit, so a cut in one test
        // would otherwise show up in the next.
        testkit::LoadCarriedFaces();
        TDXEdit::Clipboard().clear();
        engine.SetSurface(&surface);
        auto* scene = Create<TDXScene>(&engine);
        scene->Width = 800;
        scene->Height = 600;
        // The field covers x 100 to 300 and y 100 to 122, and the pixel and mouse checks below use
        // those numbers.
        edit = testkit::Place<TDXEdit>(scene, 100, 100, 200, 22);
        // Focus it the way the window does: hover, then click.
        engine.HandleMouseMove(ShiftState::None, 110, 110);
        // After the click, engine.FocusedControl is the edit, so every Key and Type call below
        // reaches it.
        engine.HandleClick();
    }

    // Sends one key down through the engine and returns the key as the handlers left it.
    std::uint16_t Key(std::uint16_t key, ShiftState shift = ShiftState::None)
    {
        engine.HandleKeyDown(key, shift);
        return key;
    }
    // Sends one character press and returns it as the handlers left it; '\0' means the edit took
    // the character.
    char Type(char c)
    {
        engine.HandleKeyPress(c);
        return c;
    }
    // SetText alone keeps the old selection, so the caret, anchor and length are also set here to
    // give each case a known start with nothing selected.
    void Start(const std::string& text, int caret)
    {
        edit->SetText(text);
        edit->CaretPos = static_cast<std::uint16_t>(caret);
        edit->SelAnchor = static_cast<std::uint16_t>(caret);
        edit->SelLength = 0;
    }
    // The defaults check that nothing is selected and that SelText is empty.
    void ExpectState(const std::string& text, int caret, int selLength = 0, const std::string& selText = "")
    {
        EXPECT_EQ(edit->Text(), text);
        EXPECT_EQ(edit->CaretPos, caret);
        EXPECT_EQ(edit->SelLength, selLength);
        EXPECT_EQ(edit->SelText, selText);
    }

    platform::Surface surface {800, 600};
    TGameSpriteEngine engine;
    TDXEdit* edit = nullptr;
};

// A separate bare engine gives an edit that was never placed or focused, so its defaults are seen
// untouched.
TEST_F(EditTest, StartsWithItsDefaults)
{
    TGameSpriteEngine bare;
    auto* fresh = Create<TDXEdit>(&bare);
    EXPECT_EQ(fresh->Text(), "DXEdit");
    EXPECT_EQ(fresh->Border(), 2);
    EXPECT_EQ(fresh->MaxLength, 65535);
    EXPECT_EQ(fresh->SelectionColor, platform::MakeColor32(0, 128, 0));
    EXPECT_TRUE(edit->Focused);
}

// From caret 2, two Shift+Right presses move the caret to 4 and select "cd" from anchor 2.
TEST_F(EditTest, ShiftArrowsSelectAndPlainArrowsDropTheSelection)
{
    Start("abcdef", 2);
    EXPECT_EQ(Key(vk::Right, ShiftState::Shift), 0);
    Key(vk::Right, ShiftState::Shift);
    ExpectState("abcdef", 4, 2, "cd");
    EXPECT_EQ(edit->SelAnchor, 2);
    // A plain Right moves one on from the caret, from 4 to 5, not to the selection's end, and the
    // anchor follows the caret.
    Key(vk::Right);
    ExpectState("abcdef", 5);
    EXPECT_EQ(edit->SelAnchor, 5);

    // The anchor is 5, so Shift+Home selects 0 to 5, which is "abcde".
    Key(vk::Home, ShiftState::Shift);
    ExpectState("abcdef", 0, 5, "abcde");
    Key(vk::End, ShiftState::Shift); // the anchor stays: the selection turns round it
    // Anchor 5 and caret 6 give a selection of one character.
    ExpectState("abcdef", 6, 1, "f");
    // Moving back onto the anchor leaves a selection of length zero, with SelText emptied too.
    Key(vk::Left, ShiftState::Shift);
    ExpectState("abcdef", 5, 0, "");
    Key(vk::Home);
    Key(vk::Left); // at the start: nothing moves, the key is still taken
    ExpectState("abcdef", 0);
    Key(vk::End);
    // At the end, Right moves nothing but is still consumed.
    EXPECT_EQ(Key(vk::Right), 0);
    ExpectState("abcdef", 6);
}

TEST_F(EditTest, BackspaceAndDeleteWithAndWithoutSelection)
{
    struct Case {
        std::string text;
        int caret;
        int shiftRights; // selection made first with Shift+Right
        std::uint16_t key;
        std::string after;
        int caretAfter;
    };
    // Each row gives the start text, caret, Shift+Right count, key, then the expected text and
    // caret. With a selection, either key removes only the selection and leaves the caret at its
    // start: caret 2 with two Shift+Rights selects "cd", giving "abef" with the caret at 2.
    const Case cases[] = {
        {"abcdef", 2, 2, vk::Back, "abef", 2},
        {"abcdef", 2, 2, vk::Delete, "abef", 2},
        {"abcdef", 3, 0, vk::Back, "abdef", 2},
        {"abcdef", 3, 0, vk::Delete, "abcef", 3},
        {"abcdef", 0, 0, vk::Back, "abcdef", 0}, // nothing before the caret
        {"abcdef", 6, 0, vk::Delete, "abcdef", 6}, // nothing after it
        {"abcdef", 0, 0, vk::Delete, "bcdef", 0},
        {"abcdef", 6, 0, vk::Back, "abcde", 5},
        {"abcdef", 0, 6, vk::Back, "", 0},
        {"", 0, 0, vk::Back, "", 0},
        {"", 0, 0, vk::Delete, "", 0},
    };
    for (const Case& c : cases) {
        // The label says which row failed, because every row runs inside one test.
        SCOPED_TRACE(c.text + " caret " + std::to_string(c.caret) + " key " + std::to_string(c.key));
        Start(c.text, c.caret);
        for (int i = 0; i < c.shiftRights; ++i)
            Key(vk::Right, ShiftState::Shift);
        // Both keys are consumed even in the rows where nothing can be removed.
        EXPECT_EQ(Key(c.key), 0);
        ExpectState(c.after, c.caretAfter);
    }
}

TEST_F(EditTest, CutThenPasteThroughTheSharedClipboard)
{
    Start("abcdef", 2);
    Key(vk::Right, ShiftState::Shift);
    Key(vk::Right, ShiftState::Shift);
    // Ctrl+X consumes the key, removes "cd" and leaves the caret at the selection's start.
    EXPECT_EQ(Key('X', ShiftState::Ctrl), 0);
    ExpectState("abef", 2);
    EXPECT_EQ(TDXEdit::Clipboard(), "cd");
    // The paste goes in at caret 2, and the caret ends after it, at 2 + 2 = 4.
    EXPECT_EQ(Key('V', ShiftState::Ctrl), 0);
    ExpectState("abcdef", 4);

    // Another edit pastes the same text, replacing its own selection.
    auto* other = Create<TDXEdit>(edit->Parent());
    other->X = 400;
    other->Width = 100;
    other->Height = 20;
    engine.HandleMouseMove(ShiftState::None, 410, 5);
    engine.HandleClick();
    // Keys go to the focused control, so the test stops here if the click did not move focus.
    ASSERT_EQ(engine.FocusedControl, other);
    other->SetText("XYZ");
    other->CaretPos = 1;
    // Shift+Right from caret 1 selects "Y". Pasting "cd" over it gives "XcdZ", with the caret
    // after the pasted text at 1 + 2 = 3.
    Key(vk::Right, ShiftState::Shift);
    Key('V', ShiftState::Ctrl);
    EXPECT_EQ(other->Text(), "XcdZ");
    EXPECT_EQ(other->CaretPos, 3);
}

TEST_F(EditTest, SelectAllLeavesTheKeyAndCopyNeedsASelection)
{
    Start("hello", 1);
    TDXEdit::Clipboard() = "kept";
    // Unlike cut and paste, which return 0, copy leaves the key for other handlers whether or not
    // it copies anything.
    EXPECT_EQ(Key('C', ShiftState::Ctrl), 'C'); // nothing selected: nothing copied
    EXPECT_EQ(TDXEdit::Clipboard(), "kept");
    // Ctrl+A puts the anchor at 0 and the caret at the end, and it is not consumed either.
    EXPECT_EQ(Key('A', ShiftState::Ctrl), 'A');
    ExpectState("hello", 5, 5, "hello");
    EXPECT_EQ(edit->SelAnchor, 0);
    EXPECT_EQ(Key('C', ShiftState::Ctrl), 'C'); // copying leaves the key too
    EXPECT_EQ(TDXEdit::Clipboard(), "hello");
    // An unhandled Ctrl combination passes through.
    EXPECT_EQ(Key('Q', ShiftState::Ctrl), 'Q');
    EXPECT_EQ(Key('V'), 'V'); // V without control is no paste
    ExpectState("hello", 5, 5, "hello");
    TDXEdit::Clipboard().clear();
    EXPECT_EQ(Key('V', ShiftState::Ctrl), 'V'); // an empty clipboard pastes nothing
}

TEST_F(EditTest, ReadOnlyEditSelectsAndCopiesButNeverChanges)
{
    Start("abcdef", 2);
    // In read-only mode Ctrl+X only copies: "c" reaches the clipboard but stays in the text.
    edit->ReadOnly = true;
    Key(vk::Right, ShiftState::Shift);
    Key('X', ShiftState::Ctrl);
    EXPECT_EQ(TDXEdit::Clipboard(), "c");
    Key('V', ShiftState::Ctrl);
    Key(vk::Delete);
    Key(vk::Back);
    // Typing is not consumed in read-only mode, so the character is returned unchanged.
    EXPECT_EQ(Type('z'), 'z');
    EXPECT_EQ(edit->Text(), "abcdef");
}

TEST_F(EditTest, TypingInsertsPrintableAsciiOnly)
{
    Start("ac", 1);
    // The character goes in at caret 1, and the caret moves to 2.
    EXPECT_EQ(Type('b'), '\0');
    ExpectState("abc", 2);
    // Cyrillic, control characters and DEL are left for other handlers.
    for (char c : {'\xC0', '\xFF', '\r', '\b', '\x1B', '\x7F'}) {
        // The message prints the byte as a number so a failing case can be read.
        EXPECT_EQ(Type(c), c) << int(static_cast<unsigned char>(c));
        ExpectState("abc", 2);
    }
    // Typing replaces a selection.
    Key(vk::Home, ShiftState::Shift);
    EXPECT_EQ(Type('Z'), '\0');
    ExpectState("Zc", 1);
}

TEST_F(EditTest, AFullEditConsumesTheKeyButInsertsNothing)
{
    edit->MaxLength = 3;
    Start("", 0);
    // Every character is consumed, even once the text is full, but only the first three are
    // inserted.
    for (char c : std::string("abcdef"))
        EXPECT_EQ(Type(c), '\0');
    ExpectState("abc", 3);
    // A selection is deleted first, which makes room again.
    Key(vk::Left, ShiftState::Shift);
    EXPECT_EQ(Type('x'), '\0');
    ExpectState("abx", 3);
}

TEST_F(EditTest, KeyHandlersMayChangeOrSwallowKeysFirst)
{
    Start("abc", 3);
    // The handlers run before the edit's own handling: 'q' is zeroed and never typed, 'u' arrives
    // as 'U', and a zeroed Back deletes nothing.
    edit->OnKeyPress = [](TGameSprite*, char& key) {
        if (key == 'q')
            key = '\0';
        else if (key == 'u')
            key = 'U';
    };
    edit->OnKeyDown = [](TGameSprite*, std::uint16_t& key, TShiftState) {
        if (key == vk::Back)
            key = 0;
    };
    Type('q');
    Type('u');
    Key(vk::Back);
    EXPECT_EQ(edit->Text(), "abcU");
}

TEST_F(EditTest, PastingNeverGrowsTheTextBeyondWhatTheCaretCanReach)
{
    Start("", 0);
    // A 40000-character paste done twice would give 80000 characters. The text stops at 65535,
    // which is both the default MaxLength and the largest std::uint16_t, the type Start casts
    // caret positions to.
    TDXEdit::Clipboard() = std::string(40000, 'a');
    Key('V', ShiftState::Ctrl);
    Key('V', ShiftState::Ctrl);
    EXPECT_EQ(edit->Text().size(), 65535u);
    EXPECT_EQ(edit->CaretPos, 65535);
    // The caret at 65535 can still delete the character before it.
    Key(vk::Back);
    EXPECT_EQ(edit->Text().size(), 65534u);
}

TEST_F(EditTest, LeavingWithTheMouseDropsSelectionAndCaretButKeepsFocus)
{
    Start("abcdef", 2);
    Key(vk::End, ShiftState::Shift);
    // Moving to (700, 500) leaves the field. The edit keeps focus but loses its selection, and its
    // caret goes back to 0.
    engine.HandleMouseMove(ShiftState::None, 700, 500);
    EXPECT_EQ(engine.FocusedControl, edit);
    ExpectState("abcdef", 0);
}

TEST_F(EditTest, CaretBlinksAndRestartsVisibleAfterAKey)
{
    Start("abc", 3);
    // Start leaves the blink counter at 500.
    EXPECT_EQ(edit->BlinkCounter, 500);
    int shown = 0;
    for (int frame = 0; frame < 29; ++frame) {
        engine.Draw();
        shown += edit->CaretOn;
    }
    // Over 29 frames the caret shows about half the time, and the range allows for where the blink
    // phase begins.
    EXPECT_GE(shown, 13);
    EXPECT_LE(shown, 15);
    // A key restarts the blink, so the very next frame shows the caret.
    Key(vk::Left);
    engine.Draw();
    EXPECT_TRUE(edit->CaretOn);
}

TEST_F(EditTest, DrawsTextSelectionAndCaretInsideTheField)
{
    edit->Font.Color = platform::MakeColor32(255, 255, 255);
    edit->CaretColor = platform::MakeColor32(255, 0, 0);
    Start("abcdef", 2);
    Key(vk::Right, ShiftState::Shift);
    Key(vk::Right, ShiftState::Shift);
    surface.Fill(0);
    engine.Draw(); // the counter is at 535: the caret shows
    ASSERT_TRUE(edit->CaretOn);

    // Surface pixels are 16-bit, so the expected colours go through testkit::Rgb before they are
    // compared.
    const std::uint16_t green = testkit::Rgb(0, 128, 0);
    const std::uint16_t red = testkit::Rgb(255, 0, 0);
    const int h = edit->Font.TextHeight("M");
    // The band spans the widths of "cd", starting after "ab" from the text origin TextX.
    const int selLeft = edit->TextX + edit->Font.TextWidth("ab");
    const int selRight = selLeft + edit->Font.TextWidth("cd");
    int greenCount = 0;
    // Along a row near the top of the text, green may appear only inside the band, and more than
    // five green pixels show the band was drawn.
    for (int x = 100; x < 300; ++x) {
        const bool inBand = x >= selLeft && x < selRight;
        const std::uint16_t p = surface.Pixel(x, edit->TextY + 2);
        if (!inBand) {
            EXPECT_NE(p, green) << x;
        }
        greenCount += p == green;
    }
    EXPECT_GT(greenCount, 5);
    // The caret sits just before the character after the caret position.
    const int cx = edit->TextX + edit->Font.TextWidth("abcd") - 1;
    // Columns cx and cx + 1 are both checked, one on the bottom text row and one near the top.
    EXPECT_EQ(surface.Pixel(cx, edit->TextY + h - 1), red);
    EXPECT_EQ(surface.Pixel(cx + 1, edit->TextY + 2), red);
}

TEST_F(EditTest, PasswordShowsMasksAndHighlightsTheMaskedCharacters)
{
    edit->PasswordChar = '*';
    Start("iii", 0);
    Key('A', ShiftState::Ctrl);
    // Removing focus takes the caret off the band, while the Ctrl+A selection stays.
    engine.SetFocus(nullptr); // no caret over the band; the selection stays
    surface.Fill(0);
    engine.Draw();
    const std::uint16_t green = testkit::Rgb(0, 128, 0);
    int band = 0;
    for (int x = 100; x < 300; ++x)
        band += surface.Pixel(x, edit->TextY + edit->Font.TextHeight("M") - 1) == green;
    const int masked = edit->Font.TextWidth("***");
    // The band's width can only match the masks if "***" and "iii" differ in width, so the test
    // stops unless they do.
    ASSERT_NE(masked, edit->Font.TextWidth("iii"));
    // On the band's bottom row, below the stars, it is exactly as wide as the masks.
    EXPECT_EQ(band, masked);
}

TEST_F(EditTest, LongTextScrollsSoTheCaretStaysInside)
{
    Start("", 0);
    // Sixty 'W' characters are much wider than the 200-pixel field, so the text must scroll.
    for (int i = 0; i < 60; ++i)
        Type('W');
    engine.Draw();
    const int caretX = edit->TextX + edit->Font.TextWidth(std::string(60, 'W'));
    // After the frame the caret lies in the right part of the field, inside its border.
    EXPECT_LE(caretX, 100 + 200 - 2 * edit->Border() - 1);
    EXPECT_GT(caretX, 250);
    Key(vk::Home);
    // Home scrolls back, putting the text origin one pixel inside the left border.
    EXPECT_EQ(edit->TextX, 100 + edit->Border() + 1);
}

TEST_F(EditTest, AnEditFocusedBeforeItsFirstFrameDrawsInsideTheField)
{
    // The fixture focused the edit before anything was drawn.
    edit->Font.Color = platform::MakeColor32(255, 255, 255);
    Start("Name", 4);
    surface.Fill(0);
    engine.Draw();
    // Any lit pixel outside the rectangle from (100, 100) to (300, 122) counts against the test.
    int inside = 0, outside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (surface.Pixel(x, y) != 0)
                (x >= 100 && x < 300 && y >= 100 && y < 122 ? inside : outside)++;
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(EditTest, RandomKeysMouseAndTextChangesStayInBounds)
{
    // Any mix of keys, typing, mouse leaves and frames keeps the selection text a true copy of
    // the selected characters. Text set from outside (which keeps the old selection, as it
    // does) is mixed in afterwards: then only staying in bounds is checked.
    std::uint32_t seed = 12345;
    // This is a linear congruential generator with a fixed seed, so every run replays the same
    // steps. The low bits of such a generator repeat quickly, so they are shifted away before the
    // modulo.
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const std::uint16_t keys[]
        = {vk::Back, vk::Delete, vk::Home, vk::End, vk::Left, vk::Right, 'A', 'C', 'X', 'V'};
    const ShiftState shifts[]
        = {ShiftState::None, ShiftState::Shift, ShiftState::Ctrl, ShiftState::Shift | ShiftState::Ctrl};
    // A limit of 12 makes a full edit and its refused typing come up often.
    edit->MaxLength = 12;
    for (bool outsideText : {false, true}) {
        Start("", 0);
        for (int step = 0; step < 20000; ++step) {
            // Keys come up twice as often as each other kind of step. Case 3 leaves with the mouse
            // in one of eight steps, case 4 draws in one of sixteen, and case 5 switches the
            // password mask.
            switch (next(6)) {
            case 0:
            case 1:
                Key(keys[next(10)], shifts[next(4)]);
                break;
            case 2:
                // Any byte value is typed, including control characters and bytes above 127.
                Type(static_cast<char>(next(256)));
                break;
            case 3:
                if (next(8) == 0)
                    edit->MouseLeave();
                else if (outsideText && next(8) == 0)
                    edit->SetText(std::string(next(20), static_cast<char>('a' + next(26))));
                break;
            case 4:
                if (next(16) == 0)
                    engine.Draw();
                break;
            default:
                edit->PasswordChar = next(2) ? '*' : '\0';
                break;
            }
            // The selection can grow to either side of the anchor, so it begins at whichever of
            // the anchor and caret is lower.
            if (!outsideText && edit->SelLength > 0) {
                const int from = std::min(edit->SelAnchor, edit->CaretPos);
                ASSERT_EQ(edit->SelText, edit->Text().substr(from, edit->SelLength)) << "step " << step;
            }
        }
    }
}

} // namespace
} // namespace korvella
