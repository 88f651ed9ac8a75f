// The archive reader: layout, look-up rules, the shared output stream, and damaged archives.
#include "archive/DataStream.h"

#include "archive/ArchiveError.h"
#include "archive/ArchiveWriter.h"
#include "tests/archive/ArchiveFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using test::Bytes;
using test::ToBytes;
using testing::HasSubstr;

// Each test gets a fresh temporary folder and a reader that has opened nothing.
class DataStreamTest : public testing::Test
{
protected:
    // Writes the archive behind an optional program image, so one helper covers archives that
    // start at the file's first byte and archives that follow other bytes; the path comes back
    // from folder.Write.
    std::string WriteArchive(
        const TArchiveWriter& writer, const std::string& name = "a.dat", const Bytes& programImage = {})
    {
        Bytes file = programImage;
        const Bytes archive = writer.Finish();
        file.insert(file.end(), archive.begin(), archive.end());
        return folder.Write(name, file);
    }

    // Expects `action` to throw an ArchiveError whose message holds every one of `parts`.
    template<typename Action> void ExpectError(Action action, const std::vector<std::string>& parts)
    {
        // FAIL() runs only when action returns normally; an exception of any other type leaves the
        // helper and fails the test.
        try {
            action();
            FAIL() << "no error";
        } catch (const ArchiveError& error) {
            for (const std::string& part : parts)
                EXPECT_THAT(error.what(), HasSubstr(part));
        }
    }

    // Declared before reader, so the reader is destroyed before the folder is removed.
    test::TempFolder folder;
    TDataStream reader;
};

TEST_F(DataStreamTest, EveryKindOfEntryReadsBackWhole)
{
    // StoredCompressed is the form the writer chose: Auto compresses the zeros but keeps random
    // noise raw, Compressed forces compression even for noise, and an empty content stays raw
    // whatever mode is asked.
    struct Case {
        std::string Name;
        Bytes Content;
        EntryMode Mode;
        bool StoredCompressed;
    };
    const std::vector<Case> cases = {
        {"empty.raw", {}, EntryMode::Raw, false},
        {"empty.auto", {}, EntryMode::Compressed, false}, // an empty content has no compressed form
        {"text.txt", ToBytes("hello, archive"), EntryMode::Raw, false},
        {"big\\zeros.bin", Bytes(300000, 0), EntryMode::Auto, true},
        {"big\\noise.bin", test::RandomBytes(70000, 7), EntryMode::Auto, false},
        {"forced\\noise.bin", test::RandomBytes(5000, 8), EntryMode::Compressed, true},
        {"one.byte", {0x42}, EntryMode::Compressed, true},
    };
    TArchiveWriter writer;
    for (const Case& c : cases)
        writer.Add(c.Name, c.Content, c.Mode);
    reader.OpenArchive(WriteArchive(writer));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(reader.Locate(c.Name).Compressed, c.StoredCompressed);
        TMemoryStream& stream = reader.GetStream(c.Name);
        // Each GetStream hands back its stream rewound to the start.
        EXPECT_EQ(stream.Position(), 0u);
        EXPECT_EQ(stream.Copy(), c.Content);
    }
    EXPECT_EQ(reader.Locate("empty.raw").Offset, 0u); // the first record starts at the first byte
}

// Folding covers Windows-1251 Cyrillic capitals as well as Latin ones, but a slash never matches a
// backslash.
TEST_F(DataStreamTest, NamesAreFoundWithoutRegardToLetterCaseLatinAndCyrillic)
{
    TArchiveWriter writer;
    writer.Add("pix\\title\\exit.bmp", ToBytes("exit"));
    writer.Add("Lng\\ru\\\xCB\xEE\xE3\xEE.lng", ToBytes("logo")); // "Лого" in Windows-1251
    reader.OpenArchive(WriteArchive(writer));

    EXPECT_EQ(reader.GetStream("PIX\\TITLE\\EXIT.BMP").Text(), "exit");
    EXPECT_EQ(reader.GetStream("lng\\RU\\\xEB\xEE\xE3\xEE.LNG").Text(), "logo"); // "лого"
    EXPECT_FALSE(reader.HasEntry("pix/title/exit.bmp"));
}

TEST_F(DataStreamTest, FirstLineWinsAndLinesWithoutEqualsAreNeverFound)
{
    Bytes entries = test::Record(test::StoredRaw(ToBytes("first")));
    // The second record starts right after the first: 4 length bytes plus the 5 bytes of "first"
    // make offset 9, so the directory reads orphan, Name.txt=0, NAME.TXT=9 and other=9, split by
    // \n, \r\n and \r.
    const auto second = static_cast<std::uint32_t>(entries.size());
    const Bytes more = test::Record(test::StoredRaw(ToBytes("second")));
    entries.insert(entries.end(), more.begin(), more.end());
    const std::string directory = "orphan\nName.txt=0\r\nNAME.TXT=" + std::to_string(second)
        + "\rother=" + std::to_string(second) + "\n";
    reader.OpenArchive(folder.Write("a.dat", test::HandMadeArchive(entries, directory)));

    EXPECT_EQ(reader.GetStream("name.txt").Text(), "first");
    EXPECT_EQ(reader.GetStream("other").Text(), "second");
    EXPECT_FALSE(reader.HasEntry("orphan"));
    // EntryNames keeps both spellings in directory order, although a look-up finds only the first,
    // and leaves out the line without '='.
    EXPECT_EQ(reader.EntryNames(), (std::vector<std::string> {"Name.txt", "NAME.TXT", "other"}));
}

TEST_F(DataStreamTest, IdenticalContentsAtTwoOffsetsAreStoredAlike)
{
    const Bytes content = ToBytes("the same bytes twice");
    TArchiveWriter writer;
    writer.Add("a", content, EntryMode::Raw);
    writer.Add("b", content, EntryMode::Raw);
    reader.OpenArchive(WriteArchive(writer));
    // Finish runs again to get the raw bytes; the test relies on it giving the same bytes as the
    // file just opened, with record a filling the first b bytes.
    const Bytes archive = writer.Finish();
    const std::uint32_t b = reader.Locate("b").Offset;
    ASSERT_GT(b, 0u);
    // The keystream restarts with every record, so both records are byte for byte the same.
    EXPECT_TRUE(std::equal(archive.begin(), archive.begin() + b, archive.begin() + b));
    EXPECT_EQ(reader.GetStream("a").Copy(), reader.GetStream("b").Copy());
}

TEST_F(DataStreamTest, NextReadOverwritesTheSharedStream)
{
    TArchiveWriter writer;
    writer.Add("one", ToBytes("first entry"));
    writer.Add("two", ToBytes("2nd"));
    reader.OpenArchive(WriteArchive(writer));
    TMemoryStream& first = reader.GetStream("one");
    char skip[3];
    first.Read(skip, sizeof skip);
    TMemoryStream& second = reader.GetStream("two");
    // GetStream returns one shared stream: the new read replaces its content and rewinds it, even
    // though three bytes of the earlier entry had been read.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.Text(), "2nd");
    EXPECT_EQ(first.Position(), 0u);
}

TEST_F(DataStreamTest, ArchiveAfterAProgramImageAndInPackageForm)
{
    TArchiveWriter writer;
    writer.Add("upe.dat", ToBytes("program patch"));
    writer.Add("upd.dat", Bytes(10000, 'x'));
    Bytes file = test::RandomBytes(12345, 3);
    const Bytes archive = writer.Finish(DirectoryForm::Package);
    file.insert(file.end(), archive.begin(), archive.end());
    // The reader finds the archive from the trailer at the end of the file, so the 12345 random
    // bytes in front are skipped and ArchiveSize counts only the archive.
    reader.OpenArchive(folder.Write("pkg.dat", file));

    EXPECT_EQ(reader.ArchiveSize(), archive.size());
    EXPECT_EQ(reader.Directory().front(), "upe.dat"); // the bare names come first
    EXPECT_EQ(reader.EntryNames(), (std::vector<std::string> {"upe.dat", "upd.dat"}));
    EXPECT_EQ(reader.GetStream("upd.dat").Copy(), Bytes(10000, 'x'));
}

TEST_F(DataStreamTest, DamagedFilesAndTrailersGiveClearErrors)
{
    TArchiveWriter writer;
    writer.Add("x", Bytes(4000, 'x'));
    const Bytes good = writer.Finish();
    // Swaps the 8-byte trailer for two chosen words: the directory block size, which counts the
    // directory data plus the trailer, and the whole archive size.
    const auto withTrailer = [&](std::uint32_t dirBlock, std::uint32_t archiveSize) {
        Bytes bytes(good.begin(), good.end() - 8);
        test::AppendU32(bytes, dirBlock);
        test::AppendU32(bytes, archiveSize);
        return bytes;
    };
    const auto size = static_cast<std::uint32_t>(good.size());
    Bytes corruptDirectory = good;
    // Flips a byte 12 bytes before the trailer, inside the scrambled compressed directory.
    corruptDirectory[corruptDirectory.size() - 20] ^= 0x55;
    struct Case {
        std::string Label;
        Bytes File;
        std::string Expected;
    };
    // The checks: archive size at most the file size and at least 8, directory block at least 8
    // and at most the archive size; a block of exactly 8 leaves no directory data and fails as a
    // directory error, and cutting 10 bytes off the front makes the stored archive size exceed the
    // file.
    const std::vector<Case> cases = {
        {"empty file", {}, "too short"},
        {"seven bytes", Bytes(7, 1), "too short"},
        {"archive size beyond the file", withTrailer(20, size + 1), "damaged trailer"},
        {"archive size below the trailer", withTrailer(8, 7), "damaged trailer"},
        {"directory below the trailer", withTrailer(7, size), "damaged trailer"},
        {"directory beyond the archive", withTrailer(size + 1, size), "damaged trailer"},
        {"empty directory data", withTrailer(8, size), "directory"},
        {"corrupt directory", corruptDirectory, "directory"},
        {"front cut off", Bytes(good.begin() + 10, good.end()), "damaged trailer"},
        {"end cut off", Bytes(good.begin(), good.end() - 3), "archive"},
        {"no archive at all", test::RandomBytes(5000, 11), "archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Every case rewrites the same file; the message must name the path, and a failed open
        // leaves the reader closed.
        const std::string path = folder.Write("bad.dat", c.File);
        ExpectError([&] { reader.OpenArchive(path); }, {c.Expected, path});
        EXPECT_FALSE(reader.IsOpen());
    }
    ExpectError([&] { reader.OpenArchive(folder.File("missing.dat")); }, {"cannot open", "missing.dat"});
}

TEST_F(DataStreamTest, BadEntriesNameTheEntry)
{
    Bytes entries = test::Record(test::StoredRaw(ToBytes("fine")));
    // Appends a record and returns its offset as text for the directory.
    const auto append = [&](const Bytes& more) {
        const auto offset = static_cast<std::uint32_t>(entries.size());
        entries.insert(entries.end(), more.begin(), more.end());
        return std::to_string(offset);
    };
    const Bytes zeros(200000, 0);
    Bytes corrupt = test::StoredCompressed(zeros);
    corrupt[corrupt.size() / 2] ^= 0xFF;
    Bytes truncated = test::StoredCompressed(test::RandomBytes(3000, 5));
    truncated.resize(truncated.size() / 2);
    Bytes hugeLength;
    // A length field of 0xFFFFFFF0 followed by one byte: the stated length runs far past the
    // record area.
    test::AppendU32(hugeLength, 0xFFFFFFF0u);
    hugeLength.push_back(1);

    std::string directory = "fine=0\r\n";
    // A '*' before the offset marks a record stored compressed, as both the corrupt and the
    // truncated records are.
    directory += "corrupt=*" + append(test::Record(corrupt)) + "\r\n";
    directory += "truncated=*" + append(test::Record(truncated)) + "\r\n";
    directory += "huge=" + append(hugeLength) + "\r\n";
    // Each of these offsets is rejected as text: letters, nothing, a bare '*', a sign, a trailing
    // letter and a leading space.
    directory += "words=abc\r\nempty=\r\nstar=*\r\nminus=-4\r\nsuffix=12x\r\nspace= 0\r\n";
    // 99999999999 exceeds 32 bits and is not a number; the size of the record area is an offset
    // just past the last record, and 4000000000 fits in 32 bits but also lies past the end.
    directory += "toobig=99999999999\r\nbeyond=" + std::to_string(entries.size()) + "\r\n";
    directory += "far=4000000000\r\n";
    reader.OpenArchive(folder.Write("a.dat", test::HandMadeArchive(entries, directory)));
    EXPECT_EQ(reader.GetStream("fine").Text(), "fine");

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"corrupt", "corrupt compressed data"},
        {"truncated", "truncated"},
        {"huge", "runs beyond the entries"},
        {"words", "not a number"},
        {"empty", "not a number"},
        {"star", "not a number"},
        {"minus", "not a number"},
        {"suffix", "not a number"},
        {"space", "not a number"},
        {"toobig", "not a number"},
        {"beyond", "beyond the entries"},
        {"far", "beyond the entries"},
        {"absent", "not in the archive"},
    };
    for (const auto& [entry, expected] : cases) {
        const std::string name = entry; // a structured binding cannot be captured before C++20 in clang 14
        SCOPED_TRACE(name);
        ExpectError([&] { reader.GetStream(name); }, {"entry \"" + name + "\"", expected});
        // This must hold after every failure, look-up failures such as "absent" included.
        EXPECT_EQ(reader.OutStream().Size(), 0u); // nothing of an earlier entry is left to be mistaken
    }
}

TEST_F(DataStreamTest, EntriesMayNotExpandBeyondTheLimit)
{
    TArchiveWriter writer;
    writer.Add("exact", Bytes(1000, 'a'), EntryMode::Compressed);
    writer.Add("over", Bytes(1001, 'a'), EntryMode::Compressed);
    reader.OpenArchive(WriteArchive(writer));
    // The limit applies to the expanded size and can be set after opening; a size equal to the
    // limit passes, one byte more fails.
    reader.SetMaxEntrySize(1000);
    EXPECT_EQ(reader.GetStream("exact").Size(), 1000u);
    ExpectError([&] { reader.GetStream("over"); }, {"entry \"over\"", "beyond the limit"});
}

TEST_F(DataStreamTest, AFileThatShrankSinceOpeningIsReported)
{
    TArchiveWriter writer;
    writer.Add("x", ToBytes("content"));
    const std::string path = WriteArchive(writer);
    reader.OpenArchive(path);
    // Rewriting the file with five bytes after opening shows that entries are read from the file
    // when GetStream is called, not when the archive is opened.
    folder.Write("a.dat", ToBytes("short"));
    ExpectError([&] { reader.GetStream("x"); }, {"entry \"x\"", "shrunk"});
}

TEST_F(DataStreamTest, ReadingBeforeOpeningIsAnError)
{
    // A fresh reader has opened nothing; the error still names the entry asked for.
    ExpectError([&] { reader.GetStream("anything"); }, {"anything", "no archive is open"});
}

} // namespace
} // namespace korvella
