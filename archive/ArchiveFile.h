// A file opened for reading by the archive code, closed when it goes out of scope.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace korvella
{

class TArchiveFile
{
public:
    // Opens `path` for reading; throws ArchiveError when it cannot.
    explicit TArchiveFile(const std::string& path);

    std::uint64_t Size() const { return size_; }
    // Reads exactly `count` bytes at `offset`; throws ArchiveError naming `what` when it cannot.
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count, const std::string& what);
    std::uint32_t ReadU32At(std::uint64_t offset, const std::string& what);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::string path_;
    std::unique_ptr<std::FILE, Closer> file_;
    std::uint64_t size_ = 0;
};

} // namespace korvella
