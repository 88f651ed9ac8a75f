// The view's place in the window and its events, over the platform's browser control.
#include "web/TBrowser.h"

#include "platform/core/GameWindow.h"

#include <cmath>

namespace korvella
{

namespace
{

// The control reports its load as a fraction, scaled to whole percent: 0.374 becomes 37 of 100.
constexpr int kProgressMaximum = 100;

} // namespace

// Scales the logical screen rectangle onto the letterboxed picture, each axis on its own, offset
// by the picture's corner; zoom is the smaller scale. An 800 x 600 picture at 0,0 shown 1600 x
// 1200 gives 630,134 to 1558,970 at zoom 2.
TBrowserPlacement TBrowser::Placement(const platform::Letterbox& letterbox)
{
    const platform::Rect& picture = letterbox.Picture();
    // An empty logical screen gives the unscaled rectangle at zoom 1 and avoids a division by
    // zero.
    if (letterbox.LogicalWidth() <= 0 || letterbox.LogicalHeight() <= 0)
        return {kScreenBounds, 1.0};
    const double scaleX = static_cast<double>(picture.Width()) / letterbox.LogicalWidth();
    const double scaleY = static_cast<double>(picture.Height()) / letterbox.LogicalHeight();
    const auto x
        = [&](int logical) { return picture.Left + static_cast<int>(std::lround(logical * scaleX)); };
    const auto y = [&](int logical) { return picture.Top + static_cast<int>(std::lround(logical * scaleY)); };
    return {{x(kScreenBounds.Left), y(kScreenBounds.Top), x(kScreenBounds.Right), y(kScreenBounds.Bottom)},
        std::min(scaleX, scaleY)};
}

TBrowser::TBrowser(platform::GameWindow* window, const std::string& caFile)
    : window_(window)
{
    platform::BrowserSetup setup;
    // Without a window there is no parent (0) and the unscaled rectangle is used.
    setup.ParentX11Window = window ? window->X11WindowId() : 0;
    const TBrowserPlacement placement
        = window ? Placement(window->CurrentLetterbox()) : TBrowserPlacement {kScreenBounds, 1.0};
    setup.Bounds = placement.Bounds;
    setup.Zoom = placement.Zoom;
    setup.CaFile = caFile;
    control_ = platform::MakeBrowserControl(setup);
    control_->OnProgress = [this](double progress) {
        if (OnProgress)
            OnProgress(static_cast<int>(std::lround(progress * kProgressMaximum)), kProgressMaximum);
    };
    control_->OnShown = [this] {
        if (OnShown)
            OnShown();
    };
}

void TBrowser::Navigate(const std::string& address)
{
    // An empty address loads Url again.
    if (!address.empty())
        Url = address;
    // Places the view before every load, so a resized window is followed.
    Place();
    control_->Navigate(Url);
}

void TBrowser::LoadPage(const std::string& html, const std::string& baseAddress)
{
    // Url becomes the base address, so a later Navigate with no address goes to it and not to the
    // generated page.
    Url = baseAddress;
    Place();
    control_->LoadPage(html, baseAddress);
}

void TBrowser::GoBack()
{
    control_->GoBack();
}

void TBrowser::Reload()
{
    control_->Reload();
}

void TBrowser::Hide()
{
    control_->Hide();
}

// The window may have changed size or gone full screen since the last page.
void TBrowser::Place()
{
    if (!window_)
        return;
    const TBrowserPlacement placement = Placement(window_->CurrentLetterbox());
    control_->SetBounds(placement.Bounds, placement.Zoom);
}

} // namespace korvella
