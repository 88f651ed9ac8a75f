// TBrowser: the web page view the news, help and cashier pages show, placed over their part of the game
// window, with its progress and shown events.
#pragma once

#include "platform/video/Rect.h"
#include "platform/web/BrowserControl.h"

#include <functional>
#include <memory>
#include <string>

namespace korvella
{

namespace platform
{
class GameWindow;
class Letterbox;
} // namespace platform

// Where the view lies in the window and how far its pages are zoomed, for the logical screen's place in it.
struct TBrowserPlacement {
    platform::Rect Bounds;
    double Zoom = 1.0;
};

class TBrowser
{
public:
    // The view's rectangle on the 800 x 600 screen: the page scene's 470 x 445 above its button row.
    static constexpr platform::Rect kScreenBounds {315, 67, 315 + 464, 67 + 418};
    static TBrowserPlacement Placement(const platform::Letterbox& letterbox);

    // A child of `window` when pages can be shown inside it; otherwise (no window, no X11) the desktop's
    // browser. The window must outlive the browser.
    TBrowser(platform::GameWindow* window, const std::string& caFile);

    // Navigates to `address`, or to Url again when it is empty.
    void Navigate(const std::string& address = {});
    // Loads a page made here as if it came from `baseAddress` (the cashier's login form).
    void LoadPage(const std::string& html, const std::string& baseAddress);
    void GoBack();
    void Reload();
    // Stops loading and hides the view.
    void Hide();
    bool CanGoBack() const { return control_->CanGoBack(); }
    bool Embedded() const { return control_->Embedded(); }
    platform::BrowserControl& Control() { return *control_; }

    // The address last navigated to.
    std::string Url;
    // Progress of the load out of a maximum, as the load gauge takes it.
    std::function<void(int progress, int maximum)> OnProgress;
    std::function<void()> OnShown;

private:
    void Place();

    platform::GameWindow* window_;
    std::unique_ptr<platform::BrowserControl> control_;
};

} // namespace korvella
