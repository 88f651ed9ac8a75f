// Uploading pictures as OpenGL textures.
#include "platform/gl/Texture.h"

#include "platform/gl/GlContext.h"
#include "platform/gl/GlHeaders.h"

#include <string>
#include <vector>

namespace korvella::platform::gl
{

namespace
{

// Bitmap32 keeps 0xAARRGGBB words, which lie in memory as B, G, R, A: OpenGL's BGRA order.
std::vector<Color32> PixelsWithAlpha(const Bitmap32& picture, TextureAlpha alpha)
{
    // Works on a copy of the width*height pixels; the picture itself is unchanged.
    std::vector<Color32> pixels(picture.Bits(), picture.Bits() + picture.Width() * picture.Height());
    for (Color32& p : pixels) {
        // Starts from the pixel's own alpha, which AsIs keeps.
        int a = AlphaOf(p);
        switch (alpha) {
        case TextureAlpha::AsIs:
            break;
        case TextureAlpha::Opaque:
            a = 255;
            break;
        case TextureAlpha::BlackTransparent:
            // Only a pixel whose colour bits are all zero counts as black, whatever its alpha:
            // 0x80000000 becomes transparent, and 0xFF010000 stays opaque.
            a = (p & 0x00FFFFFFu) == 0 ? 0 : 255;
            break;
        case TextureAlpha::FromLuminance:
            a = Intensity(p);
            break;
        }
        // Keeps the colour and replaces the alpha byte: 0x12345678 made Opaque becomes 0xFF345678.
        p = (p & 0x00FFFFFFu) | (static_cast<Color32>(a) << 24);
    }
    return pixels;
}

void CheckPicture(const Bitmap32& picture)
{
    if (picture.Empty())
        throw GlError("a texture needs a picture with pixels");
}

} // namespace

// Private: only the factories create textures, each adopting a name they have already generated.
Texture::Texture(unsigned name, bool cube, int width, int height)
    : name_(name)
    , cube_(cube)
    , width_(width)
    , height_(height)
{
}

Texture::~Texture()
{
    glDeleteTextures(1, &name_);
}

std::shared_ptr<Texture> Texture::FromBitmap(const Bitmap32& picture, TextureAlpha alpha)
{
    // The picture is checked before the context is touched, so an empty picture throws without any
    // GL calls.
    CheckPicture(picture);
    GlContext::Instance().MakeCurrent();
    const std::vector<Color32> pixels = PixelsWithAlpha(picture, alpha);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Pictures are stored top row first; texture coordinates follow them (v = 0 at the top row).
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.Width(), picture.Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
        pixels.data());
    // The min filter below uses mipmaps, so the levels must exist for the texture to be complete.
    glGenerateMipmap(GL_TEXTURE_2D);
    // The nearest mipmap level, filtered: nearly the look of blending two levels at half the
    // cost to a software renderer.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // REPEAT tiles texture coordinates outside 0..1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Constructed with new because the constructor is private, which std::make_shared cannot
    // reach.
    return std::shared_ptr<Texture>(new Texture(name, false, picture.Width(), picture.Height()));
}

std::shared_ptr<Texture> Texture::CubeMap(const std::array<Bitmap32, 6>& faces)
{
    // Every face is checked before any GL object exists, so a throw leaves nothing behind. For
    // example, five 256x256 faces and one 256x128 face throw.
    for (const Bitmap32& face : faces) {
        CheckPicture(face);
        if (face.Width() != face.Height() || face.Width() != faces[0].Width())
            throw GlError("the faces of a reflection cube must be squares of one size");
    }
    GlContext::Instance().MakeCurrent();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const std::vector<Color32> pixels = PixelsWithAlpha(faces[i], TextureAlpha::Opaque);
        // GL numbers the six face targets consecutively, so adding i walks +x, -x, +y, -y, +z, -z
        // in the array's order.
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, GL_RGBA8, faces[i].Width(),
            faces[i].Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // The cube has no mipmaps, so its min filter must not use them.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping to the edge keeps texels from across a face border out of the filtering.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return std::shared_ptr<Texture>(new Texture(name, true, faces[0].Width(), faces[0].Height()));
}

} // namespace korvella::platform::gl
