// Base of every screen control: picture drawing with alpha, enabled state, border and depth.
#pragma once

#include "toolkit/GameImageSprite.h"

#include <cstdint>

namespace korvella
{

class TDXComponent : public TGameImageSprite
{
public:
    // Inside another component it sits at Z 1 and follows its parent's alpha; directly under
    // a plain sprite it goes above every plain sprite (the top-level screens).
    explicit TDXComponent(TGameSprite* aParent);

    // The current pattern stretched into the bounds, blended when Alpha is below 255.
    void DrawSelf() override;

    virtual void SetEnabled(bool value);
    // Bit 0: every direct child component takes this component's Visible.
    virtual void Changed(std::uint32_t flags);
    // Sizes the component to one pattern and counts the pattern columns.
    virtual void SetPicture(platform::PictureItem* item);

    // Cuts this component loose from its parent's alpha and passes the value on to the
    // children that still follow their parent.
    void SetAlpha(std::int32_t value);
    std::int32_t Alpha() const { return FAlpha; }
    void SetBorder(std::uint8_t value) { FBorder = value; }
    std::uint8_t Border() const { return FBorder; }
    bool Enabled() const { return FEnabled; }

    // -255 directly under a non-component; otherwise the parent's depth plus Z plus 1.
    std::int64_t Depth() const;

    bool ParentAlpha = false;
    std::int32_t Tag = 0;

    static constexpr std::int32_t kTopLevelZ = 0x7FFFFFF5;
    static constexpr std::int64_t kTopLevelDepth = -255;
    // Changed() flags.
    static constexpr std::uint32_t kChangedVisible = 1;
    static constexpr std::uint32_t kChangedWidth = 8;

private:
    void ApplyAlpha(std::int32_t value);

    std::uint8_t FBorder = 0;
    std::int32_t FAlpha = 255;
    bool FEnabled = true;
};

} // namespace korvella
