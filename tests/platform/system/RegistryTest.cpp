// The registry stand-in file and the atomic replace under it.
#include "platform/system/Registry.h"

#include "platform/system/AtomicFile.h"
#include "tests/base/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace korvella::platform
{
namespace
{

// Reads in binary so that CR and LF bytes come back exactly as they were written.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Registry, AwkwardTextSurvivesTheFile)
{
    TempFolder dir;
    // The "sub" folder does not exist yet. WriteValues is expected to succeed regardless, so it
    // must create the parent folders.
    Registry registry(dir.Path() / "sub" / "registry.ini");
    // The key holds brackets, an equals sign, a percent sign and a trailing backslash, which are
    // all characters a line-based file format must escape or tolerate.
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\[odd]=key%\\";
    // Names and values cover equals signs, line breaks, literal percent sequences, an empty name,
    // an empty value and non-ASCII bytes. Each must read back byte for byte.
    const Registry::Values values {
        {"plain", "value"},
        {"with = sign", "a=b"},
        {"multi\nline", "line1\nline2\r\n"},
        {"percent%41", "100%41"},
        {"", "empty name"},
        {"empty", ""},
        {"utf8", "\xD0\x9A\xD0\xBE\xD1\x80"},
    };
    ASSERT_TRUE(registry.WriteValues(key, values));
    for (const auto& [name, value] : values)
        EXPECT_EQ(registry.ReadValue(key, name), std::optional<std::string>(value)) << name;
    // An absent name gives nullopt, which keeps it distinct from the "empty" entry, whose value is
    // an empty string.
    EXPECT_EQ(registry.ReadValue(key, "missing"), std::nullopt);
    EXPECT_EQ(registry.ReadValue("HKEY_LOCAL_MACHINE\\Software\\[odd]=key%", "plain"),
        std::optional<std::string>("value"))
        << "a trailing backslash names the same key";
}

TEST(Registry, WritingOneKeyKeepsTheOthers)
{
    TempFolder dir;
    Registry registry(dir.Path() / "registry.ini");
    ASSERT_TRUE(registry.WriteValues("A", {{"x", "1"}, {"y", "2"}}));
    ASSERT_TRUE(registry.WriteValues("B", {{"x", "3"}}));
    // Writing A again with only y leaves A's x in place. Values are merged into the key rather
    // than replacing it, and key B is untouched.
    ASSERT_TRUE(registry.WriteValues("A", {{"y", "4"}}));
    EXPECT_EQ(registry.ReadValue("A", "x"), std::optional<std::string>("1"));
    EXPECT_EQ(registry.ReadValue("A", "y"), std::optional<std::string>("4"));
    EXPECT_EQ(registry.ReadValue("B", "x"), std::optional<std::string>("3"));
    // Only the registry file remains, so no temporary file from the replace is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(Registry, DamagedFileIsReadAsFarAsItMakesSense)
{
    // The stray line before any header and the line without '=' are dropped. The lone "[" opens no
    // key, so "%zz=%4" still lands in K. Invalid or incomplete percent escapes stay literal,
    // "%41%42" decodes to "AB", and CRLF endings parse like LF.
    const auto tree = Registry::Parse("stray=before any key\n[K]\nname=value\nno equals here\n[\n%zz=%4\n"
                                      "[L]\r\nother=%41%42\r\n");
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.at("K").at("name"), "value");
    EXPECT_EQ(tree.at("K").at("%zz"), "%4");
    EXPECT_EQ(tree.at("L").at("other"), "AB");
    // Formatting the parsed tree and parsing it again must reproduce the same tree.
    EXPECT_EQ(Registry::Parse(Registry::Format(tree)), tree);
}

TEST(Registry, DefaultPathFollowsXdgConfigHome)
{
    // The value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer getenv returned. It is restored or unset at the end so other tests see the original
    // environment.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string old = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(Registry::DefaultPath(), std::filesystem::path("/somewhere/config/korvella/registry.ini"));
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // rfind with position 0 tests for a prefix: a relative XDG_CONFIG_HOME must not become the
    // start of the path.
    EXPECT_NE(Registry::DefaultPath().string().rfind("relative", 0), 0u);
    if (saved)
        ::setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(AtomicFile, ReplacesAndLeavesNothingBehind)
{
    TempFolder dir;
    const auto file = dir.Path() / "f.bin";
    std::ofstream(file) << "old contents";
    const std::string text = "new";
    std::string error;
    ASSERT_TRUE(
        WriteFileAtomically(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &error))
        << error;
    EXPECT_EQ(ReadText(file), "new");
    // One entry after the replace means the temporary file used for it is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(AtomicFile, ReplacementKeepsThePermissions)
{
    TempFolder dir;
    const auto file = dir.Path() / "private.cfg";
    std::ofstream(file) << "old";
    namespace fs = std::filesystem;
    // Owner read and write only. The replacement must keep exactly these bits rather than take the
    // process defaults.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    const std::uint8_t byte = 'n';
    ASSERT_TRUE(WriteFileAtomically(file, {&byte, 1}));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(file), "n");
}

TEST(AtomicFile, MissingFolderFailsWithAReason)
{
    TempFolder dir;
    std::string error;
    const std::uint8_t byte = 1;
    EXPECT_FALSE(WriteFileAtomically(dir.Path() / "absent" / "f.bin", {&byte, 1}, &error));
    EXPECT_NE(error.find("absent"), std::string::npos) << error;
    // Unlike Registry::WriteValues, the atomic write does not create missing folders. It fails,
    // names the folder in its message and leaves nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "absent"));
}

} // namespace
} // namespace korvella::platform
