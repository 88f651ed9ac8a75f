// The checked state and caption placement shared by check-box-like controls.
#pragma once

#include "toolkit/DXControl.h"

#include <cstdint>
#include <string>

namespace korvella
{

class TDXCheckBase : public TDXControl
{
public:
    explicit TDXCheckBase(TGameSprite* aParent);

    // Also shows column 0 (unchecked) or 1 (checked) of the picture.
    virtual void SetChecked(bool value);
    bool Checked() const { return FChecked; }

    void DrawSelf() override;

    static constexpr std::uint8_t kCaptionLeft = 0;
    static constexpr std::uint8_t kCaptionRight = 1;
    static constexpr std::uint8_t kCaptionAbove = 2;

    TNotifyEvent OnChange;
    std::string Caption;
    std::uint8_t CaptionPosition = kCaptionRight;

private:
    bool FChecked = false;
};

} // namespace korvella
