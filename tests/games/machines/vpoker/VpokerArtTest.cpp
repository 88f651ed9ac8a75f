// The machine's generated pictures: each the size the machine's layout reads from it, and the dark glass
// behind the digits the same in the digit strip, the panels and the cabinet, so written amounts sit
// seamlessly on the screen.
#include "assets/vpokerpix/VpokerPictures.h"
#include "games/machines/vpoker/VpokerLayout.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace korvella
{
namespace
{

namespace L = VpokerLayout;

TFontFace LoadFace(const char* file)
{
    std::ifstream in(std::filesystem::path(KORVELLA_SOURCE_DIR) / file, std::ios::binary);
    return TFontFace({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, file);
}

TEST(VpokerArtTest, PicturesHaveTheLayoutsSizesAndOneGlassBehindTheDigits)
{
    const TFontFace bold = LoadFace("assets/fonts/LiberationSans-Bold.ttf");
    const TFontFace regular = LoadFace("assets/fonts/LiberationSans-Regular.ttf");
    struct Size {
        TCairoCanvas Picture;
        int Width;
        int Height;
    };
    const Size sizes[] = {
        {MakeVpokerCabinet(bold, regular), 800, 600},
        {MakeVpokerButtons(bold, false), L::PanelW, L::PanelH},
        {MakeVpokerButtons(bold, true), L::PanelW, L::PanelH},
        {MakeVpokerCards(bold), L::CardsPictureW, L::CardsPictureH},
        {MakeVpokerHoldMarker(bold), L::HoldW, L::HoldH},
        {MakeVpokerPayTable(bold), L::PayW, 2 * L::PayH},
        {MakeVpokerDigits(bold), static_cast<int>(L::DigitGlyphs.size()) * L::DigitW, L::DigitH},
        {MakeVpokerCreditPanel(bold), L::CreditW, L::CreditH},
        {MakeVpokerWinLabels(bold), L::WinLabelsW, L::WinLabelsH},
        {MakeVpokerDrawPrompt(bold), L::PromptW, L::PromptH},
    };
    for (const Size& s : sizes) {
        EXPECT_EQ(s.Picture.Width(), s.Width);
        EXPECT_EQ(s.Picture.Height(), s.Height);
    }
    const std::uint32_t glass = sizes[6].Picture.Pixel(0, 0) & 0xFFFFFFu;
    EXPECT_EQ(sizes[0].Picture.Pixel(L::WinAreaX + 2, L::WinAreaY + 2) & 0xFFFFFFu, glass) << "the win area";
    EXPECT_EQ(
        sizes[0].Picture.Pixel(L::WinAreaX + L::WinAreaW - 2, L::WinAreaY + L::WinAreaH - 2) & 0xFFFFFFu,
        glass);
    EXPECT_EQ(sizes[7].Picture.Pixel(L::BalanceTextX - L::CreditX + 40, 2) & 0xFFFFFFu, glass)
        << "the credit panel";
    EXPECT_EQ(sizes[8].Picture.Pixel(0, 0) & 0xFFFFFFu, glass) << "the win labels";
    EXPECT_EQ(sizes[9].Picture.Pixel(0, 0) & 0xFFFFFFu, glass) << "the draw prompt";
    // The card cells' cut corners show the glass too.
    EXPECT_EQ(sizes[3].Picture.Pixel(0, 0) & 0xFFFFFFu, glass);
    // Lit and pressed buttons differ inside every button.
    for (const TVpokerRect& r : L::Buttons)
        EXPECT_NE(
            sizes[1].Picture.Pixel(r.X + r.W / 2, r.Y + 8), sizes[2].Picture.Pixel(r.X + r.W / 2, r.Y + 8));
}

} // namespace
} // namespace korvella
