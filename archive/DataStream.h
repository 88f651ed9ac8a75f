// TDataStream: reads named entries out of an archive appended to a file (the client's own
// executable or an update package).
#pragma once

#include "archive/MemoryStream.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/PictureItem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvella
{

// Where one entry lies: its record's offset from the archive's first byte and how it is stored.
struct TEntryLocation {
    std::uint32_t Offset = 0;
    bool Compressed = false;
};

// Every failure throws ArchiveError with a message naming the file and, for entry reads, the
// entry. The reader never trusts a length or an offset it reads: each is checked against the
// file before anything is allocated or read.
class TDataStream
{
public:
    // A compressed entry may not expand beyond this many bytes unless the caller raises it.
    static constexpr std::size_t kDefaultMaxEntrySize = std::size_t {512} << 20;
    static constexpr std::size_t kMaxDirectorySize = std::size_t {64} << 20;

    // Opens `fileName`, or the running executable when it is empty; reads the trailer and loads
    // the directory. On failure the reader is left closed.
    void OpenArchive(const std::string& fileName = {});

    // The entry's content in OutStream (size = content length, position 0). The stream is
    // overwritten by the next call: copy what must outlive it. The file is reopened every time.
    TMemoryStream& GetStream(std::string_view name);

    // GetStream(name) decoded as a JPEG picture into Jpeg, which the next call overwrites.
    // Throws ArchiveError naming the entry when it is no readable JPEG.
    const platform::Bitmap32& GetJpeg(std::string_view name);

    // Loads the entry into `picture`: decoded as a BMP when the name ends in ".bmp" exactly in
    // small letters, as a JPEG otherwise (so "EXIT.BMP" is read as a JPEG, as the client always
    // has). Throws ArchiveError naming the entry when it cannot be decoded.
    void LoadPicture(platform::PictureItem& picture, std::string_view name);
    void LoadPicture(platform::Bitmap32& picture, std::string_view name);

    // True when the directory names `name` (letter case ignored).
    bool HasEntry(std::string_view name) const;
    // The record location of `name`; throws when the name is missing or its offset is not a number.
    TEntryLocation Locate(std::string_view name) const;
    // The names of the directory's "name=offset" lines, in directory order.
    std::vector<std::string> EntryNames() const;

    bool IsOpen() const { return open_; }
    const std::string& ArchiveFileName() const { return archiveFileName_; }
    std::uint32_t ArchiveSize() const { return archiveSize_; }
    const std::vector<std::string>& Directory() const { return directory_; }
    TMemoryStream& OutStream() { return outStream_; }
    const platform::Bitmap32& Jpeg() const { return jpeg_; }

    void SetMaxEntrySize(std::size_t bytes) { maxEntrySize_ = bytes; }

private:
    std::string Describe(std::string_view name) const;

    bool open_ = false;
    std::string archiveFileName_;
    std::uint32_t archiveSize_ = 0;
    std::uint32_t dirBlockSize_ = 0;
    std::vector<std::string> directory_;
    // Lower-cased name -> index of the first directory line that carries it.
    std::unordered_map<std::string, std::size_t> index_;
    TMemoryStream outStream_;
    platform::Bitmap32 jpeg_;
    std::size_t maxEntrySize_ = kDefaultMaxEntrySize;
};

} // namespace korvella
