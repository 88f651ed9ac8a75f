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

} // namespace korvella::platform
