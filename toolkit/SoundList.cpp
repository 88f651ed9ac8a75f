// Reading the sound list.
#include "toolkit/SoundList.h"

#include <algorithm>
#include <cctype>

namespace korvella
{

namespace
{

// Lowers byte by byte; the cast to unsigned char keeps bytes above 127 valid input for tolower.
std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

TSoundList::TSoundList(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        // A line with no "=" or with "=" in its first column has no name and is skipped.
        if (equals == std::string_view::npos || equals == 0)
            continue;
        // try_emplace keeps the first line of a name. Nothing is trimmed: "Click=ui\click.wav"
        // maps "click" to "ui\click.wav".
        files_.try_emplace(Lower(line.substr(0, equals)), line.substr(equals + 1));
    }
}

const std::string* TSoundList::File(std::string_view name) const
{
    // The query is lowered too, so names match whatever their letter case.
    const auto found = files_.find(Lower(name));
    return found == files_.end() ? nullptr : &found->second;
}

} // namespace korvella
