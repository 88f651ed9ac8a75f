// A node of the sprite tree the lobby screens are drawn with: position, Z order, children, input.
#pragma once

#include "toolkit/SpriteEvents.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace korvella
{

class TGameSpriteEngine;

// Trunc of a position to whole pixels, towards zero, held within a safe int range.
int TruncToInt(double value);
// Nearest whole pixel, halves to the even neighbour, held within a safe int range.
int RoundToInt(double value);

class TGameSprite
{
public:
    // A sprite with a parent is owned by it; aParent is null only for the engine sprite.
    // Create<T>() is the way to make one: it hands ownership to the parent.
    // Constructing with a parent outside Create<T>() leaves the sprite unowned (the caller
    // must destroy it before the parent); its tree bookkeeping is the same.
    explicit TGameSprite(TGameSprite* aParent);
    virtual ~TGameSprite();
    TGameSprite(const TGameSprite&) = delete;
    TGameSprite& operator=(const TGameSprite&) = delete;

    template<class T, class... Args> static T* Create(TGameSprite* aParent, Args&&... args)
    {
        auto sprite = std::make_unique<T>(aParent, std::forward<Args>(args)...);
        T* raw = sprite.get();
        aParent->FChildren.push_back(std::move(sprite));
        return raw;
    }

    // Destroys this sprite and its subtree; the sprite must not be used afterwards.
    void Free();
    // Destroys the children, always the last one first.
    void Clear();

    TGameSpriteEngine* Engine() const { return FEngine; }
    TGameSprite* Parent() const { return FParent; }
    int ChildCount() const { return static_cast<int>(FChildren.size()); }
    TGameSprite* Child(int index) const;
    // The children sorted by Z, lowest first; the order they are drawn in.
    const std::vector<TGameSprite*>& ZOrderList() const { return FZOrderList; }

    double AbsoluteX() const;
    double AbsoluteY() const;
    std::int32_t Z() const { return FZ; }
    void SetZ(std::int32_t value);

    // Draws this sprite and its subtree, culling what lies off the surface.
    void Draw();

    virtual void DrawSelf() { }
    virtual void Click();
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void KeyPress(char& key);
    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    virtual TRect GetBounds() const;

    bool Visible = true;
    double X = 0;
    double Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnClick;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;

protected:
private:
    void InsertByZ(TGameSprite* sprite);
    void RemoveFromZOrder(TGameSprite* sprite);
    std::unique_ptr<TGameSprite> ReleaseChild(TGameSprite* sprite);

    TGameSpriteEngine* FEngine = nullptr;
    TGameSprite* FParent = nullptr;
    std::vector<std::unique_ptr<TGameSprite>> FChildren;
    std::vector<TGameSprite*> FZOrderList;
    std::int32_t FZ = 0;
};

// Creates a sprite of type T owned by aParent, e.g. `auto* button = Create<TDXButton>(scene);`.
template<class T, class... Args> T* Create(TGameSprite* aParent, Args&&... args)
{
    return TGameSprite::Create<T>(aParent, std::forward<Args>(args)...);
}

} // namespace korvella
