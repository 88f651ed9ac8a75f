// The rules and payouts of the six games as the site explains them, built from the rules the server plays.
#pragma once

#include "server/SlotReels.h"
#include "server/web/WebTexts.h"

#include <string>

namespace korvella
{

// The body of the rules page: one section per game with its pay table, as HTML. The slot machine's section
// shows what its lines pay back on average, `slotReturns`: those of the virtual reels the server draws from.
std::string RulesSectionsHtml(WebLanguage language, const TSlotReturns& slotReturns);

} // namespace korvella
