// The drawing component every screen draws on: a 16-bit back surface shown by Flip, a gamma
// ramp applied as the picture is shown, and notifications when its surfaces come and go.
#pragma once

#include "platform/core/GameWindow.h"
#include "platform/core/GammaRamp.h"
#include "platform/video/Surface.h"

#include <functional>

namespace korvella::platform
{

class DrawingComponent
{
public:
    static constexpr int kBackWidth = 800;
    static constexpr int kBackHeight = 604;

    explicit DrawingComponent(GameWindow& window);
    ~DrawingComponent(); // finalises first when still initialised
    DrawingComponent(const DrawingComponent&) = delete;
    DrawingComponent& operator=(const DrawingComponent&) = delete;

    // Makes the back surface (black), then calls OnInitialize and OnRestoreSurface, as after
    // every restore. Does nothing when already initialised.
    void Initialize();
    // Calls OnFinalize and drops the back surface.
    void Finalize();
    // Asks the screens to redraw everything (OnRestoreSurface), as after lost surfaces.
    void Restore();
    bool Initialized() const { return initialized_; }

    // The back surface (800x604, RGB565); only valid while initialised.
    Surface& BackSurface() { return back_; }
    const Surface& BackSurface() const { return back_; }

    // Shows the back surface in the window. The back surface keeps its pixels, except where
    // the overlay draws.
    void Flip();
    // Drawn onto the back surface at every Flip, just before it is shown: views that lie over
    // the screen (the 3D views) stay on top whatever the screen drew over their place.
    std::function<void(Surface&)> Overlay;

    // Gamma is done in software, so it is always there once initialised.
    bool HasGammaControl() const { return initialized_; }
    // The ramp the picture is shown through; identity at start.
    const GammaRamp& GetGammaRamp() const { return gamma_; }
    // Takes effect at once on what is shown, without a Flip.
    void SetGammaRamp(const GammaRamp& ramp);

    GameWindow& Window() { return window_; }

    std::function<void()> OnInitialize;
    std::function<void()> OnFinalize;
    std::function<void()> OnRestoreSurface;

private:
    GameWindow& window_;
    Surface back_;
    GammaRamp gamma_ = GammaRamp::Identity();
    bool initialized_ = false;
};

} // namespace korvella::platform
