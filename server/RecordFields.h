// Reading the "key=value" fields of the game records the server stores between commands.
#pragma once

#include "games/common/CardValue.h"
#include "games/common/Deck.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvella
{

// Space-separated "key=value" tokens (a token without "=" has an empty value); a repeated key keeps its
// first value. The fields point into the text read, which must outlive them. A record has a dozen fields,
// so they are looked up one after another rather than through an index.
class RecordFields
{
public:
    explicit RecordFields(std::string_view text);
    std::optional<std::string_view> Field(std::string_view key) const;
    // How many different keys there are.
    std::size_t Count() const { return fields.size(); }

private:
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    // Where the next look-up starts (see Field): a reading aid only, so a record is read from one thread.
    mutable std::size_t nextField = 0;
};

// A whole decimal number low..high and nothing else.
std::optional<int> RecordNumber(std::string_view text, int low, int high);
// Writes a number as RecordNumber reads it.
void AppendRecordNumber(std::string& text, int value);

// Faces as one letter each, for long runs of cards such as a shoe: "A".."M" are the ranks 2..A of suit 1,
// "N".."Z" suit 2, "a".."m" suit 3, "n".."z" suit 4. Values that are no face write nothing.
void AppendCardLetters(std::string& text, std::span<const TCardValue> cards);
// The faces of a run of letters, or nothing when any character is no card letter.
std::optional<std::vector<TCardValue>> CardsFromLetters(std::string_view letters);

} // namespace korvella

namespace korvella
{

// Card records whose shoe is the part the store keeps apart (see kRoundKeptPartBreak): the record's fields
// on one line ending in " pos=<cards dealt>", then the shoe's card letters. Their older form was the one
// line, ending in " shoe=<cards dealt>:<two-character codes>".
void AppendShoePart(std::string& text, const TShoe& shoe);

// A card record taken apart: its fields' line (the text after the version), and the shoe's letters.
struct ShoeRecordText {
    std::string_view Line;
    // Empty in the older form, whose shoe is a field of the line.
    std::string_view ShoeLetters;
    bool Old = false;
};
// Nothing for a text of neither version, or of the current one without its shoe part.
std::optional<ShoeRecordText> SplitShoeRecord(
    std::string_view text, std::string_view version, std::string_view oldVersion);
// The shoe of a record taken apart, or nothing when it is not a whole six-deck shoe.
std::optional<TShoe> ReadShoePart(const ShoeRecordText& text, const RecordFields& fields);

} // namespace korvella
