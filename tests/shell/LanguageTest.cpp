// TLanguage: section loading, the language switch and key look-up rules.
#include "shell/Language.h"

#include "archive/ArchiveError.h"
#include "archive/ArchiveWriter.h"
#include "tests/archive/ArchiveFixture.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Builds an archive holding English Title and All sections and a Russian Title section only, then
// opens it through reader.
class LanguageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TArchiveWriter writer;
        // Title uses CRLF endings and All uses bare LF. MB1 and a later mb1 collide when letter
        // case is ignored; one line has no '=', one value contains '=', and one value is empty.
        writer.Add("Lng\\en\\Title.lng",
            test::ToBytes("MB1=News\r\nmb2=Login\r\nmb1=not this one\r\n"
                          "no equals sign\r\nformula=a=b\r\nblank=\r\n"));
        writer.Add("Lng\\en\\All.lng", test::ToBytes("inf8=Leaving the table...\ninf14= black\n"));
        writer.Add("Lng\\ru\\Title.lng", test::ToBytes("mb1=\xCD\xEE\xE2\xEE\xF1\xF2\xE8\r\n")); // Новости
        reader.OpenArchive(folder.Write("a.dat", writer.Finish()));
        // changes counts OnChange calls; stored keeps each value passed to OnStoreLanguage.
        language.OnChange = [this] { ++changes; };
        language.OnStoreLanguage = [this](std::uint8_t english) { stored.push_back(english); };
    }

    test::TempFolder folder;
    TDataStream reader;
    // reader is declared first, so it is constructed before the TLanguage that reads through it.
    TLanguage language {reader};
    int changes = 0;
    std::vector<std::uint8_t> stored;
};

// "mb1" finds "MB1" and gets the first line's text. "formula" splits only at the first '=', and a
// line without '=' defines no key. All seven Title look-ups share one read, and All adds one more:
// two in total.
TEST_F(LanguageTest, KeysIgnoreLetterCaseFirstLineWinsMissingKeysAreEmpty)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"mb1", "News"},
        {"MB2", "Login"},
        {"formula", "a=b"},
        {"blank", ""},
        {"no equals sign", ""},
        {"absent", ""},
        {"", ""},
    };
    for (const auto& [key, text] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(language.Get("Title", key), text);
    }
    EXPECT_EQ(language.Get("All", "inf14"), " black"); // a leading space belongs to the text
    EXPECT_EQ(language.SectionReads(), 2u);
}

// Only one section stays loaded, so Title, All, Title costs three reads. Asking for "title" in a
// different case counts as another section and reads a fourth time.
TEST_F(LanguageTest, AlternatingSectionsReloadEachTime)
{
    EXPECT_EQ(language.Get("Title", "mb1"), "News");
    EXPECT_EQ(language.Get("All", "inf8"), "Leaving the table...");
    EXPECT_EQ(language.Get("Title", "mb2"), "Login");
    EXPECT_EQ(language.SectionReads(), 3u);
    EXPECT_EQ(language.CurrentSection(), "Title");
    language.LoadSection("title"); // letter case counts for the section name
    EXPECT_EQ(language.SectionReads(), 4u);
}

// Choosing the language already in use fires neither callback and keeps the loaded section, so the
// next Get reads nothing new.
TEST_F(LanguageTest, SettingTheCurrentLanguageChangesNothing)
{
    language.Get("Title", "mb1");
    language.SetLanguage(TLanguage::kEnglish);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(language.CurrentSection(), "Title");
    language.Get("Title", "mb2");
    EXPECT_EQ(language.SectionReads(), 1u);
}

// Switching fires OnChange once and stores 0, meaning not English. It drops the loaded section, so
// the next Get reads the Russian Title. Switching back stores 1.
TEST_F(LanguageTest, SwitchingToRussianReadsTheRussianSectionsAndStoresTheChoice)
{
    language.Get("Title", "mb1");
    language.SetLanguage(TLanguage::kRussian);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stored, (std::vector<std::uint8_t> {0}));
    EXPECT_EQ(language.CurrentSection(), "");
    EXPECT_EQ(language.Get("Title", "mb1"), "\xCD\xEE\xE2\xEE\xF1\xF2\xE8");
    // The entry path is built as Lng\<language folder>\<section>.lng.
    EXPECT_EQ(TLanguage::SectionEntry(language.Language(), "Title"), "Lng\\ru\\Title.lng");

    language.SetLanguage(TLanguage::kEnglish);
    EXPECT_EQ(stored, (std::vector<std::uint8_t> {0, 1}));
    EXPECT_EQ(language.Get("Title", "mb1"), "News");
}

// A missing entry throws ArchiveError and leaves no section loaded, so the next Get tries the
// archive again; both attempts count, giving two reads.
TEST_F(LanguageTest, AMissingSectionIsAnErrorAndIsTriedAgainNextTime)
{
    language.SetLanguage(TLanguage::kRussian);
    EXPECT_THROW(language.Get("All", "inf8"), ArchiveError); // no Russian "All" in this archive
    EXPECT_EQ(language.CurrentSection(), "");
    EXPECT_THROW(language.Get("All", "inf8"), ArchiveError);
    EXPECT_EQ(language.SectionReads(), 2u);
}

// With both callbacks null, SetLanguage still changes the language. Any value other than English
// selects Russian, as 7 shows.
TEST_F(LanguageTest, EventsMayBeEmpty)
{
    language.OnChange = nullptr;
    language.OnStoreLanguage = nullptr;
    language.SetLanguage(TLanguage::kRussian);
    EXPECT_EQ(language.Language(), TLanguage::kRussian);
    language.SetLanguage(7); // any value but English means Russian
    EXPECT_EQ(language.Language(), TLanguage::kRussian);
}

} // namespace
} // namespace korvella
