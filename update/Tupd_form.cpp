// The update flow: consent, FTP download with resume and retry, signature, rebuild, installer.
#include "update/Tupd_form.h"

#include "archive/DataStream.h"
#include "archive/names/UpdateEntries.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/ProcessLaunch.h"
#include "update/ExecutableParts.h"
#include "update/UpdateTexts.h"

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace korvella
{

namespace
{

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

constexpr const char* kUpdateFolder = "updates";
constexpr std::uint32_t kRepaintEveryMs = 100;
constexpr int kEscape = 27;

const std::string kConsentText
    = "Need update application.\rPlase click \"Ok\" button for update\ror \"Cancel\" for "
      "abort update and close application.";
const std::string kAbortedText = "Update is aborted.";
const std::string kCompleteText = "Download update complete successfully!\rPress \"Ok\" to continue.";
const std::string kNotFoundText = "Update file not found.";

// permissions() has no error_code argument here, so it throws std::filesystem_error; ApplyUpdate's
// caller catches that as a std::exception.
void WriteFile(
    const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::filesystem::perms mode)
{
    std::string error;
    if (!platform::WriteFileAtomically(path, bytes, &error))
        throw UpdateError(error);
    std::filesystem::permissions(path, mode);
}

} // namespace

// The timer calls FTPTimerTimer once its period, setup_.RetryDelay in milliseconds, has passed.
Tupd_form::Tupd_form(TUpdateHost& host, TUpdateSetup setup)
    : host_(host)
    , setup_(std::move(setup))
    , ftpTimer_([this] { FTPTimerTimer(); }, static_cast<std::uint32_t>(setup_.RetryDelay.count()), false)
{
    ftp_.SetLimits(setup_.Limits);
    view_.Label = "Please wait...";
}

Tupd_form::~Tupd_form()
{
    ReleaseExecutable();
}

std::string Tupd_form::PackageName() const
{
    // For builds 12 and 15 this gives "up_12_15.dat", which Download must find exactly in the
    // server listing.
    return "up_" + std::to_string(setup_.Builds.From) + "_" + std::to_string(setup_.Builds.To) + ".dat";
}

// Named after the pair, so a partial file of another package is never resumed into this one.
std::filesystem::path Tupd_form::PartialFile() const
{
    // For builds 12 and 15 this gives "upd/kv_new_12_15.tmp"; CompleteFile turns it into
    // "kv_new_12_15.dat" in the same folder.
    return DownloadFolder()
        / ("kv_new_" + std::to_string(setup_.Builds.From) + "_" + std::to_string(setup_.Builds.To) + ".tmp");
}

std::filesystem::path Tupd_form::CompleteFile() const
{
    return std::filesystem::path(PartialFile()).replace_extension(".dat");
}

void Tupd_form::Show()
{
    view_.Visible = true;
    Repaint();
}

void Tupd_form::Repaint()
{
    lastRepaint_ = platform::GetTickCount();
    host_.Repaint(view_);
}

void Tupd_form::SetLabel(const std::string& key)
{
    view_.Label = host_.Text(key);
    Repaint();
}

// The window is only hidden; the update keeps running and later repaints draw nothing until Show.
void Tupd_form::FormKeyDown(int key)
{
    if (key == kEscape) {
        view_.Visible = false;
        Repaint();
    }
}

// Only kConsent and kAborted trigger actions; the other states are just stored. Consent runs the
// whole update synchronously, inside this call.
void Tupd_form::SetUpdateState(std::uint8_t state)
{
    UpdateState = state;
    if (state == kConsent) {
        if (host_.Ask(kConsentText, MessageBoxIcon::Question, MessageBoxButtons::OkCancel)
            == MessageBoxAnswer::Ok) {
            RunUpdate();
        } else {
            SetUpdateState(kAborted);
            host_.EndApplication();
        }
    } else if (state == kAborted) {
        host_.Ask(kAbortedText, MessageBoxIcon::Error, MessageBoxButtons::Ok);
    }
}

void Tupd_form::RunUpdate()
{
    // Guards against re-entry from the retry timer while a connection is open, and against
    // anything after the update has ended.
    if (ftp_.Connected() || ended_)
        return;
    view_.GaugeProgress = 0;
    view_.GaugeVisible = true;
    SetLabel("inf4");
    ConnectFtp();
    // On failure ConnectFtp has already armed the retry timer.
    if (!ftp_.Connected())
        return;
    SetUpdateState(kDownloading);
    Download();
    if (ended_)
        return;

    std::error_code code;
    // Download returns without creating the file when the package is not listed, the size query
    // fails, or the server refused the transfer and the partial file was deleted.
    if (!std::filesystem::exists(PartialFile(), code)) {
        CloseFtp();
        Finish(kNotFoundText, MessageBoxIcon::Information);
        return;
    }
    // A shorter file waits for the retry that the broken connection started.
    if (std::filesystem::file_size(PartialFile(), code) == RemoteSize && !code)
        UsePackage();
}

void Tupd_form::UsePackage()
{
    // Renamed first, so a finished file is never resumed or downloaded again. kDownloaded then
    // keeps FTPDisconnected from arming a retry.
    std::filesystem::rename(PartialFile(), CompleteFile());
    view_.GaugeProgress = view_.GaugeMax;
    SetUpdateState(kDownloaded);
    CloseFtp();
    SetLabel("inf5");
    TEntries entries;
    try {
        entries = VerifiedPackage();
    } catch (const UpdateError& error) {
        // Refused before anything of it was opened: it is deleted and never used.
        std::error_code code;
        std::filesystem::remove(CompleteFile(), code);
        Finish(std::string("The update package was refused: ") + error.what() + ".\rNothing was changed.",
            MessageBoxIcon::Error);
        return;
    }
    // Catching std::exception also covers filesystem errors. The running executable is not touched
    // until the installer starts, so clearing the work files leaves the current version whole.
    try {
        ApplyUpdate(entries);
    } catch (const std::exception& error) {
        RemoveWorkFiles();
        Finish(std::string("The update could not be installed: ") + error.what()
                + ".\rThe current version was kept.",
            MessageBoxIcon::Error);
        return;
    }
    view_.Visible = false;
    Repaint();
    host_.Ask(kCompleteText, MessageBoxIcon::Information, MessageBoxButtons::Ok);
    StartInstaller();
}

TEntries Tupd_form::VerifiedPackage()
{
    if (!setup_.Key)
        throw UpdateError("this client was built without the key that update packages are signed with");
    // The read is bounded by kMaxPackageSize, and the signature is checked before any entry is
    // used.
    const std::vector<std::uint8_t> package = ReadWholeFile(CompleteFile(), kMaxPackageSize);
    return ReadPackage(package, *setup_.Key, setup_.Builds);
}

void Tupd_form::StartInstaller()
{
    std::string error;
    // Taken before the launch so that the lock is already held when the installer starts looking
    // for it.
    LockExecutable();
    if (!platform::LaunchDetached(
            {(WorkFolder() / kInstallerProgram).string(), setup_.Executable.string()}, error)) {
        RemoveWorkFiles();
        Finish("The update could not be installed: " + error + ".\rThe current version was kept.",
            MessageBoxIcon::Error);
        return;
    }
    ended_ = true;
    host_.EndApplication();
}

// The timer is disabled so that no retry fires after the end.
void Tupd_form::Finish(const std::string& message, MessageBoxIcon icon)
{
    view_.Visible = false;
    Repaint();
    host_.Ask(message, icon, MessageBoxButtons::Ok);
    ended_ = true;
    ftpTimer_.SetEnabled(false);
    host_.EndApplication();
}

void Tupd_form::ConnectFtp()
{
    std::string error;
    // Success needs both the anonymous login and the folder listing; any failure disconnects and
    // arms the retry.
    if (ftp_.Connect(setup_.FtpHost, "anonymous", "", error) && ListFolder(kUpdateFolder))
        return;
    ftp_.Disconnect();
    SetUpdateState(kWaitingToRetry);
    ftpTimer_.SetEnabled(true);
}

std::optional<std::vector<std::string>> Tupd_form::ListFolder(const std::string& folder)
{
    std::string error;
    std::optional<std::vector<std::string>> names = ftp_.ListNames(folder, error);
    // If the listing fails, the list is left empty, so Download finds no package.
    directoryItems_ = names.value_or(std::vector<std::string> {});
    return names;
}

void Tupd_form::Download()
{
    if (!ftp_.Connected())
        return;
    SetLabel("inf1");
    const std::string name = PackageName();
    // Names are compared exactly: letter case counts.
    if (std::find(directoryItems_.begin(), directoryItems_.end(), name) == directoryItems_.end())
        return;
    SetLabel("inf2");
    std::string error;
    const std::optional<std::uint64_t> size = ftp_.FileSize(kUpdateFolder, name, error);
    // A failed size query is handled like a dropped connection, so a retry follows.
    if (!size) {
        FTPDisconnected();
        return;
    }
    RemoteSize = *size;
    ResumeOffset = 0;
    if (!platform::MakePrivateFolder(DownloadFolder(), error)) {
        Finish("Download file error.\r\n" + error, MessageBoxIcon::Error);
        return;
    }

    std::error_code code;
    std::uint64_t offset = 0;
    // Resume example: remote 1000 bytes and partial 400 bytes ask for 600 free bytes and resume at
    // 400. A partial of 1200 exceeds the remote size, so the download starts at 0 and needs all
    // 1000 bytes.
    if (std::filesystem::exists(PartialFile(), code)) {
        ResumeOffset = std::filesystem::file_size(PartialFile(), code);
        if (ResumeOffset > RemoteSize) {
            ResumeOffset = 0;
            if (!CheckDiskSpace(RemoteSize))
                return;
        } else if (!CheckDiskSpace(RemoteSize - ResumeOffset)) {
            return;
        }
        offset = ResumeOffset;
    } else if (!CheckDiskSpace(RemoteSize)) {
        return;
    }
    // Nothing is left to fetch; RunUpdate then sees matching sizes and uses the package.
    if (offset == RemoteSize && offset > 0)
        return; // every byte is here already

    FTPWorkBegin();
    const platform::TFtpOutcome outcome = ftp_.Download(
        kUpdateFolder, name, PartialFile(), offset,
        [this](std::uint64_t count) {
            FTPWork(count);
            // Returning false asks the client to stop the transfer once the update has ended
            // during message processing.
            return !ended_;
        },
        error);
    FTPWorkEnd();
    // A Dropped outcome arms the retry. A Refused outcome deletes the partial file, so RunUpdate
    // ends with the not-found message. Any other outcome falls through to RunUpdate's size check.
    if (outcome == platform::TFtpOutcome::Dropped)
        FTPDisconnected();
    else if (outcome == platform::TFtpOutcome::LocalFailure) {
        // The disk filled up under us: the same choice as too little space up front.
        if (!CheckDiskSpace(
                RemoteSize - std::min(RemoteSize, std::filesystem::file_size(PartialFile(), code))))
            return;
        // There is enough space again, so the failed transfer is treated as dropped and retried
        // from the current partial size. The min keeps the subtraction from underflowing if the
        // partial file outgrew the remote size.
        ftp_.Disconnect();
        FTPDisconnected();
    } else if (outcome == platform::TFtpOutcome::Refused) {
        std::filesystem::remove(PartialFile(), code);
    }
}

void Tupd_form::CloseFtp()
{
    // Returns early when not connected, so the closing label is only set once.
    if (!ftp_.Connected())
        return;
    Transferring = false;
    ftp_.Disconnect();
    SetLabel("inf3");
}

// Example: 500 free bytes against 600 needed asks the player. Each Retry measures again; any other
// answer ends the update and returns false, so callers must return at once.
bool Tupd_form::CheckDiskSpace(std::uint64_t need)
{
    for (;;) {
        const std::uint64_t free = host_.FreeSpace(setup_.ProgramDir);
        if (free >= need)
            return true;
        const MessageBoxAnswer answer
            = host_.Ask("Download file error.\r\nNot enough free space on hard drive.\r\nFree: "
                    + FormatSize(free) + " Need: " + FormatSize(need),
                MessageBoxIcon::Error, MessageBoxButtons::RetryCancel);
        // Retry checks again; Cancel ends the update cleanly, the partial file kept for next time.
        if (answer != MessageBoxAnswer::Retry) {
            CloseFtp();
            SetUpdateState(kAborted);
            ended_ = true;
            ftpTimer_.SetEnabled(false);
            host_.EndApplication();
            return false;
        }
    }
}

// The patcher and installer come from the running client's own archive, because the package
// carries only patches.
void Tupd_form::ExtractTools()
{
    TDataStream archive;
    archive.OpenArchive(setup_.Executable.string());
    // The tools the client carries in its archive and runs from the work folder.
    for (const std::string_view tool : {kPatcherProgram, kInstallerProgram}) {
        const TMemoryStream& stream = archive.GetStream(tool);
        WriteFile(WorkFolder() / tool, stream.Bytes(), std::filesystem::perms::owner_all);
    }
}

void Tupd_form::ApplyUpdate(const TEntries& entries)
{
    std::string error;
    if (!platform::MakePrivateFolder(WorkFolder(), error))
        throw UpdateError(error);
    ExtractTools();
    // The names were checked with the signature: only the two patch entries get here.
    for (const auto& [name, content] : entries)
        WriteFile(WorkFolder() / name, content,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::error_code code;
    // The verified package is removed once its entries are on disk, before patching begins.
    std::filesystem::remove(CompleteFile(), code);
    PatchExecutable(WorkFolder());
}

void Tupd_form::Fail(const std::string& what)
{
    throw UpdateError(what);
}

void Tupd_form::PatchExecutable(const std::filesystem::path& folder)
{
    const auto file = [&](std::string_view name) { return folder / name; };
    std::error_code code;
    // The program image and the archive, apart.
    {
        const std::vector<std::uint8_t> executable
            = ReadWholeFile(setup_.Executable, std::uintmax_t {1} << 30);
        const TExecutableParts parts = SplitExecutable(executable);
        WriteFile(file("me.tmp"), parts.Image,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        WriteFile(file("mdt.tmp"), parts.Archive,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    const auto patch = [&](const char* oldFile, const char* patchFile, const char* newFile) {
        const platform::TProcessResult run = RunAndWait(file(kPatcherProgram),
            {file(oldFile).string(), file(patchFile).string(), file(newFile).string()});
        if (!run.Succeeded())
            Fail("the patcher failed on " + std::string(patchFile)
                + (run.Error.empty() ? std::string() : " (" + run.Error + ")"));
    };
    // The program image: patched when the package carries a program patch. There is no packing step.
    if (std::filesystem::exists(file("upe.dat"))) {
        // The patch writes met.tmp, which is then renamed back to me.tmp, so the join below always
        // reads the image from me.tmp.
        patch("me.tmp", "upe.dat", "met.tmp");
        std::filesystem::remove(file("me.tmp"));
        std::filesystem::remove(file("upe.dat"));
        std::filesystem::rename(file("met.tmp"), file("me.tmp"));
    }
    // The archive: patched, or kept as it is when the package has no archive patch.
    if (std::filesystem::exists(file("upd.dat"))) {
        patch("mdt.tmp", "upd.dat", "md.tmp");
        std::filesystem::remove(file("upd.dat"));
        std::filesystem::remove(file("mdt.tmp"));
    } else {
        // The archive is renamed without patching, so md.tmp holds the archive in either case.
        std::filesystem::rename(file("mdt.tmp"), file("md.tmp"));
    }
    // The two halves joined again: the new executable.
    {
        // Append mode puts the archive directly after the image, which rebuilds the single
        // image-plus-archive file that SplitExecutable took apart.
        std::ofstream out(file("me.tmp"), std::ios::binary | std::ios::app);
        std::ifstream in(file("md.tmp"), std::ios::binary);
        out << in.rdbuf();
        // A failure in either stream or in the final flush raises an UpdateError through Fail.
        if (!in || !out.flush())
            Fail("cannot write the new program (is the disk full?)");
    }
    std::filesystem::remove(file("md.tmp"));
    // The rebuilt file must be executable for the owner.
    std::filesystem::permissions(file("me.tmp"), std::filesystem::perms::owner_all);
}

platform::TProcessResult Tupd_form::RunAndWait(
    const std::filesystem::path& program, const std::vector<std::string>& parameters)
{
    std::vector<std::string> argv {program.string()};
    argv.insert(argv.end(), parameters.begin(), parameters.end());
    // argv[0] is the program itself, it runs from its own folder, and setup_.ToolLimit bounds how
    // long the call waits.
    return platform::RunAndWait(argv, program.parent_path(), setup_.ToolLimit);
}

void Tupd_form::RemoveWorkFiles()
{
    std::error_code code;
    // Errors are ignored because any of these files may not exist yet. The extracted tools stay in
    // place.
    for (const char* name : {"me.tmp", "mdt.tmp", "met.tmp", "md.tmp", "upe.dat", "upd.dat"})
        std::filesystem::remove(WorkFolder() / name, code);
}

void Tupd_form::LockExecutable()
{
    // Held until we end: the installer waits for it to go before it replaces the executable.
    if (executableLock_ >= 0)
        return;
    // O_CLOEXEC keeps the descriptor out of the launched installer, so only this process holds the
    // shared lock. If open fails, nothing is held.
    executableLock_ = open(setup_.Executable.c_str(), O_RDONLY | O_CLOEXEC);
    if (executableLock_ >= 0)
        flock(executableLock_, LOCK_SH);
}

void Tupd_form::ReleaseExecutable()
{
    // Closing the descriptor drops the flock; the -1 lets LockExecutable take it again.
    if (executableLock_ >= 0)
        close(executableLock_);
    executableLock_ = -1;
}

void Tupd_form::FTPDisconnected()
{
    // No retry once the package is complete; a transfer in progress becomes a wait, which
    // FTPTimerTimer acts on.
    if (UpdateState != kDownloaded)
        ftpTimer_.SetEnabled(true);
    if (UpdateState == kDownloading)
        UpdateState = kWaitingToRetry;
}

void Tupd_form::FTPTimerTimer()
{
    if (UpdateState == kWaitingToRetry) {
        // Disabled first so each failure gives one retry; ConnectFtp or FTPDisconnected arm the
        // timer again if the retry also fails.
        ftpTimer_.SetEnabled(false);
        RunUpdate();
    }
}

void Tupd_form::FTPWorkBegin()
{
    Transferring = true;
    transferStart_ = std::chrono::steady_clock::now();
    speed_ = 0;
    view_.GaugeMax = RemoteSize;
    // On a resume the gauge starts at the bytes already on disk.
    view_.GaugeProgress = ResumeOffset;
    Repaint();
}

void Tupd_form::FTPWork(std::uint64_t count)
{
    // count only covers this transfer, so the resume offset is added: 400 resumed plus 100 new
    // shows 500 of 1000.
    view_.GaugeProgress = ResumeOffset + count;
    const double elapsed
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - transferStart_).count();
    const TTransferHint hint = MakeTransferHint(
        count, elapsed, speed_, view_.GaugeProgress, view_.GaugeMax, host_.Text("spd"), host_.Text("rem"));
    // The speed is kept and passed back into the next MakeTransferHint call.
    speed_ = hint.SpeedKbs;
    view_.Hint = hint.Text;
    host_.ProcessMessages();
    // Progress arrives far more often than it needs drawing, so repaints are spaced at least
    // kRepaintEveryMs apart; the final one comes from FTPWorkEnd.
    if (platform::GetTickCount() - lastRepaint_ >= kRepaintEveryMs)
        Repaint();
}

void Tupd_form::FTPWorkEnd()
{
    Transferring = false;
    speed_ = 0;
    Repaint();
}

} // namespace korvella
