// A web page view inside the game window, or the desktop's browser where none can be embedded.
#pragma once

#include "platform/video/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvella::platform
{

struct BrowserSetup {
    // The X11 window the view becomes a child of; 0 when the game window is not an X11 window.
    unsigned long ParentX11Window = 0;
    // Where the view lies in the game window, in window pixels.
    Rect Bounds;
    // Page zoom, so a scaled game window scales the pages with it.
    double Zoom = 1.0;
    // Certificates the pages' servers are checked against (PEM), beside the system's own.
    std::string CaFile;
};

class BrowserControl
{
public:
    virtual ~BrowserControl() = default;

    // True when pages are shown inside the game window; false when they open in the desktop's browser.
    virtual bool Embedded() const = 0;
    // Starts loading an https address (anything else is refused). The view stays hidden until the page
    // has loaded or failed to.
    virtual void Navigate(const std::string& address) = 0;
    // Loads a page made here as if it came from baseAddress: a form that posts itself, so what it carries
    // travels in a request body and never in an address.
    virtual void LoadPage(const std::string& html, const std::string& baseAddress) = 0;
    virtual bool CanGoBack() const = 0;
    virtual void GoBack() = 0;
    virtual void Reload() = 0;
    // Stops loading and hides the view.
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual void SetBounds(const Rect& bounds, double zoom) = 0;
    // The address shown now, and every address of the back and forward history.
    virtual std::string CurrentAddress() const = 0;
    virtual std::vector<std::string> History() const = 0;
    // The shown page's title; empty without one.
    virtual std::string Title() const = 0;
    // Runs a script in the shown page (tests fill forms with it); nothing happens without a page.
    virtual void RunScript(const std::string& script) = 0;

    // The estimated progress of the load, 0..1.
    std::function<void(double progress)> OnProgress;
    // The page, or the page saying why it could not be loaded, is now shown.
    std::function<void()> OnShown;
    // The load failed; the view shows why.
    std::function<void(const std::string& reason)> OnFailed;
};

// The embedded view on X11 with WebKitGTK when the game window is an X11 window and GTK can open the display;
// otherwise the desktop's browser.
std::unique_ptr<BrowserControl> MakeBrowserControl(const BrowserSetup& setup);

// Pages opened in the desktop's browser through the safe launcher; there is no view, no history, no progress.
std::unique_ptr<BrowserControl> MakeDesktopBrowserControl();

} // namespace korvella::platform
