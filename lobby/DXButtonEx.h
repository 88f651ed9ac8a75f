// TDXButtonEx: a title menu button: an opaque back picture, a highlight that fades in while
// the button is hovered or selected and fades out afterwards, and its caption.
#pragma once

#include "toolkit/DXButton.h"

#include <cstdint>

namespace korvella
{

namespace platform
{
class PictureItem;
}

class TDXButtonEx : public TDXButton
{
public:
    static constexpr std::int32_t kFadeInStep = 30;
    static constexpr std::int32_t kFadeOutStep = -20;

    explicit TDXButtonEx(TGameSprite* aParent);

    // Steps the highlight's alpha, draws the back picture, then the highlight and caption.
    void DrawSelf() override;
    // Plays "e_B" and starts the highlight's fade-in.
    void MouseEnter() override;

    std::int32_t FadeStep = 0;
    bool Selected = false;
    // Not owned: an item of the title's picture list.
    platform::PictureItem* BackPicture = nullptr;
};

} // namespace korvella
