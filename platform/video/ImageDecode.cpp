// BMP and JPEG decoders: every length and offset in the data is checked before it is used.
#include "platform/video/ImageDecode.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

namespace korvella::platform
{

namespace
{

// Larger pictures are refused: nothing in the game comes near, and it bounds memory use.
constexpr long long kMaxImagePixels = 32LL * 1024 * 1024;

DecodeResult Fail(std::string_view name, std::string_view format, std::string_view what)
{
    std::string message;
    if (!name.empty()) {
        message.append(name);
        message += ": ";
    }
    message.append(format);
    message += ' ';
    message.append(what);
    return DecodeResult::Failure(std::move(message));
}

bool SizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide
        && width * height <= kMaxImagePixels;
}

// ---- BMP -------------------------------------------------------------------------------
// Layout (all little endian): a 14-byte file header "BM", file size (4), reserved (4),
// offset of the pixel rows (4); then an info header whose first 4 bytes give its own size:
// 12 (old OS/2 form: 16-bit width, height, planes, bits) or 40 and up (32-bit signed width
// and height, 16-bit planes and bits, compression, image size, resolution, colours used,
// important colours; from 52 bytes the red/green/blue masks, from 56 the alpha mask).
// The palette follows the info header (3-byte entries for the old form, 4-byte BGRx
// otherwise); with compression 3 (bit fields) and a 40-byte header, three masks come
// first. Rows are padded to 4 bytes and stored bottom-up unless the height is negative.

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;

class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> data)
        : data_(data)
    {
    }
    bool Has(std::size_t offset, std::size_t count) const
    {
        return offset <= data_.size() && count <= data_.size() - offset;
    }
    std::uint32_t U8(std::size_t offset) const { return data_[offset]; }
    std::uint32_t U16(std::size_t offset) const { return data_[offset] | (data_[offset + 1] << 8); }
    std::uint32_t U32(std::size_t offset) const
    {
        return static_cast<std::uint32_t>(data_[offset])
            | (static_cast<std::uint32_t>(data_[offset + 1]) << 8)
            | (static_cast<std::uint32_t>(data_[offset + 2]) << 16)
            | (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
    }
    const std::uint8_t* At(std::size_t offset) const { return data_.data() + offset; }
    std::size_t Size() const { return data_.size(); }

private:
    std::span<const std::uint8_t> data_;
};

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    std::uint32_t Max = 0;

    static Channel From(std::uint32_t mask)
    {
        Channel c;
        c.Mask = mask;
        if (mask != 0) {
            c.Shift = std::countr_zero(mask);
            c.Max = mask >> c.Shift;
        }
        return c;
    }
    int Get(std::uint32_t pixel, int whenAbsent) const
    {
        if (Max == 0)
            return whenAbsent;
        const std::uint64_t v = (pixel & Mask) >> Shift;
        return static_cast<int>((v * 255 + Max / 2) / Max);
    }
};

struct BmpInfo {
    long long Width = 0;
    long long Height = 0;
    bool TopDown = false;
    int Bits = 0;
    std::uint32_t Compression = kBiRgb;
    std::size_t PixelOffset = 0;
    std::vector<Color32> Palette;
    Channel Red, Green, Blue, Alpha;
    bool HasMasks = false;
};

// Reads the run-length coded rows (8 or 4 bits per index, stored bottom-up) straight into
// the bitmap; pixels the codes skip keep the colour of palette entry 0. Returns an error
// text or empty.
std::string DecodeRle(const Reader& in, const BmpInfo& info, Bitmap32& bitmap)
{
    const auto width = static_cast<std::size_t>(info.Width);
    const auto height = static_cast<std::size_t>(info.Height);
    bitmap.SetSize(static_cast<int>(width), static_cast<int>(height));
    bitmap.Clear(info.Palette[0]);
    std::size_t pos = info.PixelOffset;
    std::size_t x = 0;
    std::size_t y = 0; // counted from the first stored row
    const bool four = info.Compression == kBiRle4;
    const auto put = [&](std::size_t px, std::uint32_t index) {
        if (px < width && y < height)
            bitmap.Row(static_cast<int>(height - 1 - y))[px] = info.Palette[index & 0xFF];
    };
    while (true) {
        if (!in.Has(pos, 2))
            return "pixel data ends early (truncated file)";
        const std::uint32_t count = in.U8(pos);
        const std::uint32_t value = in.U8(pos + 1);
        pos += 2;
        if (count > 0) {
            for (std::uint32_t i = 0; i < count; ++i, ++x)
                put(x, four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return {};
        } else if (value == 2) { // move by (dx, dy)
            if (!in.Has(pos, 2))
                return "pixel data ends early (truncated file)";
            x += in.U8(pos);
            y += in.U8(pos + 1);
            pos += 2;
        } else { // `value` literal indices, padded to 2 bytes
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!in.Has(pos, bytes))
                return "pixel data ends early (truncated file)";
            for (std::uint32_t i = 0; i < value; ++i, ++x) {
                const std::uint32_t b = in.U8(pos + (four ? i / 2 : i));
                put(x, four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            pos += bytes + (bytes & 1);
        }
        if (y > height)
            return {};
    }
}

std::string ReadBmpHeader(const Reader& in, BmpInfo& info)
{
    if (!in.Has(0, 18) || in.U8(0) != 'B' || in.U8(1) != 'M')
        return in.Size() < 2 || in.U8(0) != 'B' || in.U8(1) != 'M' ? "is not a BMP file (no \"BM\" signature)"
                                                                   : "header ends early (truncated file)";
    info.PixelOffset = in.U32(10);
    const std::uint32_t headerSize = in.U32(14);
    const std::size_t header = 14;
    std::size_t paletteAt = 0;
    int paletteEntryBytes = 4;
    std::uint32_t coloursUsed = 0;
    if (headerSize == 12) {
        if (!in.Has(header, 12))
            return "header ends early (truncated file)";
        info.Width = in.U16(header + 4);
        info.Height = in.U16(header + 6);
        info.Bits = static_cast<int>(in.U16(header + 10));
        paletteAt = header + 12;
        paletteEntryBytes = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        if (!in.Has(header, headerSize))
            return "header ends early (truncated file)";
        info.Width = static_cast<std::int32_t>(in.U32(header + 4));
        const auto h = static_cast<std::int32_t>(in.U32(header + 8));
        info.TopDown = h < 0;
        info.Height = info.TopDown ? -static_cast<long long>(h) : h;
        info.Bits = static_cast<int>(in.U16(header + 14));
        info.Compression = in.U32(header + 16);
        coloursUsed = in.U32(header + 32);
        paletteAt = header + headerSize;
        if (info.Compression == kBiBitFields || info.Compression == kBiAlphaBitFields) {
            std::size_t masksAt = header + 40;
            const std::size_t maskCount = info.Compression == kBiAlphaBitFields ? 4 : 3;
            if (headerSize == 40)
                paletteAt += maskCount * 4;
            if (!in.Has(masksAt, maskCount * 4))
                return "bit-field masks missing (truncated file)";
            info.Red = Channel::From(in.U32(masksAt));
            info.Green = Channel::From(in.U32(masksAt + 4));
            info.Blue = Channel::From(in.U32(masksAt + 8));
            const bool alphaMask = maskCount == 4 || headerSize >= 56;
            info.Alpha = Channel::From(alphaMask && in.Has(masksAt + 12, 4) ? in.U32(masksAt + 12) : 0);
            info.HasMasks = true;
        }
    } else {
        return "has an unknown header size " + std::to_string(headerSize);
    }
    if (!SizeAllowed(info.Width, info.Height))
        return "has an unusable size " + std::to_string(info.Width) + " x " + std::to_string(info.Height);
    switch (info.Compression) {
    case kBiRgb:
        if (info.Bits != 1 && info.Bits != 4 && info.Bits != 8 && info.Bits != 16 && info.Bits != 24
            && info.Bits != 32)
            return "has an unsupported depth of " + std::to_string(info.Bits) + " bits";
        break;
    case kBiRle8:
    case kBiRle4:
        if (info.Bits != (info.Compression == kBiRle8 ? 8 : 4) || info.TopDown)
            return "has run-length coding that does not match its depth";
        break;
    case kBiBitFields:
    case kBiAlphaBitFields:
        if (info.Bits != 16 && info.Bits != 32)
            return "has bit-field masks with a depth of " + std::to_string(info.Bits) + " bits";
        break;
    default:
        return "uses an unsupported compression " + std::to_string(info.Compression);
    }
    if (info.Bits <= 8) {
        const std::uint32_t maxEntries = 1u << info.Bits;
        std::uint32_t entries = coloursUsed == 0 ? maxEntries : std::min(coloursUsed, maxEntries);
        // A colour count larger than the room left before the pixels is a writer's slip:
        // use the entries that are really there.
        if (info.PixelOffset > paletteAt) {
            const std::size_t room
                = (info.PixelOffset - paletteAt) / static_cast<std::size_t>(paletteEntryBytes);
            entries
                = static_cast<std::uint32_t>(std::min<std::size_t>(entries, std::max<std::size_t>(room, 1)));
        }
        const auto bytes = static_cast<std::size_t>(entries) * static_cast<std::size_t>(paletteEntryBytes);
        if (!in.Has(paletteAt, bytes))
            return "palette ends early (truncated file)";
        // Indices past a short palette show black rather than reading beyond it.
        info.Palette.assign(256, kOpaqueBlack);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = paletteAt + i * static_cast<std::size_t>(paletteEntryBytes);
            info.Palette[i] = MakeColor32(static_cast<int>(in.U8(at + 2)), static_cast<int>(in.U8(at + 1)),
                static_cast<int>(in.U8(at)));
        }
    }
    return {};
}

DecodeResult DecodeBmpRows(const Reader& in, const BmpInfo& info, std::string_view name)
{
    const auto width = static_cast<std::size_t>(info.Width);
    const auto height = static_cast<std::size_t>(info.Height);
    const std::size_t stride = ((width * static_cast<std::size_t>(info.Bits) + 31) / 32) * 4;
    const std::size_t lastRow = (width * static_cast<std::size_t>(info.Bits) + 7) / 8;
    // The last row's padding may be missing; its pixels may not.
    if (!in.Has(info.PixelOffset, stride * (height - 1) + lastRow))
        return Fail(name, "BMP", "pixel data ends early (truncated file)");
    Bitmap32 bitmap(static_cast<int>(width), static_cast<int>(height));
    const bool bitFields = info.HasMasks;
    const Channel r555 = Channel::From(0x7C00), g555 = Channel::From(0x03E0), b555 = Channel::From(0x001F);
    bool anyAlpha = false;
    for (std::size_t row = 0; row < height; ++row) {
        const std::uint8_t* src = in.At(info.PixelOffset + row * stride);
        const std::size_t y = info.TopDown ? row : height - 1 - row;
        Color32* out = bitmap.Row(static_cast<int>(y));
        for (std::size_t x = 0; x < width; ++x) {
            switch (info.Bits) {
            case 1:
            case 4:
            case 8: {
                const std::size_t bit = x * static_cast<std::size_t>(info.Bits);
                const unsigned shift = 8 - static_cast<unsigned>(info.Bits) - static_cast<unsigned>(bit % 8);
                const std::uint32_t index = (src[bit / 8] >> shift) & ((1u << info.Bits) - 1);
                out[x] = info.Palette[index];
                break;
            }
            case 16: {
                const std::uint32_t p = src[x * 2] | (src[x * 2 + 1] << 8);
                if (bitFields)
                    out[x] = MakeColor32(info.Red.Get(p, 0), info.Green.Get(p, 0), info.Blue.Get(p, 0),
                        info.Alpha.Get(p, 255));
                else
                    out[x] = MakeColor32(r555.Get(p, 0), g555.Get(p, 0), b555.Get(p, 0));
                break;
            }
            case 24:
                out[x] = MakeColor32(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            default: { // 32
                const std::uint8_t* p = src + x * 4;
                const std::uint32_t v
                    = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
                if (bitFields) {
                    out[x] = MakeColor32(info.Red.Get(v, 0), info.Green.Get(v, 0), info.Blue.Get(v, 0),
                        info.Alpha.Get(v, 255));
                } else {
                    out[x] = v;
                    anyAlpha = anyAlpha || p[3] != 0;
                }
                break;
            }
            }
        }
    }
    // Most 32-bit files leave the fourth byte zero, meaning "unused", not "invisible".
    if (info.Bits == 32 && !bitFields && !anyAlpha)
        bitmap.SetAlpha(255);
    return bitmap;
}

// ---- JPEG ------------------------------------------------------------------------------

// A progressive file may carry any number of scans; beyond this many it is treated as
// corrupt so a crafted file cannot keep the decoder busy for minutes.
constexpr int kMaxJpegScans = 256;

struct JpegErrors {
    jpeg_error_mgr Base; // first, so libjpeg's pointer can be cast back
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool Damaged;
};

extern "C" void JpegErrorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->Message);
    std::longjmp(errors->Jump, 1);
}

// Warnings that mean the picture data is damaged become errors; harmless ones (stray bytes
// between markers, unknown revisions) are ignored, as is libjpeg's trace output.
extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    switch (cinfo->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
        return;
    default:
        break;
    }
    if (!errors->Damaged) {
        errors->Damaged = true;
        (*cinfo->err->format_message)(cinfo, errors->Message);
    }
    // Stop at once: the rest of the picture would be guesswork.
    std::longjmp(errors->Jump, 1);
}

extern "C" void JpegProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) {
        auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
        std::snprintf(errors->Message, sizeof errors->Message, "has more than %d scans", kMaxJpegScans);
        errors->Damaged = true;
        std::longjmp(errors->Jump, 1);
    }
}

// Everything libjpeg may jump out of lives in this frame as plain data: no destructor is
// skipped by the jump. The bitmap belongs to the caller. Returns true on success; on
// failure errors.Message says why (or `sizeProblem` is set).
bool RunJpeg(const std::uint8_t* data, std::size_t size, Bitmap32& bitmap, JpegErrors& errors,
    bool& sizeProblem, long long& width, long long& height)
{
    jpeg_decompress_struct cinfo;
    jpeg_progress_mgr progress;
    cinfo.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = JpegErrorExit;
    errors.Base.emit_message = JpegEmitMessage;
    errors.Damaged = false;
    errors.Message[0] = '\0';
    sizeProblem = false;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = JpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    width = cinfo.image_width;
    height = cinfo.image_height;
    if (!SizeAllowed(width, height)) {
        sizeProblem = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg-turbo writes B, G, R, 0xFF: on a little-endian machine exactly 0xAARRGGBB.
    cinfo.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&cinfo);
    bitmap.SetSize(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(bitmap.Row(static_cast<int>(cinfo.output_scanline)));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

DecodeResult DecodeBmp(std::span<const std::uint8_t> data, std::string_view name)
{
    const Reader in(data);
    BmpInfo info;
    const std::string problem = ReadBmpHeader(in, info);
    if (!problem.empty())
        return Fail(name, "BMP", problem);
    if (info.Compression != kBiRle8 && info.Compression != kBiRle4)
        return DecodeBmpRows(in, info, name);
    Bitmap32 bitmap;
    const std::string rleProblem = DecodeRle(in, info, bitmap);
    if (!rleProblem.empty())
        return Fail(name, "BMP", rleProblem);
    return bitmap;
}

DecodeResult DecodeJpeg(std::span<const std::uint8_t> data, std::string_view name)
{
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return Fail(name, "JPEG", "is not a JPEG file (no FF D8 start marker)");
    Bitmap32 bitmap;
    JpegErrors errors {};
    bool sizeProblem = false;
    long long width = 0;
    long long height = 0;
    if (RunJpeg(data.data(), data.size(), bitmap, errors, sizeProblem, width, height))
        return bitmap;
    if (sizeProblem)
        return Fail(
            name, "JPEG", "has an unusable size " + std::to_string(width) + " x " + std::to_string(height));
    if (errors.Base.msg_code == JWRN_JPEG_EOF || errors.Base.msg_code == JERR_INPUT_EOF)
        return Fail(name, "JPEG", "data ends early (truncated file)");
    return Fail(name, "JPEG", std::string("cannot be decoded: ") + errors.Message);
}

DecodeResult DecodeImage(std::span<const std::uint8_t> data, std::string_view name)
{
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return DecodeBmp(data, name);
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return DecodeJpeg(data, name);
    return Fail(name, "picture", "is neither BMP nor JPEG (unknown signature)");
}

} // namespace korvella::platform
