// Decoding of BMP and JPEG pictures from bytes in memory into 32-bit bitmaps.
#pragma once

#include "platform/video/Bitmap32.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace korvella::platform
{

// A decoded bitmap or the reason there is none. The reason names the picture when a name
// was given, e.g. "pix\fon1.jpg: JPEG data ends early (truncated file)".
class DecodeResult
{
public:
    DecodeResult(Bitmap32 bitmap)
        : value_(std::move(bitmap))
    {
    }
    static DecodeResult Failure(std::string message) { return DecodeResult(Error {std::move(message)}); }

    bool Ok() const { return std::holds_alternative<Bitmap32>(value_); }
    explicit operator bool() const { return Ok(); }
    // Only when Ok().
    const Bitmap32& Value() const& { return std::get<Bitmap32>(value_); }
    Bitmap32&& Value() && { return std::get<Bitmap32>(std::move(value_)); }
    // Empty when Ok().
    std::string ErrorMessage() const { return Ok() ? std::string() : std::get<Error>(value_).Message; }

private:
    struct Error {
        std::string Message;
    };
    explicit DecodeResult(Error error)
        : value_(std::move(error))
    {
    }

    std::variant<Bitmap32, Error> value_;
};

// Pictures larger than this many pixels on a side are refused rather than allocated.
constexpr int kMaxImageSide = 16384;

// Windows bitmaps: 1, 4 and 8 bits with a palette, 16, 24 and 32 bits, uncompressed or with
// bit-field masks, bottom-up or top-down. A 32-bit picture whose fourth bytes are all zero is
// taken as opaque; otherwise those bytes are its alpha. Other pictures come out opaque.
DecodeResult DecodeBmp(std::span<const std::uint8_t> data, std::string_view name = {});
// Baseline and progressive JPEG (colour or grey) through libjpeg; always opaque.
DecodeResult DecodeJpeg(std::span<const std::uint8_t> data, std::string_view name = {});
// Either of the two, chosen by the data's signature ("BM" or FF D8).
DecodeResult DecodeImage(std::span<const std::uint8_t> data, std::string_view name = {});

} // namespace korvella::platform
