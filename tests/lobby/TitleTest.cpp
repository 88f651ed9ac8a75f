// The title screen headless: the intro, the menu and its pages, the flag and the music switch.
#include "base/Globals.h"
#include "base/Toptions.h"
#include "lobby/OptionsViewer.h"
#include "shell/Language.h"
#include "tests/lobby/TitleFixture.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/GameImageSprite.h"
#include "toolkit/Sounds.h"

#include <fstream>
#include <vector>

namespace korvella
{
namespace
{

class TitleTest : public TitleFixture
{
};

TEST_F(TitleTest, IntroDropsTheLogosAndButtonsThenShowsTheChooser)
{
    Start();
    // The menu bar starts above the buttons and drops under them at kMenuShowsTick; the chooser
    // appears only at kChooserTick.
    EXPECT_EQ(title_->MenuBackground->Z(), 5);
    Ticks(TTitle::kMenuShowsTick);
    EXPECT_EQ(title_->MenuBackground->Z(), 0) << "the menu bar drops under the buttons at tick 8";
    EXPECT_FALSE(ChooserShown());
    Ticks(TTitle::kChooserTick - TTitle::kMenuShowsTick);
    EXPECT_TRUE(ChooserShown());
    EXPECT_EQ(title_->CurrentPage, TTitle::kGamesPage);
    // Where the logos and buttons rest once the intro is done; every menu button ends on the same
    // row.
    EXPECT_EQ(title_->SmallLogo->Y, 54);
    EXPECT_EQ(title_->LargeLogo->Y, 60);
    for (TDXButtonEx* button : title_->Menu.Buttons)
        EXPECT_EQ(button->Y, 29) << "button " << button->Tag;
    EXPECT_EQ(title_->Menu.Buttons[0]->Caption, LanguageTable->Get("Title", "mb1"));
}

TEST_F(TitleTest, SamePageClickChangesOnlyTheSelection)
{
    Start();
    Ticks(TTitle::kChooserTick);
    ASSERT_TRUE(ChooserShown());
    // MenuX(2) is the games button; clicking it while the games page shows moves the selection and
    // nothing else.
    Click(MenuX(2), kMenuY);
    EXPECT_EQ(title_->Menu.Selected, 2);
    EXPECT_TRUE(title_->Menu.Buttons[2]->Selected);
    EXPECT_EQ(title_->CurrentPage, TTitle::kGamesPage);
    EXPECT_TRUE(ChooserShown());
}

TEST_F(TitleTest, PagesNotBuiltYetLeaveTheContentAreaEmpty)
{
    Start();
    Ticks(TTitle::kChooserTick);
    Click(MenuX(0), kMenuY); // news
    // Menu button 0 opens page 1. With no page built for it, the chooser simply goes away.
    EXPECT_EQ(title_->CurrentPage, 1);
    EXPECT_FALSE(ChooserShown());
    Click(MenuX(2), kMenuY);
    EXPECT_TRUE(ChooserShown());
}

TEST_F(TitleTest, EveryPageChangeWhileLoggedOutSavesTheBalance)
{
    Start();
    Ticks(TTitle::kChooserTick);
    for (const Amount balance : {Amount {12345678}, Amount {-250000}}) {
        Balance = balance;
        // Positive and negative balances click different buttons, so each pass really changes
        // page. A separate store reading into its own record keeps the global Options out of the
        // check.
        Click(MenuX(balance > 0 ? 0 : 3), kMenuY);
        OptionsRecord read {};
        FakeSecretStore secrets;
        Toptions store(secrets, folder_.Path(), read);
        store.LoadOptions();
        EXPECT_EQ(read.SavedBalance, balance);
        EXPECT_EQ(read.BalanceValid, 1);
    }
}

TEST_F(TitleTest, ALostConnectionBringsBackTheDemoBalanceAndNeverSavesTheServersMoney)
{
    bool loggedIn = false;
    // The form's login state is a local flag the test flips to act out connecting and
    // disconnecting.
    Form().LoggedIn = [&loggedIn] { return loggedIn; };
    const auto saved = [this] {
        OptionsRecord read {};
        FakeSecretStore secrets;
        Toptions store(secrets, folder_.Path(), read);
        store.LoadOptions();
        return read.SavedBalance;
    };
    Start();
    Ticks(TTitle::kChooserTick);
    // Offline play took the demo balance down to 940; opening the login page saves it.
    Balance = WholeUnits(940);
    Click(MenuX(1), kMenuY);
    ASSERT_EQ(saved(), WholeUnits(940));
    // Logged in, pages show the server's money.
    loggedIn = true;
    title_->ServerBalance = [] { return WholeUnits(5000); };
    // Logged in, a page change takes the balance from ServerBalance.
    Click(MenuX(2), kMenuY);
    EXPECT_EQ(Balance, WholeUnits(5000));

    // The connection ends while the title shows: the demo balance is back at once.
    loggedIn = false;
    // One tick is enough for the title to notice the lost login and put the demo balance back.
    Ticks(1);
    EXPECT_EQ(Balance, WholeUnits(940));
    Click(MenuX(0), kMenuY);
    EXPECT_EQ(saved(), WholeUnits(940));

    // Logged in again, a game took a bet; the connection ends in the game, whose table shows the
    // server's last figure as it closes. Back on the title the demo balance is the one played.
    loggedIn = true;
    Click(MenuX(2), kMenuY);
    // LeaveTitle and ResumeTitle frame a game; the Balance set in between is what that game's
    // table shows.
    title_->LeaveTitle();
    Balance = WholeUnits(5000);
    loggedIn = false;
    title_->ResumeTitle();
    Ticks(1);
    EXPECT_EQ(Balance, WholeUnits(940));
    Click(MenuX(6), kMenuY); // exit: the options file is written once more
    // The exit saves the restored demo balance, not the server's 5000.
    EXPECT_EQ(saved(), WholeUnits(940));
}

TEST_F(TitleTest, FlagSwitchReCaptionsMenuMusicBoxAndChooserAtOnce)
{
    Start();
    Ticks(TTitle::kChooserTick);
    ASSERT_TRUE(title_->LanguageBox->Checked());
    const std::string englishGames = title_->Menu.Buttons[2]->Caption;
    // One click on the flag box at (291, 504) switches to Russian and stores EnglishLanguage as 0.
    Click(291, 504);
    EXPECT_FALSE(title_->LanguageBox->Checked());
    EXPECT_EQ(LanguageTable->Language(), TLanguage::kRussian);
    EXPECT_EQ(Options.EnglishLanguage, 0);
    EXPECT_NE(title_->Menu.Buttons[2]->Caption, englishGames);
    // The captions are fetched again from the table, for the menu, the sound box and the chooser's
    // buttons alike.
    EXPECT_EQ(title_->Menu.Buttons[2]->Caption, LanguageTable->Get("Title", "mb3"));
    EXPECT_EQ(title_->SoundBox->Caption, LanguageTable->Get("Title", "cb1_f"));
    EXPECT_EQ(title_->GamesView()->Buttons[5]->Caption, LanguageTable->Get("Title", "gb5"));
    Click(291, 504);
    EXPECT_EQ(title_->Menu.Buttons[2]->Caption, englishGames);
}

// The pixels of a picture item, to tell which language's copy it holds.
std::vector<platform::Color32> PixelsOf(const platform::PictureItem& item)
{
    const platform::Bitmap32& picture = item.Picture();
    // Copies the first Width × Height colours from the start of the bits.
    return {picture.Bits(), picture.Bits() + picture.Width() * picture.Height()};
}

TEST_F(TitleTest, PicturesThatCarryWordsFollowTheLanguage)
{
    Start();
    Ticks(TTitle::kChooserTick);
    // Pictures carrying words keep their names after the switch, so they are told apart by their
    // pixels.
    const char* worded[] = {"main_bg", "big", "gbtn3"};
    std::vector<std::vector<platform::Color32>> english;
    for (const char* name : worded)
        english.push_back(PixelsOf(*title_->Images.Find(name)));
    Click(291, 504); // Russian
    ASSERT_EQ(LanguageTable->Language(), TLanguage::kRussian);
    for (std::size_t i = 0; i < std::size(worded); ++i) {
        const platform::PictureItem& item = *title_->Images.Find(worded[i]);
        EXPECT_NE(PixelsOf(item), english[i]) << worded[i] << " still shows the English words";
    }
    // The Russian copy keeps the English size, so the layout does not shift.
    EXPECT_EQ(title_->LargeLogo->Width, title_->Images.Find("big")->Width()) << "the layout stays";
    Click(291, 504); // English again
    for (std::size_t i = 0; i < std::size(worded); ++i)
        EXPECT_EQ(PixelsOf(*title_->Images.Find(worded[i])), english[i]) << worded[i];
}

TEST_F(TitleTest, OpeningAPageFromAnotherLightsItsMenuButtonInstead)
{
    Start();
    Ticks(TTitle::kChooserTick);
    Click(MenuX(1), kMenuY); // login
    EXPECT_EQ(title_->Menu.Selected, 1);
    // Opening a page from code moves the selection to that page's button and releases the login
    // button.
    title_->OpenPage(TTitle::kGamesPage); // as a successful login does
    EXPECT_EQ(title_->Menu.Selected, 2);
    EXPECT_FALSE(title_->Menu.Buttons[1]->Selected) << "the login button may fade out";
    EXPECT_TRUE(title_->Menu.Buttons[2]->Selected);
}

TEST_F(TitleTest, TheLoggedInPlayersNameStandsBesideTheBalance)
{
    Start();
    Ticks(TTitle::kChooserTick);
    const auto nameArea = [this] {
        std::vector<std::uint16_t> pixels;
        // Reads a 120 × 14 area of the back surface at the player name's position.
        const platform::Surface& back = Form().DXDraw1.BackSurface();
        for (int y = TTitle::kPlayerNameY; y < TTitle::kPlayerNameY + 14; ++y)
            for (int x = TTitle::kPlayerNameX; x < TTitle::kPlayerNameX + 120; ++x)
                pixels.push_back(back.Pixel(x, y));
        return pixels;
    };
    // Frames are drawn by hand, so each state can be compared with the logged-out picture.
    title_->IntroFrame();
    const auto loggedOut = nameArea();
    PlayerName = "demo";
    Form().LoggedIn = [] { return true; };
    title_->IntroFrame();
    EXPECT_NE(nameArea(), loggedOut) << "no name beside the balance";
    Form().LoggedIn = [] { return false; };
    title_->IntroFrame();
    EXPECT_EQ(nameArea(), loggedOut);
    // PlayerName is a global, so it is cleared for later tests.
    PlayerName.clear();
}

TEST_F(TitleTest, OptionsControlsHaveNoBlackCornersOnThePage)
{
    Start();
    Ticks(TTitle::kChooserTick);
    // Slot 5 gets a real options page, so menu button 4 opens it.
    title_->PageFactories[5] = []() -> std::unique_ptr<TTitlePage> { return std::make_unique<TOptView>(); };
    Click(MenuX(4), kMenuY); // options
    ASSERT_EQ(title_->CurrentPage, 5);
    ASSERT_NE(title_->Images.Find("dec"), nullptr);
    // The page shows the main background's content area, which starts 54 rows lower on screen.
    const platform::Color32 page = title_->Images.Find("main_bg")->Picture().Pixel(400, 100);
    EXPECT_NE(page, platform::kOpaqueBlack);
    for (const char* name : {"dec", "inc", "gau"}) {
        const platform::PictureItem& item = *title_->Images.Find(name);
        EXPECT_EQ(item.Picture().Pixel(0, 0), page) << name;
        EXPECT_EQ(item.Picture().Pixel(item.Width() - 1, item.Height() - 1), page) << name;
    }
}

TEST_F(TitleTest, MusicSwitchedOffBeforeTheWelcomeStaysOff)
{
    Start();
    // Twenty ticks is still before kWelcomeTick, when the music would start.
    Ticks(20);
    // Three clicks on the sound box at (224, 504) leave the music off, and that choice must
    // survive the welcome tick.
    Click(224, 504); // off
    Click(224, 504); // on
    Click(224, 504); // off again
    EXPECT_FALSE(MusicOn);
    EXPECT_EQ(title_->SoundBox->Caption, LanguageTable->Get("Title", "cb1_t"));
    Ticks(TTitle::kWelcomeTick - 20);
    EXPECT_FALSE(MusicOn);
    EXPECT_FALSE(title_->MusicPlaying());
}

TEST_F(TitleTest, MusicStartsAtTheWelcomeAndAutoLoginOpensTheLoginPage)
{
    Options.AutoLogin = 1;
    Start();
    Ticks(TTitle::kWelcomeTick);
    EXPECT_TRUE(MusicOn);
    // The playing check runs only when Sounds exists and is audible; otherwise only the MusicOn
    // flag is checked.
    if (Sounds && Sounds->Audible()) {
        EXPECT_TRUE(title_->MusicPlaying());
    }
    // With auto-login set, the welcome also opens the login page in place of the chooser.
    EXPECT_EQ(title_->CurrentPage, TTitle::kLoginPage);
    EXPECT_FALSE(ChooserShown()) << "the login page replaces the chooser";
}

TEST_F(TitleTest, HoveredButtonStaysLitWhenSelectedAndFadesWhenAnotherIs)
{
    Start();
    Ticks(TTitle::kChooserTick);
    TDXButtonEx& news = *title_->Menu.Buttons[0];
    TDXButtonEx& help = *title_->Menu.Buttons[5];
    Move(MenuX(0), kMenuY);
    // Hovering starts a fade-in at once.
    EXPECT_EQ(news.FadeStep, TDXButtonEx::kFadeInStep);
    Click(MenuX(0), kMenuY);
    Move(400, 300);
    Ticks(20);
    // After twenty ticks with the mouse away, the selected button keeps full alpha.
    EXPECT_EQ(news.Alpha(), 255) << "selected: stays lit";
    Click(MenuX(5), kMenuY);
    Move(400, 300);
    Ticks(3);
    // Once help is selected, news fades: below 255 after three ticks, then at 0 with its fade
    // stopped after twenty more.
    EXPECT_LT(news.Alpha(), 255) << "deselected: fades out";
    EXPECT_TRUE(help.Selected);
    Ticks(20);
    EXPECT_EQ(news.Alpha(), 0);
    EXPECT_EQ(news.FadeStep, 0);
}

TEST_F(TitleTest, ExitButtonOfTheMenuClosesTheWindowAndKeepsTheOptionsFile)
{
    Start();
    Ticks(TTitle::kChooserTick);
    Balance = WholeUnits(777);
    Click(MenuX(6), kMenuY);
    // The exit closes the window, sets the global Closing flag and writes the balance to the
    // options file.
    EXPECT_TRUE(Form().Window.Closing());
    EXPECT_TRUE(Closing);
    OptionsRecord read {};
    FakeSecretStore secrets;
    Toptions store(secrets, folder_.Path(), read);
    store.LoadOptions();
    EXPECT_EQ(read.SavedBalance, WholeUnits(777));
}

TEST_F(TitleTest, ClicksAndKeysAllThroughTheIntroNeverLeaveTheTitle)
{
    Start();
    std::uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so every run makes the same moves; the
    // shift drops the low eight bits before the modulo.
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int tick = 0; tick < 60; ++tick) {
        Ticks(1);
        // x runs from -10 to 809 and y from -10 to 619, so some points fall past the left and top
        // edges.
        const int x = next(820) - 10;
        const int y = next(630) - 10;
        // Everything but the menu's exit and the chooser's games, which leave the title.
        if (y < 60 && x > 680)
            continue;
        // Over the chooser's area the mouse only moves, since a click there could start a game.
        if (x > TGamesView::kLeft && y > TGamesView::kTop)
            Move(x, y);
        else
            Click(x, y);
        // Each tick also types "a" and Enter, which must not leave the title either.
        Type("a\r");
    }
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_FALSE(Form().Window.Closing());
}

TEST_F(TitleTest, VersionCheckClearsTheUpdateLeftoversOnlyWhenTheBuildsMatch)
{
    Start();
    const auto tmp = folder_.Path() / "tmp";
    std::filesystem::create_directories(tmp);
    std::ofstream(tmp / "patch.bin") << "x";
    std::ofstream(tmp / ".keep") << "x";
    int updates = 0;
    title_->StartUpdate = [&updates] { ++updates; };
    // A build other than the client's returns 0, records it in LastBuild and starts one update,
    // while the leftovers stay.
    EXPECT_EQ(title_->AfterCheckVer("1004"), 0);
    EXPECT_EQ(LastBuild, 1004);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(std::filesystem::exists(tmp / "patch.bin"));
    // A matching build returns 1 and empties tmp, except for names beginning with a dot.
    EXPECT_EQ(title_->AfterCheckVer("1003"), 1);
    EXPECT_FALSE(std::filesystem::exists(tmp / "patch.bin"));
    EXPECT_TRUE(std::filesystem::exists(tmp / ".keep")) << "names starting with a dot are kept";
    // A reply that is not a number returns 0 and sets LastBuild to 0.
    EXPECT_EQ(title_->AfterCheckVer("rubbish"), 0);
    EXPECT_EQ(LastBuild, 0);
}

} // namespace
} // namespace korvella
