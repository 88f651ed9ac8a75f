// Shared pieces of the toolkit tests: the carried faces, picture items cut into patterns, a surface.
#pragma once

#include "platform/video/PictureItem.h"
#include "platform/video/Surface.h"
#include "toolkit/FontFaces.h"

#include <gtest/gtest.h>
#include <string>

namespace korvella::testkit
{

inline void LoadCarriedFaces()
{
    static const bool loaded = [] {
        const std::string dir = std::string(KORVELLA_SOURCE_DIR) + "/assets/fonts/";
        auto& faces = TFontFaces::Instance();
        EXPECT_FALSE(faces.AddFaceFromFile("Arial", false, dir + "LiberationSans-Regular.ttf").has_value());
        EXPECT_FALSE(faces.AddFaceFromFile("Arial", true, dir + "LiberationSans-Bold.ttf").has_value());
        return true;
    }();
    (void)loaded;
}

// The colour of pattern `index` in MakePicture: distinct, never black (black is transparent).
inline platform::Color32 PatternColour(int index)
{
    return platform::MakeColor32(40 + 24 * index, 200 - 16 * index, 96 + (index % 3) * 40);
}

// A picture of columns x rows patterns, each pw x ph and filled with PatternColour(index).
inline platform::PictureItem MakePicture(int columns, int rows, int pw, int ph)
{
    platform::Bitmap32 bitmap(columns * pw, rows * ph);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            bitmap.FillRect(platform::Bounds(c * pw, r * ph, pw, ph), PatternColour(r * columns + c));
    platform::PictureItem item("test");
    item.SetPicture(std::move(bitmap));
    item.SetPatternSize(pw, ph);
    item.Restore();
    return item;
}

inline std::uint16_t Rgb(int r, int g, int b)
{
    return platform::ToRgb565(r, g, b);
}

} // namespace korvella::testkit
