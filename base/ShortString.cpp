// The 22-byte length-prefixed text field of the options record.
#include "base/ShortString.h"

#include <algorithm>

namespace korvella
{

std::string ShortString::Text() const
{
    const std::size_t length = std::min<std::size_t>(Bytes[0], kMaxLength);
    return std::string(reinterpret_cast<const char*>(Bytes.data() + 1), length);
}

void ShortString::Assign(std::string_view text)
{
    std::size_t length = std::min(text.size(), kMaxLength);
    // Cutting inside a multi-byte UTF-8 character would leave a broken one behind.
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    Clear();
    Bytes[0] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, Bytes.begin() + 1);
}

} // namespace korvella
