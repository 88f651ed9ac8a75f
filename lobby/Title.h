// TTitle: the lobby: an animated intro, the seven-button menu, the language flag and music
// switch, and the content area where one page at a time is shown.
#pragma once

#include "base/Amount.h"
#include "lobby/DXImageList.h"
#include "lobby/TitlePage.h"
#include "lobby/gMenu.h"
#include "platform/core/MessageLoop.h"
#include "shell/TController.h"
#include "toolkit/DXFont.h"
#include "toolkit/GameEngine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

class TMForm;
class TDXScene;
class TDXCheckBox;
class TGameImageSprite;
class TGamesView;

// A picture item the title loads, with the size it has when it cannot be read, and whether it
// carries words (then it comes in each interface language).
struct TTitlePicture {
    std::string_view Name; // the image list's name and the archive entry's stem
    int Width;
    int Height;
    bool Worded;
};

class TTitle : public TTitleScreen
{
public:
    static constexpr std::uint32_t kFrameMs = 16;
    static constexpr std::int32_t kIntroEnd = 200;
    static constexpr std::int32_t kMenuShowsTick = 8;
    static constexpr std::int32_t kChooserTick = 37;
    static constexpr std::int32_t kWelcomeTick = 100;

    // Page numbers: 1 news, 2 login, 3 games chooser, 4 cashier, 5 options, 6 help, 7 exit.
    static constexpr std::uint8_t kNoPage = 0;
    static constexpr std::uint8_t kLoginPage = 2;
    static constexpr std::uint8_t kGamesPage = 3;
    static constexpr std::uint8_t kExitPage = 7;
    // Where the logged-in player's name stands: right of the balance box at (15, 554).
    static constexpr int kPlayerNameX = 140;
    static constexpr int kPlayerNameY = 556;

    // Create: builds the whole screen on the main window's drawing component.
    explicit TTitle(TMForm& form);
    ~TTitle() override;

    void StartIntro() override;
    void ResumeTitle() override;
    void IntroTick();
    void IntroFrame();
    void OpenPage(std::uint8_t page);
    void LangChange();
    void DoGameChange(int game);
    void LeaveTitle();
    // The login's version check: 1 when the server's newest build is ours (the leftovers of
    // an update are cleared), else 0 after starting the update.
    int AfterCheckVer(const std::string& reply);

    // How the pages not built here are made (index 1..6); an empty slot shows nothing.
    std::array<std::function<std::unique_ptr<TTitlePage>()>, 7> PageFactories {};
    // The page object of `page`, once made.
    TTitlePage* Page(std::uint8_t page) const;
    TGamesView* GamesView() const;
    // Whether the title's music is sounding now.
    bool MusicPlaying() const;

    // The server's balance (the connection's GetAccount), asked on page changes while logged in.
    std::function<Amount()> ServerBalance;
    // Starts the update when the server announces another build; the client's windows
    // (app/ClientWindows.cpp) wire it to the updater, which lives above the title.
    std::function<void()> StartUpdate;

    TMForm& Form;
    TDXImageList Images;
    TGameEngine Engine;
    TgMenu Menu;
    TDXScene* Scene = nullptr;
    TDXFont MenuFont;
    TDXFont SoundFont;
    std::int32_t IntroCounter = 0;
    TGameImageSprite* TopBar = nullptr;
    TGameImageSprite* MainBackground = nullptr;
    TGameImageSprite* MenuBackground = nullptr;
    TGameImageSprite* LargeLogo = nullptr;
    TGameImageSprite* SmallLogo = nullptr;
    std::uint8_t CurrentPage = kNoPage;
    TDXCheckBox* LanguageBox = nullptr;
    TDXCheckBox* SoundBox = nullptr;

private:
    void AddPictures();
    void LoadTitlePicture(platform::PictureItem& item, const TTitlePicture& picture);
    void TranslatePictures();
    void MakeSprites();
    void MakeMenu();
    void MakeCheckBoxes();
    TGameImageSprite* MakeSprite(const char* picture, int x, int y, std::int32_t z);
    bool LoggedIn() const;
    void KeepDemoBalanceWhileLoggedOut();
    void DrawPlayerBesideBalance();
    void SoundBoxChange();
    void LanguageBoxChange();

    std::array<std::unique_ptr<TTitlePage>, 7> pages_ {};
    std::uint8_t wordsLanguage_ = 0; // the language the worded pictures were loaded in
    std::uint32_t music_ = 0;
    // The pixels of the frame the title last showed, to skip showing an unchanged one.
    std::vector<std::uint16_t> shown_;
    bool shownValid_ = false;
    platform::Timer timer_;
};

} // namespace korvella
