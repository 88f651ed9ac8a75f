// The login page: its controls, connecting on show, and the login exchange with its busy flag.
#include "lobby/LoginViewer.h"

#include "base/Globals.h"
#include "lobby/DXImageList.h"
#include "lobby/LobbyPictures.h"
#include "lobby/PageControls.h"
#include "lobby/TitleTexts.h"
#include "net/INetModule.h"
#include "net/WebAddress.h"
#include "platform/core/VirtualKeys.h"
#include "platform/system/ProcessLaunch.h"
#include "shell/Language.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "toolkit/GameSpriteEngine.h"

#include <charconv>
#include <iostream>

namespace korvella
{

// The first TLoginView constructed sets this pointer and later ones leave it alone. A destructor
// clears it only when it points at that same page.
TLoginView* LoginView = nullptr;

bool IsLoggedIn()
{
    return LoginView && LoginView->LoggedIn;
}

namespace
{

constexpr std::uint8_t kGamesPage = 3;

// The reply's first two characters say whether the server accepted the command.
bool Accepted(const std::string& reply)
{
    // Ask strips these two characters, so an accepted reply "0:1234" yields "1234".
    return reply.starts_with("0:");
}

// A build reply must be a whole number; anything else ends the exchange before the version
// check could mistake it for another build and start an update.
bool IsWholeNumber(const std::string& text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars rejects a leading space or sign prefix such as "+". Text like "12a" stops before
    // the end, and a value beyond int32 such as "9999999999" reports out of range; all of these
    // fail here. Empty text is rejected separately.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc {} && stop == end;
}

struct TFailureText {
    const char* Key;
    const char* English;
};

// What the status box says when a connection attempt fails, by its cause.
TFailureText FailureText(platform::ConnectFailure failure)
{
    using platform::ConnectFailure;
    // None and Other fall through to the general "cannot connect" text after the switch.
    switch (failure) {
    case ConnectFailure::NoNetwork:
        return {"lcf0", "No network connection"};
    case ConnectFailure::TrustStore:
        return {"lcf1", "The trusted certificates cannot be loaded"};
    case ConnectFailure::Resolve:
        return {"lcf2", "Cannot resolve the server's name"};
    case ConnectFailure::Refused:
        return {"lcf3", "The server refused the connection"};
    case ConnectFailure::TimedOut:
        return {"lcf4", "The connection timed out"};
    case ConnectFailure::Untrusted:
        return {"lcf5", "The server's certificate is not trusted"};
    case ConnectFailure::None:
    case ConnectFailure::Other:
        break;
    }
    return {"lcf6", "Cannot connect to the server"};
}

// The text of `key`, or the English one where the language tables give none.
std::string PageText(std::string_view key, const char* english)
{
    // An empty text from the tables counts as missing and gives the English fallback.
    std::string text = TitleText(key);
    return text.empty() ? std::string(english) : text;
}

} // namespace

TLoginView::TLoginView(TInet& inet)
    : inet_(inet)
{
    // The previous handlers are kept so they can be chained now and restored on destruction.
    // OnDisconnect is wrapped at once, while OnConnect and OnConnectFailed are replaced only when
    // the page is shown.
    previousOnDisconnect_ = inet_.OnDisconnect;
    previousOnConnect_ = inet_.OnConnect;
    previousOnConnectFailed_ = inet_.OnConnectFailed;
    inet_.OnDisconnect = [this] {
        Disconnected();
        if (previousOnDisconnect_)
            previousOnDisconnect_();
    };
    // The default action reports a browser failure on the error stream. The title can replace
    // OpenAddress.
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
    // The handlers are restored before the page goes away, so inet_ keeps no callbacks that
    // capture this destroyed page.
    inet_.OnDisconnect = previousOnDisconnect_;
    inet_.OnConnect = previousOnConnect_;
    inet_.OnConnectFailed = previousOnConnectFailed_;
    if (LoginView == this)
        LoginView = nullptr;
}

void TLoginView::Build(TDXScene& titleScene, TDXImageList& images)
{
    platform::PictureItem& status = images.Add("connwin");
    // The blank fallback is 400 x 100, the size the status box is given below.
    LoadPictureOrBlank(status, kConnectStatusPicture, 400, 100);
    status.SetTransparent(false);
    status.Restore();

    Font.Color = platform::MakeColor32(255, 255, 255);
    Font.Name = "Arial";
    Font.Size = 10;
    Font.Style = fsBold;

    Scene = Create<TDXScene>(&titleScene);
    // This needs an item named scene_bg already in the list; Find gives null when there is none.
    Scene->SetPicture(images.Find("scene_bg"));
    Scene->X = kLeft;
    Scene->Y = kTop;
    Scene->Width = kWidth;
    Scene->Height = kHeight;

    NameLabel = PlacePageControl<TDXLabel>(Scene, nullptr, 133, 174, 0, 22, Font);
    PasswordLabel = PlacePageControl<TDXLabel>(Scene, nullptr, 133, 206, 0, 22, Font);

    platform::PictureItem* editBackground = images.Find("edit_bg");
    NameEdit = PlacePageControl<TDXEdit>(Scene, editBackground, 213, 174, 121, 21, Font);
    NameEdit->SetText(Options.LoginName.Text());
    NameEdit->OnKeyDown = [this](TGameSprite*, std::uint16_t& key, TShiftState) {
        // Key-down reaches a focused edit even on a hidden page: only a shown page reacts.
        if (key != platform::vk::Tab || !Scene->Visible)
            return;
        key = 0;
        if (TGameSpriteEngine* engine = Scene->Engine())
            engine->SetFocus(PasswordEdit);
    };
    PasswordEdit = PlacePageControl<TDXEdit>(Scene, editBackground, 213, 206, 121, 21, Font);
    PasswordEdit->PasswordChar = '*';
    PasswordEdit->SetText(Options.Password.Text());
    PasswordEdit->OnKeyDown = [this](TGameSprite*, std::uint16_t& key, TShiftState) {
        if (key != platform::vk::Return || !Scene->Visible)
            return;
        key = 0;
        Login();
    };

    platform::PictureItem* butt = images.Find("butt");
    // The lambda captures butt and Font by reference, which holds only while Build runs; each
    // button copies its own action.
    const auto makeButton = [&](int x, int y, int w, std::function<void()> action) {
        auto* button = PlacePageControl<TDXButton>(Scene, butt, x, y, w, 22, Font);
        button->OnClick = [action = std::move(action)](TGameSprite*) { action(); };
        return button;
    };
    LoginButton = makeButton(133, 246, 75, [this] { Login(); });
    CloseButton = makeButton(261, 246, 75, [this] { Hide(); });
    RegisterButton = makeButton(133, 296, 205, [this] { OpenRegistration(); });
    PasswordHelpButton = makeButton(133, 326, 205, [this] { OpenPasswordHelp(); });

    StatusBox = PlacePageControl<TDXLabel>(Scene, &status, 35, 172, 400, 100, Font);
    StatusBox->SetZ(10);
    StatusBox->Visible = false;

    // Between the log-in button and the registration buttons, in the lobby's pale gold.
    NoticeFont = Font;
    NoticeFont.Color = platform::MakeColor32(255, 214, 120);
    NoticeLabel = PlacePageControl<TDXLabel>(Scene, nullptr, 133, 271, 0, 22, NoticeFont);
    Scene->Visible = false;
}

void TLoginView::Show()
{
    if (!Scene)
        return;
    Scene->Visible = true;
    Scene->Activate();
    Translate();
    // A logged-in page shows no connection status and starts no connection.
    if (LoggedIn)
        return;
    ShowStatus("lcc", kConnectingText);
    // OnConnect is replaced without chaining the earlier handler, while a connect failure also
    // calls the earlier one.
    inet_.OnConnect = [this] { HandleConnected(); };
    inet_.OnConnectFailed = [this] {
        ShowConnectFailure();
        if (previousOnConnectFailed_)
            previousOnConnectFailed_();
    };
    // When the connection is already up, no connect notice will come, so the page handles it
    // directly.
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
    // The status and the notice are said again in the new language.
    if (StatusBox->Visible && !statusKey_.empty())
        StatusBox->SetCaption(PageText(statusKey_, statusEnglish_));
    if (!noticeKey_.empty())
        SetNotice(noticeKey_, noticeEnglish_);
}

void TLoginView::HandleConnected()
{
    HideStatus();
    // refused_ was set by the failed exchange before it closed the connection, so the refusal is
    // shown once the new connection is up.
    if (refused_) {
        refused_ = false;
        SetNotice("lcw", kRefusedText);
    }
    if (!LoggedIn && Options.AutoLogin != 0)
        Login();
}

void TLoginView::ShowConnectFailure()
{
    const TFailureText text = FailureText(inet_.LastFailure());
    ShowStatus(text.Key, text.English);
}

void TLoginView::Login()
{
    // NameEdit is null before Build, so a login asked for too early does nothing.
    if (busy_ || LoggedIn || inet_.State() != InetState::Connected || !NameEdit)
        return;
    busy_ = true;
    // The reply waits dispatch messages, so this may be asked again meanwhile: the flag holds
    // every such request off until the exchange is over, whichever way it ends.
    struct BusyGuard {
        bool& Flag;
        // The flag is cleared on every return and on an exception alike.
        ~BusyGuard() { Flag = false; }
    } guard {busy_};
    // The credentials are the name and the password joined by a colon.
    if (LoginExchange(NameEdit->Text() + ":" + PasswordEdit->Text())) {
        LoggedIn = true;
        if (OpenPage)
            OpenPage(kGamesPage);
    }
}

bool TLoginView::ConnectionChanged() const
{
    // The page compares the disconnect count with the snapshot taken when the exchange began. With
    // a snapshot of 3, one disconnect during a read makes the count 4, so every later Ask fails
    // even if a new connection is already up.
    return disconnects_ != exchangeDisconnects_ || inet_.State() != InetState::Connected;
}

std::optional<std::string> TLoginView::Ask(const std::string& command)
{
    // Each command is sent only while the connection is unchanged, and its reply is taken as the
    // next ReadReply.
    if (ConnectionChanged() || !inet_.SendCommand(command))
        return std::nullopt;
    std::string reply = inet_.ReadReply();
    if (inet_.ReplyLost() || ConnectionChanged() || !Accepted(reply))
        return std::nullopt;
    return reply.substr(2);
}

bool TLoginView::LoginExchange(const std::string& credentials)
{
    // The disconnect count is snapshotted here, so every later check in this exchange compares
    // against it.
    exchangeDisconnects_ = disconnects_;
    ShowStatus("lcl", kLoggedText);
    if (!inet_.SendCommand("mybuild=" + std::to_string(ClientBuild)))
        return false;

    if (!Ask("login=" + credentials)) {
        // The same words for an unknown name and a wrong password: they tell nobody which
        // names exist. A lost connection is no refusal.
        refused_ = !inet_.ReplyLost() && !ConnectionChanged();
        // Start over on a fresh connection, which shows the page again.
        inet_.Close();
        // Show finds LoggedIn false, so it sets the connecting status and asks for a connection
        // unless the state still reads Connected.
        Show();
        return false;
    }
    UserName = NameEdit ? NameEdit->Text() : std::string {};
    UserPassword = PasswordEdit ? PasswordEdit->Text() : std::string {};

    const std::optional<std::string> name = Ask("uname");
    if (!name) {
        PlayerName = "???";
        return false;
    }
    // Longer names are cut to 20 characters.
    PlayerName = name->substr(0, kMaxPlayerName);

    const std::optional<std::string> build = Ask("lastbuild");
    if (!build)
        return false;
    // The text is cut to 10 characters before the number check. Because IsWholeNumber has already
    // kept it within int32, stoi below cannot fail.
    const std::string buildText = build->substr(0, kMaxBuildText);
    if (!IsWholeNumber(buildText))
        return false;
    if (AfterCheckVer) {
        // Only a return of 1 accepts the server's build.
        if (AfterCheckVer(buildText) != 1)
            return false;
    } else {
        LastBuild = std::stoi(buildText);
        if (LastBuild != ClientBuild)
            return false;
    }
    if (ConnectionChanged())
        return false;

    // A balance that never arrived is not a balance of 0: the exchange fails and the old one stays.
    const Amount balance = inet_.GetAccount();
    // The balance is used only when its reply arrived on the same connection.
    if (inet_.ReplyLost() || ConnectionChanged())
        return false;
    SetServerBalance(balance);
    LoggedIn = true;
    HideStatus();
    // An empty key clears the refusal notice.
    SetNotice({}, "");
    return true;
}

void TLoginView::Disconnected()
{
    // Raising the count makes any exchange still running fail at its next check.
    ++disconnects_;
    LoggedIn = false;
}

void TLoginView::ShowStatus(std::string_view key, const char* english)
{
    if (!StatusBox)
        return;
    // The key and the English text are kept so Translate can say them again.
    statusKey_ = key;
    statusEnglish_ = english;
    StatusBox->SetCaption(PageText(key, english));
    StatusBox->Visible = true;
}

void TLoginView::SetNotice(std::string_view key, const char* english)
{
    // The notice is stored before the label check, so a notice set before Build is shown by the
    // first Translate.
    noticeKey_ = key;
    noticeEnglish_ = english;
    if (!NoticeLabel)
        return;
    // An empty key always clears the label, whatever English text comes with it.
    NoticeLabel->SetCaption(key.empty() ? std::string {} : PageText(key, english));
    NoticeLabel->Width = NoticeLabel->Font.TextWidth(NoticeLabel->Caption());
}

void TLoginView::HideStatus()
{
    if (StatusBox)
        StatusBox->Visible = false;
}

void TLoginView::OpenWebPage(bool registration)
{
    // Without a language table, the web pages are opened in English, the same fallback as for the
    // pictures.
    const std::uint8_t language = LanguageTable ? LanguageTable->Language() : TLanguage::kEnglish;
    const std::optional<std::string> address = registration ? RegistrationAddress(Settings.WebHost, language)
                                                            : PasswordHelpAddress(Settings.WebHost, language);
    // No address comes back when the WebHost setting is not a host name; the page reports that and
    // opens nothing.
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
