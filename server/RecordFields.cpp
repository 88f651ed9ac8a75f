// The fields of stored game records.
#include "server/RecordFields.h"

#include "server/AccountStore.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace korvella
{

namespace
{

// Keys are a few characters: compared in place rather than by a call to memcmp for each.
bool SameKey(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i] != right[i])
            return false;
    return true;
}

} // namespace

RecordFields::RecordFields(std::string_view text)
{
    fields.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1);
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view {} : text.substr(space + 1);
        const auto equals = token.find('=');
        const std::string_view key = token.substr(0, equals);
        const std::string_view value
            = equals == std::string_view::npos ? std::string_view {} : token.substr(equals + 1);
        if (!Field(key))
            fields.emplace_back(key, value);
    }
    nextField = 0;
}

std::optional<std::string_view> RecordFields::Field(std::string_view key) const
{
    // Keys are unique, and a record is mostly read in the order it was written: the search starts after the
    // field found last, so each look-up usually takes one comparison.
    const std::size_t count = fields.size();
    for (std::size_t tried = 0, at = nextField; tried < count; ++tried, at = at + 1 == count ? 0 : at + 1)
        if (SameKey(fields[at].first, key)) {
            nextField = at + 1 == count ? 0 : at + 1;
            return fields[at].second;
        }
    return std::nullopt;
}

std::optional<int> RecordNumber(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

void AppendRecordNumber(std::string& text, int value)
{
    std::array<char, 16> digits {};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text.append(digits.data(), written.ptr);
}

namespace
{

constexpr int kLetterCount = kRankCount * kSuitCount;

constexpr char LetterOf(int index)
{
    return static_cast<char>(index < 26 ? 'A' + index : 'a' + (index - 26));
}

// Every character's card, rank 0 for a character that is no card letter.
constexpr std::array<TCardValue, 256> kCardOfLetter = [] {
    std::array<TCardValue, 256> cards {};
    for (int index = 0; index < kLetterCount; ++index)
        cards[static_cast<unsigned char>(LetterOf(index))]
            = {static_cast<std::uint8_t>(index % kRankCount + 1),
                static_cast<std::uint8_t>(index / kRankCount + 1)};
    return cards;
}();

// Every card value's letter by suit * 16 + rank, 0 for a value that is no face.
constexpr std::array<char, 256> kLetterOfCard = [] {
    std::array<char, 256> letters {};
    for (int index = 0; index < kLetterCount; ++index)
        letters[static_cast<std::size_t>((index / kRankCount + 1) * 16 + index % kRankCount + 1)]
            = LetterOf(index);
    return letters;
}();

} // namespace

void AppendCardLetters(std::string& text, std::span<const TCardValue> cards)
{
    // Written in place rather than a character at a time: a shoe is 312 letters on every step.
    const std::size_t start = text.size();
    text.resize(start + cards.size());
    char* letter = text.data() + start;
    for (const TCardValue card : cards) {
        const char written
            = card.Suit < 16 && card.Rank < 16 ? kLetterOfCard[card.Suit * 16u + card.Rank] : '\0';
        *letter = written;
        letter += written != '\0';
    }
    text.resize(static_cast<std::size_t>(letter - text.data()));
}

std::optional<std::vector<TCardValue>> CardsFromLetters(std::string_view letters)
{
    std::vector<TCardValue> cards(letters.size());
    // Checked once at the end, so the loop over a whole shoe has no branch in it.
    bool allCards = true;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        cards[i] = kCardOfLetter[static_cast<unsigned char>(letters[i])];
        allCards &= cards[i].Rank != 0;
    }
    if (!allCards)
        return std::nullopt;
    return cards;
}

void AppendShoePart(std::string& text, const TShoe& shoe)
{
    text += " pos=";
    AppendRecordNumber(text, shoe.Position());
    text += kRoundKeptPartBreak;
    AppendCardLetters(text, shoe.Cards());
}

std::optional<ShoeRecordText> SplitShoeRecord(
    std::string_view text, std::string_view version, std::string_view oldVersion)
{
    // The version is a whole first field.
    const auto versioned = [text](std::string_view name) {
        return text.starts_with(name) && text.substr(name.size()).starts_with(' ');
    };
    if (versioned(oldVersion))
        return ShoeRecordText {text.substr(oldVersion.size()), {}, true};
    const auto lineEnd = text.find(kRoundKeptPartBreak);
    if (!versioned(version) || lineEnd == std::string_view::npos)
        return std::nullopt;
    return ShoeRecordText {
        text.substr(version.size(), lineEnd - version.size()), text.substr(lineEnd + 1), false};
}

std::optional<TShoe> ReadShoePart(const ShoeRecordText& text, const RecordFields& fields)
{
    if (text.Old) {
        const auto shoe = fields.Field("shoe");
        return shoe ? TShoe::Load(*shoe) : std::nullopt;
    }
    const auto position = fields.Field("pos");
    const auto positionValue = position ? RecordNumber(*position, 0, kShoeSize) : std::nullopt;
    auto cards = CardsFromLetters(text.ShoeLetters);
    if (!positionValue || !cards)
        return std::nullopt;
    return TShoe::FromCards(std::move(*cards), *positionValue);
}

} // namespace korvella
