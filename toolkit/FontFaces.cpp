// FreeType faces kept from their bytes, and glyph sets rendered lazily per character.
#include "toolkit/FontFaces.h"

#include "platform/text/Cp1251.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ft2build.h>
#include <iterator>
#include <tuple>
#include FT_FREETYPE_H

namespace korvella
{

// Handle starts null. AddFace reports an error while it is null, and the destructor releases it
// only when it is set.
struct TFontFaces::Library {
    FT_Library Handle = nullptr;
    Library() { FT_Init_FreeType(&Handle); }
    ~Library()
    {
        if (Handle)
            FT_Done_FreeType(Handle);
    }
};

// The destructor body frees Handle before the members are destroyed, so Bytes outlives the
// FreeType face that reads from it.
struct TFontFaces::Face {
    std::string Family;
    bool Bold = false;
    // FreeType reads the face from this buffer for as long as the face lives.
    std::vector<std::uint8_t> Bytes;
    FT_Face Handle = nullptr;
    // This is the pixel size last set on Handle. All glyph sets made from this face share it, so
    // each set compares it with its own size before rendering.
    int ActiveSize = 0;
    ~Face()
    {
        if (Handle)
            FT_Done_Face(Handle);
    }
};

// FaceRef is a shared owner, so a set keeps its face and bytes alive even after AddFace replaces
// that face in FFaces.
struct TGlyphSet::Impl {
    std::shared_ptr<TFontFaces::Face> FaceRef;
    int PixelSize = 0;
};

namespace
{

bool SameName(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal also requires equal lengths. Case is folded byte by byte
    // through std::tolower.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int CeilPixels(FT_Pos v)
{
    // FreeType metrics are 26.6 fixed point (64 units per pixel), and this rounds up: 650 becomes
    // (650 + 63) >> 6 = 11.
    return static_cast<int>((v + 63) >> 6);
}

} // namespace

TFontFaces& TFontFaces::Instance()
{
    // The single instance is built on the first call and lives until program exit.
    static TFontFaces faces;
    return faces;
}

TFontFaces::TFontFaces()
    : FLibrary(std::make_unique<Library>())
{
}

TFontFaces::~TFontFaces() = default;

bool TFontFaces::Empty() const
{
    return FFaces.empty();
}

std::optional<std::string> TFontFaces::AddFace(
    std::string_view family, bool bold, std::vector<std::uint8_t> bytes)
{
    if (!FLibrary->Handle)
        return std::string("the font engine could not start");
    auto face = std::make_shared<Face>();
    face->Family = std::string(family);
    face->Bold = bold;
    // The bytes are moved into the face before FreeType sees them. The buffer then stays at one
    // address, because only the shared_ptr moves later.
    face->Bytes = std::move(bytes);
    if (face->Bytes.empty())
        return "font \"" + face->Family + "\": no data";
    const FT_Error error = FT_New_Memory_Face(
        FLibrary->Handle, face->Bytes.data(), static_cast<FT_Long>(face->Bytes.size()), 0, &face->Handle);
    // On any of these returns the half-made face is dropped, and its destructor frees Handle if
    // FreeType had created one.
    if (error || !face->Handle || !FT_IS_SCALABLE(face->Handle))
        return "font \"" + face->Family + "\": not a scalable TrueType face";
    // TGlyphSet::Glyph looks up characters by their Unicode value, so a Unicode charmap is
    // selected. The result of this call is not checked.
    FT_Select_Charmap(face->Handle, FT_ENCODING_UNICODE);
    // A face added again under the same name and weight takes the old one's place (so the
    // family that serves unknown names stays the same); glyph sets already made keep theirs.
    auto same = std::find_if(FFaces.begin(), FFaces.end(),
        [&](auto& f) { return SameName(f->Family, family) && f->Bold == bold; });
    if (same != FFaces.end())
        *same = std::move(face);
    else
        FFaces.push_back(std::move(face));
    return std::nullopt;
}

std::optional<std::string> TFontFaces::AddFaceFromFile(
    std::string_view family, bool bold, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // An empty file still opens and then fails in AddFace as "no data".
    if (!in)
        return "font file \"" + path + "\" cannot be opened";
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto error = AddFace(family, bold, std::move(bytes)))
        return *error + " (" + path + ")";
    return std::nullopt;
}

std::optional<std::string> TFontFaces::AddCarriedFaces(
    const std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>& readEntry)
{
    // Regular is added before bold, and the loop stops at the first failure. A missing bold entry
    // therefore leaves the regular face added.
    for (auto [entry, bold] : {std::pair {kFontEntryRegular, false}, std::pair {kFontEntryBold, true}}) {
        auto bytes = readEntry(entry);
        if (!bytes)
            return "archive entry \"" + std::string(entry) + "\" is missing";
        if (auto error = AddFace("Arial", bold, std::move(*bytes)))
            return *error + " (" + std::string(entry) + ")";
    }
    return std::nullopt;
}

TFontFaces::Face* TFontFaces::FindFace(std::string_view family, bool bold)
{
    auto find = [&](auto match) -> Face* {
        auto it = std::find_if(FFaces.begin(), FFaces.end(), match);
        return it == FFaces.end() ? nullptr : it->get();
    };
    // The search tries, in order: the name and the weight, then the name in any weight, then the
    // first family in the weight asked for, then the first face added. Example: "Tahoma" bold,
    // with only Arial regular and bold added, gives Arial bold.
    if (Face* f = find([&](auto& x) { return SameName(x->Family, family) && x->Bold == bold; }))
        return f;
    if (Face* f = find([&](auto& x) { return SameName(x->Family, family); }))
        return f;
    // Unknown names draw with the first family added, in the weight asked for if it has one.
    if (FFaces.empty())
        return nullptr;
    const std::string first = FFaces.front()->Family;
    if (Face* f = find([&](auto& x) { return SameName(x->Family, first) && x->Bold == bold; }))
        return f;
    return FFaces.front().get();
}

const TGlyphSet* TFontFaces::Glyphs(std::string_view family, bool bold, int pixelSize)
{
    Face* face = FindFace(family, bold);
    if (!face)
        return nullptr;
    // Example: a size of 0 or less becomes 1, and 5000 becomes 1000.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto key = std::make_tuple(static_cast<const Face*>(face), pixelSize);
    auto it = FSets.find(key);
    if (it != FSets.end())
        return it->second.get();

    auto set = std::make_unique<TGlyphSet>();
    set->FImpl = std::make_shared<TGlyphSet::Impl>();
    // The shared_ptr that owns `face` is found so that the set can hold the face as a co-owner.
    for (auto& f : FFaces)
        if (f.get() == face)
            set->FImpl->FaceRef = f;
    set->FImpl->PixelSize = pixelSize;
    // The size is set before the metrics are read, since the ascender and descender are given at
    // the face's current size.
    FT_Set_Pixel_Sizes(face->Handle, 0, static_cast<FT_UInt>(pixelSize));
    face->ActiveSize = pixelSize;
    set->Ascent = CeilPixels(face->Handle->size->metrics.ascender);
    set->Descent = CeilPixels(-face->Handle->size->metrics.descender);
    return FSets.emplace(key, std::move(set)).first->second.get();
}

const TGlyph& TGlyphSet::Glyph(unsigned char c) const
{
    // The method is const but fills the mutable cache, so each byte is rendered once per set.
    if (FGlyphs[c])
        return *FGlyphs[c];
    auto glyph = std::make_unique<TGlyph>();
    const char32_t code = platform::Cp1251ToUnicode(c);
    // Control characters and the unassigned byte take no room and draw nothing.
    if (code >= 32 && FImpl && FImpl->FaceRef) {
        TFontFaces::Face& face = *FImpl->FaceRef;
        // Another set may have used this face at a different size since, so the size is set again
        // before loading.
        if (face.ActiveSize != FImpl->PixelSize) {
            FT_Set_Pixel_Sizes(face.Handle, 0, static_cast<FT_UInt>(FImpl->PixelSize));
            face.ActiveSize = FImpl->PixelSize;
        }
        if (FT_Load_Char(face.Handle, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
            const FT_GlyphSlot slot = face.Handle->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            // The advance is rounded to the nearest pixel ((x + 32) >> 6), unlike the rounded-up
            // ascent and descent.
            glyph->Advance = static_cast<int>((slot->advance.x + 32) >> 6);
            glyph->Left = slot->bitmap_left;
            glyph->Top = slot->bitmap_top;
            // Only gray bitmaps are copied. Any other mode leaves the glyph with no pixels but
            // keeps its advance and placement.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
                glyph->Width = static_cast<int>(bm.width);
                glyph->Rows = static_cast<int>(bm.rows);
                glyph->Coverage.resize(static_cast<std::size_t>(glyph->Width) * glyph->Rows);
                for (int y = 0; y < glyph->Rows; ++y) {
                    // Rows are copied one by one because the pitch can be wider than the glyph.
                    // Coverage ends up packed at Width bytes per row.
                    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                    std::copy(src, src + glyph->Width,
                        glyph->Coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph->Width);
                }
            }
        }
    }
    // A glyph that failed to load is cached empty as well, so it is not tried again.
    FGlyphs[c] = std::move(glyph);
    return *FGlyphs[c];
}

} // namespace korvella
