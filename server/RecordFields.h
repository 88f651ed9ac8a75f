// Reading the "key=value" fields of the game records the server stores between commands.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

// Space-separated "key=value" tokens (a token without "=" has an empty value); a repeated key keeps its
// first value.
class RecordFields
{
public:
    explicit RecordFields(std::string_view text);
    std::optional<std::string_view> Field(std::string_view key) const;
    // How many different keys there are.
    std::size_t Count() const { return fields.size(); }

private:
    std::map<std::string, std::string, std::less<>> fields;
};

// A whole decimal number low..high and nothing else.
std::optional<int> RecordNumber(std::string_view text, int low, int high);

} // namespace korvella
