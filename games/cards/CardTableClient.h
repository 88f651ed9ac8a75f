// The card tables' context filled from the running client: the window's surfaces, archive pictures,
// the sound set, the player's settings, the fonts module and the server link.
#pragma once

#include "games/cards/TCardTableContext.h"
#include "games/cards/TCardTableLink.h"

#include <functional>

namespace korvella
{

class TMForm;

// `setGameTick` switches the table's 50 ms tick on and off (tables without one pass nothing).
TCardTableContext ClientTableContext(TMForm& form, std::function<void(bool enabled)> setGameTick = {});

// The link over the server connection, the global balance, the fonts module and the language table.
TCardTableLink ClientTableLink(TMForm& form);

// A text of the language's "All" section (empty without a language table).
std::string AllText(std::string_view key);

} // namespace korvella
