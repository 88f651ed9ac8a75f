// Label drawing.
#include "toolkit/DXLabel.h"

#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

TDXLabel::TDXLabel(TGameSprite* aParent)
    : TDXFontComponent(aParent)
{
}

void TDXLabel::SetCaption(std::string_view value)
{
    // An equal caption returns early, so the font's wrap text is only reset when the caption
    // really changes.
    if (value == FCaption)
        return;
    FCaption = value;
    Font.SetWrapText(FCaption);
}

void TDXLabel::DrawSelf()
{
    TDXFontComponent::DrawSelf();
    // An empty caption draws only what the base class draws.
    if (FCaption.empty() || !Engine() || !Engine()->Surface)
        return;
    Font.DrawAligned(*Engine()->Surface, GetBounds().Inflate(Border()), FCaption);
}

void TDXLabel::Changed(std::uint32_t flags)
{
    TDXFontComponent::Changed(flags);
    // Only a width change updates the wrap width.
    if (flags & kChangedWidth)
        Font.SetWrapWidth(Width);
}

} // namespace korvella
