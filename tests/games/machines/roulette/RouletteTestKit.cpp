// The roulette test kit: archive pictures, entry, clicks and pixel checks.
#include "tests/games/machines/roulette/RouletteTestKit.h"

#include "archive/DataStream.h"

#include <map>
#include <mutex>

namespace korvella::testing
{

namespace
{

// The archive entry of the table picture. It is copied to the screen as the felt before each entry
// and is the reference for the pixel checks.
constexpr std::string_view kTablePicture = "pix\\fon2.jpg";

// One archive serves all the tests. std::call_once opens it only on first use, even when pictures
// are asked for from several threads.
TDataStream& Archive()
{
    static TDataStream archive;
    static std::once_flag opened;
    std::call_once(opened, [] { archive.OpenArchive(KORVELLA_RESOURCE_ARCHIVE); });
    return archive;
}

// The chip selector's place of a chip value.
TScreenPoint SelectorPlace(int value)
{
    // Selector places are stored in reverse chip order: chip kind kChipKinds sits at index 0 and
    // chip kind 1 at the last index.
    for (int chip = 1; chip <= kChipKinds; ++chip)
        if (ChipValue(chip) == value)
            return kChipSelectorPlaces[static_cast<std::size_t>(kChipKinds - chip)];
    // An unknown value fails the test but still returns the default point, so the caller carries
    // on.
    ADD_FAILURE() << "no chip of " << value;
    return {};
}

} // namespace

// Decoded pictures are kept by entry name, and std::less<> lets a string_view look one up without
// building a string. A failed load turns the exception's message into a Failure and is not kept,
// so it is tried again on the next call.
platform::DecodeResult ArchivePicture(std::string_view entry)
{
    static std::map<std::string, platform::Bitmap32, std::less<>> decoded;
    if (const auto found = decoded.find(entry); found != decoded.end())
        return found->second;
    try {
        platform::Bitmap32 picture;
        Archive().LoadPicture(picture, entry);
        decoded.emplace(std::string(entry), picture);
        return picture;
    } catch (const std::exception& error) {
        return platform::DecodeResult::Failure(error.what());
    }
}

// The table is built on host and wheel before they point back at it. A missing table picture is a
// non-fatal failure that leaves the background empty.
TRouletteTableTest::TRouletteTableTest()
    : table(host, wheel)
{
    const platform::DecodeResult picture = ArchivePicture(kTablePicture);
    EXPECT_TRUE(picture) << picture.ErrorMessage();
    if (picture)
        tableBackground = picture.Value().ToSurface();
    host.Screen = &screen;
    host.BackgroundSurface = &tableBackground;
    host.Table = &table;
    wheel.Table = &table;
    Reset();
}

void TRouletteTableTest::Reset()
{
    // Leaving comes first, so any money it pays back is then overwritten by the fresh 1000. The
    // wheel's Loads count is not cleared.
    if (table.Entered())
        table.LeaveRoulette();
    host.Online = false;
    host.SendWorks = true;
    host.Replies.clear();
    host.Lost = false;
    host.Money = WholeUnits(1000);
    host.ServerBalance = 0;
    host.Sent.clear();
    host.Sounds.clear();
    host.Messages.clear();
    host.WindowSteps.clear();
    host.ReturnedToTitle = 0;
    wheel.Spins.clear();
}

void TRouletteTableTest::Enter()
{
    // The main window shows the table picture before the table starts.
    screen.CopyRect(screen.ClientRect(), tableBackground);
    // Steps taken while entering are dropped, so WindowSteps holds only what happens afterwards,
    // such as the fade on leaving.
    host.WindowSteps.clear();
    table.StartRoulette();
}

void TRouletteTableTest::EnterOnline(std::vector<std::string> replies)
{
    // Online is set before starting, because an online entry already sends start=ar.
    host.Online = true;
    host.Replies.assign(replies.begin(), replies.end());
    Enter();
}

void TRouletteTableTest::SelectChip(int value)
{
    const TScreenPoint place = SelectorPlace(value);
    // Each click is preceded by a move to the same point, as a real pointer arrives before it
    // clicks.
    table.RouletteMouseMove(place.X, place.Y);
    table.RouletteClick(platform::MouseButton::Left, place.X, place.Y);
}

void TRouletteTableTest::ClickSpot(int spot, platform::MouseButton button)
{
    const TScreenPoint at = TRoulette::SpotScreenPoint(spot);
    table.RouletteMouseMove(at.X, at.Y);
    table.RouletteClick(button, at.X, at.Y);
}

void TRouletteTableTest::PressButton(int button)
{
    // Button numbers are 1-based indexes into kButtonReferencePoints, whose points are relative to
    // kButtonPanelOrigin.
    const TScreenPoint probe = kButtonReferencePoints[static_cast<std::size_t>(button - 1)];
    const int x = kButtonPanelOrigin.X + probe.X;
    const int y = kButtonPanelOrigin.Y + probe.Y;
    table.RouletteMouseMove(x, y);
    table.RouletteClick(platform::MouseButton::Left, x, y);
}

std::uint16_t TRouletteTableTest::ScreenAt(int spot) const
{
    const TScreenPoint at = TRoulette::SpotScreenPoint(spot);
    return screen.Pixel(at.X, at.Y);
}

bool TRouletteTableTest::ChipDrawnAt(int spot) const
{
    const TScreenPoint at = TRoulette::SpotScreenPoint(spot);
    return screen.Pixel(at.X, at.Y) != tableBackground.Pixel(at.X, at.Y);
}

bool TRouletteTableTest::MarkerShownOn(int number) const
{
    // The dolly's crystal column stands above the number's stack: bright, unlike the felt there.
    const int spot = StraightUpSpot(number);
    const TScreenPoint at = TRoulette::SpotScreenPoint(spot);
    // The marker's top rises 3 pixels per chip on the stack, then 37 more. A one-chip stack
    // anchored at y 300 gives a top of 260, and rows 264 to 289 are sampled.
    const int top = at.Y - 3 * table.Board().Stack(spot).Count - 37;
    int changed = 0;
    for (int y = top + 4; y < top + 30; ++y)
        changed += screen.Pixel(at.X, y) != tableBackground.Pixel(at.X, y);
    // More than 20 of the 26 sampled pixels must differ from the felt.
    return changed > 20;
}

bool TRouletteTableTest::HistoryRowShows(int row, int number) const
{
    const platform::DecodeResult glyphs = ArchivePicture(kHistoryPicture);
    if (!glyphs)
        return false;
    const platform::Surface glyphSurface = glyphs.Value().ToSurface();
    // The glyph picture stacks one glyph per number, each kHistoryGlyphHeight tall, so number n
    // starts at row n × kHistoryGlyphHeight. Every pixel across the glyph's width must match.
    for (int y = 0; y < kHistoryGlyphHeight; ++y)
        for (int x = 0; x < glyphSurface.Width(); ++x)
            if (screen.Pixel(kHistoryOrigin.X + x, kHistoryOrigin.Y + row * kHistoryRowHeight + y)
                != glyphSurface.Pixel(x, number * kHistoryGlyphHeight + y))
                return false;
    return true;
}

} // namespace korvella::testing
