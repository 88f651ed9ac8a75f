// The news, help and cashier pages in the running client under Xvfb, against our server and its web site:
// what the view shows, its gauge, Back and Reload, refused pop-ups, the language, and a visitor who
// registers in the cashier, logs in, plays and finds the play in the cashier, without the password ever
// reaching an address, the back list or the server's log.
#include "base/Globals.h"
#include "games/machines/vpoker/VpokerProtocol.h"
#include "lobby/LoginViewer.h"
#include "lobby/TitlePages.h"
#include "net/INetModule.h"
#include "shell/Language.h"
#include "tests/lobby/TitleFixture.h"
#include "tests/net/InetTestFixture.h"
#include "tests/net/ServerProgram.h"
#include "tests/web/XvfbDisplay.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXGauge.h"
#include "web/BrowserModule.h"

#include <filesystem>

namespace korvella
{
namespace
{

using testing::PumpUntil;
using namespace std::chrono_literals;

constexpr std::uint8_t kNews = 1;
constexpr std::uint8_t kCashier = 4;
constexpr std::uint8_t kHelp = 6;

class WebPagesTest : public TitleFixture
{
protected:
    static void SetUpTestSuite() { display_ = std::make_unique<testing::XvfbDisplay>(); }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override
    {
        if (!display_->Started())
            GTEST_SKIP() << "Xvfb is not available";
        ASSERT_NE(Form().Window.X11WindowId(), 0u) << "the game window is no X11 window";
        ASSERT_TRUE(server_.Start(true)) << server_.Output();
        Inet->SetHost("localhost");
        Inet->SetPort(server_.Port());
        Inet->SetCaBundle(server_.CaFile());
        Settings.WebHost = "localhost:" + std::to_string(server_.WebPort());
        Settings.CaBundle = server_.CaFile();
        Options.AutoLogin = 0;
        Form().LoggedIn = [] { return IsLoggedIn(); };
        Start();
        InstallLoginAndOptionsPages(*title_, *Inet);
        InstallWebPages(*title_, &Form().Window);
        Ticks(TTitle::kChooserTick + 10);
    }

    void TearDown() override
    {
        if (LanguageTable)
            LanguageTable->SetLanguage(TLanguage::kEnglish);
    }

    TCustomBrowserView* Page(std::uint8_t page) const
    {
        return dynamic_cast<TCustomBrowserView*>(title_->Page(page));
    }
    platform::BrowserControl& View(std::uint8_t page) const { return Page(page)->Browser.Control(); }

    // Opens a page from the menu and waits for its view; true when it showed, and whether the gauge showed
    // while it loaded.
    bool OpenAndWait(std::uint8_t page, bool* gaugeShown = nullptr)
    {
        Click(MenuX(page - 1), kMenuY);
        if (!Page(page))
            return false;
        return WaitShown(page, gaugeShown);
    }
    bool WaitShown(std::uint8_t page, bool* gaugeShown = nullptr)
    {
        return PumpUntil(
            [&] {
                if (gaugeShown && Page(page)->Gauge->Visible)
                    *gaugeShown = true;
                return View(page).Visible() && !Page(page)->Gauge->Visible;
            },
            20s);
    }
    // Runs a script until the page's title says `expected` (scripts may find the page still loading).
    bool ScriptUntilTitle(std::uint8_t page, const std::string& script, const std::string& expected)
    {
        const bool found = PumpUntil(
            [&] {
                View(page).RunScript(script);
                PumpUntil([] { return false; }, 50ms);
                return View(page).Title().find(expected) != std::string::npos;
            },
            20s);
        // Scripts still on their way run before anything else is done to the page.
        PumpUntil([] { return false; }, 300ms);
        return found;
    }

    // The view's rectangle as the screen shows it; kept as `name` for people to look at.
    platform::RgbImage Shot(const std::string& name)
    {
        PumpUntil([] { return false; }, 300ms);
        const auto image = testing::CaptureScreenArea(Form().Window.X11WindowId(), TBrowser::kScreenBounds);
        const std::filesystem::path folder(KORVELLA_SCREENSHOT_DIR);
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(platform::WritePng((folder / name).string(), image, error)) << error;
        return image;
    }

    // Pixels in the site's gold (headings) and navy (its background): the page, not the title, is shown.
    static bool ShowsTheSite(const platform::RgbImage& image)
    {
        int gold = 0;
        int navy = 0;
        for (std::size_t i = 0; i + 2 < image.Pixels.size(); i += 3) {
            const int r = image.Pixels[i], g = image.Pixels[i + 1], b = image.Pixels[i + 2];
            gold += r > 200 && g > 170 && b < 140;
            navy += r < 40 && g < 50 && b > 30 && b < 90;
        }
        const int total = image.Width * image.Height;
        return total > 0 && gold > 100 && navy > total / 2;
    }

    TLoginView* Login() const { return dynamic_cast<TLoginView*>(title_->Page(TTitle::kLoginPage)); }

    static std::unique_ptr<testing::XvfbDisplay> display_;
    testing::ServerProgram server_ {KORVELLA_SERVER_PROGRAM};
};

std::unique_ptr<testing::XvfbDisplay> WebPagesTest::display_;

TEST_F(WebPagesTest, NewsAndHelpShowTheSiteWithGaugeBackReloadAndNoPopUps)
{
    bool gaugeShown = false;
    ASSERT_TRUE(OpenAndWait(kNews, &gaugeShown));
    EXPECT_TRUE(gaugeShown);
    TCustomBrowserView& news = *Page(kNews);
    EXPECT_EQ(View(kNews).CurrentAddress(),
        "https://" + Settings.WebHost + "/index.php?module=news&lang=en&fromgame=1");
    EXPECT_FALSE(news.BackButton->Visible);
    EXPECT_TRUE(ShowsTheSite(Shot("web-news-en.png")));

    // A link to a new window and a script opening one both do nothing.
    const int windows = testing::MappedTopLevelWindows();
    View(kNews).RunScript(
        "var a = document.createElement('a'); a.href = '/index.php?module=faq'; a.target = "
        "'_blank'; document.body.appendChild(a); a.click(); window.open('/index.php?module=reg');");
    PumpUntil([] { return false; }, 1500ms);
    EXPECT_NE(View(kNews).CurrentAddress().find("module=news"), std::string::npos);
    EXPECT_EQ(testing::MappedTopLevelWindows(), windows);

    // Following a link in place offers Back, which leads back.
    View(kNews).RunScript("location.href = '/index.php?module=faq&lang=en&fromgame=1';");
    ASSERT_TRUE(PumpUntil(
        [&] {
            return View(kNews).CurrentAddress().find("module=faq") != std::string::npos
                && news.BackButton->Visible;
        },
        20s));
    Click(TCustomBrowserView::kLeft + 20 + 48, TCustomBrowserView::kTop + 420 + 11);
    ASSERT_TRUE(PumpUntil(
        [&] { return View(kNews).CurrentAddress().find("module=news") != std::string::npos; }, 20s));

    // Reload brings the page back as the site serves it.
    ASSERT_TRUE(ScriptUntilTitle(kNews, "document.title = 'marked';", "marked"));
    Click(TCustomBrowserView::kLeft + 350 + 48, TCustomBrowserView::kTop + 420 + 11);
    ASSERT_TRUE(PumpUntil([&] { return View(kNews).Title().find("News") != std::string::npos; }, 20s))
        << View(kNews).Title() << " " << View(kNews).CurrentAddress();

    ASSERT_TRUE(OpenAndWait(kHelp));
    EXPECT_FALSE(View(kNews).Visible());
    EXPECT_NE(View(kHelp).Title().find("Rules"), std::string::npos);
    EXPECT_TRUE(ShowsTheSite(Shot("web-help-en.png")));

    // After a switch to Russian the next show of each page asks for Russian.
    LanguageTable->SetLanguage(TLanguage::kRussian);
    ASSERT_TRUE(OpenAndWait(kNews));
    EXPECT_NE(View(kNews).CurrentAddress().find("lang=ru"), std::string::npos);
    Shot("web-news-ru.png");
    ASSERT_TRUE(OpenAndWait(kHelp));
    EXPECT_NE(View(kHelp).CurrentAddress().find("lang=ru"), std::string::npos);
    EXPECT_NE(View(kHelp).Title().find("Правила"), std::string::npos);
    EXPECT_TRUE(ShowsTheSite(Shot("web-help-ru.png")));

    // Leaving for another page hides the view and stops it.
    Click(MenuX(2), kMenuY);
    EXPECT_FALSE(View(kHelp).Visible());
}

TEST_F(WebPagesTest, AVisitorRegistersInTheCashierLogsInPlaysAndFindsThePlayThere)
{
    const std::string name = "newcomer";
    const std::string password = "Secret-pass-77";

    // Not logged in, the cashier is the registration form.
    LanguageTable->SetLanguage(TLanguage::kRussian);
    ASSERT_TRUE(OpenAndWait(kCashier));
    EXPECT_NE(View(kCashier).CurrentAddress().find("module=reg&lang=ru"), std::string::npos);
    Shot("web-register-ru.png");
    LanguageTable->SetLanguage(TLanguage::kEnglish);
    Click(MenuX(2), kMenuY);
    ASSERT_TRUE(OpenAndWait(kCashier));
    EXPECT_NE(View(kCashier).CurrentAddress().find("module=reg&lang=en"), std::string::npos);
    Shot("web-register-en.png");
    View(kCashier).RunScript("document.getElementById('user').value = '" + name
        + "'; document.getElementById('pass').value = '" + password
        + "'; document.getElementById('pass2').value = '" + password + "'; document.forms[0].submit();");
    ASSERT_TRUE(ScriptUntilTitle(
        kCashier, "if (document.querySelector('.good')) document.title = 'created';", "created"));

    // The new account logs in on the login page and plays a hand of video poker.
    Click(MenuX(1), kMenuY);
    ASSERT_NE(Login(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Inet->State() == InetState::Connected; }, 20s)) << Inet->LastError();
    Login()->NameEdit->SetText(name);
    Login()->PasswordEdit->SetText(password);
    Click(TLoginView::kLeft + 133 + 37, TLoginView::kTop + 246 + 11);
    ASSERT_TRUE(IsLoggedIn());
    ASSERT_TRUE(Inet->SendCommand(VpokerStartCommand()));
    EXPECT_EQ(Inet->ReadReply().substr(0, 2), "0:");
    ASSERT_TRUE(Inet->SendCommand(VpokerBetCommand(2)));
    EXPECT_EQ(Inet->ReadReply().substr(0, 4), "0:H(");
    ASSERT_TRUE(Inet->SendCommand(VpokerChangeCommand({true, true, true, true, true})));
    EXPECT_EQ(Inet->ReadReply().substr(0, 2), "0:");

    // The cashier logs in by itself and lists the stake.
    ASSERT_TRUE(OpenAndWait(kCashier));
    ASSERT_TRUE(ScriptUntilTitle(kCashier,
        "var t = document.querySelector('table.ledger'); if (t) document.title = t.innerText;",
        "Video poker"));
    EXPECT_NE(View(kCashier).Title().find("0.10"), std::string::npos) << View(kCashier).Title();
    EXPECT_EQ(View(kCashier).CurrentAddress(),
        "https://" + Settings.WebHost + "/index.php?module=csh&lang=en&fromgame=1");
    View(kCashier).RunScript("document.title = 'Cashier';");
    Shot("web-cashier-en.png");
    LanguageTable->SetLanguage(TLanguage::kRussian);
    Click(MenuX(2), kMenuY);
    ASSERT_TRUE(OpenAndWait(kCashier));
    ASSERT_TRUE(ScriptUntilTitle(kCashier,
        "var t = document.querySelector('table.ledger'); if (t) document.title = t.innerText;",
        "Видеопокер"));
    EXPECT_TRUE(ShowsTheSite(Shot("web-cashier-ru.png")));

    // The password is in no address the view went to, not in its back list, not in the server's log.
    for (const auto& address : View(kCashier).History())
        EXPECT_EQ(address.find(password), std::string::npos) << address;
    EXPECT_EQ(View(kCashier).CurrentAddress().find(password), std::string::npos);
    EXPECT_EQ(Page(kCashier)->Browser.Url.find(password), std::string::npos);
    const std::string& log = server_.ReadOutput();
    EXPECT_NE(log.find("POST /index.php module=csh"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /index.php module=reg"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos);
}

} // namespace
} // namespace korvella
