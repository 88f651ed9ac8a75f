// The web pages' scene: Back, Reload and the load gauge under the view, and what each page loads.
#include "web/BrowserModule.h"

#include "base/Globals.h"
#include "lobby/DXImageList.h"
#include "lobby/LobbyPictures.h"
#include "lobby/LoginViewer.h"
#include "lobby/PageControls.h"
#include "lobby/Title.h"
#include "lobby/TitleTexts.h"
#include "shell/Language.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXGauge.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "web/WebPageAddresses.h"

#include <iostream>

namespace korvella
{

namespace
{

// Slots in the title's PageFactories that InstallWebPages fills.
constexpr std::uint8_t kNewsPage = 1;
constexpr std::uint8_t kCashierPage = 4;
constexpr std::uint8_t kHelpPage = 6;
// The gauge picture is loaded two rows high and cut into row-high patterns, and every control of
// the button row shares this row geometry inside the 445-high scene.
constexpr int kGaugeWidth = 98;
constexpr int kRowHeight = 22;
constexpr int kRowTop = 420;

void ReportBadHost(const std::string& host)
{
    std::cerr << "korvella: the web host setting \"" << host << "\" is not a host name\n";
}

} // namespace

TCustomBrowserView::TCustomBrowserView(
    platform::GameWindow* window, std::string host, const std::string& caFile)
    : Browser(window, caFile)
    , Host(std::move(host))
{
    // Both events come from the Browser member through lambdas that capture this page.
    Browser.OnProgress = [this](int progress, int maximum) { ShowProgress(progress, maximum); };
    // A shown page ends loading, so the gauge goes away, and it may have changed the history, so
    // Back is re-checked.
    Browser.OnShown = [this] {
        if (Gauge)
            Gauge->Visible = false;
        UpdateBackButton();
    };
}

TCustomBrowserView::~TCustomBrowserView()
{
    // Hides the view before the Browser member is destroyed.
    Browser.Hide();
}

void TCustomBrowserView::Build(TDXScene& titleScene, TDXImageList& images)
{
    // The gauge picture is shared by name in the image list, so only the first page built loads it
    // and later pages reuse it.
    platform::PictureItem* gaugePicture = images.Find("g_brow");
    if (!gaugePicture) {
        gaugePicture = &images.Add("g_brow");
        LoadPictureOrBlank(*gaugePicture, kBrowserGaugePicture, kGaugeWidth, kRowHeight * 2);
        gaugePicture->SetPatternSize(kGaugeWidth, kRowHeight);
        gaugePicture->SetTransparent(false);
        gaugePicture->Restore();
    }

    Font.Color = platform::MakeColor32(255, 255, 255);
    Font.Name = "Arial";
    Font.Size = 10;
    Font.Style = fsBold;

    Scene = Create<TDXScene>(&titleScene);
    Scene->SetPicture(images.Find("scene_bg"));
    Scene->X = kLeft;
    Scene->Y = kTop;
    Scene->Width = kWidth;
    Scene->Height = kHeight;

    platform::PictureItem* butt = images.Find("butt");
    BackButton = PlacePageControl<TDXButton>(Scene, butt, 20, kRowTop, 97, kRowHeight, Font);
    BackButton->Caption = "Back";
    BackButton->OnClick = [this](TGameSprite*) { GoBack(); };
    ReloadButton = PlacePageControl<TDXButton>(Scene, butt, 350, kRowTop, 97, kRowHeight, Font);
    ReloadButton->Caption = "Update";
    ReloadButton->OnClick = [this](TGameSprite*) { Reload(); };
    Gauge = PlacePageControl<TDXGauge>(Scene, gaugePicture, 186, kRowTop, kGaugeWidth, kRowHeight, Font);
    Gauge->ShowText = false;
    Gauge->SetMaxValue(100);
    Gauge->SetPosition(0);
    Gauge->Visible = false;
    // Width 0 until Translate measures the caption.
    ElsewhereLabel = PlacePageControl<TDXLabel>(Scene, nullptr, 130, kRowTop, 0, kRowHeight, Font);
    ElsewhereLabel->Visible = false;
    Scene->Visible = false;
}

void TCustomBrowserView::Show()
{
    // Does nothing before Build has made the scene.
    if (!Scene)
        return;
    Scene->Visible = true;
    Scene->Activate();
    Translate();
    UpdateBackButton();
    // The label stands only where pages open outside the window.
    ElsewhereLabel->Visible = !Browser.Embedded();
    // The page loads last, after the scene is shown and its texts are set.
    Open();
}

void TCustomBrowserView::Hide()
{
    if (Scene)
        Scene->Visible = false;
    Browser.Hide();
    if (Gauge)
        Gauge->Visible = false;
}

void TCustomBrowserView::Translate()
{
    if (!Scene)
        return;
    BackButton->Caption = TitleText("bb");
    ReloadButton->Caption = TitleText("bu");
    const std::string elsewhere = TitleText("bwx");
    // An empty translation falls back to the built-in English text.
    ElsewhereLabel->SetCaption(elsewhere.empty() ? std::string(kElsewhereText) : elsewhere);
    ElsewhereLabel->Width = ElsewhereLabel->Font.TextWidth(ElsewhereLabel->Caption());
    // Centres the label in the scene: a caption 200 wide lands at (470-200)/2 = 135.
    ElsewhereLabel->X = (kWidth - ElsewhereLabel->Width) / 2;
}

void TCustomBrowserView::GoBack()
{
    // Without history there is nowhere to go: nothing happens.
    if (Browser.CanGoBack())
        Browser.GoBack();
}

void TCustomBrowserView::Reload()
{
    Browser.Reload();
}

void TCustomBrowserView::ShowProgress(int progress, int maximum)
{
    if (!Gauge)
        return;
    Gauge->SetMaxValue(maximum);
    Gauge->SetPosition(progress);
    // The gauge shows only mid-load and only while the scene is visible: 37 of 100 shows it, 0 or
    // 100 of 100 hides it.
    Gauge->Visible = progress > 0 && progress < maximum && Scene && Scene->Visible;
}

std::uint8_t TCustomBrowserView::Language() const
{
    // English when no language table is set.
    return LanguageTable ? LanguageTable->Language() : TLanguage::kEnglish;
}

// Back is offered only where there is somewhere to go back to.
void TCustomBrowserView::UpdateBackButton()
{
    if (BackButton)
        BackButton->Visible = Browser.CanGoBack();
}

void TNews::Open()
{
    // An unusable host only reports to the error stream and loads nothing.
    if (const auto address = WebPageAddress(Host, WebPage::News, Language()))
        Browser.Navigate(*address);
    else
        ReportBadHost(Host);
}

void THelp::Open()
{
    if (const auto address = WebPageAddress(Host, WebPage::Help, Language()))
        Browser.Navigate(*address);
    else
        ReportBadHost(Host);
}

void TCasher::Open()
{
    // Whether the player is logged in is asked again at every Open, so logging in or out changes
    // the page at the next Show.
    const bool loggedIn = IsLoggedIn();
    const auto address
        = WebPageAddress(Host, loggedIn ? WebPage::Cashier : WebPage::Registration, Language());
    const auto site = WebSiteAddress(Host);
    // Both addresses are needed even though only one is used, so a bad host loads nothing in
    // either case.
    if (!address || !site) {
        ReportBadHost(Host);
        return;
    }
    // The name and password travel only in the body of a form posted from inside the view; the desktop's
    // browser gets the cashier's plain address, where the player logs in on the site itself.
    if (loggedIn && Browser.Embedded())
        Browser.LoadPage(CashierLoginPage(UserName, UserPassword, Language()), *site);
    else
        Browser.Navigate(*address);
}

void InstallWebPages(TTitle& title, platform::GameWindow* window)
{
    // A templated lambda that makes one factory per page type; each factory builds a new page and
    // reads Settings.WebHost and Settings.CaBundle when it is called, not when it is installed.
    const auto make = [window]<class Page>() {
        return [window]() -> std::unique_ptr<TTitlePage> {
            return std::make_unique<Page>(window, Settings.WebHost, Settings.CaBundle);
        };
    };
    title.PageFactories[kNewsPage] = make.template operator()<TNews>();
    title.PageFactories[kCashierPage] = make.template operator()<TCasher>();
    title.PageFactories[kHelpPage] = make.template operator()<THelp>();
}

} // namespace korvella
