// What the video poker machine tests share: made-up pictures of the right sizes in known colours, a
// quiet host on headless surfaces, and clicks on the machine's buttons.
#pragma once

#include "games/host/TNullGameHost.h"
#include "games/machines/vpoker/Vpoker.h"
#include "games/machines/vpoker/VpokerLayout.h"
#include "platform/video/Bitmap32.h"

#include <map>
#include <string>

namespace korvella::testing
{

// The colours the made-up pictures are painted in: the lit and pressed button pictures, the pay
// table's lit column and rows, and the background the machine starts from.
inline constexpr platform::Color32 kLitColour = 0xFF20C040u;
inline constexpr platform::Color32 kPressedColour = 0xFFC02040u;
inline constexpr platform::Color32 kPayColour = 0xFF102080u;
inline constexpr platform::Color32 kPayLitColumnColour = 0xFFE0A000u;
inline constexpr platform::Color32 kPayLitRowColour = 0xFFF0F000u;
inline constexpr platform::Color32 kCabinetColour = 0xFF303030u;

// Every picture the machine loads, by entry name.
std::map<std::string, platform::Bitmap32, std::less<>> VpokerPictures();

// A host on two 800 x 600 surfaces with the made-up pictures and a balance of 1000.00.
struct TVpokerRig {
    TVpokerRig();
    platform::Surface Screen {800, 600};
    platform::Surface Background {800, 600};
    TNullGameHost Host;
};

// A click in the middle of a button's sensitive area.
void Click(TVpoker& machine, TVpokerButton button);

// Whether the screen shows `colour` (in its 16-bit form) at (x, y).
bool Shows(const platform::Surface& screen, int x, int y, platform::Color32 colour);

} // namespace korvella::testing
