// The title screen's pictures: backgrounds, logos, menu bar, flags, music switch, exit button,
// and the pages' edit field and button faces.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

namespace korvella::lobbypix
{

inline constexpr std::uint32_t kFuchsia = 0xFF00FF;

struct TPictureWords;

TCairoCanvas MainBackground(const TFontFace& face, const TPictureWords& words); // 800 x 546
TCairoCanvas TopBar(const TFontFace& face); // 800 x 54, fuchsia where the menu shows
TCairoCanvas MenuBar(); // 790 x 27
TCairoCanvas LargeLogo(const TFontFace& face, const TPictureWords& words); // 290 x 300, fuchsia around
TCairoCanvas SmallLogo(const TFontFace& face); // 300 x 40, fuchsia around
TCairoCanvas Flags(); // 52 x 15: Russian, then English
TCairoCanvas MusicSwitch(); // 24 x 15 on black: music on, then off
// 63 x 30; `mask` gives the grey alpha picture instead of the colours.
TCairoCanvas ExitButton(const TFontFace& face, bool lit, bool mask);
TCairoCanvas EditField(); // 160 x 20
TCairoCanvas PageButton(); // 97 x 66: normal, hot and pressed rows
// 800 x 600: the whole title composed, as a still.
TCairoCanvas TitleStill(const TFontFace& face);

} // namespace korvella::lobbypix
