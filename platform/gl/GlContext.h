// The one offscreen OpenGL context of the program, made through EGL without any window, so the
// 3D views work alike under a real display, Xvfb and SDL's offscreen driver. Mesa's surfaceless
// platform is tried first, then the default display with a small pbuffer.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvella::platform::gl
{

// Any failure of the 3D layer: no OpenGL, a framebuffer refused, a model that does not load.
class GlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class GlContext
{
public:
    // The context, made on first use on the calling thread and kept for the rest of the run.
    // Throws GlError when no OpenGL context can be made.
    static GlContext& Instance();

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes the context current on this thread (the views call it before drawing).
    void MakeCurrent();
    bool HasExtension(std::string_view name) const;
    // "Mesa llvmpipe ..., OpenGL 4.5": for messages and benchmarks.
    std::string Describe() const;

private:
    GlContext();
    struct Egl;
    std::unique_ptr<Egl> egl_;
    std::string extensions_;
};

} // namespace korvella::platform::gl
