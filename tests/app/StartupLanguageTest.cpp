// Start-up's archive reader and language table: created in order, and a change of language
// reaching the options record.
#include "app/Startup.h"
#include "archive/ArchiveWriter.h"
#include "archive/ProgramArchive.h"
#include "base/Globals.h"
#include "shell/Language.h"
#include "tests/archive/ArchiveFixture.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Keeps secrets in memory, so start-up needs no desktop secret service.
class MemorySecretStore : public platform::SecretStore
{
public:
    std::optional<std::string> Lookup(const std::string&) override { return std::nullopt; }
    bool Store(const std::string&, const std::string&) override { return true; }
    bool Clear(const std::string&) override { return true; }
};

TEST(StartupLanguageTest, TheReaderAndTheTableLiveWithStartUp)
{
    test::TempFolder folder;
    {
        StartupEnvironment environment;
        environment.ProgramDir = folder.Path().string();
        environment.MakeSecretStore = [] { return std::make_unique<MemorySecretStore>(); };
        Startup startup(environment);
        ASSERT_NE(DataStream, nullptr);
        ASSERT_NE(LanguageTable, nullptr);

        TArchiveWriter writer;
        writer.Add("Lng\\ru\\Title.lng", test::ToBytes("mb7=\xC2\xFB\xF5\xEE\xE4")); // Выход
        DataStream->OpenArchive(folder.Write("client", writer.Finish()));

        Options.EnglishLanguage = 1;
        LanguageTable->SetLanguage(TLanguage::kRussian);
        EXPECT_EQ(Options.EnglishLanguage, 0);
        EXPECT_EQ(LanguageTable->Get("Title", "mb7"), "\xC2\xFB\xF5\xEE\xE4");
        LanguageTable->SetLanguage(TLanguage::kEnglish);
        EXPECT_EQ(Options.EnglishLanguage, 1);
    }
    EXPECT_EQ(DataStream, nullptr);
    EXPECT_EQ(LanguageTable, nullptr);
}

} // namespace
} // namespace korvella
