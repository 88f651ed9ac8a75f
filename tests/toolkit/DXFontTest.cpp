// The text renderer: face loading, sizes at 96 dpi, measuring, Cyrillic, clipping and blending.
#include "toolkit/DXFont.h"

#include "ToolkitTestKit.h"
#include "toolkit/FontFaces.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using testkit::Rgb;

class FontTest : public ::testing::Test
{
protected:
    FontTest()
    {
        testkit::LoadCarriedFaces();
        font.Color = platform::MakeColor32(255, 255, 255);
        font.Size = 10;
    }

    // The rectangle of pixels that differ from the fill colour.
    TRect Inked(std::uint16_t background = 0) const
    {
        TRect box {surface.Width(), surface.Height(), 0, 0};
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Pixel(x, y) != background) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
        return box;
    }

    TDXFont font;
    platform::Surface surface {200, 60};
};

TEST_F(FontTest, PointSizesMapToPixelsAt96Dpi)
{
    // Pixels are points times 96/72, rounded to nearest: 8 gives 10.67, so 11, and 10 gives 13.33,
    // so 13. Zero and negative sizes become 1.
    const std::pair<int, int> cases[] = {{8, 11}, {9, 12}, {10, 13}, {12, 16}, {0, 1}, {-4, 1}};
    for (auto [points, pixels] : cases) {
        font.Size = points;
        EXPECT_EQ(font.PixelSize(), pixels) << points;
    }
}

TEST_F(FontTest, ExtentAddsOneToTheLineHeightAndSumsAdvances)
{
    const TSize empty = font.TextExtent("");
    EXPECT_EQ(empty.cx, 0);
    // Liberation Sans at 13 px: 12 above the baseline, 3 below, plus the one the controls expect.
    EXPECT_EQ(empty.cy, 16);
    EXPECT_EQ(font.TextHeight("gM"), 16);
    const int m = font.TextWidth("M");
    EXPECT_GT(m, 8);
    // Three copies of one glyph are exactly three advances wide.
    EXPECT_EQ(font.TextWidth("MMM"), 3 * m);
    EXPECT_LT(font.TextWidth("iii"), font.TextWidth("WWW"));
    // Bold is the wider face; a bigger size is wider again.
    TDXFont bold = font;
    bold.Style = fsBold;
    EXPECT_GT(bold.TextWidth("Korvella"), font.TextWidth("Korvella"));
    TDXFont big = font;
    big.Size = 20;
    EXPECT_GT(big.TextWidth("Korvella"), bold.TextWidth("Korvella"));
    EXPECT_GT(big.TextHeight(""), font.TextHeight(""));
}

TEST_F(FontTest, CyrillicIsMeasuredAndDrawnControlCharactersAreNot)
{
    const std::string russian = "\xCF\xF0\xE8\xE2\xE5\xF2"; // "Привет" in Windows-1251
    // Each of the six letters is wider than 4 pixels.
    EXPECT_GT(font.TextWidth(russian), 6 * 4);
    // Each letter has its own glyph, not a replacement box of one width.
    EXPECT_NE(font.TextWidth("\xCF"), font.TextWidth("\xE8"));
    EXPECT_EQ(font.TextWidth("\xA8"), font.TextWidth("\xC5")); // Ё is as wide as Е
    // None of these five bytes moves the pen.
    EXPECT_EQ(font.TextWidth(std::string("\r\n\t\x01\x98", 5)), 0);
    font.TextOut(surface, 2, 2, russian);
    const TRect ink = Inked();
    EXPECT_GT(ink.Width(), 20);
    // The ink stays within the measured width, plus one pixel.
    EXPECT_LE(ink.Right, 2 + font.TextWidth(russian) + 1);
    surface.Fill(0);
    font.TextOut(surface, 2, 2, std::string("\x01\x02\x1F", 3));
    // Control bytes leave the surface untouched, so the box stays inverted.
    EXPECT_TRUE(Inked().Empty());
}

TEST_F(FontTest, TextOutPutsTheCellTopAtYAndAntialiases)
{
    font.Size = 20;
    font.TextOut(surface, 10, 5, "H");
    const TRect ink = Inked();
    // The capital's top lies near the cell top plus the space above capitals; its foot on the baseline.
    EXPECT_GE(ink.Top, 5);
    EXPECT_LT(ink.Top, 5 + 8);
    // TextHeight("") is 25 + 6 + 1 = 32, so the bottom is 5 + 32 - 1 - 6 = 30, which is the
    // baseline at y + 25.
    EXPECT_EQ(ink.Bottom, 5 + font.TextHeight("") - 1 - 6); // 27 px: 25 ascent, 6 descent
    EXPECT_GE(ink.Left, 10);
    // Some edge pixels are mixed between the background and the text colour.
    font.Size = 12;
    surface.Fill(0);
    font.TextOut(surface, 0, 0, "ovals");
    int mixed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const auto p = surface.Pixel(x, y);
            // A pixel that is neither black nor white was blended by the antialiasing.
            mixed += p != 0 && p != Rgb(255, 255, 255);
        }
    EXPECT_GT(mixed, 10);
}

TEST_F(FontTest, TextRectAndDrawAlignedClipToTheRectangle)
{
    const TRect r {50, 20, 70, 30};
    // The text starts at (40, 15), above and to the left of the rectangle, so all of its ink must
    // be cut to the rectangle.
    font.TextRect(surface, r, 40, 15, "WWWWWWWW");
    const TRect ink = Inked();
    EXPECT_FALSE(ink.Empty());
    EXPECT_GE(ink.Left, r.Left);
    EXPECT_LE(ink.Right, r.Right);
    EXPECT_GE(ink.Top, r.Top);
    EXPECT_LE(ink.Bottom, r.Bottom);

    surface.Fill(0);
    // The default alignment centres the text in both directions. The vertical check allows more
    // slack because "Mid" has no descender, so its ink sits high in the cell.
    font.DrawAligned(surface, TRect {0, 0, 200, 60}, "Mid");
    const TRect centred = Inked();
    EXPECT_NEAR((centred.Left + centred.Right) / 2.0, 100, 2);
    EXPECT_NEAR((centred.Top + centred.Bottom) / 2.0, 30, 4);
    surface.Fill(0);
    font.Alignment = TTextAlign::Left;
    font.Layout = TTextLayout::Top;
    font.DrawAligned(surface, TRect {0, 0, 200, 60}, "Mid");
    EXPECT_LT(Inked().Left, 3);
    EXPECT_LT(Inked().Top, 5);
}

TEST_F(FontTest, DrawingOffTheSurfaceIsClippedNotOutOfBounds)
{
    // Positions far off the surface, including a million pixels away, must be skipped or clipped
    // with no write outside the surface.
    const std::pair<int, int> places[] = {{-50, -20}, {190, 50}, {-1000000, 5}, {5, 1000000}};
    for (auto [x, y] : places)
        font.TextOut(surface, x, y, "Clipped text");
    font.TextRect(surface, TRect {-100, -100, 1000, 1000}, -5, -5, "Wide rectangle");
    // An inverted rectangle, with its left past its right, must draw nothing and must not fail.
    font.TextRect(surface, TRect {30, 30, 10, 10}, 20, 20, "inverted");
    EXPECT_LE(Inked().Right, 200);
}

TEST_F(FontTest, AssignCopiesEverySetting)
{
    TDXFont source;
    source.Color = platform::MakeColor32(1, 2, 3);
    source.Name = "Arial";
    source.Size = 14;
    source.Style = fsBold;
    source.Alignment = TTextAlign::Right;
    TDXFont copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Color, source.Color);
    EXPECT_EQ(copy.Size, 14);
    EXPECT_EQ(copy.Style, fsBold);
    EXPECT_EQ(copy.Alignment, TTextAlign::Right);
    // Equal widths show that the copy measures with the same face and size.
    EXPECT_EQ(copy.TextWidth("abc"), source.TextWidth("abc"));
}

TEST_F(FontTest, UnknownNamesDrawWithTheCarriedFace)
{
    TDXFont other = font;
    other.Name = "Tahoma";
    // A name with no loaded face falls back to the carried face, so the extents match exactly.
    EXPECT_EQ(other.TextExtent("Same"), font.TextExtent("Same"));
}

TEST_F(FontTest, BadFaceDataIsRefusedWithAMessage)
{
    auto& faces = TFontFaces::Instance();
    // AddFace returns an error message on failure, or nothing on success. Empty data, 300 filler
    // bytes, a missing file and a cut-off face are all refused.
    auto error = faces.AddFace("Broken", false, {});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Broken"), std::string::npos);
    error = faces.AddFace("Broken", false, std::vector<std::uint8_t>(300, 0x5A));
    ASSERT_TRUE(error.has_value());
    error = faces.AddFaceFromFile("Broken", false, "/nonexistent/face.ttf");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("/nonexistent/face.ttf"), std::string::npos);
    // A truncated real face is refused too, and the good faces keep working.
    std::ifstream in(
        std::string(KORVELLA_SOURCE_DIR) + "/assets/fonts/LiberationSans-Regular.ttf", std::ios::binary);
    // The first 64 bytes of a real face make a file that starts right but is cut short.
    std::vector<std::uint8_t> head(64);
    in.read(reinterpret_cast<char*>(head.data()), 64);
    EXPECT_TRUE(faces.AddFace("Broken", false, head).has_value());
    // The refusals leave the faces already loaded working.
    EXPECT_GT(font.TextWidth("still fine"), 0);
}

TEST_F(FontTest, CarriedFacesLoadThroughAnEntryReader)
{
    std::vector<std::string> asked;
    auto error = TFontFaces::Instance().AddCarriedFaces([&](std::string_view entry) {
        asked.emplace_back(entry);
        // Each entry is "fonts\" plus a file name, and the reader maps it to the same file in the
        // source assets.
        const std::string file = std::string(entry).substr(std::string(entry).find('\\') + 1);
        std::ifstream in(std::string(KORVELLA_SOURCE_DIR) + "/assets/fonts/" + file, std::ios::binary);
        return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    });
    EXPECT_FALSE(error.has_value());
    // The reader is asked for the regular face first, then the bold one.
    EXPECT_EQ(asked,
        (std::vector<std::string> {"fonts\\LiberationSans-Regular.ttf", "fonts\\LiberationSans-Bold.ttf"}));
    // When the reader returns nothing, the error names the regular face's entry.
    error = TFontFaces::Instance().AddCarriedFaces([](std::string_view) { return std::nullopt; });
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("fonts\\LiberationSans-Regular.ttf"), std::string::npos);
}

TEST_F(FontTest, WrappingBreaksAtSpacesWithinTheWidth)
{
    font.SetWrapText("one two three four");
    // One pixel of spare width lets "one two" fit on a line, while adding "three" would not.
    font.SetWrapWidth(font.TextWidth("one two") + 1);
    EXPECT_EQ(font.WrappedLines(), (std::vector<std::string> {"one two", "three", "four"}));
    font.SetWrapWidth(1); // narrower than any word: a word per line
    EXPECT_EQ(font.WrappedLines().size(), 4u);
    font.SetWrapWidth(0); // no width: one line
    EXPECT_EQ(font.WrappedLines(), (std::vector<std::string> {"one two three four"}));
    font.SetWrapText("");
    // Empty text still gives one empty line.
    EXPECT_EQ(font.WrappedLines(), (std::vector<std::string> {""}));
}

} // namespace
} // namespace korvella
