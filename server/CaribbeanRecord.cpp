// Writing and reading the stored Caribbean stud record, checking every field on the way in.
#include "server/CaribbeanRecord.h"

#include "games/common/CardList.h"
#include "server/RecordFields.h"

#include <algorithm>

namespace korvella
{
namespace
{

constexpr std::string_view kVersion = "cp1";
// play, chg, ante, h, d and deck.
constexpr std::size_t kFieldCount = 6;

// Exactly cards.size() faces from their codes.
bool ReadCodes(std::string_view codes, std::span<TCardValue> cards)
{
    const auto read = CardsFromCodes(codes);
    if (!read || read->size() != cards.size())
        return false;
    std::copy(read->begin(), read->end(), cards.begin());
    return true;
}

} // namespace

std::string CaribbeanRecord::Save() const
{
    std::string text(kVersion);
    text += " play=" + std::string(InPlay ? "1" : "0") + " chg=" + std::to_string(ExchangeCount)
        + " ante=" + std::to_string(Ante);
    text += " h=" + (InPlay ? CardCodes(Player) : std::string())
        + " d=" + (InPlay ? CardCodes(Dealer) : std::string());
    return text + " deck=" + std::to_string(Deck.Position() + 1) + ":" + CardCodes(Deck.Cards());
}

std::optional<CaribbeanRecord> CaribbeanRecord::Load(std::string_view text)
{
    // Refuses text that does not begin with the version tag followed by a space or the end, so
    // "cp10 ..." or "cp1x" is not read as a version "cp1" record.
    if (!text.starts_with(kVersion) || (text.size() > kVersion.size() && text[kVersion.size()] != ' '))
        return std::nullopt;
    // std::min keeps substr in range when the text is exactly "cp1"; the fields are then empty,
    // the count is 0 and the record is refused.
    const RecordFields fields(text.substr(std::min(text.size(), kVersion.size() + 1)));
    // A missing or extra field refuses the whole record.
    if (fields.Count() != kFieldCount)
        return std::nullopt;
    // An absent key reads as empty text, which the checks below then have to reject.
    const auto field = [&fields](std::string_view key) { return fields.Field(key).value_or(""); };

    CaribbeanRecord record;
    const auto play = RecordNumber(field("play"), 0, 1);
    // One past the last exchange is allowed because Change increments the count after the last
    // permitted exchange.
    const auto count = RecordNumber(field("chg"), 0, kCaribbeanLastExchange + 1);
    const auto ante = RecordNumber(field("ante"), 0, kCaribbeanMaxAnte);
    if (!play || !count || !ante)
        return std::nullopt;
    record.InPlay = *play == 1;
    record.ExchangeCount = *count;
    record.Ante = *ante;
    if (record.InPlay) {
        // A dealt round always has a positive ante and a count of at least 1, since Ante starts it
        // at 1; both hands must hold exactly their card count.
        if (record.Ante < 1 || record.ExchangeCount < 1 || !ReadCodes(field("h"), record.Player)
            || !ReadCodes(field("d"), record.Dealer))
            return std::nullopt;
    } else if (!field("h").empty() || !field("d").empty()) {
        return std::nullopt;
    }

    // The stored position is 1-based; the shoe counts the cards dealt.
    const std::string_view deck = field("deck");
    const auto colon = deck.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    // The range runs to one past the deck's size so an exhausted deck can be stored.
    const auto position = RecordNumber(deck.substr(0, colon), 1, kDeckSize + 1);
    if (!position)
        return std::nullopt;
    // The stored 1-based position is turned back to 0-based, and substr(colon) keeps the colon:
    // "deck=53:<codes>" is passed on as "52:<codes>".
    auto shoe = TShoe::Load(std::to_string(*position - 1) + std::string(deck.substr(colon)), 1);
    // is_permutation demands each card of OrderedDecks(1) exactly as often, so a duplicated or
    // missing card refuses the record.
    if (!shoe || !std::is_permutation(shoe->Cards().begin(), shoe->Cards().end(), OrderedDecks(1).begin()))
        return std::nullopt;
    record.Deck = std::move(*shoe);
    return record;
}

} // namespace korvella
