// A small per-user key/value store standing in for the Windows registry.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvella::platform
{

// Keys are paths such as "HKEY_LOCAL_MACHINE\Software\Vendor" (a trailing backslash is
// dropped); each holds named text values. Everything lives in one text file, read at
// each call and replaced atomically on each write, so two writers never leave half a file.
//
// File format: UTF-8 lines. "[key]" starts a key; "name=value" lines belong to the key
// above them. In keys, names and values the characters '%', '=', '[', ']' and control
// characters are written as %XX (two upper-case hex digits). Lines that fit neither
// form are skipped.
class Registry
{
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    // The store file of this user: <config folder>/korvella/registry.ini.
    static std::filesystem::path DefaultPath();

    explicit Registry(std::filesystem::path file = DefaultPath());

    // Creates the key when missing and sets each value; other keys and values stay.
    bool WriteValues(const std::string& key, const Values& values);
    std::optional<std::string> ReadValue(const std::string& key, const std::string& name) const;

    const std::filesystem::path& File() const { return file_; }

    // The text form, exposed for tests of the escaping.
    using Tree = std::map<std::string, std::map<std::string, std::string>>;
    static Tree Parse(const std::string& text);
    static std::string Format(const Tree& tree);

private:
    std::filesystem::path file_;
};

} // namespace korvella::platform
