// zstd patch-from: the old file is the compressor's and the decompressor's reference prefix.
#include "update/PatchCodec.h"

#include "update/PackageFormat.h"

#include <memory>
#include <string>
#include <zstd.h>

namespace korvella
{

namespace
{

// zstd's levels trade speed for size; this high level favours a small patch over a fast MakePatch.
constexpr int kPatchLevel = 19;

// Deleters that let unique_ptr free the zstd contexts on every way out, including the exceptions
// thrown by Check.
struct CCtxFree {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct DCtxFree {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// The window must reach from the end of the new file back to the start of the old one.
int WindowLogFor(std::size_t oldSize, std::size_t newSize)
{
    // The +1 makes the window strictly larger than both files together, and the loop stops at the
    // library's upper bound. For example, old 1 MiB and new 1 MiB give a reach of 2,097,153, which
    // 2^21 misses by one, so the log is 22.
    const std::size_t reach = oldSize + newSize + 1;
    const ZSTD_bounds bounds = ZSTD_cParam_getBounds(ZSTD_c_windowLog);
    int log = bounds.lowerBound;
    while ((std::size_t {1} << log) < reach && log < bounds.upperBound)
        ++log;
    return log;
}

// Turns a zstd result code into an UpdateError that names the failing step, so callers handle a
// single exception type.
void Check(std::size_t code, const char* what)
{
    if (ZSTD_isError(code))
        throw UpdateError(std::string(what) + ": " + ZSTD_getErrorName(code));
}

} // namespace

std::vector<std::uint8_t> MakePatch(
    std::span<const std::uint8_t> oldFile, std::span<const std::uint8_t> newFile)
{
    // ApplyPatch checks the same bound, so a patch made here is never refused for size there.
    if (oldFile.size() > kMaxPatchedFileSize || newFile.size() > kMaxPatchedFileSize)
        throw UpdateError("a file to patch is too large");
    std::unique_ptr<ZSTD_CCtx, CCtxFree> context(ZSTD_createCCtx());
    if (!context)
        throw UpdateError("cannot make a patch: out of memory");
    ZSTD_CCtx* c = context.get();
    Check(ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, kPatchLevel), "patch level");
    // ApplyPatch derives its window limit from the same two sizes, reading the new size from the
    // frame, so its limit matches the window chosen here.
    Check(ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, WindowLogFor(oldFile.size(), newFile.size())),
        "patch window");
    // Long distance matching lets the encoder find matches far back in the reference, where most
    // of the old file lies.
    Check(ZSTD_CCtx_setParameter(c, ZSTD_c_enableLongDistanceMatching, 1), "patch matching");
    Check(ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1), "patch checksum");
    // ApplyPatch reads this size from the frame header to allocate its output; a frame without it
    // is refused there as damaged.
    Check(ZSTD_CCtx_setParameter(c, ZSTD_c_contentSizeFlag, 1), "patch size");
    // zstd only references the prefix and uses it for the next frame alone, so oldFile must stay
    // alive until ZSTD_compress2 returns.
    Check(ZSTD_CCtx_refPrefix(c, oldFile.data(), oldFile.size()), "patch reference");
    // compressBound is the worst case for any input, so one compress2 call always has room; the
    // vector is then shrunk to the real size.
    std::vector<std::uint8_t> patch(ZSTD_compressBound(newFile.size()));
    const std::size_t size = ZSTD_compress2(c, patch.data(), patch.size(), newFile.data(), newFile.size());
    Check(size, "cannot make the patch");
    patch.resize(size);
    return patch;
}

std::vector<std::uint8_t> ApplyPatch(
    std::span<const std::uint8_t> oldFile, std::span<const std::uint8_t> patch)
{
    // An unparsable frame gives ERROR and a frame without a size gives UNKNOWN; both are refused
    // before anything is allocated.
    const unsigned long long newSize = ZSTD_getFrameContentSize(patch.data(), patch.size());
    if (newSize == ZSTD_CONTENTSIZE_ERROR || newSize == ZSTD_CONTENTSIZE_UNKNOWN)
        throw UpdateError("the patch is damaged");
    if (newSize > kMaxPatchedFileSize || oldFile.size() > kMaxPatchedFileSize)
        throw UpdateError("the patched file would be too large");
    std::unique_ptr<ZSTD_DCtx, DCtxFree> context(ZSTD_createDCtx());
    if (!context)
        throw UpdateError("cannot apply the patch: out of memory");
    ZSTD_DCtx* d = context.get();
    Check(ZSTD_DCtx_setParameter(d, ZSTD_d_windowLogMax, WindowLogFor(oldFile.size(), newSize)),
        "patch window");
    // This must be the very old file the patch was made from; other bytes decode to something else
    // or fail the frame checksum.
    Check(ZSTD_DCtx_refPrefix(d, oldFile.data(), oldFile.size()), "patch reference");
    std::vector<std::uint8_t> result(static_cast<std::size_t>(newSize));
    // The streaming call is the one that honours the reference prefix and the window limit.
    ZSTD_inBuffer input {patch.data(), patch.size(), 0};
    ZSTD_outBuffer output {result.data(), result.size(), 0};
    const std::size_t left = ZSTD_decompressStream(d, &output, &input);
    // A nonzero left means the frame did not finish, a short output means the size header and the
    // data disagree, and unread input means trailing bytes; each of these, like a decoding or
    // checksum error, rejects the patch.
    if (ZSTD_isError(left) || left != 0 || output.pos != newSize || input.pos != patch.size())
        throw UpdateError("the patch does not fit this file (it was made for another build, or is damaged)");
    return result;
}

} // namespace korvella
