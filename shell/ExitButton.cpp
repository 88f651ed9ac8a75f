// The exit button of the game screens: hover light, click, and drawing over the background.
#include "shell/ExitButton.h"

#include "archive/ArchiveError.h"
#include "archive/DataStream.h"
#include "archive/names/LobbyEntries.h"
#include "toolkit/Fonts.h"

#include <utility>

namespace korvella
{

// Both looks stay empty until LoadPictures succeeds, and Draw skips an empty look, so a button
// without pictures draws only its background area.
TExitBtn::TExitBtn(
    std::function<platform::Surface*()> backSurface, std::function<const platform::Surface*()> background)
    : backSurface_(std::move(backSurface))
    , background_(std::move(background))
{
}

// Any ArchiveError from the three loads or the masking empties both looks, so a half-loaded pair
// is never drawn.
std::string TExitBtn::LoadPictures(TDataStream& archive)
{
    try {
        platform::Bitmap32 mask;
        archive.LoadPicture(normal_, kExitPicture);
        archive.LoadPicture(lit_, kExitLitPicture);
        archive.LoadPicture(mask, kExitMaskPicture);
        normal_.AlphaFromIntensity(mask);
        lit_.AlphaFromIntensity(mask);
        return {};
    } catch (const ArchiveError& error) {
        normal_ = {};
        lit_ = {};
        return error.what();
    }
}

void TExitBtn::MouseMove(int x, int y)
{
    // The comparisons are strict: with Left at 728, x = 728 leaves the button dark and x = 729
    // lights it.
    if (shown_)
        SetHighlighted(Bounds.Left < x && x < Bounds.Right && Bounds.Top < y && y < Bounds.Bottom);
}

void TExitBtn::MouseDown(platform::MouseButton, int, int)
{
    if (!shown_ || !highlighted_ || !OnClick)
        return;
    // Hiding first restores the area from the background, so the button is gone before the handler
    // runs; ExitButtonClick shows it again when the game is busy.
    SetShown(false);
    const auto click = OnClick; // the click may replace the handler
    click();
}

void TExitBtn::SetHighlighted(bool value)
{
    // Unchanged state returns early, so a stream of mouse moves inside the bounds redraws only
    // once.
    if (value == highlighted_)
        return;
    highlighted_ = value;
    Draw();
}

void TExitBtn::SetShown(bool value)
{
    if (value == shown_)
        return;
    shown_ = value;
    Draw();
}

void TExitBtn::Draw()
{
    platform::Surface* back = backSurface_ ? backSurface_() : nullptr;
    if (!back)
        return;
    // The background goes down first so the previous look leaves no trace; without a background
    // the new look is blended over whatever is already there.
    if (const platform::Surface* background = background_ ? background_() : nullptr)
        back->CopyRect(Bounds, *background);
    if (!shown_)
        return;
    platform::Bitmap32& look = highlighted_ ? lit_ : normal_;
    if (!look.Empty())
        BlendBitmap(look, *back, 255, Bounds.Left, Bounds.Top);
}

} // namespace korvella
