// Scene activation.
#include "toolkit/DXScene.h"

#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

TDXScene::TDXScene(TGameSprite* aParent)
    : TDXControl(aParent)
{
}

void TDXScene::Activate()
{
    // Without a parent the Z is left as it is. Without an engine the focus is left untouched.
    if (Parent())
        SetZ(Parent()->ChildCount());
    if (Engine())
        Engine()->SetFocus(nullptr);
}

} // namespace korvella
