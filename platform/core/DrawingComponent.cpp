// The back surface and its presentation through the game window.
#include "platform/core/DrawingComponent.h"

namespace korvella::platform
{

DrawingComponent::DrawingComponent(GameWindow& window)
    : window_(window)
{
}

DrawingComponent::~DrawingComponent()
{
    if (initialized_)
        Finalize();
}

void DrawingComponent::Initialize()
{
    if (initialized_)
        return;
    back_.SetSize(kBackWidth, kBackHeight);
    // Set before the callbacks so they and Restore see the component as initialised; Restore would
    // otherwise skip OnRestoreSurface.
    initialized_ = true;
    if (OnInitialize)
        OnInitialize();
    Restore();
}

void DrawingComponent::Finalize()
{
    if (!initialized_)
        return;
    // OnFinalize runs while the back surface still has its size.
    if (OnFinalize)
        OnFinalize();
    initialized_ = false;
    back_.SetSize(0, 0);
}

void DrawingComponent::Restore()
{
    if (initialized_ && OnRestoreSurface)
        OnRestoreSurface();
}

void DrawingComponent::Flip()
{
    if (!initialized_)
        return;
    // The overlay draws into the back surface itself, so its pixels remain there until the screen
    // draws over them.
    if (Overlay)
        Overlay(back_);
    window_.Present(back_, gamma_);
}

void DrawingComponent::SetGammaRamp(const GammaRamp& ramp)
{
    gamma_ = ramp;
    window_.ApplyGamma(gamma_);
}

} // namespace korvella::platform
