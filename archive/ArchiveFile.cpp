// Bounds-checked reads from an archive file.
#include "archive/ArchiveFile.h"

#include "archive/ArchiveError.h"

#include <cerrno>
#include <cstring>
#include <sys/types.h>

namespace korvella
{

TArchiveFile::TArchiveFile(const std::string& path)
    : path_(path)
    , file_(std::fopen(path.c_str(), "rb"))
{
    // On failure, errno still holds the cause from fopen, so the message can name it.
    if (!file_)
        throw ArchiveError("cannot open \"" + path + "\": " + std::strerror(errno));
    // The size comes from seeking to the end; every later read seeks to an absolute offset first,
    // so where this leaves the file position does not matter.
    if (fseeko(file_.get(), 0, SEEK_END) != 0)
        throw ArchiveError("cannot seek in \"" + path + "\": " + std::strerror(errno));
    const off_t end = ftello(file_.get());
    if (end < 0)
        throw ArchiveError("cannot tell the size of \"" + path + "\": " + std::strerror(errno));
    size_ = static_cast<std::uint64_t>(end);
}

void TArchiveFile::ReadAt(std::uint64_t offset, void* destination, std::size_t count, const std::string& what)
{
    // The test is written as count > size_ - offset so that offset + count cannot overflow: with
    // size 100, offset 98 and count 4, 4 > 2 throws.
    if (offset > size_ || count > size_ - offset)
        throw ArchiveError(what + ": lies beyond the end of \"" + path_ + "\"");
    // A zero count passes the bounds check even at offset == size and then reads nothing.
    if (count == 0)
        return;
    if (fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0
        || std::fread(destination, 1, count, file_.get()) != count)
        throw ArchiveError(what + ": cannot read \"" + path_ + "\"");
}

std::uint32_t TArchiveFile::ReadU32At(std::uint64_t offset, const std::string& what)
{
    unsigned char bytes[4];
    ReadAt(offset, bytes, sizeof bytes, what);
    // Little-endian on disk whatever the machine.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace korvella
