// Text placed into HTML (the web site's pages, the form the client posts): every outside value goes through
// here.
#pragma once

#include <string>
#include <string_view>

namespace korvella::platform
{

// Escapes the five characters that could end an element, an attribute or start an entity, so the text
// shows as written and can never become markup, in element content and in double-quoted attributes alike.
std::string EscapeHtml(std::string_view text);

} // namespace korvella::platform
