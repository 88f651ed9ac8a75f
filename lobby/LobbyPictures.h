// Reading the lobby's pictures from the program's archive without letting a damaged one stop
// the lobby.
#pragma once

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

} // namespace korvella
