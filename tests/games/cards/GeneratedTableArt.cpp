// Generated card table art for the preview tests.
#include "GeneratedTableArt.h"

#include "assets/cardtable/BadgePicture.h"
#include "assets/cardtable/ButtonPictures.h"
#include "assets/cardtable/ChipPictures.h"
#include "assets/cardtable/DeckPicture.h"
#include "assets/cardtable/PanelLayouts.h"
#include "assets/cardtable/TablePictures.h"
#include "assets/fontpix/DigitPictures.h"
#include "assets/fontpix/FontSheet.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "assets/roulette/RouletteChipArt.h"
#include "platform/core/PngFile.h"
#include "toolkit/Fonts.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace korvella::testing
{

namespace
{

// Font files are read relative to the source directory given at compile time.
const std::filesystem::path kSource = KORVELLA_SOURCE_DIR;

// Reads the whole file as bytes and passes them to TFontFace, with the relative path as the face's
// name.
TFontFace LoadFace(const char* file)
{
    std::ifstream in(kSource / file, std::ios::binary);
    return TFontFace({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, file);
}

// Blackjack breaks out of the switch to the fallback return. Any value the switch does not list
// also gets the Blackjack art.
TPanelArt PanelArtOf(TTableKind kind)
{
    switch (kind) {
    case TTableKind::CaribbeanPoker:
        return CaribbeanPanelArt();
    case TTableKind::War:
        return WarPanelArt();
    case TTableKind::Blackjack:
        break;
    }
    return BlackjackPanelArt();
}

} // namespace

// Each picture is drawn by its asset maker and encoded by its extension: JPEG at quality 94 for
// ".jpg", 24-bit BMP otherwise. It is then decoded again, so the tests see the same lossy pixels
// the archive holds.
std::map<std::string, platform::Bitmap32, std::less<>> GeneratedTableArt(TTableKind kind)
{
    const TFontFace bold = LoadFace("assets/fonts/LiberationSans-Bold.ttf");
    const TFontFace regular = LoadFace("assets/fonts/LiberationSans-Regular.ttf");
    std::map<std::string, platform::Bitmap32, std::less<>> made;
    // A failed decode is recorded as a test failure, and that name is left out of the returned
    // map.
    auto add = [&](const std::string& name, const TCairoCanvas& canvas) {
        const bool jpeg = name.ends_with(".jpg");
        platform::DecodeResult result
            = platform::DecodeImage(jpeg ? EncodeJpeg(canvas.View(), 94) : EncodeBmp24(canvas.View()), name);
        EXPECT_TRUE(result.Ok()) << result.ErrorMessage();
        if (result.Ok())
            made.emplace(name, std::move(result).Value());
    };
    add("allcards.jpg", MakeDeckPicture(bold));
    add("card1alpha.bmp", MakeCardMask());
    add("card1sh.bmp", MakeCardShadowMask());
    add("allChips.bmp", MakeChipsPicture(bold));
    add("f_alphas.bmp", MakeChipMask());
    add("f_shads.bmp", MakeChipShadowMask());
    add("pix\\CardFly1.jpg", MakeShoePicture());
    add("pix\\BlackJack\\arrow.bmp", MakeArrowPicture());
    add("pix\\BlackJack\\arrowa.bmp", MakeArrowMask());
    add("pix\\BlackJack\\BJpic.bmp", MakeBadgePicture(bold));
    add("pix\\BlackJack\\BJpica.bmp", MakeBadgeMask());
    // The chip selector ring is drawn once and split into a colour picture and a mask, stored
    // under two entry names.
    const TAlphaSplit ring = SplitAlpha(MakeChipRing(), 0);
    add("pix\\roulette\\chipsel.bmp", ring.Colour);
    add("pix\\roulette\\chipsela.bmp", ring.Mask);
    const TTableLayout& layout = LayoutOf(kind);
    // The felt's entry name comes from the layout's BackgroundNumber, so 3 gives "pix\\fon3.jpg".
    add("pix\\fon" + std::to_string(layout.BackgroundNumber) + ".jpg", MakeTablePicture(kind, bold, regular));
    const TButtonPanelLayout& panel = layout.Panel;
    // Buttons are numbered from 1. Each gets two pictures, "<prefix>n.bmp" drawn with true and
    // "<prefix>ne.bmp" drawn with false.
    for (int n = 1; n <= panel.Buttons; ++n) {
        const std::string stem = std::string(panel.PicturePrefix) + std::to_string(n);
        add(stem + ".bmp", MakeButtonPicture(bold, PanelArtOf(kind), n, true));
        add(stem + "e.bmp", MakeButtonPicture(bold, PanelArtOf(kind), n, false));
    }
    // One hit map per panel, drawn from the same panel art as the buttons.
    add(std::string(panel.HitMap), MakeHitMap(PanelArtOf(kind)));
    // The bet digits come as a colour picture plus a mask, while the score digits are a single
    // strip.
    const TAlphaSplit bet = MakeBetDigits(bold);
    add(std::string(kBetDigitsPicture), bet.Colour);
    add(std::string(kBetDigitsMask), bet.Mask);
    add(std::string(kScoreDigitsPicture), MakeScoreStrip(bold));
    // The font sheet is drawn from the regular face, unlike the other lettering, which uses the
    // bold face.
    const TFontSheet font = MakeFontSheet(regular);
    add(std::string(kFontPicture), font.Picture.Colour);
    add(std::string(kFontMask), font.Picture.Mask);
    return made;
}

// Each RGB565 pixel is widened to 8-bit red, green and blue and appended row by row from the top.
// The result is a packed three-bytes-per-pixel image written as a PNG. A failed write becomes a
// test failure carrying the error text.
void SavePreview(const platform::Surface& screen, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(KORVELLA_BINARY_DIR) / "cards-preview";
    // create_directories leaves an existing folder as it is, so repeated saves share it.
    std::filesystem::create_directories(folder);
    platform::RgbImage image {screen.Width(), screen.Height(), {}};
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            const platform::Color32 c = platform::FromRgb565(screen.Pixel(x, y));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::RedOf(c)));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::GreenOf(c)));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::BlueOf(c)));
        }
    }
    std::string error;
    EXPECT_TRUE(platform::WritePng((folder / name).string(), image, error)) << error;
}

} // namespace korvella::testing
