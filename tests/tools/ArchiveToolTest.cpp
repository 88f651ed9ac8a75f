// korvella-archive's commands: building from folders and manifests, extracting, appending.
#include "tools/ArchiveTool.h"

#include "archive/ArchiveError.h"
#include "archive/DataStream.h"
#include "tests/archive/ArchiveFixture.h"

#include <gtest/gtest.h>
#include <sstream>

namespace korvella
{
namespace
{

using test::Bytes;
namespace fs = std::filesystem;

class ArchiveToolTest : public testing::Test
{
protected:
    // Each test gets its own TempFolder, so files written by one test do not reach another.
    test::TempFolder folder;
};

// A folder entry is named by its path below the folder, with "\" between parts and letter case
// kept.
TEST_F(ArchiveToolTest, FolderEntriesAreNamedByTheirPathWithBackslashes)
{
    folder.Write("in/pix/title/exit.bmp", Bytes(3000, 1));
    folder.Write("in/Lng/ru/Title.lng", test::ToBytes("mb1=x"));
    folder.Write("in/0.dat", test::ToBytes("zero"));
    folder.Write("in/pix/\xD0\x9B\xD0\xBE\xD0\xB3\xD0\xBE.jpg", test::ToBytes("logo")); // "Лого" in UTF-8
    const auto entries = EntriesFromFolder(folder.Path() / "in", EntryMode::Auto);
    BuildArchive(entries, folder.Path() / "a.dat", DirectoryForm::Plain);

    std::ostringstream listing;
    ListArchive(folder.Path() / "a.dat", false, listing);
    // The expected listing is in ascending byte order, and the Cyrillic name is printed back as
    // UTF-8.
    EXPECT_EQ(listing.str(),
        "0.dat\nLng\\ru\\Title.lng\npix\\title\\exit.bmp\npix\\\xD0\x9B\xD0\xBE\xD0\xB3\xD0\xBE.jpg\n");

    TDataStream reader;
    reader.OpenArchive(folder.File("a.dat"));
    // The lookup succeeds only with the other encoding. The directory therefore stores names
    // converted from UTF-8, and the listing converts them back.
    EXPECT_EQ(reader.GetStream("pix\\\xCB\xEE\xE3\xEE.jpg").Text(), "logo"); // Windows-1251 inside
    // A folder that does not exist throws instead of producing an empty archive.
    EXPECT_THROW(EntriesFromFolder(folder.Path() / "none", EntryMode::Auto), ArchiveError);

    // An empty folder still makes a readable archive (its directory is one empty line).
    fs::create_directories(folder.Path() / "empty");
    BuildArchive(EntriesFromFolder(folder.Path() / "empty", EntryMode::Auto), folder.Path() / "e.dat",
        DirectoryForm::Plain);
    reader.OpenArchive(folder.File("e.dat"));
    EXPECT_TRUE(reader.EntryNames().empty());
}

// Manifest lines read "name=path", with spaces around "=" allowed. A "!" stores the file as is, a
// "*" compresses it anyway, and no mark compresses only when that shrinks the data. Lines starting
// with "#", empty lines and CRLF endings are accepted.
TEST_F(ArchiveToolTest, ManifestsChooseTheStoragePerEntry)
{
    folder.Write("art/zeros.bin", Bytes(5000, 0));
    folder.Write("art/noise.bin", test::RandomBytes(5000, 9));
    folder.Write("list.txt",
        test::ToBytes("# the test's entries\n"
                      "auto.bin = art/zeros.bin\n"
                      "raw.bin=!art/zeros.bin\n\n"
                      "forced.bin=*art/noise.bin\r\n"
                      "noise.bin=art/noise.bin\n"));
    BuildArchive(
        EntriesFromManifest(folder.Path() / "list.txt"), folder.Path() / "a.dat", DirectoryForm::Package);
    TDataStream reader;
    reader.OpenArchive(folder.File("a.dat"));
    EXPECT_TRUE(reader.Locate("auto.bin").Compressed);
    EXPECT_FALSE(reader.Locate("raw.bin").Compressed);
    EXPECT_TRUE(reader.Locate("forced.bin").Compressed);
    EXPECT_FALSE(reader.Locate("noise.bin").Compressed); // noise does not shrink
    EXPECT_EQ(reader.GetStream("raw.bin").Copy(), Bytes(5000, 0));
    // With the package form, the directory begins with the manifest's first entry name.
    EXPECT_EQ(reader.Directory().front(), "auto.bin");

    // The failing lines are a missing "=", an empty name, an empty path, a "*" with no path and a
    // path to a missing file. The check covers reading the manifest and building together.
    const std::vector<std::string> bad
        = {"no equals sign", "=art/zeros.bin", "name=", "name=*", "x=art/absent"};
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        folder.Write("bad.txt", test::ToBytes(line));
        EXPECT_THROW(BuildArchive(EntriesFromManifest(folder.Path() / "bad.txt"), folder.Path() / "b.dat",
                         DirectoryForm::Plain),
            ArchiveError);
    }
}

TEST_F(ArchiveToolTest, ExtractionNeverLeavesItsFolder)
{
    const fs::path out = folder.Path() / "out";
    EXPECT_EQ(ExtractPath(out, "pix\\title\\exit.bmp"), out / "pix" / "title" / "exit.bmp");
    for (const std::string name :
        {"..\\evil", "pix\\..\\..\\evil", "\\abs", "/abs", "C:\\x", "a\\\\b", "a\\", ".", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ExtractPath(out, name), ArchiveError);
    }

    folder.Write("in/a/b.txt", test::ToBytes("b"));
    folder.Write("in/c.txt", test::ToBytes("c"));
    BuildArchive(EntriesFromFolder(folder.Path() / "in", EntryMode::Auto), folder.Path() / "a.dat",
        DirectoryForm::Plain);
    std::ostringstream log;
    // The asked name differs from the stored one only in case and still matches. The file is
    // expected under the spelling that was asked for, and only the named entries are written.
    ExtractEntries(folder.Path() / "a.dat", {"A\\B.TXT"}, out, log);
    EXPECT_TRUE(fs::exists(out / "A" / "B.TXT"));
    EXPECT_FALSE(fs::exists(out / "c.txt"));
    // An empty name list extracts every entry.
    ExtractEntries(folder.Path() / "a.dat", {}, out, log);
    EXPECT_TRUE(fs::exists(out / "c.txt"));
}

TEST_F(ArchiveToolTest, AppendMakesOneExecutableFileAndRefusesTwice)
{
    const Bytes program = test::RandomBytes(20000, 2);
    folder.Write("bare", program);
    folder.Write("in/x.txt", test::ToBytes("x"));
    BuildArchive(EntriesFromFolder(folder.Path() / "in", EntryMode::Auto), folder.Path() / "a.dat",
        DirectoryForm::Plain);
    // The output is the program's bytes followed by the archive's bytes, with nothing in between.
    // The reader still finds the archive at the end of the file.
    AppendArchive(folder.Path() / "bare", folder.Path() / "a.dat", folder.Path() / "client");

    TDataStream reader;
    reader.OpenArchive(folder.File("client"));
    EXPECT_EQ(reader.GetStream("x.txt").Text(), "x");
    EXPECT_EQ(
        fs::file_size(folder.Path() / "client"), program.size() + fs::file_size(folder.Path() / "a.dat"));
    // The owner-execute bit must be set on the combined file.
    EXPECT_NE(fs::status(folder.Path() / "client").permissions() & fs::perms::owner_exec, fs::perms::none);

    // The three refusals are a program that already carries an archive, a second file that is not
    // an archive, and a second file that is a combined client. After each, no output file may be
    // left.
    EXPECT_THROW(AppendArchive(folder.Path() / "client", folder.Path() / "a.dat", folder.Path() / "again"),
        ArchiveError);
    EXPECT_THROW(AppendArchive(folder.Path() / "bare", folder.Path() / "bare", folder.Path() / "again"),
        ArchiveError); // not an archive
    EXPECT_THROW(AppendArchive(folder.Path() / "bare", folder.Path() / "client", folder.Path() / "again"),
        ArchiveError); // an archive with a program in front is no archive to append
    EXPECT_FALSE(fs::exists(folder.Path() / "again"));
}

} // namespace
} // namespace korvella
