// Writing and reading the stored blackjack record, checking every field on the way in.
#include "server/BlackjackRecord.h"

#include "games/common/CardList.h"
#include "server/RecordFields.h"

#include <algorithm>

namespace korvella
{

namespace
{

constexpr std::string_view kVersion = "bj1";

// Fills cards from codes; false when a code is no card or there are too many.
bool ReadCodes(std::string_view codes, std::array<TCardValue, kMaxHandCards>& cards, int& count)
{
    const auto read = CardsFromCodes(codes);
    if (!read || read->size() > cards.size())
        return false;
    count = static_cast<int>(read->size());
    std::copy(read->begin(), read->end(), cards.begin());
    return true;
}

} // namespace

std::string BlackjackRecord::Save() const
{
    int dealerCards = 0;
    while (dealerCards < kMaxHandCards && IsFace(Round.DealerCards[static_cast<std::size_t>(dealerCards)]))
        ++dealerCards;
    std::string text = std::string(kVersion) + " step=" + std::to_string(static_cast<int>(Round.Step))
        + " cur=" + std::to_string(Round.CurrentHand) + " ins="
        + std::to_string(static_cast<int>(Round.InsuranceState)) + " dc=" + std::to_string(Round.DealerCount)
        + " dealer=" + CardCodes({Round.DealerCards.data(), static_cast<std::size_t>(dealerCards)});
    for (int h = 1; h <= kBlackjackHands; ++h) {
        const TBlackjackHand& hand = Round.Hand(h);
        text += " h" + std::to_string(h) + "=" + std::to_string(hand.Bet) + "," + (hand.Split ? "1" : "0")
            + (hand.Doubled ? "1" : "0") + (hand.Surrendered ? "1" : "0") + (hand.Insured ? "1" : "0") + ","
            + CardCodes(hand.Held());
    }
    return text + " shoe=" + Shoe.Save();
}

std::optional<BlackjackRecord> BlackjackRecord::Load(std::string_view text)
{
    if (text.substr(0, kVersion.size()) != kVersion)
        return std::nullopt;
    const RecordFields fields(text.substr(kVersion.size()));
    const auto field = [&fields](std::string_view key) { return fields.Field(key); };

    const auto shoeText = field("shoe");
    const auto step = field("step");
    const auto current = field("cur");
    const auto insurance = field("ins");
    const auto dealerCount = field("dc");
    const auto dealer = field("dealer");
    if (!shoeText || !step || !current || !insurance || !dealerCount || !dealer)
        return std::nullopt;
    auto shoe = TShoe::Load(*shoeText);
    const auto stepValue = RecordNumber(*step, 0, static_cast<int>(TRoundStep::DealerTurn));
    const auto currentValue = RecordNumber(*current, 0, kRestartHand);
    const auto insuranceValue = RecordNumber(*insurance, 0, static_cast<int>(TInsuranceState::Decided));
    const auto dealerCountValue = RecordNumber(*dealerCount, 0, kMaxHandCards);
    if (!shoe || !stepValue || !currentValue || !insuranceValue || !dealerCountValue)
        return std::nullopt;

    BlackjackRecord record {TBlackjackRound {}, *shoe};
    TBlackjackRound& round = record.Round;
    round.Step = static_cast<TRoundStep>(*stepValue);
    round.CurrentHand = *currentValue;
    round.InsuranceState = static_cast<TInsuranceState>(*insuranceValue);
    int dealerCards = 0;
    if (!ReadCodes(*dealer, round.DealerCards, dealerCards) || *dealerCountValue > dealerCards)
        return std::nullopt;
    round.DealerCount = *dealerCountValue;

    for (int h = 1; h <= kBlackjackHands; ++h) {
        const auto handText = field("h" + std::to_string(h));
        if (!handText)
            return std::nullopt;
        const auto firstComma = handText->find(',');
        const auto secondComma
            = handText->find(',', firstComma == std::string_view::npos ? 0 : firstComma + 1);
        if (firstComma == std::string_view::npos || secondComma != firstComma + 5)
            return std::nullopt;
        TBlackjackHand& hand = round.Hand(h);
        const auto bet = RecordNumber(handText->substr(0, firstComma), 0, 2 * kMaxBoxBet);
        const std::string_view flags = handText->substr(firstComma + 1, 4);
        if (!bet || flags.find_first_not_of("01") != std::string_view::npos
            || !ReadCodes(handText->substr(secondComma + 1), hand.Cards, hand.Count))
            return std::nullopt;
        hand.Bet = *bet;
        hand.Split = flags[0] == '1';
        hand.Doubled = flags[1] == '1';
        hand.Surrendered = flags[2] == '1';
        hand.Insured = flags[3] == '1';
    }
    if (round.Step == TRoundStep::PlayerTurn
        && (round.CurrentHand < 1 || round.CurrentHand > kBlackjackHands || dealerCards < 2))
        return std::nullopt;
    return record;
}

} // namespace korvella
