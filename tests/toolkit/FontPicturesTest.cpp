// The generated font pictures loaded by the fonts module: every glyph found, every strip in place,
// and a sample table screen written as a PNG to look at.
#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontSheet.h"
#include "platform/video/ImageDecode.h"
#include "tests/toolkit/FontPictureFiles.h"
#include "toolkit/Fonts.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace korvella
{
namespace
{

using platform::Surface;

platform::DecodeResult ReadGenerated(std::string_view entry)
{
    const auto& files = testkit::FontPictureFiles().Files;
    const auto it = files.find(entry);
    if (it == files.end())
        return platform::DecodeResult::Failure(std::string(entry) + ": not generated");
    return platform::DecodeBmp(it->second, entry);
}

// The surface as a PNG, twice the size so single pixels can be judged.
void SavePreview(const Surface& surface, const std::string& name)
{
    const std::filesystem::path folder
        = std::filesystem::path(KORVELLA_BINARY_DIR) / "assets-preview" / "fonts";
    std::filesystem::create_directories(folder);
    TCairoCanvas canvas(surface.Width() * 2, surface.Height() * 2);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.SetPixel(x, y, platform::FromRgb565(surface.Pixel(x / 2, y / 2)));
    canvas.SavePng(folder / name);
}

// A felt table with a darker vignette, the kind of background the panels restore from.
Surface MakeFelt()
{
    Surface felt(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const int dx = x - 400, dy = y - 300;
            const int shade = 110 - (dx * dx + dy * dy) / 4000;
            felt.SetPixel(x, y, platform::ToRgb565(10, std::max(40, shade), 30));
        }
    return felt;
}

TEST(FontPicturesTest, EveryGlyphIsFoundWhereItWasDrawn)
{
    TFonts fonts;
    const TFontsLoadResult loaded = fonts.LoadFonts(ReadGenerated);
    ASSERT_TRUE(loaded.Ok) << loaded.Error;
    ASSERT_EQ(testkit::FontPictureFiles().GlyphWidths.size(), static_cast<std::size_t>(kGlyphCount));
    int start = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        const TGlyphCell& glyph = fonts.Glyphs()[static_cast<std::size_t>(i)];
        EXPECT_EQ(glyph.Start, start) << "glyph " << i + 1;
        EXPECT_EQ(glyph.Width, testkit::FontPictureFiles().GlyphWidths[static_cast<std::size_t>(i)])
            << "glyph " << i + 1;
        EXPECT_GT(glyph.Width, 2) << "glyph " << i + 1;
        start += glyph.Width;
    }
    EXPECT_EQ(fonts.FontHeight(), kFontSheetHeight);
    // Wider letters are wider: the font is proportional.
    EXPECT_GT(fonts.FontTextWidth("W"), fonts.FontTextWidth("i"));
    EXPECT_GT(fonts.FontTextWidth("\xD8"), fonts.FontTextWidth("\xC3")); // Sha wider than Ge
}

TEST(FontPicturesTest, SampleTableScreen)
{
    Surface background = MakeFelt();
    Surface back = background;
    Amount balance = 12'345'678;
    TFonts fonts;
    TFontsContext context;
    context.BackSurface = [&back] { return &back; };
    context.CurrentBackground = [&background] { return &background; };
    context.Balance = [&balance] { return balance; };
    context.LoggedIn = [] { return true; };
    context.PlayerName = [] { return std::string("Marta"); };
    fonts.SetContext(context);
    ASSERT_TRUE(fonts.LoadFonts(ReadGenerated).Ok);

    fonts.DrawMessage("Place your bets, please. \xC4\xE5\xEB\xE0\xE9\xF2\xE5 \xF1\xF2\xE0\xE2\xEA\xE8!");
    fonts.DrawPlayerName();
    fonts.DrawAccount();
    platform::Rect rect;
    fonts.DrawTableTextCentered(400, 442, back, rect, "Player win : $250");
    fonts.DrawTableText(40, 200, back, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 1234567890");
    fonts.DrawTableText(40, 225, back, "_~!@#$%^&*()+=[]\\/?<>.,;:\"'-");
    fonts.DrawTableText(40, 250, back,
        "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9"
        "\xDC\xDB\xDA\xDD\xDE\xDF");
    fonts.DrawTableText(40, 275, back,
        "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9"
        "\xFC\xFB\xFA\xFD\xFE\xFF");
    fonts.DrawBetDigits(200, 330, back, "$25");
    fonts.DrawBetDigits(300, 330, back, "$1500");
    fonts.DrawScoreText(100, 380, back, "7/17");
    fonts.DrawScoreText(200, 380, back, "21");
    fonts.DrawScoreText(260, 380, back, "~!@");
    fonts.DrawScoreText(330, 380, back, "`-+}");
    fonts.DrawScoreText(410, 380, back, "<>?\"{;|]");
    SavePreview(back, "sample-table.png");

    // The box and its digits are opaque copies: the rightmost digit ends at x = 109.
    EXPECT_NE(back.Pixel(60, 565), background.Pixel(60, 565));
    // Text was drawn: the message panel differs from the felt and the balance box sits in place.
    EXPECT_NE(back.Pixel(8, 20), background.Pixel(8, 20));
    EXPECT_EQ(rect.Left, 400 - fonts.FontTextWidth("Player win : $250") / 2);

    // A second balance: a comma and a negative sign, to look at.
    balance = -WholeUnits(42) - 5000;
    context.DecimalSeparator = ',';
    fonts.SetContext(context);
    fonts.DrawAccount();
    Surface crop(140, 40);
    crop.Draw(0, 0, back, platform::Rect {0, 545, 140, 585}, false);
    SavePreview(crop, "balance-negative-comma.png");
}

} // namespace
} // namespace korvella
