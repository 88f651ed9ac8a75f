// TExitBtn: the button in the bottom right corner of every game screen that leads back to
// the title.
#pragma once

#include "platform/core/Input.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/Rect.h"
#include "platform/video/Surface.h"

#include <functional>
#include <string>

namespace korvella
{

class TDataStream;

class TExitBtn
{
public:
    static constexpr platform::Rect kBounds {728, 570, 791, 612};

    // `backSurface` and `background` give the surface drawn on and the background the
    // button's area is restored from; either may give null (nothing is drawn then).
    TExitBtn(std::function<platform::Surface*()> backSurface,
        std::function<const platform::Surface*()> background);

    // Loads both looks, their alpha from the grey mask. On failure the button keeps working
    // but draws only the background, and the reason is returned (empty on success).
    std::string LoadPictures(TDataStream& archive);

    // When shown: lit while the point lies strictly inside the bounds.
    void MouseMove(int x, int y);
    // When shown and lit: hides itself, then runs OnClick. Button and point are not looked at.
    void MouseDown(platform::MouseButton button, int x, int y);

    void SetHighlighted(bool value);
    void SetShown(bool value);
    bool Shown() const { return shown_; }
    bool Highlighted() const { return highlighted_; }

    // Restores the area from the background, then blends the button's look when shown. Does
    // not flip.
    void Draw();

    platform::Rect Bounds = kBounds;
    std::function<void()> OnClick;

private:
    std::function<platform::Surface*()> backSurface_;
    std::function<const platform::Surface*()> background_;
    platform::Bitmap32 normal_;
    platform::Bitmap32 lit_;
    bool shown_ = false;
    bool highlighted_ = false;
};

} // namespace korvella
