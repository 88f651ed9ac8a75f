// The controls' text renderer: Windows-1251 text, antialiased, blended onto a 16-bit surface.
#pragma once

#include "platform/video/Rgb565.h"
#include "toolkit/SpriteEvents.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

namespace platform
{
class Surface;
}

class TGlyphSet;

struct TSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const TSize&) const = default;
};

using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;

enum class TTextAlign { Left, Center, Right };
enum class TTextLayout { Top, Center, Bottom };

// Sizes are points at 96 pixels per inch. Only bold of the styles picks a different face.
// Every drawing operation takes the surface to draw on and clips to it.
class TDXFont
{
public:
    platform::Color32 Color = platform::kOpaqueBlack;
    std::string Name = "Arial";
    int Size = 8;
    TFontStyles Style = 0;
    // Placement used by DrawAligned; centred both ways unless changed.
    TTextAlign Alignment = TTextAlign::Center;
    TTextLayout Layout = TTextLayout::Center;

    // Copies every setting of another font.
    void Assign(const TDXFont& source);

    // Width and line height of the text; the height has 1 added, as the controls expect.
    TSize TextExtent(std::string_view s) const;
    int TextWidth(std::string_view s) const { return TextExtent(s).cx; }
    int TextHeight(std::string_view s) const { return TextExtent(s).cy; }
    // The em size in pixels.
    int PixelSize() const;

    // The text's cell has its top-left corner at (x, y); the background stays as it is.
    void TextOut(platform::Surface& dst, int x, int y, std::string_view s) const;
    // As TextOut at (x, y - 1), drawing nothing outside `r`.
    void TextRect(platform::Surface& dst, const TRect& r, int x, int y, std::string_view s) const;
    // Placed inside `r` by Alignment and Layout, drawn at (x, y - 1) and clipped to `r`.
    void DrawAligned(platform::Surface& dst, const TRect& r, std::string_view s) const;

    // Line wrapping: the text and width a label hands over. Words break at spaces; a word
    // longer than the width gets a line of its own.
    void SetWrapText(std::string_view s) { FWrapText = s; }
    void SetWrapWidth(int width) { FWrapWidth = width; }
    int WrapWidth() const { return FWrapWidth; }
    std::vector<std::string> WrappedLines() const;

private:
    const TGlyphSet* Glyphs() const;
    void Render(platform::Surface& dst, const TRect& clip, int x, int y, std::string_view s) const;

    std::string FWrapText;
    int FWrapWidth = 0;
};

} // namespace korvella
