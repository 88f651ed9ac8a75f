// A cairo font face over FreeType, from TrueType bytes in memory.
#include "assets/fontpix/FontFace.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>

namespace korvella
{

namespace
{

// FreeType's library, face and the bytes the face reads from must outlive every use cairo makes of
// the face, which can be later than our destructor (cairo caches faces); cairo frees this holder.
struct TFaceHolder {
    std::vector<std::uint8_t> Bytes;
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;

    ~TFaceHolder()
    {
        if (Face)
            FT_Done_Face(Face);
        if (Library)
            FT_Done_FreeType(Library);
    }
};

const cairo_user_data_key_t kHolderKey {};

void ReleaseHolder(void* holder)
{
    std::unique_ptr<TFaceHolder>(static_cast<TFaceHolder*>(holder)).reset();
}

} // namespace

TFontFace::TFontFace(std::vector<std::uint8_t> bytes, const std::string& name)
{
    auto holder = std::make_unique<TFaceHolder>();
    holder->Bytes = std::move(bytes);
    if (FT_Init_FreeType(&holder->Library) != 0)
        throw std::runtime_error(name + ": FreeType cannot start");
    if (FT_New_Memory_Face(holder->Library, holder->Bytes.data(), static_cast<FT_Long>(holder->Bytes.size()),
            0, &holder->Face)
        != 0)
        throw std::runtime_error(name + ": not a font FreeType can read");
    face_ = cairo_ft_font_face_create_for_ft_face(holder->Face, 0);
    if (cairo_font_face_status(face_) != CAIRO_STATUS_SUCCESS
        || cairo_font_face_set_user_data(face_, &kHolderKey, holder.get(), ReleaseHolder)
            != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face_);
        throw std::runtime_error(name + ": cairo cannot use the font");
    }
    holder.release(); // now owned by the cairo face
}

TFontFace::~TFontFace()
{
    cairo_font_face_destroy(face_);
}

void TFontFace::Select(cairo_t* context, double pixelSize) const
{
    cairo_set_font_face(context, face_);
    cairo_set_font_size(context, pixelSize);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

} // namespace korvella
