// HTML escaping for the site's pages.
#include "platform/text/HtmlText.h"

namespace korvella::platform
{

// An escaped character grows to at most six bytes, so the reserve covers only text with nothing to
// escape; e.g. a<b becomes a&lt;b.
std::string EscapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace korvella::platform
