// Pixel rectangles for the drawing code: left/top inclusive, right/bottom exclusive.
#pragma once

#include <algorithm>

namespace korvella::platform
{

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool Empty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    constexpr Rect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    // Shrinks (or with a negative amount grows) every side by `amount`.
    constexpr Rect Inflate(int amount) const
    {
        return {Left + amount, Top + amount, Right - amount, Bottom - amount};
    }
    // The common part of two rectangles; empty (but not necessarily all zero) when they miss.
    constexpr Rect Intersect(const Rect& other) const
    {
        return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
            std::min(Bottom, other.Bottom)};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle from its top-left corner and size.
constexpr Rect Bounds(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

// Clips a copy of `srcRect` (from a picture whose drawable part is `srcClient`) placed at (x, y)
// on a target whose drawable part is `dstClient`. On return `srcRect` and (x, y) describe the
// part that lies inside both; false when none does. Every blit of surfaces and bitmaps clips so.
constexpr bool ClipBlit(const Rect& srcClient, const Rect& dstClient, Rect& srcRect, int& x, int& y)
{
    Rect s = srcRect.Intersect(srcClient);
    x += s.Left - srcRect.Left;
    y += s.Top - srcRect.Top;
    const Rect d = Bounds(x, y, s.Width(), s.Height()).Intersect(dstClient);
    if (d.Empty() || s.Empty())
        return false;
    s.Left += d.Left - x;
    s.Top += d.Top - y;
    s.Right = s.Left + d.Width();
    s.Bottom = s.Top + d.Height();
    srcRect = s;
    x = d.Left;
    y = d.Top;
    return true;
}

} // namespace korvella::platform
