// Edit field behaviour: keys, typing, selection, the shared clipboard, caret blink and drawing.
#include "toolkit/DXEdit.h"

#include "platform/core/VirtualKeys.h"
#include "platform/video/Surface.h"
#include "toolkit/GameSpriteEngine.h"

#include <algorithm>
#include <cstdlib>

namespace korvella
{

namespace
{

constexpr int kLongestText = 65535; // caret and selection are 16-bit

// Clamps before narrowing, so -1 becomes 0 and 70000 becomes 65535 instead of wrapping.
std::uint16_t To16(long long v)
{
    return static_cast<std::uint16_t>(std::clamp<long long>(v, 0, kLongestText));
}

// Empty for a negative index, a count of zero or less, or an index at or past the end; substr
// trims an overlong count, so Slice("abc", 1, 10) is "bc".
std::string Slice(const std::string& s, long long index, long long count)
{
    if (index < 0 || count <= 0 || index >= static_cast<long long>(s.size()))
        return {};
    return s.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
}

} // namespace

TDXEdit::TDXEdit(TGameSprite* aParent)
    : TDXControl(aParent)
{
    MaxLength = 65535;
    SetBorder(2);
    FText = "DXEdit";
    SelectionColor = platform::MakeColor32(0, 128, 0);
    CaretColor = platform::kOpaqueBlack;
}

std::string& TDXEdit::Clipboard()
{
    static std::string clipboard;
    return clipboard;
}

std::string TDXEdit::Shown() const
{
    if (PasswordChar == '\0')
        return FText;
    return std::string(FText.size(), PasswordChar);
}

void TDXEdit::DeleteChars(int index, int count)
{
    if (index < 0 || count <= 0 || index >= static_cast<int>(FText.size()))
        return;
    FText.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
}

// Returns how many characters really went in, which the paste adds to the caret: with 65530
// characters present, a 10-character insert adds 5.
int TDXEdit::InsertChars(int index, std::string_view s)
{
    const int room = std::max(0, kLongestText - static_cast<int>(FText.size()));
    const std::string_view part
        = s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(room)));
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(FText.size())));
    FText.insert(at, part);
    return static_cast<int>(part.size());
}

void TDXEdit::SetText(std::string_view value)
{
    // Copied first: the value may be a view of the text itself.
    std::string copy(value);
    FText = std::move(copy);
    ScrollToCaret();
}

// Setting the counter to kBlinkShown makes the next DrawSelf step it to 535, above 500, so the
// caret is visible straight after a change.
void TDXEdit::ScrollToCaret()
{
    BlinkCounter = kBlinkShown;
    // Measured on the text as shown, so a masked password scrolls like it draws.
    const int w = Font.TextWidth(Slice(Shown(), 0, CaretPos));
    const int x0 = RoundToInt(AbsoluteX());
    const int leftLimit = x0 + Border() + 1;
    const int rightLimit = x0 + Width - 2 * Border() - 1;
    // Example: field at x 100, Width 80, Border 2 gives limits 103 and 175; text at 103 with the
    // caret 90 pixels in moves TextX to 85.
    if (rightLimit < TextX + w)
        TextX = rightLimit - w;
    else if (TextX + w < leftLimit)
        TextX = leftLimit - w;
}

// Works in either direction: anchor 5 and caret 2 select 3 characters from index 2.
void TDXEdit::SelectRange()
{
    const int from = std::min(CaretPos, SelAnchor);
    SelLength = To16(std::abs(CaretPos - SelAnchor));
    SelText = Slice(FText, from, SelLength);
}

void TDXEdit::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TDXControl::KeyDown(key, shift);

    // With a selection, Backspace and Delete remove all SelLength characters from its lower end;
    // without one, the single character before or at the caret.
    const bool sel = SelLength > 0;
    const int n = sel ? SelLength : 1;
    // p is 1-based for Backspace, which deletes the character before it.
    const int p = sel ? std::min(SelAnchor, CaretPos) + (key == platform::vk::Back ? 1 : 0) : CaretPos;
    if (key == platform::vk::Back || key == platform::vk::Delete) {
        // Collapsing caret and anchor onto p first lets Backspace's decrement below leave the
        // caret at the selection start.
        CaretPos = To16(p);
        SelAnchor = To16(p);
    }
    // Shift drops the anchor at the old caret only when nothing is selected yet; otherwise the
    // anchor stays and SelectRange rebuilds the range.
    const bool extend = platform::Has(shift, platform::ShiftState::Shift) && !sel;
    const int length = static_cast<int>(FText.size());

    bool handled = true;
    switch (key) {
    case platform::vk::Back:
        if ((CaretPos > 0 || sel) && !ReadOnly) {
            // Example: "abcd" with the caret at 2 deletes 'b' and leaves the caret at 1; at 0 with
            // nothing selected nothing happens.
            DeleteChars(p - 1, n);
            --CaretPos;
        }
        break;
    case platform::vk::End:
        if (extend)
            SelAnchor = CaretPos;
        CaretPos = To16(length);
        break;
    case platform::vk::Home:
        if (extend)
            SelAnchor = CaretPos;
        CaretPos = 0;
        break;
    case platform::vk::Left:
        if (CaretPos > 0) {
            if (extend)
                SelAnchor = CaretPos;
            --CaretPos;
        }
        break;
    case platform::vk::Right:
        if (CaretPos < length) {
            if (extend)
                SelAnchor = CaretPos;
            ++CaretPos;
        }
        break;
    case platform::vk::Delete:
        if (!ReadOnly)
            DeleteChars(p, n);
        break;
    default:
        handled = false;
        break;
    }

    // Ctrl shortcuts are checked only for keys the switch left alone, so Ctrl with an arrow acts
    // as the plain arrow.
    if (platform::Has(shift, platform::ShiftState::Ctrl) && !handled) {
        std::string& clipboard = Clipboard();
        const auto cutSelection = [&] {
            DeleteChars(p, SelLength);
            SelAnchor = To16(p);
            CaretPos = To16(p);
            SelLength = 0;
        };
        // Copying keeps handled false, so the method returns below with the text, selection and
        // key untouched.
        if (sel && key == 'C') {
            clipboard = SelText; // copying leaves the key to others
        } else if (sel && key == 'X') {
            clipboard = SelText;
            if (!ReadOnly)
                cutSelection();
            handled = true;
        } else if (key == 'A') {
            // Select all, leaving the key for other handlers.
            SelAnchor = 0;
            SelLength = To16(length);
            CaretPos = To16(length);
            SelText = FText;
            return;
        } else if (key == 'V' && !clipboard.empty()) {
            if (!ReadOnly) {
                if (sel)
                    cutSelection();
                // The caret moves past only what InsertChars actually inserted.
                CaretPos = To16(p + InsertChars(p, clipboard));
            }
            handled = true;
        }
    }
    if (!handled)
        return;

    SetText(FText);
    // Shift keeps a selection from the anchor to the caret; any other handled key collapses it
    // onto the caret.
    if (platform::Has(shift, platform::ShiftState::Shift)) {
        SelectRange();
    } else {
        SelAnchor = CaretPos;
        SelLength = 0;
        SelText.clear();
    }
    key = 0;
}

void TDXEdit::KeyPress(char& key)
{
    TDXControl::KeyPress(key);
    if (ReadOnly)
        return;
    const auto code = static_cast<unsigned char>(key);
    // Only printable ASCII is typed here; control characters and letters above 127 (such as
    // Cyrillic) pass on untouched.
    if (code < 32 || code > 126)
        return;
    // Typing over a selection replaces it: the caret goes to its start and the selected characters
    // are removed.
    if (SelLength > 0) {
        CaretPos = std::min(SelAnchor, CaretPos);
        DeleteChars(CaretPos, SelLength);
        SelLength = 0;
        SelText.clear();
    }
    // A MaxLength of 0 blocks all typing; the caret is clamped in case SetText gave a shorter
    // text.
    if (FText.size() < MaxLength) {
        CaretPos = To16(std::min<std::size_t>(CaretPos, FText.size()));
        InsertChars(CaretPos, std::string_view(&key, 1));
        ++CaretPos;
        SetText(FText);
    }
    // A full field still consumes the key.
    key = '\0';
}

void TDXEdit::MouseLeave()
{
    TDXControl::MouseLeave();
    SelLength = 0;
    SelText.clear();
    CaretPos = 0;
}

void TDXEdit::DrawSelf()
{
    TDXControl::DrawSelf();
    // Each frame adds 35 modulo 1000 and the caret shows above 500: from 500 it is on for 14
    // frames, then off for 14.
    BlinkCounter = static_cast<std::uint16_t>((BlinkCounter + kBlinkStep) % kBlinkPeriod);
    CaretOn = BlinkCounter > kBlinkShown;
    if (!Engine() || !Engine()->Surface)
        return;
    platform::Surface& surface = *Engine()->Surface;

    // The height of one 'M' sets the vertical centring, the selection band and the caret height.
    const int h = Font.TextHeight("M");
    const TRect r = GetBounds().Inflate(Border());
    // While focused the text keeps its place and only ScrollToCaret moves it. An edit focused
    // before its first frame has no place yet, so it gets one here rather than drawing at 0.
    if (!Focused || !FTextPlaced) {
        TextX = r.Left + 1;
        TextY = r.Top + (r.Bottom - r.Top - h) / 2;
        FTextPlaced = true;
        if (Focused)
            ScrollToCaret();
    }
    const std::string shown = Shown();
    if (!FText.empty()) {
        // Measured on the shown text so a masked password highlights where it draws, and clipped
        // sideways to the field.
        if (SelLength > 0) {
            const int s = std::min(SelAnchor, CaretPos);
            const int left = TextX + Font.TextWidth(Slice(shown, 0, s));
            const int right = left + Font.TextWidth(Slice(shown, s, SelLength));
            const TRect band {std::max(left, r.Left), TextY + 2, std::min(right, r.Right), TextY + h};
            surface.FillRect(band, platform::ToRgb565(SelectionColor));
        }
        // TextRect draws one pixel above its y, so TextY + 1 puts the text's top at TextY.
        Font.TextRect(surface, r, TextX, TextY + 1, shown);
    }
    if (Focused && CaretOn) {
        const int cx = TextX + Font.TextWidth(Slice(shown, 0, CaretPos)) - 1;
        surface.FillRect(TRect {cx, TextY + 2, cx + 2, TextY + h}, platform::ToRgb565(CaretColor));
    }
}

} // namespace korvella
