// Writing and reading the stored war record, checking every field on the way in.
#include "server/WarRecord.h"

#include "server/RecordFields.h"

#include <algorithm>

namespace korvella
{

namespace
{

// Save always writes this tag; Load also accepts kOldVersion and leaves telling the two apart to
// SplitShoeRecord.
constexpr std::string_view kVersion = "war2";
// Rounds stored before the shoe had a part of its own: two-character codes in the round's line.
constexpr std::string_view kOldVersion = "war1";
// The highest state number a box may carry; ReadBox refuses anything larger before it casts the
// number to TWarBoxState.
constexpr int kLastState = static_cast<int>(TWarBoxState::Surrendered);

// A card code or nothing: an empty text is no card.
std::optional<TCardValue> OptionalCard(std::string_view code)
{
    // An empty code gives kNoCard as a present value, so the result is empty only when
    // CardFromCode gives nothing for a non-empty code.
    if (code.empty())
        return kNoCard;
    return CardFromCode(code);
}

// "<main>,<tie>,<state>,<codes>" with up to two card codes.
std::optional<TWarBox> ReadBox(std::string_view text)
{
    // The four fields are cut at successive commas, and the card codes are everything that follows
    // the third.
    const auto first = text.find(',');
    const auto second = text.find(',', first == std::string_view::npos ? 0 : first + 1);
    const auto third = text.find(',', second == std::string_view::npos ? 0 : second + 1);
    if (third == std::string_view::npos)
        return std::nullopt;
    // Each number must lie in its range: the main bet from 0 to 3 × kWarLargestBet, the tie bet
    // from 0 to kTieBetMultiple × kWarLargestBet, and the state from 0 to kLastState. A single
    // field out of range refuses the whole box.
    const auto main = RecordNumber(text.substr(0, first), 0, 3 * kWarLargestBet);
    const auto tie
        = RecordNumber(text.substr(first + 1, second - first - 1), 0, kTieBetMultiple * kWarLargestBet);
    const auto state = RecordNumber(text.substr(second + 1, third - second - 1), 0, kLastState);
    const std::string_view codes = text.substr(third + 1);
    // The codes are 0, 2 or 4 characters long: no card, one card, or a card followed by its war
    // card.
    if (!main || !tie || !state || codes.size() > 4 || codes.size() % 2 != 0)
        return std::nullopt;
    const auto card = OptionalCard(codes.substr(0, std::min<std::size_t>(2, codes.size())));
    const auto warCard = OptionalCard(codes.size() > 2 ? codes.substr(2) : std::string_view {});
    // A two-character text must hold a card for which IsFace holds, because Save appends a war
    // card's code only after such a card. An empty text gives kNoCard for both cards.
    if (!card || !warCard || (codes.size() == 2 && !IsFace(*card)))
        return std::nullopt;
    return TWarBox {*main, *tie, *card, *warCard, static_cast<TWarBoxState>(*state)};
}

} // namespace

std::string WarRecord::Save() const
{
    std::string text = std::string(kVersion) + " step=" + std::to_string(static_cast<int>(Round.Step()))
        + " cur=" + std::to_string(Round.Current()) + " dealer=" + CardCode(Round.DealerCard())
        + " dw=" + (Round.DealerWarDealt() ? "1" : "0") + " war=" + CardCode(Round.DealerWarCard());
    // Each box gets its own field, b1 to bN for N up to kWarBoxes, so Load can ask for each one by
    // name.
    for (int n = 1; n <= kWarBoxes; ++n) {
        const TWarBox& box = Round.Box(n);
        // A war card is written only after a first card, so the two codes read back unambiguously.
        text += " b" + std::to_string(n) + "=" + std::to_string(box.Main) + "," + std::to_string(box.Tie)
            + "," + std::to_string(static_cast<int>(box.State)) + "," + CardCode(box.Card)
            + (IsFace(box.Card) ? CardCode(box.WarCard) : "");
    }
    // The shoe goes last, as the separate part that SplitShoeRecord cuts off again in Load.
    AppendShoePart(text, Shoe);
    return text;
}

std::optional<WarRecord> WarRecord::Load(std::string_view text)
{
    const auto parts = SplitShoeRecord(text, kVersion, kOldVersion);
    if (!parts)
        return std::nullopt;
    const RecordFields fields(parts->Line);
    const auto step = fields.Field("step");
    const auto current = fields.Field("cur");
    const auto dealer = fields.Field("dealer");
    const auto dealerWarDealt = fields.Field("dw");
    const auto dealerWar = fields.Field("war");
    // A record missing any of the five round fields is refused, whatever else it holds.
    if (!step || !current || !dealer || !dealerWarDealt || !dealerWar)
        return std::nullopt;
    // The shoe is rebuilt from its own part and from the line's fields, since its pos= field is
    // written in the line.
    auto shoe = ReadShoePart(*parts, fields);
    const auto stepValue = RecordNumber(*step, 0, static_cast<int>(TWarStep::Over));
    const auto currentValue = RecordNumber(*current, 0, kWarBoxes);
    const auto dealtValue = RecordNumber(*dealerWarDealt, 0, 1);
    const auto dealerCard = OptionalCard(*dealer);
    const auto warCard = OptionalCard(*dealerWar);
    if (!shoe || !stepValue || !currentValue || !dealtValue || !dealerCard || !warCard)
        return std::nullopt;

    // Every box must be present and readable; the first missing or unreadable bN refuses the whole
    // record.
    std::array<TWarBox, kWarBoxes> boxes {};
    for (int n = 1; n <= kWarBoxes; ++n) {
        const auto boxText = fields.Field("b" + std::to_string(n));
        const auto box = boxText ? ReadBox(*boxText) : std::nullopt;
        if (!box)
            return std::nullopt;
        boxes[static_cast<std::size_t>(n - 1)] = *box;
    }
    WarRecord record {TWarRound {}, *shoe};
    // Restore has the last say on whether the fields fit together. If it refuses, nothing is
    // returned, so a record never carries a half-restored round.
    if (!record.Round.Restore(
            static_cast<TWarStep>(*stepValue), *currentValue, *dealerCard, *dealtValue == 1, *warCard, boxes))
        return std::nullopt;
    return record;
}

} // namespace korvella
