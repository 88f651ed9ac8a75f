// A screen component that writes text with its own font.
#pragma once

#include "toolkit/DXComponent.h"
#include "toolkit/DXFont.h"

namespace korvella
{

class TDXFontComponent : public TDXComponent
{
public:
    explicit TDXFontComponent(TGameSprite* aParent);

    // Copies every setting of `font`; screens share one configured font this way.
    void SetFont(const TDXFont& font) { Font.Assign(font); }

    TDXFont Font;
};

} // namespace korvella
