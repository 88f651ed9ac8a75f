// Made-up machine pictures and the quiet host the machine tests play on.
#include "VpokerTestKit.h"

#include "platform/video/Rgb565.h"

namespace korvella::testing
{

namespace
{

namespace L = VpokerLayout;

// Builds a picture of the given size painted entirely in one colour. Every machine picture below
// that needs no inner layout is made this way.
platform::Bitmap32 Block(int width, int height, platform::Color32 colour)
{
    platform::Bitmap32 picture(width, height);
    picture.Clear(colour);
    return picture;
}

// Each card cell in a colour of its own: red = rank * 16, green = suit * 50; the back in white.
platform::Bitmap32 CardsPicture()
{
    // Rank runs along x and suit along y, with each cell CardW by CardH. For example, rank 3 of
    // suit 2 starts at x 2 * CardW and y CardH, and is painted red 48, green 100. Whatever lies
    // outside the suit-by-rank grid keeps the white from Clear.
    platform::Bitmap32 picture(L::CardsPictureW, L::CardsPictureH);
    picture.Clear(0xFFFFFFFFu);
    for (int suit = 1; suit <= kSuitCount; ++suit)
        for (int rank = 1; rank <= kRankCount; ++rank)
            picture.FillRect(
                platform::Bounds((rank - 1) * L::CardW, (suit - 1) * L::CardH, L::CardW, L::CardH),
                platform::MakeColor32(rank * 16, suit * 50, 0));
    return picture;
}

platform::Bitmap32 PayTablePicture()
{
    // The picture is two rows of height PayH. The top row is the plain table, and its part from
    // PayLitX to the right edge is the lit column. The bottom row is entirely the lit-row colour.
    platform::Bitmap32 picture = Block(L::PayW, 2 * L::PayH, kPayColour);
    picture.FillRect(platform::Bounds(L::PayLitX, 0, L::PayW - L::PayLitX, L::PayH), kPayLitColumnColour);
    picture.FillRect(platform::Bounds(0, L::PayH, L::PayW, L::PayH), kPayLitRowColour);
    return picture;
}

} // namespace

std::map<std::string, platform::Bitmap32, std::less<>> VpokerPictures()
{
    std::map<std::string, platform::Bitmap32, std::less<>> pictures;
    // Keys are the entry names, written with backslashes. The std::less<> comparator lets lookups
    // use a string_view or const char* without building a std::string.
    pictures["pix\\Vpoker\\btns1.jpg"] = Block(L::PanelW, L::PanelH, kLitColour);
    pictures["pix\\Vpoker\\btns2.jpg"] = Block(L::PanelW, L::PanelH, kPressedColour);
    pictures["pix\\Vpoker\\allcards.bmp"] = CardsPicture();
    pictures["pix\\Vpoker\\hold.jpg"] = Block(L::HoldW, L::HoldH, 0xFFFF0000u);
    pictures["pix\\Vpoker\\bets.jpg"] = PayTablePicture();
    // The digit strip is one DigitW wide for each entry of DigitGlyphs, so its width follows the
    // glyph count.
    pictures["pix\\Vpoker\\digs1.jpg"]
        = Block(static_cast<int>(L::DigitGlyphs.size()) * L::DigitW, L::DigitH, 0xFFFFC000u);
    pictures["pix\\Vpoker\\credbon.jpg"] = Block(L::CreditW, L::CreditH, 0xFF000040u);
    pictures["pix\\Vpoker\\windoubl.jpg"] = Block(L::WinLabelsW, L::WinLabelsH, 0xFF00FFFFu);
    pictures["pix\\Vpoker\\statch.jpg"] = Block(L::PromptW, L::PromptH, 0xFFFF00FFu);
    return pictures;
}

// Screen and Background are declared before Host in the struct, so they are already constructed
// when Host receives them here.
TVpokerRig::TVpokerRig()
    : Host(Screen, Background)
{
    // Both surfaces start in the cabinet colour in its 16-bit form, so Shows can tell untouched
    // pixels from drawn ones.
    Screen.Fill(platform::ToRgb565(kCabinetColour));
    Background.Fill(platform::ToRgb565(kCabinetColour));
    Host.Pictures = VpokerPictures();
    Host.Money = WholeUnits(1000);
    Host.ServerBalance = WholeUnits(1000);
}

void Click(TVpoker& machine, TVpokerButton button)
{
    // Aims at the centre of the button's rectangle, offset by the panel's position. It then
    // overrides y for card buttons and x for the deal button, where the sensitive area is narrower
    // than the rectangle.
    const TVpokerRect r = L::ButtonRect(button);
    int x = L::PanelX + r.X + r.W / 2;
    int y = L::PanelY + r.Y + r.H / 2;
    // The card buttons answer in the strip 450 < y < 480 only.
    if (static_cast<int>(button) < kVpokerCards)
        y = 465;
    // The deal button's sensitive area starts at x 575.
    if (button == TVpokerButton::Deal)
        x = 612;
    machine.VideoPokerClick(x, y);
}

// The comparison is made after converting to 16 bits, so two 32-bit colours that differ only in
// bits lost by that conversion count as equal.
bool Shows(const platform::Surface& screen, int x, int y, platform::Color32 colour)
{
    return screen.Pixel(x, y) == platform::ToRgb565(colour);
}

} // namespace korvella::testing
