// bzip2 compression and decompression of header-less archive streams over libbz2.
#include "archive/HeadlessBzip2.h"

#include "archive/ArchiveError.h"

#include <algorithm>
#include <bzlib.h>
#include <climits>
#include <cstring>

namespace korvella
{

namespace
{

constexpr int kBlockSize100k = 9;
constexpr int kDefaultWorkFactor = 0;
constexpr std::size_t kGrowStep = 256;
constexpr std::size_t kTypicalRatio = 4;
// libbz2 counts its buffers in unsigned int; feed it no more than that at a time.
constexpr std::size_t kMaxChunk = UINT_MAX;

// Owns one libbz2 decompression state.
class Decompressor
{
public:
    Decompressor()
    {
        std::memset(&stream_, 0, sizeof stream_);
        ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
    }
    ~Decompressor()
    {
        if (ready_)
            BZ2_bzDecompressEnd(&stream_);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    bool Ready() const { return ready_; }
    bz_stream& Stream() { return stream_; }

private:
    bz_stream stream_ {};
    bool ready_ = false;
};

std::string BzipErrorText(int code)
{
    switch (code) {
    case BZ_DATA_ERROR:
        return "corrupt compressed data";
    case BZ_DATA_ERROR_MAGIC:
        return "not a bzip2 stream";
    case BZ_MEM_ERROR:
        return "out of memory while decompressing";
    default:
        return "bzip2 error " + std::to_string(code);
    }
}

} // namespace

std::optional<std::vector<std::uint8_t>> CompressHeadless(std::span<const std::uint8_t> content)
{
    if (content.size() > kMaxChunk / 2)
        return std::nullopt;
    // libbz2 documents 1% plus 600 bytes as enough room for any input.
    unsigned int outSize = static_cast<unsigned int>(content.size() + content.size() / 100 + 600);
    std::vector<std::uint8_t> out(outSize);
    int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &outSize,
        const_cast<char*>(reinterpret_cast<const char*>(content.data())),
        static_cast<unsigned int>(content.size()), kBlockSize100k, 0, kDefaultWorkFactor);
    if (rc != BZ_OK || outSize < kBzipHeadlessPrefix.size())
        return std::nullopt;
    if (std::memcmp(out.data(), kBzipHeadlessPrefix.data(), kBzipHeadlessPrefix.size()) != 0)
        return std::nullopt;
    out.resize(outSize);
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kBzipHeadlessPrefix.size()));
    return out;
}

std::vector<std::uint8_t> DecompressHeadless(
    std::span<const std::uint8_t> stored, std::size_t maxSize, const std::string& what)
{
    Decompressor decompressor;
    if (!decompressor.Ready())
        throw ArchiveError(what + ": cannot start the bzip2 decompressor");
    bz_stream& stream = decompressor.Stream();

    // The prefix goes in first from its own buffer, then the stored bytes, so the stored data
    // are never copied just to put 10 bytes in front of them.
    std::span<const std::uint8_t> pieces[2]
        = {{reinterpret_cast<const std::uint8_t*>(kBzipHeadlessPrefix.data()), kBzipHeadlessPrefix.size()},
            stored};
    std::size_t piece = 0;
    auto feed = [&] {
        while (stream.avail_in == 0 && piece < 2) {
            if (pieces[piece].empty()) {
                ++piece;
                continue;
            }
            const std::size_t chunk = std::min(pieces[piece].size(), kMaxChunk);
            stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(pieces[piece].data()));
            stream.avail_in = static_cast<unsigned int>(chunk);
            pieces[piece] = pieces[piece].subspan(chunk);
        }
    };

    // The first guess is the usual bzip2 ratio on the client's content (about four to one), in
    // whole steps of 256 bytes; the buffer doubles from there, so growth costs linear time.
    const std::size_t initial = (kTypicalRatio * (stored.size() + kBzipHeadlessPrefix.size()) + kGrowStep - 1)
        / kGrowStep * kGrowStep;
    // One byte of room past the limit tells an entry of exactly `maxSize` bytes from a larger one.
    const std::size_t capacity = maxSize + 1;
    std::vector<std::uint8_t> out(std::min(initial, capacity));
    std::size_t produced = 0;

    for (;;) {
        feed();
        if (produced == out.size()) {
            if (out.size() >= capacity)
                throw ArchiveError(
                    what + ": expands beyond the limit of " + std::to_string(maxSize) + " bytes");
            out.resize(std::min(out.size() * 2, capacity));
        }
        const std::size_t room = std::min(out.size() - produced, kMaxChunk);
        stream.next_out = reinterpret_cast<char*>(out.data() + produced);
        stream.avail_out = static_cast<unsigned int>(room);
        const int rc = BZ2_bzDecompress(&stream);
        produced += room - stream.avail_out;
        if (produced > maxSize)
            throw ArchiveError(what + ": expands beyond the limit of " + std::to_string(maxSize) + " bytes");
        if (rc == BZ_STREAM_END)
            break;
        if (rc != BZ_OK)
            throw ArchiveError(what + ": " + BzipErrorText(rc));
        feed();
        if (stream.avail_in == 0 && stream.avail_out != 0)
            throw ArchiveError(what + ": compressed data end before the stream does (truncated)");
    }
    out.resize(produced);
    return out;
}

} // namespace korvella
