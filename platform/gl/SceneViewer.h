// A view of a scene: draws it offscreen into a framebuffer of the view's size and reads the
// picture back as a 16-bit surface, which the window composites at the view's place.
#pragma once

#include "platform/gl/Scene.h"
#include "platform/video/Surface.h"

#include <memory>

namespace korvella::platform::gl
{

class SceneViewer
{
public:
    // A view of width x height pixels; `samples` > 1 smooths edges by multisampling. Throws
    // GlError without OpenGL or when the framebuffer is refused.
    SceneViewer(int width, int height, int samples = 0);
    ~SceneViewer();
    SceneViewer(const SceneViewer&) = delete;
    SceneViewer& operator=(const SceneViewer&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Draws the scene and reads the picture back into Image().
    void Render(const Scene& scene);
    // The last picture rendered (black before the first).
    const Surface& Image() const { return image_; }
    // Copies the last picture onto `target` with its top-left corner at (x, y), clipped.
    void ComposeInto(Surface& target, int x, int y) const;

private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    int width_;
    int height_;
    Surface image_;
};

} // namespace korvella::platform::gl
