// mkdir with mode 0700 is never wider than 0700, whatever the umask takes away.
#include "server/FolderPermissions.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace korvella
{

void CreatePrivateFolder(const std::filesystem::path& folder)
{
    // Parents are made with the umask's usual mode; only the last folder gets 0700. A bare name
    // such as "data" has an empty parent and skips this.
    if (folder.has_parent_path() && !folder.parent_path().empty())
        std::filesystem::create_directories(folder.parent_path());
    // EEXIST is accepted, and an existing folder keeps whatever mode it has.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(folder.string() + ": cannot create (" + std::strerror(errno) + ")");
}

void RequirePrivateFiles(const ServerFiles& files)
{
    // A file that stat cannot find is skipped, so files not yet created pass the check.
    for (const auto& path : {files.Key(), files.Store(), files.RoundKey(), files.Settings()}) {
        struct stat info {
        };
        if (::stat(path.c_str(), &info) != 0)
            continue;
        // 0077 picks the group and other bits. For example, 0640 & 0077 = 0040 throws, while 0600
        // & 0077 = 0 passes.
        if ((info.st_mode & 0077) != 0)
            throw std::runtime_error(path.string()
                + " can be read by other users than its owner; make it private with: chmod 600 "
                + path.string());
    }
}

} // namespace korvella
