// Font-carrying component.
#include "toolkit/DXFontComponent.h"

namespace korvella
{

TDXFontComponent::TDXFontComponent(TGameSprite* aParent)
    : TDXComponent(aParent)
{
}

} // namespace korvella
