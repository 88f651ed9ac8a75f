// flock on the lock file: released by the kernel when the descriptor closes, also on kill -9.
#include "server/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace korvella
{

// The lock file is created if missing, and the object holds one descriptor on it for its whole
// life. Copying is deleted, so only this object ever closes that descriptor.
DataFolderLock::DataFolderLock(const std::filesystem::path& lockFile)
{
    // O_CLOEXEC keeps the descriptor from passing into a program started with exec, so such a
    // program cannot keep holding the lock.
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(
            lockFile.string() + ": cannot create the lock file (" + std::strerror(errno) + ")");
    // LOCK_NB makes flock fail at once with EWOULDBLOCK, rather than wait, while another
    // descriptor holds the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return;
    // errno is saved before close, which can change it.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        throw std::runtime_error("another korvella-server is already serving "
            + lockFile.parent_path().string() + " (it holds " + lockFile.string()
            + "); stop it first, or give this one its own data folder");
    throw std::runtime_error(lockFile.string() + ": cannot lock (" + std::strerror(error) + ")");
}

// Closing the descriptor lets the lock go.
DataFolderLock::~DataFolderLock()
{
    ::close(fd);
}

} // namespace korvella
