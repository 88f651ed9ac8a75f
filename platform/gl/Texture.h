// Textures of the 3D layer: pictures for meshes and sprites, and the six-sided reflection map.
#pragma once

#include "platform/video/Bitmap32.h"

#include <array>
#include <memory>

namespace korvella::platform::gl
{

// Where a texture's transparency comes from when it is made from a picture.
enum class TextureAlpha {
    AsIs, // the picture's own alpha
    Opaque, // none
    BlackTransparent, // pure black pixels vanish, everything else is opaque
    FromLuminance, // the brighter, the more opaque (glass, glows)
};

class Texture
{
public:
    // A mipmapped texture of `picture`; throws GlError without OpenGL or for an empty picture.
    static std::shared_ptr<Texture> FromBitmap(
        const Bitmap32& picture, TextureAlpha alpha = TextureAlpha::Opaque);
    // A cube map from six square faces in the order +x, -x, +y, -y, +z, -z.
    static std::shared_ptr<Texture> CubeMap(const std::array<Bitmap32, 6>& faces);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    unsigned Name() const { return name_; }
    bool IsCubeMap() const { return cube_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    Texture(unsigned name, bool cube, int width, int height);
    unsigned name_;
    bool cube_;
    int width_;
    int height_;
};

} // namespace korvella::platform::gl
