// The rules and payouts of the six games as the site explains them, built from the rules the server plays.
#pragma once

#include "server/web/WebTexts.h"

#include <string>

namespace korvella
{

// The body of the rules page: one section per game with its pay table, as HTML.
std::string RulesSectionsHtml(WebLanguage language);

} // namespace korvella
