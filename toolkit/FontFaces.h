// The typefaces the text renderer draws with, loaded from bytes, and their rendered glyphs.
#pragma once

#include "archive/names/FontEntries.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

// One rendered character: 8-bit coverage rows, placed relative to the pen on the baseline.
struct TGlyph {
    int Advance = 0;
    int Left = 0; // from the pen to the first column
    int Top = 0; // from the baseline up to the first row
    int Width = 0;
    int Rows = 0;
    std::vector<std::uint8_t> Coverage;
};

// The 256 characters of the code page in one face at one pixel size, rendered on first use.
class TGlyphSet
{
public:
    int Ascent = 0;
    int Descent = 0;
    int Height() const { return Ascent + Descent; }
    const TGlyph& Glyph(unsigned char c) const;

private:
    friend class TFontFaces;
    struct Impl;
    std::shared_ptr<Impl> FImpl;
    mutable std::array<std::unique_ptr<TGlyph>, 256> FGlyphs;
};

class TFontFaces
{
public:
    static TFontFaces& Instance();
    ~TFontFaces();
    TFontFaces(const TFontFaces&) = delete;
    TFontFaces& operator=(const TFontFaces&) = delete;

    // Adds a TrueType face under a family name (matched without case). The first family added
    // also serves every name nobody added, so "Arial" needs no registration of its own.
    // Returns an error text, or nothing on success.
    std::optional<std::string> AddFace(std::string_view family, bool bold, std::vector<std::uint8_t> bytes);
    std::optional<std::string> AddFaceFromFile(std::string_view family, bool bold, const std::string& path);
    // Both faces the client carries, read through `readEntry` (an archive lookup).
    std::optional<std::string> AddCarriedFaces(
        const std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>& readEntry);
    bool Empty() const;

    // The glyphs of a family at an em size in pixels; a missing bold face falls back to the
    // regular one. Null when no face was added at all.
    const TGlyphSet* Glyphs(std::string_view family, bool bold, int pixelSize);

private:
    friend class TGlyphSet;
    TFontFaces();
    struct Face;
    Face* FindFace(std::string_view family, bool bold);

    struct Library;
    std::unique_ptr<Library> FLibrary;
    std::vector<std::shared_ptr<Face>> FFaces;
    std::map<std::tuple<const Face*, int>, std::unique_ptr<TGlyphSet>> FSets;
};

} // namespace korvella
