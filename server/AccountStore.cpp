// What every account store shares: the rule for account names.
#include "server/AccountStore.h"

#include "platform/text/Utf8.h"

namespace korvella
{

namespace
{

constexpr std::size_t kMaxNameCharacters = 64;

bool IsNameCharacter(char32_t c)
{
    // No control characters of either range, and no ":", which ends the name in the login line.
    return c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F) && c != ':';
}

} // namespace

bool AccountStore::IsValidName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameCharacters * 4 || name.front() == ' ' || name.back() == ' ')
        return false;
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < name.size(); ++characters) {
        const auto c = platform::DecodeUtf8At(name, pos);
        if (!c || !IsNameCharacter(*c) || characters == kMaxNameCharacters)
            return false;
    }
    return true;
}

} // namespace korvella
