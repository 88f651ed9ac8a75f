// The card table pictures as the asset generator draws them, decoded again as the archive would give
// them, and saving a screen as a PNG: for the preview tests that save rounds with the real art.
#pragma once

#include "games/cards/TableLayout.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/Surface.h"

#include <map>
#include <string>

namespace korvella::testing
{

// Deck, chips, masks, shoe, arrow, the table `kind` with its panel, the chip selector and the fonts.
std::map<std::string, platform::Bitmap32, std::less<>> GeneratedTableArt(TTableKind kind);

// Saves the screen under the build folder's "cards-preview".
void SavePreview(const platform::Surface& screen, const std::string& name);

} // namespace korvella::testing
