// A font for cairo loaded from the bytes of a TrueType file.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

namespace korvella
{

class TFontFace
{
public:
    // Throws std::runtime_error naming `name` when FreeType cannot read the bytes.
    TFontFace(std::vector<std::uint8_t> bytes, const std::string& name);
    ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    // Selects the face at `pixelSize` on `context`, hinted for crisp small text.
    void Select(cairo_t* context, double pixelSize) const;

private:
    cairo_font_face_t* face_ = nullptr;
};

} // namespace korvella
