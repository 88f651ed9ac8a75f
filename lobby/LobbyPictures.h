// Reading the lobby's pictures from the program's archive without letting a damaged one stop
// the lobby.
#pragma once

#include "archive/names/LobbyEntries.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvella
{

namespace platform
{
class PictureItem;
}

// Loads archive entry `entry` into `item`. When it cannot be read, says so on the error stream
// and gives the item a dark blank picture of `width` x `height` instead, so the screen keeps
// its layout and stays usable. Returns whether the real picture was loaded.
bool LoadPictureOrBlank(platform::PictureItem& item, std::string_view entry, int width, int height);

// The archive entry of the title picture `stem` that carries words (the main background, the
// large logo, the game pictures), in the interface language.
std::string WordedTitlePicture(std::string_view stem);
// The interface language the worded pictures are drawn in now (TLanguage::kEnglish or kRussian).
std::uint8_t PictureLanguage();

} // namespace korvella
