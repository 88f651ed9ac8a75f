// Keeps a second server from serving the same data folder.
#pragma once

#include <filesystem>

namespace korvella
{

// An exclusive lock on a file in the data folder, held as long as the object lives and let go by the
// system when the process ends however it ends (so a killed server never leaves a stale lock behind).
// Two servers on one embedded store would race each other's writes and fight over the port; the lock makes
// the second one stop at once with a clear message instead.
class DataFolderLock
{
public:
    // Throws std::runtime_error naming the folder when another process holds the lock, or naming the file
    // when it cannot be created.
    explicit DataFolderLock(const std::filesystem::path& lockFile);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd = -1;
};

} // namespace korvella
