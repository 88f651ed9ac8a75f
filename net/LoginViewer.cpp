// The login page: its controls, connecting on show, and the login exchange with its busy flag.
#include "net/LoginViewer.h"

#include "app/Globals.h"
#include "app/Language.h"
#include "lobby/DXImageList.h"
#include "lobby/LobbyPictures.h"
#include "lobby/TitleTexts.h"
#include "net/INetModule.h"
#include "net/WebAddress.h"
#include "platform/core/VirtualKeys.h"
#include "platform/system/ProcessLaunch.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "toolkit/GameSpriteEngine.h"

#include <charconv>
#include <iostream>

namespace korvella
{

// Set by the first TLoginView constructed and cleared only by that same view's destructor, so a
// second view never replaces it.
TLoginView* LoginView = nullptr;

// False while no login view exists, as well as before a login succeeds.
bool IsLoggedIn()
{
    return LoginView && LoginView->LoggedIn;
}

namespace
{

// The page handed to OpenPage once a login has succeeded.
constexpr std::uint8_t kGamesPage = 3;

// The reply's first two characters say whether the server accepted the command.
bool Accepted(const std::string& reply)
{
    // Ask strips these two characters, so "0:Anna" yields "Anna"; any other start counts as
    // refused.
    return reply.starts_with("0:");
}

// A build reply must be a whole number; anything else ends the exchange before the version
// check could mistake it for another build and start an update.
bool IsWholeNumber(const std::string& text)
{
    // from_chars must use every character and stay within int32: "1234" passes, while "12a", ""
    // and "99999999999" fail.
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc {} && stop == end;
}

// A control of the page; its picture (which would size it to one pattern) comes first.
template<class T>
T* Place(TDXScene* scene, platform::PictureItem* picture, int x, int y, int w, int h, const TDXFont& font)
{
    auto* control = Create<T>(scene);
    if (picture)
        control->SetPicture(picture);
    // The sizes come after the picture so that they override the size the picture gave the
    // control.
    control->X = x;
    control->Y = y;
    control->Width = w;
    control->Height = h;
    control->SetFont(font);
    return control;
}

} // namespace

TLoginView::TLoginView(TInet& inet)
    : inet_(inet)
{
    // Both handlers are kept so that the destructor can restore them; OnDisconnect is chained so
    // that earlier listeners still hear of each disconnect.
    previousOnDisconnect_ = inet_.OnDisconnect;
    previousOnConnect_ = inet_.OnConnect;
    inet_.OnDisconnect = [this] {
        Disconnected();
        if (previousOnDisconnect_)
            previousOnDisconnect_();
    };
    // By default an address opens in the system browser, and a failure is only logged.
    OpenAddress = [](const std::string& address) {
        std::string error;
        if (platform::OpenInBrowser(address, error))
            return true;
        std::cerr << "korvella: " << error << "\n";
        return false;
    };
    if (!LoginView)
        LoginView = this;
}

TLoginView::~TLoginView()
{
    // The installed handlers capture this view, so they must not outlive it.
    inet_.OnDisconnect = previousOnDisconnect_;
    inet_.OnConnect = previousOnConnect_;
    if (LoginView == this)
        LoginView = nullptr;
}

void TLoginView::Build(TDXScene& titleScene, TDXImageList& images)
{
    // The status box's background is 400 by 100 and opaque; it is left blank when the picture
    // cannot be loaded.
    platform::PictureItem& status = images.Add("connwin");
    LoadPictureOrBlank(status, kStatusPicture, 400, 100);
    status.SetTransparent(false);
    status.Restore();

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

    // The labels start with width 0; Translate sizes each one to its caption.
    NameLabel = Place<TDXLabel>(Scene, nullptr, 133, 174, 0, 22, Font);
    PasswordLabel = Place<TDXLabel>(Scene, nullptr, 133, 206, 0, 22, Font);

    platform::PictureItem* editBackground = images.Find("edit_bg");
    NameEdit = Place<TDXEdit>(Scene, editBackground, 213, 174, 121, 21, Font);
    NameEdit->SetText(Options.LoginName.Text());
    // Tab moves the focus to the password field, and zeroing the key stops other handling of it.
    NameEdit->OnKeyDown = [this](TGameSprite*, std::uint16_t& key, TShiftState) {
        // Key-down reaches a focused edit even on a hidden page: only a shown page reacts.
        if (key != platform::vk::Tab || !Scene->Visible)
            return;
        key = 0;
        if (TGameSpriteEngine* engine = Scene->Engine())
            engine->SetFocus(PasswordEdit);
    };
    PasswordEdit = Place<TDXEdit>(Scene, editBackground, 213, 206, 121, 21, Font);
    PasswordEdit->PasswordChar = '*';
    PasswordEdit->SetText(Options.Password.Text());
    // Return in the password field logs in.
    PasswordEdit->OnKeyDown = [this](TGameSprite*, std::uint16_t& key, TShiftState) {
        if (key != platform::vk::Return || !Scene->Visible)
            return;
        key = 0;
        Login();
    };

    platform::PictureItem* butt = images.Find("butt");
    // Every button is 22 high, uses the "butt" picture and runs its action on click.
    const auto makeButton = [&](int x, int y, int w, std::function<void()> action) {
        auto* button = Place<TDXButton>(Scene, butt, x, y, w, 22, Font);
        button->OnClick = [action = std::move(action)](TGameSprite*) { action(); };
        return button;
    };
    LoginButton = makeButton(133, 246, 75, [this] { Login(); });
    CloseButton = makeButton(261, 246, 75, [this] { Hide(); });
    RegisterButton = makeButton(133, 296, 205, [this] { OpenRegistration(); });
    PasswordHelpButton = makeButton(133, 326, 205, [this] { OpenPasswordHelp(); });

    // At z 10 the status box covers the other controls while it is shown.
    StatusBox = Place<TDXLabel>(Scene, &status, 35, 172, 400, 100, Font);
    StatusBox->SetZ(10);
    StatusBox->Visible = false;
    Scene->Visible = false;
}

void TLoginView::Show()
{
    if (!Scene)
        return;
    Scene->Visible = true;
    Scene->Activate();
    Translate();
    // An already logged-in player only sees the page again; otherwise it waits for a connection.
    if (LoggedIn)
        return;
    ShowStatus(kConnectingText);
    // This replaces OnConnect without chaining, so the earlier handler stays silent until the
    // destructor restores it.
    inet_.OnConnect = [this] { HandleConnected(); };
    if (inet_.State() == InetState::Connected)
        HandleConnected();
    else
        inet_.ConnectNow();
}

void TLoginView::Hide()
{
    if (Scene)
        Scene->Visible = false;
}

void TLoginView::Translate()
{
    if (!Scene)
        return;
    NameLabel->SetCaption(TitleText("ll0"));
    NameLabel->Width = NameLabel->Font.TextWidth(NameLabel->Caption());
    PasswordLabel->SetCaption(TitleText("ll1"));
    PasswordLabel->Width = PasswordLabel->Font.TextWidth(PasswordLabel->Caption());
    LoginButton->Caption = TitleText("lbo");
    CloseButton->Caption = TitleText("lbc");
    RegisterButton->Caption = TitleText("ll2");
    PasswordHelpButton->Caption = TitleText("ll3");
}

void TLoginView::HandleConnected()
{
    HideStatus();
    // Logs in by itself only when the AutoLogin option is set.
    if (!LoggedIn && Options.AutoLogin != 0)
        Login();
}

void TLoginView::Login()
{
    // The check on NameEdit also keeps a page that was never built from logging in.
    if (busy_ || LoggedIn || inet_.State() != InetState::Connected || !NameEdit)
        return;
    busy_ = true;
    // The reply waits dispatch messages, so this may be asked again meanwhile: the flag holds
    // every such request off until the exchange is over, whichever way it ends.
    struct BusyGuard {
        bool& Flag;
        ~BusyGuard() { Flag = false; }
    } guard {busy_};
    // The credentials go out as "name:password".
    if (LoginExchange(NameEdit->Text() + ":" + PasswordEdit->Text())) {
        LoggedIn = true;
        if (OpenPage)
            OpenPage(kGamesPage);
    }
}

bool TLoginView::ConnectionChanged() const
{
    // The disconnect count moves when OnDisconnect runs, which can happen inside a reply wait, so
    // a connection dropped and rebuilt meanwhile still counts as changed.
    return disconnects_ != exchangeDisconnects_ || inet_.State() != InetState::Connected;
}

std::optional<std::string> TLoginView::Ask(const std::string& command)
{
    // Gives nothing when the connection changed, sending failed, the reply was lost or the server
    // refused.
    if (ConnectionChanged() || !inet_.SendCommand(command))
        return std::nullopt;
    std::string reply = inet_.ReadReply();
    if (inet_.ReplyLost() || ConnectionChanged() || !Accepted(reply))
        return std::nullopt;
    return reply.substr(2);
}

bool TLoginView::LoginExchange(const std::string& credentials)
{
    // Every later step compares against this snapshot, so one disconnect anywhere fails the rest
    // of the exchange.
    exchangeDisconnects_ = disconnects_;
    ShowStatus(kLoggedText);
    // This command's reply is never read; it fails here only when writing failed.
    if (!inet_.SendCommand("mybuild=" + std::to_string(ClientBuild)))
        return false;

    if (!Ask("login=" + credentials)) {
        // Refused (or gone): start over on a fresh connection, which shows the page again.
        inet_.Close();
        // With the state no longer Connected, Show asks for a fresh attempt, and AutoLogin can
        // then retry the login.
        Show();
        return false;
    }
    // The credentials are kept only once the server has accepted them.
    UserName = NameEdit ? NameEdit->Text() : std::string {};
    UserPassword = PasswordEdit ? PasswordEdit->Text() : std::string {};

    const std::optional<std::string> name = Ask("uname");
    if (!name) {
        PlayerName = "???";
        return false;
    }
    // The name is cut to kMaxPlayerName characters.
    PlayerName = name->substr(0, kMaxPlayerName);

    const std::optional<std::string> build = Ask("lastbuild");
    if (!build)
        return false;
    const std::string buildText = build->substr(0, kMaxBuildText);
    if (!IsWholeNumber(buildText))
        return false;
    // When a version handler is set, it decides on its own, and only a result of 1 lets the login
    // go on.
    if (AfterCheckVer) {
        if (AfterCheckVer(buildText) != 1)
            return false;
    } else {
        // IsWholeNumber has already shown that the text fits an int32, so stoi cannot throw here.
        LastBuild = std::stoi(buildText);
        if (LastBuild != ClientBuild)
            return false;
    }
    // The version handler may have dispatched messages, so the connection is checked again.
    if (ConnectionChanged())
        return false;

    // A balance that never arrived is not a balance of 0: the exchange fails and the old one stays.
    const Amount balance = inet_.GetAccount();
    // GetAccount gives 0 for a lost reply, so only ReplyLost can tell that case apart from a real
    // balance of 0.
    if (inet_.ReplyLost() || ConnectionChanged())
        return false;
    Balance = balance;
    LoggedIn = true;
    HideStatus();
    return true;
}

void TLoginView::Disconnected()
{
    // Each disconnect bumps the count that ConnectionChanged compares against and ends the login.
    ++disconnects_;
    LoggedIn = false;
}

void TLoginView::ShowStatus(const char* text)
{
    if (!StatusBox)
        return;
    StatusBox->SetCaption(text);
    StatusBox->Visible = true;
}

void TLoginView::HideStatus()
{
    if (StatusBox)
        StatusBox->Visible = false;
}

void TLoginView::OpenWebPage(bool registration)
{
    // Falls back to English when no language table is loaded.
    const std::uint8_t language = LanguageTable ? LanguageTable->Language() : TLanguage::kEnglish;
    const std::optional<std::string> address = registration ? RegistrationAddress(Settings.WebHost, language)
                                                            : PasswordHelpAddress(Settings.WebHost, language);
    // With no usable address, the problem is logged and no browser opens.
    if (!address) {
        std::cerr << "korvella: the web host setting \"" << Settings.WebHost << "\" is not a host name\n";
        return;
    }
    if (OpenAddress)
        OpenAddress(*address);
}

void TLoginView::OpenRegistration()
{
    OpenWebPage(true);
}

void TLoginView::OpenPasswordHelp()
{
    OpenWebPage(false);
}

} // namespace korvella
