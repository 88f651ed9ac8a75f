// The login and options pages inside the running title, headless, against our server: the
// whole path from the menu to the games chooser, with screenshots of each stage to look at.
#include "base/Globals.h"
#include "lobby/LoginViewer.h"
#include "lobby/OptionsViewer.h"
#include "lobby/TitlePages.h"
#include "net/INetModule.h"
#include "shell/Language.h"
#include "tests/lobby/TitleFixture.h"
#include "tests/net/InetTestFixture.h"
#include "tests/net/ServerProgram.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXLabel.h"

#include <filesystem>

namespace korvella
{
namespace
{

using testing::PumpUntil;
using namespace std::chrono_literals;

class LoginScreensTest : public TitleFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.AddAccount("demo", "demo1234", "1234.56"));
        ASSERT_TRUE(server_.Start()) << server_.Output();
        ASSERT_NE(Inet, nullptr);
        Inet->SetHost("localhost");
        Inet->SetPort(server_.Port());
        Inet->SetCaBundle(server_.CaFile());
        Options.AutoLogin = 0;
        Options.LoginName.Assign("demo");
        Options.Password.Assign("demo1234");
        Form().LoggedIn = [] { return IsLoggedIn(); };
        Start();
        InstallLoginAndOptionsPages(*title_, *Inet);
        Ticks(TTitle::kChooserTick + 10);
    }

    void TearDown() override
    {
        if (LanguageTable)
            LanguageTable->SetLanguage(TLanguage::kEnglish);
    }

    // Draws one frame and keeps it as `name` under the build folder's screenshots.
    void Shot(const std::string& name)
    {
        Ticks(1);
        const std::filesystem::path folder = std::filesystem::path(KORVELLA_SCREENSHOT_DIR);
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(Form().Window.SaveScreenshot((folder / name).string(), error)) << error;
    }

    TLoginView* Login() const { return dynamic_cast<TLoginView*>(title_->Page(TTitle::kLoginPage)); }

    testing::ServerProgram server_ {KORVELLA_SERVER_PROGRAM};
};

TEST_F(LoginScreensTest, FromTheMenuThroughTheLoginToTheOptions)
{
    Click(MenuX(1), kMenuY);
    ASSERT_NE(Login(), nullptr);
    EXPECT_EQ(title_->CurrentPage, TTitle::kLoginPage);
    EXPECT_TRUE(Login()->StatusBox->Visible);
    EXPECT_EQ(Login()->StatusBox->Caption(), TLoginView::kConnectingText);
    Shot("login-connecting.png");

    ASSERT_TRUE(
        PumpUntil([&] { return Inet->State() == InetState::Connected && !Login()->StatusBox->Visible; }, 20s))
        << Inet->LastError();
    Shot("login-connected.png");

    // The log-in button, clicked where it is drawn.
    Click(TLoginView::kLeft + 133 + 37, TLoginView::kTop + 246 + 11);
    EXPECT_TRUE(IsLoggedIn());
    EXPECT_TRUE(Form().LoggedIn());
    EXPECT_EQ(title_->CurrentPage, TTitle::kGamesPage);
    EXPECT_TRUE(ChooserShown());
    EXPECT_EQ(PlayerName, "demo");
    EXPECT_EQ(Balance, 12345600);
    Shot("login-logged-in.png");

    // Logged in, the login menu button leaves the content area empty.
    Click(MenuX(1), kMenuY);
    EXPECT_FALSE(Login()->Scene->Visible);

    Click(MenuX(4), kMenuY);
    EXPECT_EQ(title_->CurrentPage, 5);
    Shot("options.png");

    // Switching the language while the options page is shown re-captions and resizes its labels.
    auto* options = dynamic_cast<TOptView*>(title_->Page(5));
    ASSERT_NE(options, nullptr);
    const std::string english = options->Labels[8]->Caption();
    const int englishWidth = options->Labels[8]->Width;
    LanguageTable->SetLanguage(TLanguage::kRussian);
    EXPECT_EQ(options->Labels[8]->Caption(), LanguageTable->Get("Title", "ol8"));
    EXPECT_NE(options->Labels[8]->Caption(), english);
    EXPECT_NE(options->Labels[8]->Width, englishWidth);
    EXPECT_EQ(options->AutoLoginBox->Caption, LanguageTable->Get("Title", "ocb"));
    Shot("options-russian.png");
}

TEST_F(LoginScreensTest, WithAutoLoginTheWelcomeOpensTheLoginWhichLogsInByItself)
{
    Options.AutoLogin = 1;
    Ticks(TTitle::kWelcomeTick - (TTitle::kChooserTick + 10));
    EXPECT_EQ(title_->CurrentPage, TTitle::kLoginPage);
    ASSERT_TRUE(PumpUntil([&] { return IsLoggedIn(); }, 20s)) << Inet->LastError();
    EXPECT_EQ(title_->CurrentPage, TTitle::kGamesPage);
    EXPECT_EQ(Balance, 12345600);

    // A lost connection logs out; the reconnection logs in again by itself.
    ASSERT_TRUE(server_.Stop());
    ASSERT_TRUE(PumpUntil([&] { return !IsLoggedIn(); }, 20s));
    ASSERT_TRUE(server_.Start()) << server_.Output();
    Inet->SetPort(server_.Port());
    ASSERT_TRUE(PumpUntil([&] { return IsLoggedIn(); }, 30s)) << Inet->LastError();
}

} // namespace
} // namespace korvella
