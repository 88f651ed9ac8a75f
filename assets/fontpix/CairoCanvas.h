// A cairo drawing surface with its context, owned together, for the generated pictures.
#pragma once

#include "assets/kit/PixelView.h"

#include <cairo.h>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace korvella
{

class TCairoCanvas
{
public:
    // A transparent ARGB32 canvas; throws std::runtime_error when cairo cannot make it.
    TCairoCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    cairo_t* Context() const { return context_.get(); }
    cairo_surface_t* Surface() const { return surface_.get(); }

    // The finished pixels (flushes pending drawing first).
    TPixelView View() const;
    // Premultiplied 0xAARRGGBB at (x, y); the point must lie on the canvas.
    std::uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t argb);
    // Throws std::runtime_error naming the file when it cannot be written.
    void SavePng(const std::filesystem::path& file) const;

private:
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    struct ContextRelease {
        void operator()(cairo_t* context) const { cairo_destroy(context); }
    };

    int width_;
    int height_;
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface_;
    std::unique_ptr<cairo_t, ContextRelease> context_;
};

} // namespace korvella
