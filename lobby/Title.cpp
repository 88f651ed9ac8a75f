// The title screen: building, the intro, pages, language and music switches, game entry.
#include "lobby/Title.h"

#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "base/Globals.h"
#include "base/Toptions.h"
#include "lobby/GamesView.h"
#include "lobby/LobbyPictures.h"
#include "lobby/LobbySounds.h"
#include "lobby/TitleTexts.h"
#include "shell/Language.h"
#include "shell/MForm.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXScene.h"
#include "toolkit/FontFaces.h"
#include "toolkit/Fonts.h"
#include "toolkit/GameImageSprite.h"
#include "toolkit/Sound.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>

namespace korvella
{

namespace
{

constexpr platform::Color32 kFuchsia = platform::MakeColor32(255, 0, 255);
constexpr platform::Color32 kMenuRed = platform::MakeColor32(138, 16, 34);
constexpr platform::Color32 kMenuBlack = platform::MakeColor32(12, 13, 26);
// The music switch's caption: the lobby's pale gold rather than a pure yellow.
constexpr platform::Color32 kSoundCaption = platform::MakeColor32(250, 222, 133);

constexpr std::array<TTitlePicture, 7> kTitlePictures {{{kMainBackgroundStem, 800, 546, true},
    {kLargeLogoStem, 290, 300, true}, {kSmallLogoStem, 300, 40, false}, {kMenuBarStem, 790, 27, false},
    {kTopBarStem, 800, 54, false}, {kFlagsStem, 52, 15, false}, {kMusicSwitchStem, 24, 15, false}}};

// Intro offsets: the small logo's, the large logo's and each menu button's drop.
constexpr std::array<int, 11> kSmallLogoDrop {-24, -17, -14, -9, -6, 0, -2, -5, -2, 0, 0};
constexpr std::array<int, 11> kLargeLogoDrop {-145, -106, -68, -29, 10, 5, 0, -5, -3, 0, 0};
constexpr std::array<int, 11> kButtonDrop {3, 13, 22, 26, 22, 20, 18, 19, 20, 21, 22};

platform::PictureItem& Drawn(TDXImageList& images, const char* name, platform::Color32 colour)
{
    platform::PictureItem& item = images.Add(name);
    platform::Bitmap32 bitmap(109, 19);
    bitmap.Clear(colour);
    item.SetPicture(std::move(bitmap));
    item.SetTransparent(false);
    return item;
}

TDXFont MakeFont(platform::Color32 colour, int size)
{
    TDXFont font;
    font.Color = colour;
    font.Name = "Arial";
    font.Size = size;
    font.Style = fsBold;
    return font;
}

// Deletes the plain files of `folder` whose names do not start with ".", then the folder;
// whatever cannot be deleted stays. Links are removed, never followed.
void ClearFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        if (name.starts_with('.') || entry.is_directory(kind))
            continue;
        std::filesystem::remove(entry.path(), kind);
    }
    std::filesystem::remove(folder, error);
}

// The controls' texts are drawn with the faces the program carries; without them the lobby
// would show no words at all, so the reason is said.
void GiveTextRendererFaces()
{
    TFontFaces& faces = TFontFaces::Instance();
    if (!faces.Empty() || !DataStream)
        return;
    const auto problem
        = faces.AddCarriedFaces([](std::string_view entry) -> std::optional<std::vector<std::uint8_t>> {
              try {
                  const TMemoryStream& stream = DataStream->GetStream(entry);
                  return std::vector<std::uint8_t>(stream.Data(), stream.Data() + stream.Size());
              } catch (const ArchiveError&) {
                  return std::nullopt;
              }
          });
    if (problem)
        std::cerr << "korvella: the lobby's texts cannot be drawn: " << *problem << "\n";
}

} // namespace

TTitle::TTitle(TMForm& form)
    : Form(form)
    , timer_([this] { IntroTick(); }, kFrameMs, false)
{
    GiveTextRendererFaces();
    if (LanguageTable)
        LanguageTable->OnChange = [this] { LangChange(); };
    Engine.AttachTo(&Form.DXDraw1);
    AddPictures();
    MenuFont = MakeFont(platform::MakeColor32(255, 255, 255), 10);
    SoundFont = MakeFont(kSoundCaption, 9);

    Scene = Create<TDXScene>(Engine.SpriteEngine());
    Scene->SetPicture(Images.Find("scene_bg"));
    Scene->Width = 800;
    Scene->Height = 600;
    MakeSprites();
    MakeMenu();
    MakeCheckBoxes();
    LangChange();
}

TTitle::~TTitle()
{
    timer_.SetEnabled(false);
    if (LanguageTable)
        LanguageTable->OnChange = nullptr;
    // The pages hold controls of the sprite tree: they go before it.
    for (auto& page : pages_)
        page.reset();
    Engine.AttachTo(nullptr);
}

void TTitle::AddPictures()
{
    for (const TTitlePicture& picture : kTitlePictures) {
        platform::PictureItem& item = Images.Add(std::string(picture.Name));
        LoadTitlePicture(item, picture);
    }
    wordsLanguage_ = PictureLanguage();
    // The red and the black of the menu in the lobby's own shades: a deep casino red and a
    // black with the night's blue in it, which sit with the gold on navy where pure ones glared.
    Drawn(Images, "btn_0", kMenuRed);
    Drawn(Images, "btn_1", kMenuBlack);
    Drawn(Images, "btn_hl", platform::MakeColor32(0, 190, 19));
    platform::PictureItem& sceneBackground = Images.Add("scene_bg");
    sceneBackground.SetPicture(platform::Bitmap32(1, 1));
    sceneBackground.SetTransparent(true);
    sceneBackground.SetTransparentColor(platform::kOpaqueBlack);
    platform::PictureItem& edit = Images.Add("edit_bg");
    LoadPictureOrBlank(edit, kEditFieldPicture, 150, 20);
    edit.SetTransparent(false);
    platform::PictureItem& butt = Images.Add("butt");
    LoadPictureOrBlank(butt, kPageButtonPicture, 97, 66);
    butt.SetTransparent(false);
    butt.SetPatternSize(97, 22);

    platform::PictureItem* flags = Images.Find("flags");
    flags->SetPatternSize(26, 15);
    flags->SetTransparent(false);
    platform::PictureItem* sound = Images.Find("sound");
    sound->SetPatternSize(12, 15);
    sound->SetTransparentColor(platform::kOpaqueBlack);
    Images.Restore();
}

void TTitle::LoadTitlePicture(platform::PictureItem& item, const TTitlePicture& picture)
{
    const std::string entry
        = picture.Worded ? WordedTitlePicture(picture.Name) : TitlePictureEntry(picture.Name);
    LoadPictureOrBlank(item, entry, picture.Width, picture.Height);
    item.SetTransparentColor(kFuchsia);
}

// The main background and the large logo carry words: they follow the interface language.
void TTitle::TranslatePictures()
{
    if (wordsLanguage_ == PictureLanguage())
        return;
    wordsLanguage_ = PictureLanguage();
    for (const TTitlePicture& picture : kTitlePictures) {
        if (!picture.Worded)
            continue;
        platform::PictureItem* item = Images.Find(picture.Name);
        LoadTitlePicture(*item, picture);
        item->Restore();
    }
}

TGameImageSprite* TTitle::MakeSprite(const char* picture, int x, int y, std::int32_t z)
{
    auto* sprite = Create<TGameImageSprite>(Scene);
    sprite->Picture = Images.Find(picture);
    sprite->Width = sprite->Picture->Width();
    sprite->Height = sprite->Picture->Height();
    sprite->X = x;
    sprite->Y = y;
    sprite->SetZ(z);
    return sprite;
}

void TTitle::MakeSprites()
{
    TopBar = MakeSprite("top_bg", 0, 0, 6);
    MainBackground = MakeSprite("main_bg", 0, 54, 2);
    MenuBackground = MakeSprite("menu_bg", 5, 27, 5);
    LargeLogo = MakeSprite("big", 11, -1000, 3);
    SmallLogo = MakeSprite("small", 5, -1000, 4);
}

void TTitle::MakeMenu()
{
    for (int i = 0; i < TgMenu::kButtonCount; ++i) {
        auto* button = Create<TDXButtonEx>(Scene);
        button->SetPicture(Images.Find("btn_hl"));
        button->BackPicture = Images.Find(i % 2 == 0 ? "btn_0" : "btn_1");
        button->SetAlpha(0);
        button->X = 112 * i + 9;
        button->Y = i % 2 == 0 ? 6 : 51;
        button->SetZ(1);
        button->SetFont(MenuFont);
        button->Tag = i;
        button->OnClick = [this](TGameSprite* sender) { Menu.ButtonClick(sender); };
        Menu.Buttons[static_cast<std::size_t>(i)] = button;
    }
    Menu.OnSelect = [this](TgMenu& menu) { OpenPage(static_cast<std::uint8_t>(menu.Selected + 1)); };
}

void TTitle::MakeCheckBoxes()
{
    LanguageBox = Create<TDXCheckBox>(Scene);
    LanguageBox->SetPicture(Images.Find("flags"));
    LanguageBox->X = 278;
    LanguageBox->Y = 497;
    LanguageBox->SetZ(10);
    LanguageBox->Width = 26;
    LanguageBox->Height = 15;
    LanguageBox->SetFont(MenuFont);
    LanguageBox->SetChecked(Options.EnglishLanguage != 0);
    LanguageBox->FrameCount = 0;
    LanguageBox->OnChange = [this](TGameSprite*) { LanguageBoxChange(); };

    SoundBox = Create<TDXCheckBox>(Scene);
    SoundBox->SetPicture(Images.Find("sound"));
    SoundBox->X = 218;
    SoundBox->Y = 497;
    SoundBox->SetZ(10);
    SoundBox->Width = 12;
    SoundBox->Height = 15;
    SoundBox->SetFont(SoundFont);
    // Left of the box: on its right the caption would run under the language flag.
    SoundBox->CaptionPosition = TDXCheckBase::kCaptionLeft;
    SoundBox->Caption = TitleText("cb1_f");
    SoundBox->SetChecked(false);
    SoundBox->FrameCount = 0;
    SoundBox->OnChange = [this](TGameSprite*) { SoundBoxChange(); };
}

void TTitle::LanguageBoxChange()
{
    if (LanguageTable)
        LanguageTable->SetLanguage(LanguageBox->Checked() ? TLanguage::kEnglish : TLanguage::kRussian);
}

void TTitle::SoundBoxChange()
{
    if (SoundBox->Checked()) {
        MusicOn = false;
        StopLobbySound(kTitleMusic);
        SoundBox->Caption = TitleText("cb1_t");
    } else {
        MusicOn = true;
        music_ = PlayLobbySound(kTitleMusic, TSound::kLoop);
        SoundBox->Caption = TitleText("cb1_f");
    }
}

void TTitle::StartIntro()
{
    IntroCounter = 0;
    IntroFrame();
    timer_.SetEnabled(true);
    PlayLobbySound(SoundNames::e_tit1, TSound::kOnce);
}

void TTitle::IntroFrame()
{
    KeepDemoBalanceWhileLoggedOut();
    const std::int32_t n = IntroCounter;
    if (n < 11)
        SmallLogo->Y = 54 + kSmallLogoDrop[static_cast<std::size_t>(n)];
    if (n >= 4 && n < 15)
        LargeLogo->Y = 60 + kLargeLogoDrop[static_cast<std::size_t>(n - 4)];
    for (int i = 0; i < TgMenu::kButtonCount; ++i) {
        if (n < 3 * i + 8 || n >= 3 * i + 19)
            continue;
        const int drop = kButtonDrop[static_cast<std::size_t>(n - 8 - 3 * i)];
        Menu.Buttons[static_cast<std::size_t>(i)]->Y = i % 2 == 0 ? drop + 7 : 51 - drop;
    }
    if (!Form.DXDraw1.Initialized())
        return;
    Engine.Draw();
    Fonts().DrawAccount();
    DrawPlayerBesideBalance();
    // Once the intro is over most frames equal the last one; showing it again would cost the
    // scaling and upload of a whole screen every 16 ms for nothing.
    const platform::Surface& back = Form.DXDraw1.BackSurface();
    const std::size_t pixels
        = static_cast<std::size_t>(back.Pitch()) * static_cast<std::size_t>(back.Height());
    if (shownValid_ && shown_.size() == pixels && std::equal(shown_.begin(), shown_.end(), back.Bits()))
        return;
    shown_.assign(back.Bits(), back.Bits() + pixels);
    shownValid_ = true;
    Form.DXDraw1.Flip();
    Form.TitleFrameShown();
}

void TTitle::IntroTick()
{
    IntroFrame();
    if (IntroCounter >= kIntroEnd)
        return;
    ++IntroCounter;
    switch (IntroCounter) {
    case kMenuShowsTick:
        MenuBackground->SetZ(0);
        break;
    case kChooserTick:
        PlayLobbySound(SoundNames::e_tit2, TSound::kOnce);
        OpenPage(kGamesPage);
        break;
    case kWelcomeTick:
        PlayLobbySound(SoundNames::v_wellcome, TSound::kOnceAndWait);
        if (MusicOn)
            music_ = PlayLobbySound(kTitleMusic, TSound::kLoop);
        if (Options.AutoLogin != 0)
            OpenPage(kLoginPage);
        break;
    default:
        break;
    }
}

// Who plays: the server's name for the player, right of the balance box, while logged in.
void TTitle::DrawPlayerBesideBalance()
{
    if (LoggedIn())
        Fonts().DrawPanelText(
            kPlayerNameX, kPlayerNameY, Form.DXDraw1.BackSurface(), "Player: " + PlayerName);
}

bool TTitle::LoggedIn() const
{
    return Form.LoggedIn && Form.LoggedIn();
}

// The connection may end anywhere, in a game too, where the table shows the server's last figure
// as it closes: the title, once shown again, plays offline against the demo balance.
void TTitle::KeepDemoBalanceWhileLoggedOut()
{
    if (!LoggedIn())
        RestoreDemoBalance();
}

bool TTitle::MusicPlaying() const
{
    return LobbySoundPlaying(music_);
}

TTitlePage* TTitle::Page(std::uint8_t page) const
{
    return page < pages_.size() ? pages_[page].get() : nullptr;
}

TGamesView* TTitle::GamesView() const
{
    return dynamic_cast<TGamesView*>(Page(kGamesPage));
}

void TTitle::OpenPage(std::uint8_t page)
{
    if (page < 1 || page > kExitPage)
        return;
    if (LoggedIn()) {
        if (ServerBalance)
            SetServerBalance(ServerBalance());
        Fonts().DrawAccount();
    } else {
        KeepDemoBalanceWhileLoggedOut();
        Options.SavedBalance = Balance;
        if (OptionsStore)
            OptionsStore->SaveOptions();
    }
    if (page == CurrentPage)
        return;
    if (TTitlePage* current = Page(CurrentPage))
        current->Hide();
    if (page == kExitPage) {
        CurrentPage = page;
        Form.Close();
        return;
    }
    auto& slot = pages_[page];
    if (!slot) {
        if (page == kGamesPage) {
            auto chooser = std::make_unique<TGamesView>();
            chooser->OnGameSelect = [this](int game) { DoGameChange(game); };
            slot = std::move(chooser);
        } else if (PageFactories[page]) {
            slot = PageFactories[page]();
        }
        if (slot)
            slot->Build(*Scene, Images);
    }
    CurrentPage = page;
    // The lit menu button names the page shown, also when a page opens another (the login
    // opens the games chooser).
    Menu.Select(page - 1);
    if (slot && !(page == kLoginPage && LoggedIn()))
        slot->Show();
}

void TTitle::LangChange()
{
    TranslatePictures();
    for (int i = 0; i < TgMenu::kButtonCount; ++i)
        Menu.Buttons[static_cast<std::size_t>(i)]->Caption = TitleText("mb" + std::to_string(i + 1));
    SoundBox->Caption = TitleText(SoundBox->Checked() ? "cb1_t" : "cb1_f");
    if (TTitlePage* current = Page(CurrentPage))
        current->Translate();
}

void TTitle::DoGameChange(int game)
{
    if (game < 1 || game > 6)
        return;
    // The chooser numbers the games 1..6 in screen type order.
    const auto screenType = static_cast<ScreenType>(game + static_cast<int>(ScreenType::Title));
    // A game that is not built yet is not offered: the lobby stays as it is.
    if (!Controller || !Controller->Game(screenType).Wired())
        return;
    LeaveTitle();
    Form.FadeOut(TMForm::kFadeMs);
    Form.InstallMouseHandlers();
    Form.EnterGameScreen(screenType);
    Form.FadeIn(TMForm::kFadeMs);
}

void TTitle::LeaveTitle()
{
    // A game entered right after the connection ended plays offline with the demo balance.
    KeepDemoBalanceWhileLoggedOut();
    timer_.SetEnabled(false);
    Engine.AttachTo(nullptr);
    if (platform::Surface* saved = Form.Background(0); saved && Form.DXDraw1.Initialized())
        saved->Draw(0, 0, Form.DXDraw1.BackSurface(), {0, 0, 800, 600}, false);
    StopLobbySound(kTitleMusic);
}

void TTitle::ResumeTitle()
{
    // Another screen has been shown meanwhile: the next frame is shown whatever it holds.
    shownValid_ = false;
    Form.FadeIn(TMForm::kFadeMs);
    Engine.AttachTo(&Form.DXDraw1);
    timer_.SetEnabled(true);
    if (LanguageTable)
        LanguageTable->OnChange = [this] { LangChange(); };
    if (MusicOn)
        music_ = PlayLobbySound(kTitleMusic, TSound::kLoop);
}

int TTitle::AfterCheckVer(const std::string& reply)
{
    std::int32_t build = 0;
    const char* first = reply.data();
    std::from_chars(first, first + reply.size(), build);
    LastBuild = build;
    if (LastBuild == ClientBuild) {
        if (!ProgramDir.empty()) {
            ClearFolder(std::filesystem::path(ProgramDir) / "tmp");
            ClearFolder(std::filesystem::path(ProgramDir) / "upd");
        }
        return 1;
    }
    if (StartUpdate)
        StartUpdate();
    return 0;
}

} // namespace korvella
