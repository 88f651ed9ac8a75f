// Windows-1251 against UTF-8 through our text layer; composition through ICU.
#include "server/AccountName.h"

#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <vector>

namespace korvella
{

namespace
{

// NFC of valid UTF-8; nothing for malformed text.
std::optional<std::string> Composed(std::string_view utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status))
        return std::nullopt;
    // UTF-16 never needs more units than UTF-8 has bytes; composing never lengthens it.
    const auto capacity = static_cast<int32_t>(utf8.size() + 1);
    std::vector<UChar> wide(static_cast<std::size_t>(capacity));
    int32_t wideSize = 0;
    u_strFromUTF8(wide.data(), capacity, &wideSize, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::vector<UChar> composed(static_cast<std::size_t>(capacity));
    const int32_t composedSize
        = unorm2_normalize(nfc, wide.data(), wideSize, composed.data(), capacity, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string out(static_cast<std::size_t>(composedSize) * 3 + 1, '\0');
    int32_t outSize = 0;
    u_strToUTF8(
        out.data(), static_cast<int32_t>(out.size()), &outSize, composed.data(), composedSize, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(outSize));
    return out;
}

} // namespace

std::optional<std::string> StoredTextFromUtf8(std::string_view utf8)
{
    auto composed = Composed(utf8);
    if (!composed || !platform::Utf8ToCp1251(*composed))
        return std::nullopt;
    return composed;
}

std::optional<std::string> StoredTextFromWire(std::string_view cp1251)
{
    if (cp1251.find('\x98') != std::string_view::npos)
        return std::nullopt;
    return Composed(platform::Cp1251ToUtf8(cp1251));
}

std::string WireText(std::string_view stored)
{
    if (auto text = platform::Utf8ToCp1251(stored))
        return *text;
    // Only a name stored before names were checked can miss the code page; it shows as "?" marks.
    std::string text;
    for (const char32_t c : platform::DecodeUtf8(stored)) {
        const auto byte = platform::UnicodeToCp1251(c);
        text += byte ? *byte : '?';
    }
    return text;
}

} // namespace korvella
