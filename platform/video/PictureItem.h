// One picture of a screen's picture list: a graphic cut into equal patterns, drawn on surfaces.
#pragma once

#include "platform/video/Bitmap32.h"
#include "platform/video/Rect.h"
#include "platform/video/Rgb565.h"
#include "platform/video/Surface.h"

#include <string>
#include <utility>

namespace korvella::platform
{

// Patterns are numbered row by row: left to right, then top to bottom. A pattern size of 0
// means the whole picture's width (or height). Columns and rows that do not fit whole are
// not patterns. The item draws only once it is ready (after `Restore`), and draws nothing for
// a pattern index outside its patterns.
class PictureItem
{
public:
    PictureItem() = default;
    explicit PictureItem(std::string name)
        : name_(std::move(name))
    {
    }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Replaces the graphic; the item is no longer ready until `Restore`.
    void SetPicture(Bitmap32 picture);
    const Bitmap32& Picture() const { return picture_; }
    int Width() const { return picture_.Width(); }
    int Height() const { return picture_.Height(); }

    void SetPatternSize(int width, int height);
    int PatternWidth() const;
    int PatternHeight() const;
    int PatternColumns() const;
    int PatternRows() const;
    int PatternCount() const;
    // The pattern's rectangle in picture coordinates; empty for an index outside the patterns.
    Rect PatternRect(int pattern) const;

    // With `Transparent` set, pixels of the transparent colour are not drawn. The default is
    // transparent with black as the transparent colour.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    Color32 TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(Color32 colour);

    // Builds the drawable 16-bit copy of the graphic and makes the item ready; call again after
    // changing the picture or after the display's surfaces were lost.
    void Restore();
    bool Ready() const { return ready_; }
    // Drops the drawable copy (the surfaces were lost); the graphic is kept.
    void Invalidate();
    // The drawable copy (valid while ready), colour key set when transparent.
    const Surface& DrawSurface() const { return surface_; }

    // One pattern, unscaled, top-left corner at (x, y).
    void Draw(Surface& dst, int x, int y, int pattern) const;
    // One pattern scaled into `dstRect`.
    void StretchDraw(Surface& dst, const Rect& dstRect, int pattern) const;
    // One pattern scaled into `dstRect` and mixed in with opacity `alpha` 0..255.
    void DrawAlpha(Surface& dst, const Rect& dstRect, int pattern, int alpha) const;
    // Any area of the picture (picture coordinates, clipped to it) scaled into `dstRect`,
    // mixed with `alpha` when below 255 (a gauge's partly filled bar).
    void DrawArea(Surface& dst, const Rect& dstRect, const Rect& area, int alpha) const;

private:
    std::string name_;
    Bitmap32 picture_;
    Surface surface_;
    int patternWidth_ = 0;
    int patternHeight_ = 0;
    bool transparent_ = true;
    Color32 transparentColor_ = kOpaqueBlack;
    bool ready_ = false;
};

} // namespace korvella::platform
