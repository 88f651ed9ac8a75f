// TLoginView: the title's login page: connects to the game server, runs the login exchange and
// holds the client's logged-in flag; also opens the registration and password-help pages.
#pragma once

#include "lobby/TitlePage.h"
#include "toolkit/DXFont.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

class TInet;
class TDXButton;
class TDXEdit;
class TDXLabel;
class TDXScene;
class TDXImageList;

class TLoginView : public TTitlePage
{
public:
    static constexpr int kLeft = 312;
    static constexpr int kTop = 67;
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 445;
    // The status texts in English (Windows-1251, as the lobby draws them), for where the
    // language tables give none; their keys of section "Title" stand beside them. The page says
    // what is happening and what went wrong, where "Connected to server" while connecting, and
    // nothing at all on a failure, misled the player.
    static constexpr const char* kConnectingText = "Connecting to server\x85"; // lcc
    static constexpr const char* kLoggedText = "Logging in\x85"; // lcl
    static constexpr const char* kRefusedText = "Wrong name or password"; // lcw
    // The longest player name and build text taken from the server's replies.
    static constexpr std::size_t kMaxPlayerName = 20;
    static constexpr std::size_t kMaxBuildText = 10;

    // Works on `inet` (which must outlive the page): listens to its disconnect notice at once,
    // and to its connect notice once the page is shown.
    explicit TLoginView(TInet& inet);
    ~TLoginView() override;
    TLoginView(const TLoginView&) = delete;
    TLoginView& operator=(const TLoginView&) = delete;

    void Build(TDXScene& titleScene, TDXImageList& images) override;
    void Show() override;
    void Hide() override;
    void Translate() override;

    // The connection's connect notice: hides the status box and logs in when AutoLogin is set.
    void HandleConnected();
    // The log-in button, Enter in the password field, or automatic: runs one exchange when
    // connected, logged out and no exchange is running; opens the games chooser on success.
    void Login();
    // mybuild, login, uname, lastbuild, account; true when the player is logged in afterwards.
    bool LoginExchange(const std::string& credentials);
    void OpenRegistration();
    void OpenPasswordHelp();

    // Whether an exchange is running (requests to log in are ignored meanwhile).
    bool Busy() const { return busy_; }

    // Set by a successful exchange, cleared when the connection ends.
    bool LoggedIn = false;

    TDXFont Font;
    TDXScene* Scene = nullptr;
    TDXLabel* NameLabel = nullptr;
    TDXLabel* PasswordLabel = nullptr;
    TDXEdit* NameEdit = nullptr;
    TDXEdit* PasswordEdit = nullptr;
    TDXButton* LoginButton = nullptr;
    TDXButton* CloseButton = nullptr;
    TDXButton* RegisterButton = nullptr;
    TDXButton* PasswordHelpButton = nullptr;
    TDXLabel* StatusBox = nullptr;
    // Under the log-in button: why the last login was refused; empty otherwise.
    TDXLabel* NoticeLabel = nullptr;
    TDXFont NoticeFont;

    // The title's version check (1: the server's build is ours). When empty, the build is
    // recorded in LastBuild and accepted only when it equals ClientBuild.
    std::function<int(const std::string& reply)> AfterCheckVer;
    // The title's page switch; the games chooser (3) is opened after a login.
    std::function<void(std::uint8_t page)> OpenPage;
    // Hands an address to the desktop's browser; true when it could be started.
    std::function<bool(const std::string& address)> OpenAddress;

private:
    void ShowStatus(std::string_view key, const char* english);
    void HideStatus();
    void ShowConnectFailure();
    void SetNotice(std::string_view key, const char* english);
    void Disconnected();
    bool ConnectionChanged() const;
    // The reply to `command`, or nothing when it was not accepted (not starting "0:") or the
    // connection ended or changed meanwhile.
    std::optional<std::string> Ask(const std::string& command);
    void OpenWebPage(bool registration);

    TInet& inet_;
    std::function<void()> previousOnDisconnect_;
    std::function<void()> previousOnConnect_;
    std::function<void()> previousOnConnectFailed_;
    bool busy_ = false;
    // The server refused the last name and password; said once the new connection is up.
    bool refused_ = false;
    // What the status box and the notice say, so a language switch can say it again.
    std::string statusKey_;
    const char* statusEnglish_ = "";
    std::string noticeKey_;
    const char* noticeEnglish_ = "";
    // Counts the connection's endings, so an exchange can tell its connection went away.
    std::uint64_t disconnects_ = 0;
    std::uint64_t exchangeDisconnects_ = 0;
};

// The login page of the running program once the title has made it; null otherwise.
extern TLoginView* LoginView;

// Whether the player is logged in: the login page's flag, false before the page exists.
bool IsLoggedIn();

} // namespace korvella
