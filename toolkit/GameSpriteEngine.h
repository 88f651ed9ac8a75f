// The root of the sprite tree: owns the surface, tracks the hot and focused controls, routes input.
#pragma once

#include "toolkit/GameSprite.h"

#include <cstdint>

namespace korvella
{

namespace platform
{
class Surface;
}

class TDXControl;

class TGameSpriteEngine : public TGameSprite
{
public:
    TGameSpriteEngine();
    ~TGameSpriteEngine() override;

    // Draws the whole tree; the root itself never draws.
    void Draw();
    // With null the old bounds stay, so a lost surface does not move anything.
    void SetSurface(platform::Surface* s);

    // The topmost visible control under the point, by depth; hidden containers hide their subtree.
    TDXControl* HitTest(int x, int y) const;
    void SetHot(TDXControl* c);
    void SetFocus(TDXControl* c);

    // Entry points the drawing component's and the window's events are routed to.
    void HandleClick();
    void HandleMouseMove(TShiftState shift, int x, int y);
    void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void HandleKeyPress(char& key);
    void HandleKeyDown(std::uint16_t& key, TShiftState shift);

    // A control being destroyed lets go of the engine's references without events.
    void ForgetControl(const TDXControl* c);

    std::int32_t SpriteCount = 0;
    std::int32_t DrawnCount = 0;
    platform::Surface* Surface = nullptr;
    TRect SurfaceBounds;
    TDXControl* FocusedControl = nullptr;
    TDXControl* HotControl = nullptr;

private:
    void HitVisit(TGameSprite* s, int px, int py, TDXControl*& result) const;
};

} // namespace korvella
