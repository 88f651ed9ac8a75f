// The global archive reader and the path of the running executable.
#include "archive/ProgramArchive.h"

#include "archive/ArchiveError.h"

#include <filesystem>
#include <system_error>

namespace korvella
{

std::string ProgramImagePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw ArchiveError("cannot find the running executable: " + error.message());
    return path.string();
}

TDataStream* DataStream = nullptr;

} // namespace korvella
