// Writing and reading the stored blackjack record, checking every field on the way in.
#include "server/BlackjackRecord.h"

#include "games/common/CardList.h"
#include "server/RecordFields.h"

#include <algorithm>
#include <array>

namespace korvella
{

namespace
{

constexpr std::string_view kVersion = "bj2";
// Rounds stored before the shoe had a part of its own: two-character codes in the round's line.
constexpr std::string_view kOldVersion = "bj1";

void AppendField(std::string& text, std::string_view key, int value)
{
    text += ' ';
    text += key;
    text += '=';
    AppendRecordNumber(text, value);
}

// Fills cards from codes; false when a code is no card or there are too many.
bool ReadCodes(std::string_view codes, std::array<TCardValue, kMaxHandCards>& cards, int& count)
{
    // Each card takes two characters, so an odd length or more than the array's kMaxHandCards
    // cards is refused before any code is read; for example, ten characters give five cards.
    if (codes.size() % 2 != 0 || codes.size() / 2 > cards.size())
        return false;
    // The count is set before the codes are checked, so after a failure it may hold a length whose
    // cards were never read; every caller then drops the whole round.
    count = static_cast<int>(codes.size() / 2);
    for (std::size_t at = 0; at < codes.size(); at += 2) {
        const auto card = CardFromCode(codes.substr(at, 2));
        if (!card)
            return false;
        cards[at / 2] = *card;
    }
    return true;
}

// Every field of the round line is required and range-checked; one missing or out-of-range field
// makes the whole round unreadable, never partly filled.
std::optional<TBlackjackRound> ReadRound(const RecordFields& fields)
{
    const auto field = [&fields](std::string_view key) { return fields.Field(key); };
    const auto step = field("step");
    const auto current = field("cur");
    const auto insurance = field("ins");
    const auto dealerCount = field("dc");
    const auto dealer = field("dealer");
    if (!step || !current || !insurance || !dealerCount || !dealer)
        return std::nullopt;
    // The ranges follow the enumerations and limits: step up to DealerTurn's value, cur up to
    // kRestartHand, ins up to Decided, dc up to kMaxHandCards.
    const auto stepValue = RecordNumber(*step, 0, static_cast<int>(TRoundStep::DealerTurn));
    const auto currentValue = RecordNumber(*current, 0, kRestartHand);
    const auto insuranceValue = RecordNumber(*insurance, 0, static_cast<int>(TInsuranceState::Decided));
    const auto dealerCountValue = RecordNumber(*dealerCount, 0, kMaxHandCards);
    if (!stepValue || !currentValue || !insuranceValue || !dealerCountValue)
        return std::nullopt;

    TBlackjackRound round;
    round.Step = static_cast<TRoundStep>(*stepValue);
    round.CurrentHand = *currentValue;
    round.InsuranceState = static_cast<TInsuranceState>(*insuranceValue);
    int dealerCards = 0;
    // The dealer's count may not exceed the cards actually written after "dealer=", so a count
    // never points past the stored cards.
    if (!ReadCodes(*dealer, round.DealerCards, dealerCards) || *dealerCountValue > dealerCards)
        return std::nullopt;
    round.DealerCount = *dealerCountValue;

    // The key's second character is replaced in turn, giving "h1", "h2" and so on, the names Save
    // writes.
    std::string key = "h0";
    for (int h = 1; h <= kBlackjackHands; ++h) {
        key[1] = static_cast<char>('0' + h);
        const auto handText = field(key);
        if (!handText)
            return std::nullopt;
        const auto firstComma = handText->find(',');
        const auto secondComma
            = handText->find(',', firstComma == std::string_view::npos ? 0 : firstComma + 1);
        // The second comma must sit five characters after the first, which leaves exactly four
        // flag characters: in "10,0100,codes" the commas are at 2 and 7.
        if (firstComma == std::string_view::npos || secondComma != firstComma + 5)
            return std::nullopt;
        TBlackjackHand& hand = round.Hand(h);
        // Doubling a box's bet may double it, so the stored bet may reach twice kMaxBoxBet.
        const auto bet = RecordNumber(handText->substr(0, firstComma), 0, 2 * kMaxBoxBet);
        const std::string_view flags = handText->substr(firstComma + 1, 4);
        // An empty list after the second comma reads as a hand with no cards.
        if (!bet || flags.find_first_not_of("01") != std::string_view::npos
            || !ReadCodes(handText->substr(secondComma + 1), hand.Cards, hand.Count))
            return std::nullopt;
        hand.Bet = *bet;
        hand.Split = flags[0] == '1';
        hand.Doubled = flags[1] == '1';
        hand.Surrendered = flags[2] == '1';
        hand.Insured = flags[3] == '1';
    }
    // While the player decides, cur must name one of the hands and the dealer must hold at least
    // two cards, because the commands read DealerCards[1] for the dealer's play and for insurance.
    if (round.Step == TRoundStep::PlayerTurn
        && (round.CurrentHand < 1 || round.CurrentHand > kBlackjackHands || dealerCards < 2))
        return std::nullopt;
    return round;
}

} // namespace

// Save writes the dealer's cards up to the first slot that holds no face card; Load then checks dc
// against that count.
std::string BlackjackRecord::Save() const
{
    int dealerCards = 0;
    while (dealerCards < kMaxHandCards && IsFace(Round.DealerCards[static_cast<std::size_t>(dealerCards)]))
        ++dealerCards;
    std::string text(kVersion);
    // The reserve makes room for the round line plus the shoe part, so the text is not regrown
    // while it is appended.
    text.reserve(256 + static_cast<std::size_t>(Shoe.Size()));
    AppendField(text, "step", static_cast<int>(Round.Step));
    AppendField(text, "cur", Round.CurrentHand);
    AppendField(text, "ins", static_cast<int>(Round.InsuranceState));
    AppendField(text, "dc", Round.DealerCount);
    text += " dealer=";
    text += CardCodes({Round.DealerCards.data(), static_cast<std::size_t>(dealerCards)});
    for (int h = 1; h <= kBlackjackHands; ++h) {
        const TBlackjackHand& hand = Round.Hand(h);
        text += " h";
        AppendRecordNumber(text, h);
        text += '=';
        AppendRecordNumber(text, hand.Bet);
        text += ',';
        // This order fixes the flag positions Load reads: split, doubled, surrendered, insured.
        for (const bool flag : {hand.Split, hand.Doubled, hand.Surrendered, hand.Insured})
            text += flag ? '1' : '0';
        text += ',';
        text += CardCodes(hand.Held());
    }
    AppendShoePart(text, Shoe);
    return text;
}

std::optional<BlackjackRecord> BlackjackRecord::Load(std::string_view text)
{
    // Both "bj2" and the older "bj1" are accepted, and the round line is separated from the shoe
    // part.
    const auto parts = SplitShoeRecord(text, kVersion, kOldVersion);
    if (!parts)
        return std::nullopt;
    const RecordFields fields(parts->Line);
    auto round = ReadRound(fields);
    // The round line is passed along with the parts because the shoe's dealt position, and in
    // "bj1" its cards, are fields of that line.
    auto shoe = ReadShoePart(*parts, fields);
    if (!round || !shoe)
        return std::nullopt;
    return BlackjackRecord {*round, std::move(*shoe)};
}

// The round line gets the same checks as in Load, but the shoe's cards are left unread, which
// suffices for "newgame".
std::optional<TRoundStep> BlackjackRecord::StepOf(std::string_view text)
{
    const auto parts = SplitShoeRecord(text, kVersion, kOldVersion);
    if (!parts)
        return std::nullopt;
    const auto round = ReadRound(RecordFields(parts->Line));
    return round ? std::optional(round->Step) : std::nullopt;
}

} // namespace korvella
