// The fields of stored game records.
#include "server/RecordFields.h"

#include <charconv>

namespace korvella
{

RecordFields::RecordFields(std::string_view text)
{
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view {} : text.substr(space + 1);
        const auto equals = token.find('=');
        if (equals == std::string_view::npos)
            fields.emplace(std::string(token), "");
        else
            fields.emplace(std::string(token.substr(0, equals)), std::string(token.substr(equals + 1)));
    }
}

std::optional<std::string_view> RecordFields::Field(std::string_view key) const
{
    const auto found = fields.find(key);
    if (found == fields.end())
        return std::nullopt;
    return std::string_view(found->second);
}

std::optional<int> RecordNumber(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace korvella
