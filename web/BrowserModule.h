// The title's web pages: news (1), cashier (4) and help (6), each a page scene with Back, Reload and a load
// gauge under a web page view.
#pragma once

#include "lobby/TitlePage.h"
#include "toolkit/DXFont.h"
#include "web/TBrowser.h"

#include <cstdint>
#include <string>

namespace korvella
{

class TDXButton;
class TDXGauge;
class TDXLabel;
class TDXScene;
class TDXImageList;
class TTitle;

namespace platform
{
class GameWindow;
}

class TCustomBrowserView : public TTitlePage
{
public:
    static constexpr int kLeft = 312;
    static constexpr int kTop = 67;
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 445;
    // Said in the gauge row when the pages open in the desktop's browser (key "bwx" of section "Title").
    static constexpr const char* kElsewhereText = "Opened in your web browser";

    // Pages show inside `window` where it can hold them (it must outlive the page), else in the desktop's
    // browser; `host` is the web host setting and `caFile` the certificates the site is checked against.
    TCustomBrowserView(platform::GameWindow* window, std::string host, const std::string& caFile);
    ~TCustomBrowserView() override;
    TCustomBrowserView(const TCustomBrowserView&) = delete;
    TCustomBrowserView& operator=(const TCustomBrowserView&) = delete;

    void Build(TDXScene& titleScene, TDXImageList& images) override;
    // Shows the scene and loads the page's address anew.
    void Show() override;
    void Hide() override;
    void Translate() override;

    void GoBack();
    void Reload();
    void ShowProgress(int progress, int maximum);

    TBrowser Browser;
    TDXFont Font;
    TDXScene* Scene = nullptr;
    TDXButton* BackButton = nullptr;
    TDXButton* ReloadButton = nullptr;
    TDXGauge* Gauge = nullptr;
    TDXLabel* ElsewhereLabel = nullptr;

protected:
    // Loads the page's own address.
    virtual void Open() = 0;
    std::uint8_t Language() const;

    std::string Host;

private:
    void UpdateBackButton();
};

class TNews : public TCustomBrowserView
{
public:
    using TCustomBrowserView::TCustomBrowserView;

protected:
    void Open() override;
};

class THelp : public TCustomBrowserView
{
public:
    using TCustomBrowserView::TCustomBrowserView;

protected:
    void Open() override;
};

// The cashier of the logged-in player, or registration for a visitor; decided at every Show.
class TCasher : public TCustomBrowserView
{
public:
    using TCustomBrowserView::TCustomBrowserView;

protected:
    void Open() override;
};

// Gives the title its news, cashier and help pages.
void InstallWebPages(TTitle& title, platform::GameWindow* window);

} // namespace korvella
