// Screen component basics: alpha propagation, picture sizing, depth for the hit test.
#include "toolkit/DXComponent.h"

#include "platform/video/PictureItem.h"
#include "platform/video/Surface.h"
#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

namespace
{

constexpr int kSmallPatternArea = 64;

// A small pattern stretched over a large area (a scene's clear one-pixel picture) costs a pass
// over every pixel it covers; when all its pixels are the transparent colour that pass would
// change nothing, so it is skipped. Large patterns are not examined: that would cost a draw.
bool DrawsNothing(const platform::PictureItem& item, int pattern)
{
    const TRect r = item.PatternRect(pattern);
    if (!item.Ready() || r.Empty())
        return true;
    const platform::Surface& pixels = item.DrawSurface();
    if (!item.Transparent() || !pixels.HasColorKey() || r.Width() * r.Height() > kSmallPatternArea)
        return false;
    const TRect inside = r.Intersect(pixels.ClientRect());
    for (int y = inside.Top; y < inside.Bottom; ++y)
        for (int x = inside.Left; x < inside.Right; ++x)
            if (pixels.Row(y)[x] != pixels.ColorKey())
                return false;
    return true;
}

} // namespace

TDXComponent::TDXComponent(TGameSprite* aParent)
    : TGameImageSprite(aParent)
{
    FAlpha = 255;
    FEnabled = true;
    if (auto* parent = dynamic_cast<TDXComponent*>(aParent)) {
        SetZ(1);
        ParentAlpha = true;
        FAlpha = parent->Alpha();
    } else {
        SetZ(kTopLevelZ);
    }
}

void TDXComponent::DrawSelf()
{
    if (!Picture || !Engine() || !Engine()->Surface)
        return;
    // The pattern index is taken as 16-bit unsigned, like the field it came from.
    const int pattern = static_cast<std::uint16_t>(PatternIndex());
    if (DrawsNothing(*Picture, pattern))
        return;
    if (FAlpha >= 255)
        Picture->StretchDraw(*Engine()->Surface, GetBounds(), pattern);
    else if (FAlpha > 0)
        Picture->DrawAlpha(*Engine()->Surface, GetBounds(), pattern, FAlpha);
}

void TDXComponent::SetEnabled(bool value)
{
    FEnabled = value;
}

void TDXComponent::Changed(std::uint32_t flags)
{
    if (!(flags & kChangedVisible))
        return;
    for (int i = 0; i < ChildCount(); ++i)
        if (auto* c = dynamic_cast<TDXComponent*>(Child(i)))
            c->Visible = Visible;
}

void TDXComponent::SetPicture(platform::PictureItem* item)
{
    Picture = item;
    Height = item ? item->PatternHeight() : 0;
    Width = item ? item->PatternWidth() : 0;
    // A pattern width of 0 cannot be divided by; such a picture counts as one column.
    FrameCount = (item && item->PatternWidth() > 0) ? item->Width() / item->PatternWidth() : 1;
    FramePos = 0;
}

void TDXComponent::SetAlpha(std::int32_t value)
{
    if (value == FAlpha)
        return;
    ParentAlpha = false;
    ApplyAlpha(value);
}

void TDXComponent::ApplyAlpha(std::int32_t value)
{
    FAlpha = value;
    for (int i = 0; i < ChildCount(); ++i) {
        auto* c = dynamic_cast<TDXComponent*>(Child(i));
        if (c && c->ParentAlpha && c->FAlpha != value)
            c->ApplyAlpha(value);
    }
}

std::int64_t TDXComponent::Depth() const
{
    const auto* parent = dynamic_cast<const TDXComponent*>(Parent());
    if (!parent)
        return kTopLevelDepth;
    return parent->Depth() + Z() + 1;
}

} // namespace korvella
