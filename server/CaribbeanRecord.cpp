// Writing and reading the stored Caribbean stud record, checking every field on the way in.
#include "server/CaribbeanRecord.h"

#include <charconv>
#include <map>
#include <span>

namespace korvella
{
namespace
{

constexpr std::string_view kVersion = "cp1";

std::string Codes(std::span<const TCardValue> cards)
{
    std::string text;
    for (const TCardValue card : cards)
        text += CardCode(card);
    return text;
}

std::optional<int> Number(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc {} || end != text.data() + text.size() || value < low
        || value > high)
        return std::nullopt;
    return value;
}

// Exactly cards.size() faces from their codes.
bool ReadCodes(std::string_view codes, std::span<TCardValue> cards)
{
    if (codes.size() != 2 * cards.size())
        return false;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const TCardValue card {static_cast<std::uint8_t>(RankOfCharacter(codes[2 * i])),
            static_cast<std::uint8_t>(codes[2 * i + 1] - '0')};
        if (!IsFace(card))
            return false;
        cards[i] = card;
    }
    return true;
}

std::optional<std::map<std::string, std::string, std::less<>>> Fields(std::string_view text)
{
    std::map<std::string, std::string, std::less<>> fields;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view {} : text.substr(space + 1);
        const auto equals = token.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        fields.emplace(std::string(token.substr(0, equals)), std::string(token.substr(equals + 1)));
    }
    return fields;
}

} // namespace

std::string CaribbeanRecord::Save() const
{
    std::string text(kVersion);
    text += " play=" + std::string(InPlay ? "1" : "0") + " chg=" + std::to_string(ExchangeCount)
        + " ante=" + std::to_string(Ante);
    text += " h=" + (InPlay ? Codes(Player) : std::string())
        + " d=" + (InPlay ? Codes(Dealer) : std::string());
    return text + " deck=" + std::to_string(DeckPosition) + ":" + Codes(Deck);
}

std::optional<CaribbeanRecord> CaribbeanRecord::Load(std::string_view text)
{
    if (!text.starts_with(kVersion) || (text.size() > kVersion.size() && text[kVersion.size()] != ' '))
        return std::nullopt;
    const auto fields = Fields(text.substr(std::min(text.size(), kVersion.size() + 1)));
    if (!fields || fields->size() != 6)
        return std::nullopt;
    const auto field = [&](std::string_view key) -> std::string_view {
        const auto found = fields->find(key);
        return found == fields->end() ? std::string_view {} : std::string_view(found->second);
    };

    CaribbeanRecord record;
    const auto play = Number(field("play"), 0, 1);
    const auto count = Number(field("chg"), 0, kCaribbeanLastExchange + 1);
    const auto ante = Number(field("ante"), 0, kCaribbeanMaxAnte);
    if (!play || !count || !ante)
        return std::nullopt;
    record.InPlay = *play == 1;
    record.ExchangeCount = *count;
    record.Ante = *ante;
    if (record.InPlay) {
        if (record.Ante < 1 || record.ExchangeCount < 1 || !ReadCodes(field("h"), record.Player)
            || !ReadCodes(field("d"), record.Dealer))
            return std::nullopt;
    } else if (!field("h").empty() || !field("d").empty()) {
        return std::nullopt;
    }

    const std::string_view deck = field("deck");
    const auto colon = deck.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto position = Number(deck.substr(0, colon), 1, TCaribbeanDeck::kSize + 1);
    if (!position || !ReadCodes(deck.substr(colon + 1), record.Deck))
        return std::nullopt;
    TCaribbeanDeck check([](std::uint32_t) { return 0U; });
    if (!check.Restore(record.Deck, *position))
        return std::nullopt;
    record.DeckPosition = *position;
    return record;
}

} // namespace korvella
