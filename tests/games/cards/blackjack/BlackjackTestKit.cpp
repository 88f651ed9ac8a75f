// The blackjack table tests' shared fixture pieces.
#include "tests/games/cards/blackjack/BlackjackTestKit.h"

#include "games/cards/TableLayout.h"
#include "platform/core/Input.h"
#include "platform/video/Rgb565.h"
#include "tests/games/cards/SyntheticPictures.h"

#include <cstdint>

namespace korvella::testing
{

// Takes the synthetic pictures and stores, under the layout's hit-map name, a 400x60 bitmap with
// one coloured square per probe point, replacing any hit map already held there.
TPictureMap TablePictures(const TTableLayout& layout)
{
    TPictureMap pictures = SyntheticPictures();
    platform::Bitmap32 hitMap(400, 60);
    const auto& probes = layout.Panel.ProbePoints;
    for (std::size_t n = 0; n < probes.size(); ++n) {
        // Probe 0 gets red 30 and green 225, probe 1 red 60 and green 195, all with blue 7, so
        // each button reads back as its own colour.
        const int shade = static_cast<int>(n + 1) * 30;
        // The 7x7 square starts 3 pixels up and left of the probe point, which centres it on that
        // point.
        hitMap.FillRect(platform::Bounds(probes[n].X - 3, probes[n].Y - 3, 7, 7),
            platform::MakeColor32(
                static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(255 - shade), 7));
    }
    pictures.insert_or_assign(std::string(layout.Panel.HitMap), std::move(hitMap));
    return pictures;
}

TPictureMap BlackjackTablePictures()
{
    return TablePictures(BlackjackLayout());
}

void LayFelt(platform::Surface& screen, platform::Surface& background)
{
    // The background is filled before the copy, so both surfaces start as the same felt.
    background.Fill(platform::ToRgb565(20, 110, 50));
    screen.CopyRect(screen.ClientRect(), background);
}

void SetUpQuietHost(TNullGameHost& host, platform::Surface& screen, platform::Surface& background)
{
    LayFelt(screen, background);
    host.Screen = &screen;
    host.BackgroundSurface = &background;
    host.Pictures = BlackjackTablePictures();
    host.Speed = 100;
    host.Online = true;
}

void PressButton(TBlackJack& game, int button)
{
    // Buttons are 1-based; at() throws std::out_of_range for 0 or for a button past the probe
    // list.
    const TPoint probe = BlackjackLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
    const TPoint origin = BlackjackLayout().Panel.HitOrigin;
    // Probe points are relative to the panel's hit origin, and the pointer moves there before the
    // left press, as a real click would.
    game.BlackjackMouseMove(origin.X + probe.X, origin.Y + probe.Y);
    game.BlackjackMouseDown(platform::MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
}

} // namespace korvella::testing
