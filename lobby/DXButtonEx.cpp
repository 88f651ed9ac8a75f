// Drawing and hover fade of the title menu buttons.
#include "lobby/DXButtonEx.h"

#include "lobby/LobbySounds.h"
#include "platform/video/PictureItem.h"
#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

TDXButtonEx::TDXButtonEx(TGameSprite* aParent)
    : TDXButton(aParent)
{
}

void TDXButtonEx::DrawSelf()
{
    // A FadeStep of 0 means no fade is running. Alpha is kept within 0..255. Once it reaches full
    // while the button is neither selected nor hot, the fade-out begins. A fade-out that passes 0
    // stops there.
    if (FadeStep != 0) {
        SetAlpha(Alpha() + FadeStep);
        if (Alpha() > 255)
            SetAlpha(255);
        if (Alpha() < 0) {
            FadeStep = 0;
            SetAlpha(0);
        }
        if (!Selected && !Hot && Alpha() == 255)
            FadeStep = kFadeOutStep;
    }
    // The back picture is drawn before the base class draw, so the highlight and caption lie over
    // it.
    if (BackPicture && Engine() && Engine()->Surface)
        BackPicture->StretchDraw(*Engine()->Surface, GetBounds(), 0);
    TDXButton::DrawSelf();
}

void TDXButtonEx::MouseEnter()
{
    PlayLobbySound(SoundNames::e_B, 0);
    FadeStep = kFadeInStep;
    TDXButton::MouseEnter();
}

} // namespace korvella
