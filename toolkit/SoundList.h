// The sound list ("sounds\sound.ini"): which archive file each sound name plays.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace korvella
{

class TSoundList
{
public:
    TSoundList() = default;
    // One "name=file" a line, CR LF or LF; the first line of a name counts (letter case ignored),
    // lines without "=" are skipped.
    explicit TSoundList(std::string_view text);

    // The file of `name`; nullptr when the list does not name it.
    const std::string* File(std::string_view name) const;
    std::size_t Size() const { return files_.size(); }

private:
    std::unordered_map<std::string, std::string> files_; // lower-cased name -> file
};

} // namespace korvella
