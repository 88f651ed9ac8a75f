// The language sections the generator ships: every key the screens ask for, in both languages.
#include "archive/DataStream.h"
#include "shell/Language.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// The keys each section must carry, as the screens ask for them.
std::vector<std::pair<std::string, std::string>> RequiredKeys()
{
    std::vector<std::pair<std::string, std::string>> keys;
    const auto add
        = [&](const std::string& section, const std::string& key) { keys.emplace_back(section, key); };
    for (int i = 1; i <= 7; ++i)
        add("Title", "mb" + std::to_string(i));
    for (const char* key : {"cb1_t", "cb1_f", "ll0", "ll1", "lbo", "lbc", "ll2", "ll3", "ocb", "bb", "bu"})
        add("Title", key);
    for (int i = 0; i <= 5; ++i)
        add("Title", "gb" + std::to_string(i));
    for (int i = 0; i <= 8; ++i)
        add("Title", "ol" + std::to_string(i));
    for (int i = 4; i <= 17; ++i)
        add("All", "inf" + std::to_string(i));
    add("All", "inf21");
    add("All", "ins_ask");
    add("All", "conn_lost");
    for (int i = 1; i <= 5; ++i)
        add("upd", "inf" + std::to_string(i));
    return keys;
}

// Reads the archive the build made for the client.
class ShippedLanguageTest : public testing::Test
{
protected:
    void SetUp() override { reader.OpenArchive(KORVELLA_RESOURCE_ARCHIVE); }

    TDataStream reader;
};

TEST_F(ShippedLanguageTest, EveryKeyHasATextInBothLanguages)
{
    TLanguage language(reader);
    for (std::uint8_t lang : {TLanguage::kEnglish, TLanguage::kRussian}) {
        language.SetLanguage(lang);
        for (const auto& [section, key] : RequiredKeys()) {
            SCOPED_TRACE(section + "/" + key + (lang == TLanguage::kEnglish ? " en" : " ru"));
            const std::string text = language.Get(section, key);
            EXPECT_FALSE(text.empty());
            // English stays ASCII; Russian is written in Cyrillic (Windows-1251 0xC0..0xFF, Ё ё).
            bool cyrillic = false;
            for (char c : text) {
                const auto byte = static_cast<unsigned char>(c);
                if (lang == TLanguage::kEnglish) {
                    EXPECT_LT(byte, 0x80);
                }
                cyrillic = cyrillic || byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
            }
            if (lang == TLanguage::kRussian) {
                EXPECT_TRUE(cyrillic) << text;
            }
        }
    }
}

TEST_F(ShippedLanguageTest, RouletteColoursFollowTheNumberWithASpace)
{
    TLanguage language(reader);
    for (std::uint8_t lang : {TLanguage::kEnglish, TLanguage::kRussian}) {
        language.SetLanguage(lang);
        // The game writes the number and then these texts directly after it ("17 black").
        EXPECT_EQ(language.Get("All", "inf14").front(), ' ');
        EXPECT_EQ(language.Get("All", "inf15").front(), ' ');
    }
}

} // namespace
} // namespace korvella
