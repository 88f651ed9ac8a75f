// The options store: loading, saving, the password rule and the atomic replace.
#include "base/Toptions.h"

#include "base/OptionsFile.h"
#include "base/Scrambler.h"
#include "platform/core/MessageLoop.h"
#include "tests/base/FakeSecretStore.h"
#include "tests/base/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

namespace korvella
{
namespace
{

// One message box the store asked to show, recorded in place of a real dialog so tests can check
// its text, caption and icon.
struct ShownBox {
    std::string Text;
    std::string Caption;
    platform::MessageBoxIcon Icon;
};

// Each test gets its own temporary folder, secret store and record, with all message boxes
// captured; the store is constructed last so it works on exactly these members.
class ToptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures `this`, so it must be removed in TearDown before the fixture is
        // destroyed. Answering Ok at once means a save or load that reports an error never blocks
        // the test.
        platform::SetMessageBoxHandler([this](const std::string& text, const std::string& caption,
                                           platform::MessageBoxIcon icon, platform::MessageBoxButtons) {
            boxes.push_back({text, caption, icon});
            return platform::MessageBoxAnswer::Ok;
        });
        // The record starts from the option defaults, so a test changes only the fields it checks.
        SetOptionDefaults(record);
    }
    void TearDown() override { platform::SetMessageBoxHandler(nullptr); }

    std::filesystem::path File() const { return folder.Path() / "QVZ_opt.cfg"; }

    std::vector<std::uint8_t> ReadFile() const
    {
        std::ifstream in(File(), std::ios::binary);
        // Reads the whole options file; a missing file leaves the stream failed and gives an empty
        // vector.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteFile(const std::vector<std::uint8_t>& bytes) const
    {
        // Truncates any existing file, so an empty vector leaves a zero-length options file, as
        // the unusable-files test needs.
        std::ofstream out(File(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteRecord(const OptionsRecord& r) const
    {
        // Writes a file built straight from a record, bypassing SaveOptions, to stand for a file
        // an earlier run left behind.
        const auto image = BuildOptionsFile(r);
        WriteFile({image.begin(), image.end()});
    }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        // Directory order is unspecified; it only matters when there is more than one entry, and
        // the tests expect exactly one.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder folder;
    FakeSecretStore secrets;
    OptionsRecord record;
    Toptions store {secrets, folder.Path(), record};
    std::vector<ShownBox> boxes;
};

TEST_F(ToptionsTest, SaveThenLoadGivesBackTheRecord)
{
    // Non-default values in several fields, so the round trip below shows each one is written and
    // read back.
    record.AutoLogin = 1;
    record.LoginName.Assign("carol");
    record.Password.Assign("hunter2");
    record.MusicVolume = 12;
    record.EnglishLanguage = 0;
    record.SavedBalance = 98765432;
    ASSERT_TRUE(store.SaveOptions());
    // SaveOptions stamps the version into the in-memory record itself, not only into the file.
    EXPECT_EQ(record.Version, 514);
    EXPECT_EQ(ReadFile().size(), 1507u);
    EXPECT_TRUE(boxes.empty());

    // A second store on the same folder and secret store stands for the next start of the app; it
    // also gets the password back from the shared secrets.
    OptionsRecord loaded;
    Toptions other(secrets, folder.Path(), loaded);
    other.LoadOptions();
    EXPECT_EQ(loaded, record);
    EXPECT_EQ(FolderEntries(), std::vector<std::string> {"QVZ_opt.cfg"}) << "no temporary file left";
}

TEST_F(ToptionsTest, UnusableFilesLeaveTheRecordAlone)
{
    // A well-formed image; each case below alters one copy of it.
    auto good = record;
    good.Version = 514;
    good.SavedBalance = 1;
    const auto image = BuildOptionsFile(good);
    std::vector<std::uint8_t> valid(image.begin(), image.end());

    auto shorter = valid;
    shorter.pop_back();
    auto longer = valid;
    longer.push_back(0);
    // The scrambled part runs from byte 83 to the end: 83 + 1424 = 1507, the file size checked in
    // the round-trip test. Scrambling is its own inverse, so two passes with different seeds leave
    // a file whose first 83 bytes are intact and whose body is wrong.
    auto foreign = valid;
    ScrambleBuffer(foreign.data() + 83, 1424); // back to plain text
    ScrambleBuffer(foreign.data() + 83, 1424, 0x01, 0x02); // then with other seeds
    std::vector<std::uint8_t> garbage(1507, 0x42);

    std::vector<std::uint8_t> empty;

    // Every case is written to the one file name in turn; each load must move it away, so the next
    // pass starts with the name free.
    for (const std::vector<std::uint8_t>* bytes : {&shorter, &longer, &foreign, &garbage, &empty}) {
        WriteFile(*bytes);
        const auto before = record;
        testing::internal::CaptureStderr();
        store.LoadOptions();
        const std::string said = testing::internal::GetCapturedStderr();
        // A failed load must not touch a single field, not even the ones read before the fault was
        // found.
        EXPECT_EQ(record, before) << "file of " << bytes->size() << " bytes";
        // Kept aside, so the next save cannot destroy the balance it may still hold.
        EXPECT_FALSE(std::filesystem::exists(File()));
        // The kept copy must hold exactly this pass's bytes, including zero bytes for the empty
        // file.
        std::ifstream kept(store.BadFilePath(), std::ios::binary);
        EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(kept), {}), *bytes);
        EXPECT_NE(said.find("QVZ_opt.cfg cannot be read"), std::string::npos) << said;
        EXPECT_NE(said.find("kept as " + store.BadFilePath().string()), std::string::npos) << said;
    }
    // The file is already gone after the loop; removing it again just makes the no-file case
    // explicit.
    std::filesystem::remove(File());
    const auto before = record;
    testing::internal::CaptureStderr();
    store.LoadOptions();
    // A missing file is the normal first start: no stderr output, no moved copy, no message box.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a first start has no file to speak of";
    EXPECT_EQ(record, before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ToptionsTest, ReservedBytesComeBackInTheNextFile)
{
    auto onDisk = record;
    onDisk.Version = 514;
    onDisk.Reserved5 = 0x11;
    onDisk.Reserved51 = 0x22;
    for (std::size_t i = 0; i < onDisk.Reserved62.size(); ++i)
        onDisk.Reserved62[i] = static_cast<std::uint8_t>(i + 1);
    onDisk.Reserved360.fill(0x36);
    for (std::size_t i = 0; i < onDisk.Reserved384.size(); ++i)
        onDisk.Reserved384[i] = static_cast<std::uint8_t>(255 - i % 251);
    WriteRecord(onDisk);

    // The reserved fields come from the loaded file, not from the defaults, and SaveOptions must
    // write those loaded values back.
    store.LoadOptions();
    record.MusicVolume = 3; // the player changes something, then leaves the options page
    ASSERT_TRUE(store.SaveOptions());

    const auto saved = ParseOptionsFile(ReadFile());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Reserved5, 0x11);
    EXPECT_EQ(saved->Reserved51, 0x22);
    EXPECT_EQ(saved->Reserved62, onDisk.Reserved62);
    EXPECT_EQ(saved->Reserved360, onDisk.Reserved360);
    EXPECT_EQ(saved->Reserved384, onDisk.Reserved384);
    EXPECT_EQ(saved->MusicVolume, 3);
}

TEST_F(ToptionsTest, LongLoginNameIsStoredCutTo21)
{
    // 26 letters in, 21 kept: the saved name ends at "u".
    record.LoginName.Assign("abcdefghijklmnopqrstuvwxyz");
    ASSERT_TRUE(store.SaveOptions());
    const auto saved = ParseOptionsFile(ReadFile());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->LoginName.Text(), "abcdefghijklmnopqrstu");
}

TEST_F(ToptionsTest, PasswordGoesToTheSecretStoreNeverTheFile)
{
    record.Password.Assign("s3cr3t-pass");
    ASSERT_TRUE(store.SaveOptions());
    // The password is stored as a secret entry under Toptions::kPasswordEntry.
    EXPECT_EQ(secrets.Entries.at(Toptions::kPasswordEntry), "s3cr3t-pass");
    EXPECT_EQ(record.Password.Text(), "s3cr3t-pass") << "the record in memory keeps it";

    const auto file = ReadFile();
    const auto saved = ParseOptionsFile(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Password.Bytes, ShortString {}.Bytes) << "all 22 bytes zero";
    const std::string secret = "s3cr3t-pass";
    // Searches the raw file bytes for the password text.
    EXPECT_EQ(std::search(file.begin(), file.end(), secret.begin(), secret.end()), file.end());

    OptionsRecord loaded;
    Toptions other(secrets, folder.Path(), loaded);
    // A fresh store with an empty record finds the password only through the shared secret store,
    // since the file's copy is blank.
    other.LoadOptions();
    EXPECT_EQ(loaded.Password.Text(), "s3cr3t-pass");
}

TEST_F(ToptionsTest, PasswordFromAnOldFileMovesToTheSecretStore)
{
    auto old = record;
    old.Version = 514;
    old.Password.Assign("legacy");
    // A file whose password field is filled in; loading must accept it.
    WriteRecord(old);

    store.LoadOptions();
    EXPECT_EQ(record.Password.Text(), "legacy");
    ASSERT_TRUE(store.SaveOptions());
    EXPECT_EQ(secrets.Entries.at(Toptions::kPasswordEntry), "legacy");
    const auto saved = ParseOptionsFile(ReadFile());
    ASSERT_TRUE(saved);
    // After the next save the password is in the secret store and the file's field is blank.
    EXPECT_TRUE(saved->Password.Empty());
}

TEST_F(ToptionsTest, ClearedPasswordIsForgotten)
{
    record.Password.Assign("first");
    ASSERT_TRUE(store.SaveOptions());
    record.Password.Clear();
    ASSERT_TRUE(store.SaveOptions());
    // Clearing the password deletes the secret entry instead of storing an empty string.
    EXPECT_EQ(secrets.Entries.count(Toptions::kPasswordEntry), 0u);

    OptionsRecord loaded;
    Toptions other(secrets, folder.Path(), loaded);
    other.LoadOptions();
    EXPECT_TRUE(loaded.Password.Empty());
}

TEST_F(ToptionsTest, RepeatedSavesDoNotRewriteTheSecret)
{
    record.Password.Assign("same");
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(store.SaveOptions());
    // Only the first of five saves with an unchanged password reaches the secret store.
    EXPECT_EQ(secrets.Writes, 1);
}

TEST_F(ToptionsTest, WithoutASecretServiceThePasswordIsSimplyNotRemembered)
{
    // With no secret service the save still succeeds without any box; the password is simply
    // dropped from the file.
    secrets.Available = false;
    record.Password.Assign("nowhere");
    EXPECT_TRUE(store.SaveOptions());
    EXPECT_TRUE(boxes.empty());
    const auto saved = ParseOptionsFile(ReadFile());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->Password.Empty());

    OptionsRecord loaded;
    Toptions other(secrets, folder.Path(), loaded);
    other.LoadOptions();
    EXPECT_TRUE(loaded.Password.Empty());
    // The rest of the record still loads normally.
    EXPECT_EQ(loaded.LoginName, record.LoginName);
}

// The old file must survive a save that cannot complete.
void ExpectOldFileKept(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
    const std::vector<ShownBox>& boxes)
{
    // The file bytes are unchanged, and exactly one error box was shown.
    EXPECT_EQ(after, before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Can't create config file.");
    EXPECT_EQ(boxes[0].Caption, "Error !");
    EXPECT_EQ(boxes[0].Icon, platform::MessageBoxIcon::Error);
}

TEST_F(ToptionsTest, ReadOnlyFolderKeepsTheOldFile)
{
    record.SavedBalance = 5550000;
    ASSERT_TRUE(store.SaveOptions());
    const auto before = ReadFile();

    // The folder becomes read-only and not writable, so the store cannot create a new file in it.
    std::filesystem::permissions(
        folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A process that can still write here, as root can, would not see the failure, so the test is
    // skipped.
    if (::access(folder.Path().c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore folder permissions; see the write-failure test";
    record.SavedBalance = 1;
    const auto inMemory = record;
    EXPECT_FALSE(store.SaveOptions());
    // A failed save must not change the in-memory record; the player's values stay as set.
    EXPECT_EQ(record, inMemory);
    ExpectOldFileKept(before, ReadFile(), boxes);
}

TEST_F(ToptionsTest, FailedWriteKeepsTheOldFile)
{
    record.SavedBalance = 5550000;
    ASSERT_TRUE(store.SaveOptions());
    const auto before = ReadFile();

    // A file size limit below the file's size makes the write itself fail, whoever we run as.
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring it
    // makes the write return an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // A 100-byte limit is far below the 1507-byte file, so writing the new file fails partway.
    tight.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    record.SavedBalance = 1;
    const bool saved = store.SaveOptions();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    ExpectOldFileKept(before, ReadFile(), boxes);
    EXPECT_EQ(FolderEntries(), std::vector<std::string> {"QVZ_opt.cfg"})
        << "the half-written file is removed";
    // The surviving file still parses and still holds the balance from the first save.
    EXPECT_EQ(ParseOptionsFile(ReadFile())->SavedBalance, 5550000);
}

} // namespace
} // namespace korvella
