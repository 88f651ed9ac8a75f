// The fall-back without an embedded view: each address goes to the desktop's browser.
#include "platform/system/ProcessLaunch.h"
#include "platform/web/BrowserControl.h"

#include <iostream>

namespace korvella::platform
{

namespace
{

class DesktopBrowser : public BrowserControl
{
public:
    bool Embedded() const override { return false; }

    void Navigate(const std::string& address) override
    {
        current_ = address;
        std::string error;
        if (!OpenInBrowser(address, error)) {
            std::cerr << "korvella: " << error << "\n";
            if (OnFailed)
                OnFailed(error);
        }
    }

    // A page made here cannot be handed to another program without writing it somewhere; the caller
    // opens a plain address instead.
    void LoadPage(const std::string&, const std::string& baseAddress) override { Navigate(baseAddress); }

    bool CanGoBack() const override { return false; }
    void GoBack() override { }
    void Reload() override { }
    void Hide() override { }
    bool Visible() const override { return false; }
    void SetBounds(const Rect&, double) override { }
    std::string CurrentAddress() const override { return current_; }
    std::vector<std::string> History() const override { return {}; }
    std::string Title() const override { return {}; }
    void RunScript(const std::string&) override { }

private:
    std::string current_;
};

} // namespace

std::unique_ptr<BrowserControl> MakeDesktopBrowserControl()
{
    return std::make_unique<DesktopBrowser>();
}

} // namespace korvella::platform
