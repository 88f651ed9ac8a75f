// A sprite that shows one pattern of a picture item, optionally wrapping around the surface.
#pragma once

#include "toolkit/GameSprite.h"

#include <cstdint>

namespace korvella
{

namespace platform
{
class PictureItem;
}

class TGameImageSprite : public TGameSprite
{
public:
    explicit TGameImageSprite(TGameSprite* aParent);

    // The pattern Trunc(FramePos) + FrameBase, unscaled and centred in the sprite's box.
    void DrawSelf() override;
    TRect GetBounds() const override;

    // The pattern index the current frame selects.
    int PatternIndex() const;

    std::int32_t FrameCount = 0;
    double FramePos = 0;
    std::int32_t FrameBase = 0;
    // Not owned: picture items belong to the screen's picture list.
    platform::PictureItem* Picture = nullptr;
    // When set, a sprite moved past one edge of the surface comes back in from the other.
    bool Wrap = false;
};

} // namespace korvella
