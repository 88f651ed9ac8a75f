// The sprite tree: ownership, Z order by bisection, drawing with culling, base input behaviour.
#include "toolkit/GameSprite.h"

#include "toolkit/GameSpriteEngine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace korvella
{

int TruncToInt(double value)
{
    // Cuts towards zero; far-off positions are held at the int range instead of overflowing.
    if (!(value > -1e9))
        return value != value ? 0 : -1000000000;
    if (value > 1e9)
        return 1000000000;
    return static_cast<int>(value);
}

int RoundToInt(double value)
{
    return TruncToInt(std::nearbyint(value));
}

TGameSprite::TGameSprite(TGameSprite* aParent)
    : FParent(aParent)
{
    if (FParent) {
        FParent->InsertByZ(this);
        auto* parentAsEngine = dynamic_cast<TGameSpriteEngine*>(FParent);
        FEngine = parentAsEngine ? parentAsEngine : FParent->FEngine;
        if (FEngine)
            ++FEngine->SpriteCount;
    }
    Visible = true;
}

TGameSprite::~TGameSprite()
{
    Clear();
    if (FParent) {
        if (FEngine)
            --FEngine->SpriteCount;
        FParent->RemoveFromZOrder(this);
        // Only a sprite constructed outside Create<T>() is still listed here; an owned one
        // was taken out of the list by whoever is destroying it.
        auto& siblings = FParent->FChildren;
        auto owned
            = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        if (owned != siblings.end()) {
            owned->release();
            siblings.erase(owned);
        }
    }
}

void TGameSprite::Free()
{
    assert(FParent && "the engine sprite is freed by its owner");
    std::unique_ptr<TGameSprite> self = FParent->ReleaseChild(this);
    // self goes out of scope here and destroys the subtree.
}

void TGameSprite::Clear()
{
    while (!FChildren.empty()) {
        std::unique_ptr<TGameSprite> last = std::move(FChildren.back());
        FChildren.pop_back();
        last.reset();
    }
}

std::unique_ptr<TGameSprite> TGameSprite::ReleaseChild(TGameSprite* sprite)
{
    auto it
        = std::find_if(FChildren.begin(), FChildren.end(), [sprite](auto& c) { return c.get() == sprite; });
    if (it == FChildren.end())
        return nullptr;
    std::unique_ptr<TGameSprite> owned = std::move(*it);
    FChildren.erase(it);
    return owned;
}

TGameSprite* TGameSprite::Child(int index) const
{
    assert(index >= 0 && index < ChildCount());
    return FChildren[static_cast<std::size_t>(index)].get();
}

// The list stays sorted by Z. Bisection puts the sprite before the first sibling whose Z is
// greater than or equal to its own, so among equal Z the newest one is drawn underneath.
void TGameSprite::InsertByZ(TGameSprite* sprite)
{
    int lo = 0;
    int hi = static_cast<int>(FZOrderList.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        // Compared in 64 bits: the difference of two 32-bit Z values may not fit in 32.
        if (static_cast<std::int64_t>(FZOrderList[static_cast<std::size_t>(mid)]->FZ) - sprite->FZ < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    FZOrderList.insert(FZOrderList.begin() + lo, sprite);
}

void TGameSprite::RemoveFromZOrder(TGameSprite* sprite)
{
    auto it = std::find(FZOrderList.begin(), FZOrderList.end(), sprite);
    if (it != FZOrderList.end())
        FZOrderList.erase(it);
}

double TGameSprite::AbsoluteX() const
{
    return FParent ? X + FParent->AbsoluteX() : X;
}

double TGameSprite::AbsoluteY() const
{
    return FParent ? Y + FParent->AbsoluteY() : Y;
}

void TGameSprite::SetZ(std::int32_t value)
{
    if (value == FZ)
        return;
    FZ = value;
    if (FParent) {
        FParent->RemoveFromZOrder(this);
        FParent->InsertByZ(this);
    }
}

void TGameSprite::Draw()
{
    if (!Visible)
        return;
    if (FEngine) {
        const TRect b = GetBounds();
        const TRect& s = FEngine->SurfaceBounds;
        // Strict overlap: a sprite that only touches the surface's edge is skipped.
        if (b.Left < s.Right && b.Right > s.Left && b.Top < s.Bottom && b.Bottom > s.Top) {
            DrawSelf();
            ++FEngine->DrawnCount;
        }
    }
    // A culled sprite's children may still lie on the surface, so they are always visited.
    // Indexing (not iterators) keeps this safe if a DrawSelf reorders its siblings' Z.
    for (std::size_t i = 0; i < FZOrderList.size(); ++i)
        FZOrderList[i]->Draw();
}

void TGameSprite::Click()
{
    if (Visible && OnClick)
        OnClick(this);
}

void TGameSprite::MouseMove(TShiftState shift, int x, int y)
{
    if (Visible && OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TGameSprite::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (Visible && OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TGameSprite::MouseUp(TMouseButton, TShiftState, int, int) { }

void TGameSprite::KeyPress(char& key)
{
    if (Visible && OnKeyPress)
        OnKeyPress(this, key);
}

// Key-down reaches the handler even while the sprite is hidden, unlike every other event.
void TGameSprite::KeyDown(std::uint16_t& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

TRect TGameSprite::GetBounds() const
{
    const int left = TruncToInt(AbsoluteX());
    const int top = TruncToInt(AbsoluteY());
    return TRect {left, top, left + Width, top + Height};
}

} // namespace korvella
