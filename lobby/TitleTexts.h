// The lobby's interface texts: section "Title" of the language tables.
#pragma once

#include <string>
#include <string_view>

namespace korvella
{

// The text of `key` in section "Title" in the current language; empty when there is no
// language table or the archive lacks the section.
std::string TitleText(std::string_view key);

} // namespace korvella
