// Write-beside, fsync and rename: the old file survives every failure before the rename.
#include "platform/system/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvella::platform
{
namespace
{

// Closes a descriptor on every path out of a function.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    // Closes now and reports whether the close (the last chance to see a write error) worked.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

void SetError(std::string* error, const std::string& what, const std::filesystem::path& path)
{
    if (error)
        *error = what + " " + path.string() + ": " + std::strerror(errno);
}

// A name in the same folder, so the rename never crosses file systems.
std::filesystem::path TemporaryName(const std::filesystem::path& path, unsigned attempt)
{
    static std::atomic<unsigned> counter {0};
    auto name = path;
    name += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++) + "."
        + std::to_string(attempt);
    return name;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(
    const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    std::filesystem::path temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryName(path, attempt);
        // 0666 lets the user's umask decide the permissions, as for any new file.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        SetError(error, "Cannot create", temporary);
        return false;
    }
    FileDescriptor file(fd);
    // The replacement keeps the permissions the old file had.
    struct stat old {
    };
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(file.Get(), old.st_mode & 07777);
    if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 || !file.Close()) {
        SetError(error, "Cannot write", temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        SetError(error, "Cannot replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here no longer endangers the old contents.
    auto folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
    return true;
}

} // namespace korvella::platform
