// A component that reacts to the mouse and keys: hot and focus state and the picture's state rows.
#pragma once

#include "toolkit/DXFontComponent.h"

#include <cstdint>

namespace korvella
{

// The rows a control's picture holds, one per look.
using TStateRows = std::uint8_t;
inline constexpr TStateRows srNormal = 1;
inline constexpr TStateRows srHot = 2;
inline constexpr TStateRows srPressed = 4;
inline constexpr TStateRows srDisabled = 8;
inline constexpr TStateRows srAll = srNormal | srHot | srPressed | srDisabled;

class TDXControl : public TDXFontComponent
{
public:
    explicit TDXControl(TGameSprite* aParent);
    ~TDXControl() override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // A disabled control only looks disabled: it still turns hot and takes clicks and keys.
    void SetEnabled(bool value) override;
    // Also works out from the picture's height which state rows it holds.
    void SetPicture(platform::PictureItem* item) override;

    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void GotFocus();
    virtual void LostFocus();

    // Point FrameBase at the row of one look.
    void SelectNormalRow();
    void SelectHotRow();
    void SelectPressedRow();
    void SelectDisabledRow();

    bool Hot = false;
    bool Focused = false;
    TStateRows StateRows = srAll;
};

} // namespace korvella
