// Tupd_form: the updater. Asks the player's consent, downloads the package for exactly this pair
// of builds over FTP (resuming a partial file, retrying every 20 s), checks its signature, rebuilds
// the executable with the patcher and hands over to the installer. Drawing, message boxes and the
// end of the program go through TUpdateHost, so the whole flow runs in tests without a window.
#pragma once

#include "platform/core/MessageLoop.h"
#include "platform/ftp/FtpClient.h"
#include "platform/system/ProcessRun.h"
#include "update/PackageFormat.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvella
{

// What the window shows; the host draws it.
struct TUpdFormView {
    bool Visible = false;
    std::string Label; // the status label, Windows-1251
    bool GaugeVisible = false;
    std::uint64_t GaugeMax = 35;
    std::uint64_t GaugeProgress = 0;
    std::string Hint; // the gauge's hint: speed and time left
};

class TUpdateHost
{
public:
    virtual ~TUpdateHost() = default;
    // The text of `key` in the "upd" section of the player's language.
    virtual std::string Text(const std::string& key) = 0;
    virtual platform::MessageBoxAnswer Ask(
        const std::string& text, platform::MessageBoxIcon icon, platform::MessageBoxButtons buttons)
        = 0;
    // Draws the window as it stands now (also called many times a second while downloading).
    virtual void Repaint(const TUpdFormView& view) = 0;
    // Lets the player's input through during a transfer (Esc hides the window).
    virtual void ProcessMessages() = 0;
    // Free bytes on the file system of `folder`.
    virtual std::uint64_t FreeSpace(const std::filesystem::path& folder) = 0;
    // Ends the client; the update never returns to the game.
    virtual void EndApplication() = 0;
};

struct TUpdateSetup {
    std::filesystem::path ProgramDir; // downloads go to "upd", the rebuild to "tmp" inside it
    std::filesystem::path Executable; // the running client, with its resource archive
    std::string FtpHost; // "name" or "name:port"
    TBuildPair Builds; // this client's build and the server's newest
    std::optional<TPublicKey> Key; // nothing: every package is refused
    platform::TFtpLimits Limits;
    std::chrono::milliseconds RetryDelay {std::chrono::seconds(20)};
    std::chrono::milliseconds ToolLimit {std::chrono::minutes(5)};
};

class Tupd_form
{
public:
    // UpdateState values.
    static constexpr std::uint8_t kConsent = 1;
    static constexpr std::uint8_t kDownloading = 2;
    static constexpr std::uint8_t kDownloaded = 3;
    static constexpr std::uint8_t kAborted = 4;
    static constexpr std::uint8_t kWaitingToRetry = 5;

    Tupd_form(TUpdateHost& host, TUpdateSetup setup);
    ~Tupd_form();

    void SetUpdateState(std::uint8_t state);
    void RunUpdate();
    void ConnectFtp();
    std::optional<std::vector<std::string>> ListFolder(const std::string& folder);
    void Download();
    void CloseFtp();
    bool CheckDiskSpace(std::uint64_t need);
    void ApplyUpdate(const TEntries& entries);
    void PatchExecutable(const std::filesystem::path& folder);
    platform::TProcessResult RunAndWait(
        const std::filesystem::path& program, const std::vector<std::string>& parameters);

    void FTPDisconnected();
    void FTPTimerTimer();
    void FTPWorkBegin();
    void FTPWork(std::uint64_t count);
    void FTPWorkEnd();
    // Esc: the window hides; the update goes on.
    void FormKeyDown(int key);
    void Show();

    // Lets go of the executable so the installer may replace it (tests do this in place of ending).
    void ReleaseExecutable();

    std::uint8_t UpdateState = 0;
    std::uint64_t RemoteSize = 0;
    std::uint64_t ResumeOffset = 0;
    bool Transferring = false;
    const TUpdFormView& View() const { return view_; }
    // The package's name on the server and the partial and complete files (named after the pair).
    std::string PackageName() const;
    std::filesystem::path PartialFile() const;
    std::filesystem::path CompleteFile() const;
    std::filesystem::path DownloadFolder() const { return setup_.ProgramDir / "upd"; }
    std::filesystem::path WorkFolder() const { return setup_.ProgramDir / "tmp"; }

private:
    void SetLabel(const std::string& key);
    void Repaint();
    void Finish(const std::string& message, platform::MessageBoxIcon icon);
    void UsePackage();
    TEntries VerifiedPackage();
    void ExtractTools();
    void RemoveWorkFiles();
    void StartInstaller();
    void Fail(const std::string& what);
    void LockExecutable();

    TUpdateHost& host_;
    TUpdateSetup setup_;
    TUpdFormView view_;
    platform::TFtpClient ftp_;
    platform::Timer ftpTimer_;
    std::vector<std::string> directoryItems_;
    std::chrono::steady_clock::time_point transferStart_ {};
    double speed_ = 0;
    std::uint32_t lastRepaint_ = 0;
    bool downloadFailed_ = false; // the last transfer could not be written (the disk)
    bool ended_ = false;
    int executableLock_ = -1;
};

} // namespace korvella
