// The one error type the archive code throws: its message names the file and the entry.
#pragma once

#include <stdexcept>
#include <string>

namespace korvella
{

// Thrown for every archive failure: unreadable file, damaged trailer, missing name, bad offset,
// corrupt compressed data. Callers that show the failure to the player use what() as it stands.
class ArchiveError : public std::runtime_error
{
public:
    explicit ArchiveError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace korvella
