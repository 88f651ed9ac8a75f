// A cairo drawing surface with its context, owned together.
#include "assets/fontpix/CairoCanvas.h"

#include <stdexcept>
#include <string>

namespace korvella
{

// Cairo reports a failed create through the status of the surface it returns, so the status check
// is what catches a bad size.
TCairoCanvas::TCairoCanvas(int width, int height)
    : width_(width)
    , height_(height)
    , surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(
            "cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " drawing surface");
    // The context is made only once the surface is known good. Because context_ is declared after
    // surface_, the context is destroyed first.
    context_.reset(cairo_create(surface_.get()));
    if (cairo_status(context_.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a drawing context");
}

TPixelView TCairoCanvas::View() const
{
    // The flush makes pending drawing reach the pixel data before the view hands it out.
    cairo_surface_flush(surface_.get());
    return {width_, height_, cairo_image_surface_get_data(surface_.get()),
        cairo_image_surface_get_stride(surface_.get())};
}

std::uint32_t TCairoCanvas::Pixel(int x, int y) const
{
    return View().At(x, y);
}

void TCairoCanvas::SetPixel(int x, int y, std::uint32_t argb)
{
    // Flushing before the direct write and marking dirty after keep cairo's own view of the pixels
    // in step with the write.
    cairo_surface_flush(surface_.get());
    unsigned char* row = cairo_image_surface_get_data(surface_.get())
        + static_cast<long>(y) * cairo_image_surface_get_stride(surface_.get());
    reinterpret_cast<std::uint32_t*>(row)[x] = argb;
    cairo_surface_mark_dirty(surface_.get());
}

void TCairoCanvas::SavePng(const std::filesystem::path& file) const
{
    if (cairo_surface_write_to_png(surface_.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(file.string() + ": cannot write the PNG preview");
}

} // namespace korvella
