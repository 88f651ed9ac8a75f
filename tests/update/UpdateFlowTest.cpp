// The whole update against a real vsftpd on loopback: a client of build A (a probe program with an
// archive carrying the real patcher and installer) becomes byte for byte the client of build B,
// and every way it can fail leaves build A in place, still starting.
#include "VsftpdServer.h"
#include "archive/ArchiveWriter.h"
#include "platform/system/ProcessRun.h"
#include "update/ExecutableParts.h"
#include "update/PatchCodec.h"
#include "update/Tupd_form.h"
#include "update/UpdateKeys.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <thread>

namespace korvella
{
namespace
{

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// The pair of builds the tests move between; the published package name and the probe build that
// writes its started file both follow from these numbers.
constexpr TBuildPair kPair {1003, 1004};
constexpr std::size_t kNewDataSize = 160 * 1024; // what build B adds: enough to interrupt a transfer

// The bytes are deterministic for a seed, so the two clients and the patches are the same from one
// run to the next.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Truncates first, so an earlier file at the path never leaves trailing bytes behind.
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A client: the probe program of its build and an archive with the tools and some data.
std::vector<std::uint8_t> MakeClient(const char* probe, std::span<const std::uint8_t> data)
{
    // The probe executable comes first and the archive is appended after it, which is the layout
    // SplitExecutable later cuts apart into Image and Archive.
    std::vector<std::uint8_t> client = ReadWholeFile(probe, 1u << 30);
    TArchiveWriter archive;
    // Raw entries put the real patcher and installer in the archive, so the update runs the same
    // tools as a client would.
    archive.Add("jpatch.exe", ReadWholeFile(KORVELLA_JPATCH, 1u << 30), EntryMode::Raw);
    archive.Add("inupd.exe", ReadWholeFile(KORVELLA_INUPD, 1u << 30), EntryMode::Raw);
    archive.Add("pix\\data.bin", data);
    const std::vector<std::uint8_t> bytes = archive.Finish();
    client.insert(client.end(), bytes.begin(), bytes.end());
    return client;
}

// A host the tests drive: it records every message box, answers from a queue, and reports free
// space and the end of the application instead of acting on them.
class TTestHost : public TUpdateHost
{
public:
    std::vector<std::string> Messages;
    // With the queue empty, Ask answers Cancel when the buttons are Retry/Cancel and OK for any
    // others, so an unscripted retry box ends the update.
    std::vector<MessageBoxAnswer> Answers; // taken in order; then OK, or Cancel for Retry/Cancel
    // The default is 2^40 bytes, which is far more than any package needs, so space checks pass
    // unless a test lowers it.
    std::uint64_t Free = std::uint64_t {1} << 40;
    // When this is true, FreeSpace asks statvfs for the real folder; if that call fails, it falls
    // back to Free.
    bool RealFreeSpace = false;
    bool Ended = false;
    std::function<void(const TUpdFormView&)> OnRepaint;

    // The key is returned in brackets, so tests can search messages for text the flow builds
    // itself, not for looked-up strings.
    std::string Text(const std::string& key) override { return "[" + key + "]"; }
    MessageBoxAnswer Ask(const std::string& text, MessageBoxIcon, MessageBoxButtons buttons) override
    {
        Messages.push_back(text);
        if (!Answers.empty()) {
            const MessageBoxAnswer answer = Answers.front();
            Answers.erase(Answers.begin());
            return answer;
        }
        return buttons == MessageBoxButtons::RetryCancel ? MessageBoxAnswer::Cancel : MessageBoxAnswer::Ok;
    }
    void Repaint(const TUpdFormView& view) override
    {
        if (OnRepaint)
            OnRepaint(view);
    }
    void ProcessMessages() override { }
    std::uint64_t FreeSpace(const std::filesystem::path& folder) override
    {
        struct statvfs info {
        };
        if (RealFreeSpace && statvfs(folder.c_str(), &info) == 0)
            return std::uint64_t {info.f_bavail} * info.f_frsize;
        return Free;
    }
    // Only records the end; the test then reads Ended to stop its loops and to check the outcome.
    void EndApplication() override { Ended = true; }
    std::string AllMessages() const
    {
        std::string all;
        for (const std::string& message : Messages)
            all += message + "\n";
        return all;
    }
};

class UpdateFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the vsftpd binary, so without it the test is skipped rather than
        // failed.
        if (!test::TVsftpd::Available())
            GTEST_SKIP() << "vsftpd is not installed";
        char pattern[] = "/tmp/korvella-update-XXXXXX";
        // mkdtemp fills in the Xs in the pattern buffer and returns it, giving each test its own
        // root for the client, the FTP tree and the server files.
        root_ = mkdtemp(pattern);
        programDir_ = root_ / "client";
        std::filesystem::create_directories(programDir_);
        std::filesystem::create_directories(root_ / "ftp" / "updates");
        // The FTP root is made world-readable and searchable (0755), so the anonymous session can
        // list and read the updates folder.
        std::filesystem::permissions(root_ / "ftp", std::filesystem::perms(0755));

        const std::vector<std::uint8_t> oldData = RandomBytes(64 * 1024, 1);
        std::vector<std::uint8_t> newData = oldData;
        const std::vector<std::uint8_t> added = RandomBytes(kNewDataSize, 2);
        // Build B's data is build A's with 160 KB of new bytes put in at offset 1000, so the data
        // patch must carry that much and a transfer lasts long enough to be cut.
        newData.insert(newData.begin() + 1000, added.begin(), added.end());
        clientA_ = MakeClient(KORVELLA_PROBE_A, oldData);
        clientB_ = MakeClient(KORVELLA_PROBE_B, newData);
        WriteBytes(root_ / "a", clientA_);
        WriteBytes(root_ / "b", clientB_);
        // Build A is installed before any server or form exists, so every test starts from the
        // same client.
        Install(clientA_);
        // A last argument of 0 means no rate limit; tests that need a slow transfer replace this
        // server with one limited to 60 KB/s.
        server_ = std::make_unique<test::TVsftpd>(root_ / "server", root_ / "ftp", 0);
    }

    void TearDown() override
    {
        // The form goes before the server, and the small tmpfs is detached before remove_all, so
        // the temporary tree can be deleted.
        form_.reset();
        server_.reset();
        if (!root_.empty()) {
            // umount2 runs even in tests that mounted nothing; the result is not checked, and
            // remove_all then ignores errors through the error_code.
            umount2((root_ / "small").c_str(), MNT_DETACH);
            std::error_code code;
            std::filesystem::remove_all(root_, code);
        }
    }

    void Install(std::span<const std::uint8_t> client)
    {
        WriteBytes(Executable(), client);
        // The mode is 0755 so the client can be started with --version, and so the installer can
        // start it.
        std::filesystem::permissions(Executable(), std::filesystem::perms(0755));
    }

    std::filesystem::path Executable() const { return programDir_ / "korvella"; }

    // Made once: the clients are the same in every test.
    TEntries Patches() const
    {
        // A function-local static is built on the first call and then kept for the whole process,
        // so every later test reuses the same two patches.
        static const TEntries patches = [this] {
            const TExecutableParts a = SplitExecutable(clientA_);
            const TExecutableParts b = SplitExecutable(clientB_);
            return TEntries {
                {"upe.dat", MakePatch(a.Image, b.Image)}, {"upd.dat", MakePatch(a.Archive, b.Archive)}};
        }();
        return patches;
    }

    // The default name is the one the form looks for with this build pair; a test that passes
    // another name checks the lookup.
    void Publish(std::span<const std::uint8_t> package, const std::string& name = "up_1003_1004.dat")
    {
        WriteBytes(root_ / "ftp" / "updates" / name, package);
    }

    // The default retry delay of 300 ms keeps retries quick; the resume test passes 60 s so that
    // no retry comes before it stops the client.
    void MakeForm(std::uint32_t retryMs = 300)
    {
        TUpdateSetup setup;
        setup.ProgramDir = programDir_;
        setup.Executable = Executable();
        setup.FtpHost = server_->Host();
        setup.Builds = kPair;
        setup.Key = keys_.Public;
        setup.Limits.Connect = std::chrono::seconds(3);
        // With the server stalled, a transfer ends only when the speed stays low for this time,
        // which is 2 s here.
        setup.Limits.LowSpeedTime = std::chrono::seconds(2);
        setup.RetryDelay = std::chrono::milliseconds(retryMs);
        setup.ToolLimit = std::chrono::seconds(30);
        form_ = std::make_unique<Tupd_form>(host_, setup);
    }

    // Runs the message loop (the retry timer) until the form ends the client or `seconds` pass.
    void RunUntilEnded(int seconds = 30)
    {
        // Repeats a wait of at most 50 ms followed by one round of messages, so the retry timer
        // fires and Ended is checked about every 50 ms until the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        auto& loop = platform::MessageLoop::Instance();
        while (!host_.Ended && std::chrono::steady_clock::now() < deadline) {
            loop.WaitMessage(50);
            loop.ProcessMessages();
        }
    }

    // The installed client is build A, byte for byte, and starts.
    void ExpectBuildAInPlace()
    {
        // Build A must match byte for byte and must answer --version within 10 s, and no me.tmp
        // may be left in the tmp folder.
        EXPECT_EQ(ReadWholeFile(Executable(), 1u << 30), clientA_);
        const platform::TProcessResult run = platform::RunAndWait(
            {Executable().string(), "--version"}, programDir_, std::chrono::seconds(10));
        EXPECT_TRUE(run.Succeeded()) << run.Error;
        EXPECT_FALSE(std::filesystem::exists(programDir_ / "tmp" / "me.tmp"));
    }

    // After the client ended, the installer puts build B in place and starts it.
    void ExpectBuildBInstalled()
    {
        // The installer only starts once the client has ended; ReleaseExecutable is called before
        // the wait, and then the test waits up to 30 s (300 x 100 ms) for build B's started file.
        ASSERT_TRUE(host_.Ended);
        form_->ReleaseExecutable();
        const std::filesystem::path started = programDir_ / "started.1004";
        for (int i = 0; i < 300 && !std::filesystem::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(std::filesystem::exists(started)) << host_.AllMessages();
        EXPECT_EQ(ReadWholeFile(Executable(), 1u << 30), clientB_);
        // Build A is kept as korvella.old next to the new executable.
        EXPECT_EQ(ReadWholeFile(programDir_ / "korvella.old", 1u << 30), clientA_);
    }

    // Used for every refused package: the update must end with the expected text in some message,
    // leave no complete file, and keep build A in place and starting.
    void RunRefused(const std::string& expected)
    {
        ASSERT_TRUE(server_->Start());
        MakeForm();
        form_->SetUpdateState(Tupd_form::kConsent);
        RunUntilEnded();
        EXPECT_TRUE(host_.Ended);
        EXPECT_NE(host_.AllMessages().find(expected), std::string::npos) << host_.AllMessages();
        EXPECT_FALSE(std::filesystem::exists(form_->CompleteFile()));
        ExpectBuildAInPlace();
    }

    std::filesystem::path root_;
    std::filesystem::path programDir_;
    std::vector<std::uint8_t> clientA_;
    std::vector<std::uint8_t> clientB_;
    // The fixed seed gives the same key pair in every test, and seed 10 in one test gives a
    // different signer.
    TKeyPair keys_ = MakeKeyPair(std::array<std::uint8_t, 32> {9});
    std::unique_ptr<test::TVsftpd> server_;
    TTestHost host_;
    std::unique_ptr<Tupd_form> form_;
};

TEST_F(UpdateFlowTest, UpdatesBuildAToAByteIdenticalBuildBThatStarts)
{
    Publish(MakePackage(Patches(), kPair, keys_.Secret));
    ASSERT_TRUE(server_->Start());
    MakeForm();
    std::uint64_t firstProgress = 0;
    // Records the first progress value seen once GaugeMax is above 35, which is then taken to be
    // the package transfer, to show that the gauge moved during the download.
    host_.OnRepaint = [&](const TUpdFormView& view) {
        if (firstProgress == 0 && view.GaugeProgress > 0 && view.GaugeMax > 35)
            firstProgress = view.GaugeProgress;
    };
    form_->SetUpdateState(Tupd_form::kConsent);
    RunUntilEnded();
    EXPECT_EQ(host_.Messages.front().substr(0, 24), "Need update application.");
    EXPECT_NE(host_.AllMessages().find("Download update complete successfully!"), std::string::npos)
        << host_.AllMessages();
    EXPECT_EQ(form_->UpdateState, Tupd_form::kDownloaded);
    EXPECT_GT(firstProgress, 0u);
    EXPECT_FALSE(std::filesystem::exists(form_->CompleteFile()));
    ExpectBuildBInstalled();
}

// Cancel at the consent box ends the update before any connection, so a server that was never
// started is enough here.
TEST_F(UpdateFlowTest, CancelAtConsentEndsBeforeAnyTraffic)
{
    MakeForm(); // the server is not even started
    host_.Answers = {MessageBoxAnswer::Cancel};
    form_->SetUpdateState(Tupd_form::kConsent);
    EXPECT_TRUE(host_.Ended);
    EXPECT_EQ(form_->UpdateState, Tupd_form::kAborted);
    EXPECT_EQ(host_.Messages.back(), "Update is aborted.");
    ExpectBuildAInPlace();
}

// Key code 27 hides the window while other keys do not, and the application is not ended.
TEST_F(UpdateFlowTest, EscapeHidesTheWindowAndTheUpdateGoesOn)
{
    MakeForm();
    form_->Show();
    form_->FormKeyDown('a');
    EXPECT_TRUE(form_->View().Visible);
    form_->FormKeyDown(27);
    EXPECT_FALSE(form_->View().Visible);
    EXPECT_FALSE(host_.Ended);
}

TEST_F(UpdateFlowTest, ResumesAfterTheServerDiesMidTransferAndAcrossARestartOfTheClient)
{
    Publish(MakePackage(Patches(), kPair, keys_.Secret));
    // 60 KB/s against a package over 160 KB gives the repaint hook time to stop the server after
    // 40 KB.
    server_ = std::make_unique<test::TVsftpd>(root_ / "server", root_ / "ftp", 60 * 1024);
    ASSERT_TRUE(server_->Start());
    MakeForm(60000); // the retry waits long enough to stop the client in between
    bool killed = false;
    host_.OnRepaint = [&](const TUpdFormView& view) {
        if (!killed && view.GaugeProgress > 40 * 1024 && view.GaugeMax > 35) {
            killed = true;
            server_->Stop();
        }
    };
    form_->SetUpdateState(Tupd_form::kConsent);
    // SetUpdateState runs the first attempt to its failure within the call, so the stop and the
    // waiting state can be checked right after it returns.
    ASSERT_TRUE(killed);
    EXPECT_EQ(form_->UpdateState, Tupd_form::kWaitingToRetry);
    const std::uintmax_t partial = std::filesystem::file_size(form_->PartialFile());
    EXPECT_GT(partial, 0u);
    // The partial file is more than 0 and less than RemoteSize, so a resume has bytes on disk to
    // start after.
    EXPECT_LT(partial, form_->RemoteSize);
    ExpectBuildAInPlace();

    // The client is closed and started again: the new one resumes after the bytes on disk.
    form_.reset();
    // The restarted server has no rate limit, so the resumed transfer finishes quickly.
    server_ = std::make_unique<test::TVsftpd>(root_ / "server", root_ / "ftp", 0);
    ASSERT_TRUE(server_->Start());
    host_.OnRepaint = nullptr;
    MakeForm();
    form_->SetUpdateState(Tupd_form::kConsent);
    RunUntilEnded();
    // The new form resumes at an offset no lower than the bytes left on disk by the first form.
    EXPECT_GE(form_->ResumeOffset, partial);
    ExpectBuildBInstalled();
}

TEST_F(UpdateFlowTest, RetriesAStalledServerAndResumes)
{
    Publish(MakePackage(Patches(), kPair, keys_.Secret));
    server_ = std::make_unique<test::TVsftpd>(root_ / "server", root_ / "ftp", 60 * 1024);
    ASSERT_TRUE(server_->Start());
    MakeForm();
    bool frozen = false;
    host_.OnRepaint = [&](const TUpdFormView& view) {
        if (!frozen && view.GaugeProgress > 40 * 1024 && view.GaugeMax > 35) {
            frozen = true;
            // Stopped sessions keep their sockets open, so the client sees a stall instead of a
            // closed connection.
            server_->FreezeSessions(true); // the transfer stalls; only the low-speed limit ends it
        }
    };
    form_->SetUpdateState(Tupd_form::kConsent);
    ASSERT_TRUE(frozen);
    EXPECT_EQ(form_->UpdateState, Tupd_form::kWaitingToRetry);
    // The frozen sessions are gone for good; the listener serves the retry at full speed.
    server_->FreezeSessions(false);
    RunUntilEnded();
    EXPECT_GT(form_->ResumeOffset, 0u);
    ExpectBuildBInstalled();
}

TEST_F(UpdateFlowTest, RefusesAPackageOfAnotherPair)
{
    // The package is signed correctly but names 1002 as the old build, so only the build check can
    // refuse it.
    Publish(MakePackage(Patches(), {1002, 1004}, keys_.Secret));
    RunRefused("made for builds 1002 to 1004");
}

TEST_F(UpdateFlowTest, RefusesATamperedByte)
{
    std::vector<std::uint8_t> package = MakePackage(Patches(), kPair, keys_.Secret);
    package[package.size() / 2] ^= 1;
    Publish(package);
    RunRefused("signature does not match");
}

TEST_F(UpdateFlowTest, RefusesAPackageSignedWithAnotherKey)
{
    Publish(MakePackage(Patches(), kPair, MakeKeyPair(std::array<std::uint8_t, 32> {10}).Secret));
    RunRefused("signature does not match");
}

TEST_F(UpdateFlowTest, RefusesAnEntryThatClimbsOutOfTheWorkFolder)
{
    TArchiveWriter archive;
    archive.Add("upe.dat", Patches().at("upe.dat"));
    // The hostile entry goes in a package that is signed by the right key, so only the path check
    // can refuse it; the check after the run shows nothing was written outside the folder.
    archive.Add("../x", std::vector<std::uint8_t> {'x'});
    Publish(SignPackageArchive(archive.Finish(DirectoryForm::Package), kPair, keys_.Secret));
    RunRefused("may not hold: \"../x\"");
    EXPECT_FALSE(std::filesystem::exists(programDir_ / "x"));
}

TEST_F(UpdateFlowTest, StopsWhenThePatcherFails)
{
    // Signed, so it gets as far as the patcher, which finds it is no patch at all.
    TEntries entries = Patches();
    // Random bytes in place of the image patch pass the signature but fail in the patcher, and the
    // check that korvella.old does not exist shows build A was never moved aside.
    entries["upe.dat"] = RandomBytes(1000, 3);
    Publish(MakePackage(entries, kPair, keys_.Secret));
    RunRefused("the patcher failed on upe.dat");
    EXPECT_FALSE(std::filesystem::exists(programDir_ / "korvella.old"));
}

TEST_F(UpdateFlowTest, DoesNotFindAPackageWhoseNameDiffersInLetterCase)
{
    // The server lookup tells letter case apart, so an upper-case name counts as a missing
    // package.
    Publish(MakePackage(Patches(), kPair, keys_.Secret), "UP_1003_1004.dat");
    RunRefused("Update file not found.");
}

TEST_F(UpdateFlowTest, AsksAgainOnRetryWhenTheDiskIsFullAndEndsCleanlyOnCancel)
{
    Publish(MakePackage(Patches(), kPair, keys_.Secret));
    ASSERT_TRUE(server_->Start());
    MakeForm();
    // 1000 free bytes fail the space check; the answers are OK at consent and two Retries, then
    // the empty queue gives Cancel at the third space box, which makes five messages.
    host_.Free = 1000;
    host_.Answers = {MessageBoxAnswer::Ok, MessageBoxAnswer::Retry, MessageBoxAnswer::Retry};
    form_->SetUpdateState(Tupd_form::kConsent);
    EXPECT_TRUE(host_.Ended);
    ASSERT_EQ(host_.Messages.size(), 5u) << host_.AllMessages(); // consent, three space boxes, aborted
    EXPECT_NE(
        host_.Messages[1].find("Not enough free space on hard drive.\r\nFree: 1000 \xE1\xE0\xE9\xF2 Need: "),
        std::string::npos);
    EXPECT_EQ(host_.Messages[4], "Update is aborted.");
    ExpectBuildAInPlace();
}

TEST_F(UpdateFlowTest, ADiskThatFillsUpDuringTheDownloadChangesNothing)
{
    // A real small file system for the client's folder: the executable fits, the package does not.
    const std::filesystem::path small = root_ / "small";
    std::filesystem::create_directories(small);
    const std::vector<std::uint8_t> package = MakePackage(Patches(), kPair, keys_.Secret);
    // The tmpfs holds build A, the package and 32 KB more, which is too little for a rebuilt
    // executable as well.
    const std::size_t size = clientA_.size() + package.size() + 32 * 1024;
    // Mounting needs root, so elsewhere the test is skipped.
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, ("size=" + std::to_string(size)).c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    // Only the client's folder moves to the small file system; the FTP tree stays under root_.
    programDir_ = small;
    Install(clientA_);
    Publish(package);
    ASSERT_TRUE(server_->Start());
    MakeForm();
    // Real free space lets the first check pass, so the failure only shows up when the executable
    // is rebuilt.
    host_.RealFreeSpace = true;
    form_->SetUpdateState(Tupd_form::kConsent);
    RunUntilEnded();
    EXPECT_TRUE(host_.Ended);
    // The package fits; rebuilding the executable beside it does not.
    EXPECT_NE(host_.AllMessages().find("could not be installed"), std::string::npos) << host_.AllMessages();
    ExpectBuildAInPlace();
}

} // namespace
} // namespace korvella
