// A line of text (over an optional picture); it never reacts to the mouse.
#pragma once

#include "toolkit/DXFontComponent.h"

#include <string>
#include <string_view>

namespace korvella
{

class TDXLabel : public TDXFontComponent
{
public:
    explicit TDXLabel(TGameSprite* aParent);

    void SetCaption(std::string_view value);
    const std::string& Caption() const { return FCaption; }

    // The picture, then the caption placed by the font inside the bounds less the border.
    void DrawSelf() override;
    // Bit 3 also hands the label's width to the font for line wrapping.
    void Changed(std::uint32_t flags) override;

private:
    std::string FCaption;
};

} // namespace korvella
