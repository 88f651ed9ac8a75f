// The archive reader.
//
// Layout, read from the end of the file (all integers 32-bit little-endian):
//   [entries][directory data][DirBlockSize][ArchiveSize]
// ArchiveSize counts the whole archive up to the end of the file, DirBlockSize the directory
// data plus the 8 trailer bytes. An entry record is a 4-byte length L and L stored bytes. Stored
// bytes are scrambled (the keystream restarts for every record) and hold either the raw content
// or a bzip2 stream of block size 9 without its first 10 bytes. The directory data are stored
// like a compressed entry without the length; the directory text has one "name=offset" line per
// entry, with "*" before the offset of a compressed entry.
#include "archive/DataStream.h"

#include "archive/AnsiText.h"
#include "archive/ArchiveError.h"
#include "archive/ArchiveFile.h"
#include "archive/HeadlessBzip2.h"
#include "archive/ProgramArchive.h"
#include "base/Scrambler.h"
#include "platform/video/ImageDecode.h"

#include <charconv>

namespace korvella
{

namespace
{

constexpr std::uint32_t kTrailerSize = 8;
constexpr std::uint32_t kLengthSize = 4;

} // namespace

std::string TDataStream::Describe(std::string_view name) const
{
    return "archive \"" + archiveFileName_ + "\", entry \"" + std::string(name) + "\"";
}

void TDataStream::OpenArchive(const std::string& fileName)
{
    open_ = false;
    directory_.clear();
    index_.clear();
    archiveFileName_ = fileName.empty() ? ProgramImagePath() : fileName;
    const std::string what = "archive \"" + archiveFileName_ + "\"";

    TArchiveFile file(archiveFileName_);
    if (file.Size() < kTrailerSize)
        throw ArchiveError(what + ": the file is too short to carry an archive");
    const std::uint32_t archiveSize = file.ReadU32At(file.Size() - 4, what + " trailer");
    const std::uint32_t dirBlockSize = file.ReadU32At(file.Size() - 8, what + " trailer");
    if (archiveSize > file.Size() || archiveSize < kTrailerSize)
        throw ArchiveError(what + ": damaged trailer (archive size " + std::to_string(archiveSize)
            + " does not fit a file of " + std::to_string(file.Size()) + " bytes)");
    if (dirBlockSize < kTrailerSize || dirBlockSize > archiveSize)
        throw ArchiveError(what + ": damaged trailer (directory size " + std::to_string(dirBlockSize)
            + " does not fit an archive of " + std::to_string(archiveSize) + " bytes)");

    std::vector<std::uint8_t> stored(dirBlockSize - kTrailerSize);
    file.ReadAt(file.Size() - dirBlockSize, stored.data(), stored.size(), what + " directory");
    ScrambleBuffer(stored.data(), stored.size());
    const std::vector<std::uint8_t> text = DecompressHeadless(stored, kMaxDirectorySize, what + " directory");

    directory_ = SplitLines({reinterpret_cast<const char*>(text.data()), text.size()});
    for (std::size_t i = 0; i < directory_.size(); ++i) {
        std::string_view key;
        std::string_view value;
        if (SplitKeyValue(directory_[i], key, value))
            index_.emplace(AnsiLower(key), i); // emplace keeps the first line with a name
    }
    archiveSize_ = archiveSize;
    dirBlockSize_ = dirBlockSize;
    open_ = true;
}

bool TDataStream::HasEntry(std::string_view name) const
{
    return index_.find(AnsiLower(name)) != index_.end();
}

TEntryLocation TDataStream::Locate(std::string_view name) const
{
    if (!open_)
        throw ArchiveError("entry \"" + std::string(name) + "\": no archive is open");
    const auto found = index_.find(AnsiLower(name));
    if (found == index_.end())
        throw ArchiveError(Describe(name) + ": not in the archive");
    std::string_view key;
    std::string_view value;
    SplitKeyValue(directory_[found->second], key, value);

    TEntryLocation location;
    if (!value.empty() && value.front() == '*') {
        location.Compressed = true;
        value.remove_prefix(1);
    }
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, location.Offset);
    if (value.empty() || error != std::errc() || stop != end)
        throw ArchiveError(Describe(name) + ": offset \"" + std::string(value) + "\" is not a number");
    return location;
}

std::vector<std::string> TDataStream::EntryNames() const
{
    std::vector<std::string> names;
    for (const std::string& line : directory_) {
        std::string_view key;
        std::string_view value;
        if (SplitKeyValue(line, key, value))
            names.emplace_back(key);
    }
    return names;
}

TMemoryStream& TDataStream::GetStream(std::string_view name)
{
    // The previous entry is gone whatever happens next, as callers expect of the shared stream.
    outStream_.Clear();
    const TEntryLocation location = Locate(name);
    const std::string what = Describe(name);

    TArchiveFile file(archiveFileName_);
    if (file.Size() < archiveSize_)
        throw ArchiveError(what + ": the file has shrunk since the archive was opened");
    const std::uint64_t archiveStart = file.Size() - archiveSize_;
    // Records live before the directory; nothing of a record may reach into it.
    const std::uint64_t entriesEnd = archiveSize_ - dirBlockSize_;
    if (std::uint64_t {location.Offset} + kLengthSize > entriesEnd)
        throw ArchiveError(what + ": offset " + std::to_string(location.Offset) + " lies beyond the entries");
    const std::uint32_t length = file.ReadU32At(archiveStart + location.Offset, what);
    if (std::uint64_t {location.Offset} + kLengthSize + length > entriesEnd)
        throw ArchiveError(what + ": length " + std::to_string(length) + " runs beyond the entries");

    std::vector<std::uint8_t> stored(length);
    file.ReadAt(archiveStart + location.Offset + kLengthSize, stored.data(), stored.size(), what);
    ScrambleBuffer(stored.data(), stored.size());
    if (location.Compressed)
        outStream_.Assign(DecompressHeadless(stored, maxEntrySize_, what));
    else
        outStream_.Assign(std::move(stored));
    return outStream_;
}

const platform::Bitmap32& TDataStream::GetJpeg(std::string_view name)
{
    jpeg_ = platform::Bitmap32();
    const TMemoryStream& stream = GetStream(name);
    platform::DecodeResult decoded = platform::DecodeJpeg(stream.Bytes(), name);
    if (!decoded)
        throw ArchiveError(Describe(name) + ": " + decoded.ErrorMessage());
    jpeg_ = std::move(decoded).Value();
    return jpeg_;
}

void TDataStream::LoadPicture(platform::Bitmap32& picture, std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    if (extension != ".bmp") {
        picture = GetJpeg(name);
        return;
    }
    const TMemoryStream& stream = GetStream(name);
    platform::DecodeResult decoded = platform::DecodeBmp(stream.Bytes(), name);
    if (!decoded)
        throw ArchiveError(Describe(name) + ": " + decoded.ErrorMessage());
    picture = std::move(decoded).Value();
}

void TDataStream::LoadPicture(platform::PictureItem& picture, std::string_view name)
{
    platform::Bitmap32 bitmap;
    LoadPicture(bitmap, name);
    picture.SetPicture(std::move(bitmap));
}

} // namespace korvella
