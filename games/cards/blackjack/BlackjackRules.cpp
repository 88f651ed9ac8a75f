// Blackjack's card values, totals, labels and settlement.
#include "games/cards/blackjack/BlackjackRules.h"

#include "archive/names/SoundNames.h"

#include <array>
#include <cstdio>

namespace korvella
{

namespace
{

// Ranks run from 1 to 13 with the ace at 13.
constexpr int kAceRank = 13;
constexpr int kTenValueFromRank = 9; // "T"

// Dollars with the shortest form printf's %g gives ("12.5", "25").
std::string Shortest(double dollars)
{
    std::array<char, 32> text {};
    // %g drops trailing zeros, so 12.5 prints as "12.5" and 25.0 prints as "25".
    std::snprintf(text.data(), text.size(), "%g", dollars);
    return text.data();
}

std::string Fixed(double dollars, int decimals)
{
    std::array<char, 48> text {};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, dollars);
    return text.data();
}

bool IsDealerBlackjack(std::span<const TCardValue> dealerCards)
{
    // A dealer 21 counts as blackjack only with exactly two cards; a 21 made with three cards does
    // not.
    return dealerCards.size() == 2 && HandTotals(dealerCards).Total() == kBlackjack;
}

} // namespace

int CardLowValue(TCardValue card)
{
    // Rank 0, such as an empty slot, and anything above 13 count 0.
    if (card.Rank < 1 || card.Rank > kAceRank)
        return 0;
    if (card.Rank == kAceRank)
        return 1;
    if (card.Rank >= kTenValueFromRank)
        return 10;
    // Ranks 1 to 8 count one more than their rank. For example, rank 1 counts 2 and rank 8 counts
    // 9.
    return card.Rank + 1;
}

int CardHighValue(TCardValue card)
{
    return card.Rank == kAceRank ? 11 : CardLowValue(card);
}

THandTotals HandTotals(std::span<const TCardValue> cards)
{
    THandTotals totals;
    for (const TCardValue card : cards) {
        totals.Low += CardLowValue(card);
        totals.High += CardHighValue(card);
    }
    return totals;
}

bool IsNatural(std::span<const TCardValue> cards, bool splitHand)
{
    return !splitHand && cards.size() == 2 && HandTotals(cards).Total() == kBlackjack;
}

TTotalLabel HandTotalLabel(std::span<const TCardValue> cards)
{
    const THandTotals totals = HandTotals(cards);
    // A hand busts only when its all-aces-as-1 total exceeds 21.
    if (totals.Low > kBlackjack)
        return {std::string(kBustText), {std::string(SoundNames::v_bust)}, true};
    if (totals.High == kBlackjack || totals.Low == kBlackjack)
        return {"21", {std::string(SoundNames::v_21)}, false};
    TTotalLabel label {std::to_string(totals.Low), {SoundNames::NumberVoice(totals.Low)}, false};
    // A soft total shows both values when the high one does not bust. For example, an ace and a 6
    // give "7/17", with voices for 7 and then 17.
    if (totals.High != totals.Low && totals.High <= kBlackjack) {
        label.Text += "/" + std::to_string(totals.High);
        label.Voices.push_back(SoundNames::NumberVoice(totals.High));
    }
    return label;
}

TTotalLabel DealerTotalLabel(std::span<const TCardValue> cards)
{
    const int total = HandTotals(cards).Total();
    if (total > kBlackjack)
        return {std::string(kBustText), {std::string(SoundNames::v_bust)}, true};
    if (IsDealerBlackjack(cards))
        return {std::string(kDealerBlackjackText), {std::string(SoundNames::v_blackjack)}, false};
    return {std::to_string(total), {SoundNames::NumberVoice(total)}, false};
}

THandSettlement SettleHand(const TSettleInput& hand, std::span<const TCardValue> dealerCards)
{
    const int player = HandTotals(hand.Cards).Total();
    const int dealer = HandTotals(dealerCards).Total();
    const bool dealerBlackjack = IsDealerBlackjack(dealerCards);

    THandSettlement result;
    // The order of checks matters. A natural is tested before the dealer's blackjack, so it wins
    // even against one. A bust loses even when the dealer also busts.
    if (!hand.Surrendered && IsNatural(hand.Cards, hand.Split))
        result.Outcome = THandOutcome::Natural;
    else if (dealerBlackjack || player > kBlackjack || hand.Surrendered)
        result.Outcome = THandOutcome::Lose;
    else if (dealer > kBlackjack || dealer < player)
        result.Outcome = THandOutcome::Win;
    else if (dealer > player)
        result.Outcome = THandOutcome::Lose;
    else
        result.Outcome = THandOutcome::Push;

    const Amount bet = WholeUnits(hand.Bet);
    switch (result.Outcome) {
    case THandOutcome::Natural:
        // Pays back the stake plus 3 to 2. For example, a $10 bet pays 25 and its label reads
        // "Win: $25"; a $5 bet pays 12.5.
        result.Payout = bet * 5 / 2;
        result.Label = "Win: $" + Shortest(hand.Bet * 2.5);
        break;
    case THandOutcome::Win:
        result.Payout = 2 * bet;
        // Win pays back the stake plus an equal amount, so a $10 bet pays 20. A loss pays 0.
        result.Label = "Win: $" + std::to_string(2 * hand.Bet);
        break;
    case THandOutcome::Lose:
        result.Label = "Lose: $" + std::to_string(hand.Bet);
        break;
    case THandOutcome::Push:
        result.Payout = bet;
        result.Label = std::string(kPushText);
        break;
    }

    // Insurance pays the insured bet; a doubled hand was insured before its bet doubled, so it gets half.
    // The label shows what is paid, so a doubled hand's label matches the balance.
    if (hand.Insured && dealerBlackjack) {
        result.InsurancePayout = hand.Doubled ? bet / 2 : bet;
        result.InsuranceLabel = InsuranceText(result.InsurancePayout);
    }
    return result;
}

Amount SurrenderRefund(int bet)
{
    // Half the bet in amount units, so a $5 bet refunds $2.50, labelled "Lose: $2.5".
    return WholeUnits(bet) / 2;
}

std::string SurrenderLabel(int bet)
{
    return "Lose: $" + Fixed(bet / 2.0, 1);
}

std::string InsuranceText(Amount amount)
{
    // The amount is converted from units to dollars and shown with two decimals.
    return "Ins: $" + Fixed(static_cast<double>(amount) / kAmountUnit, 2);
}

Amount InsuranceStake(int bet)
{
    return WholeUnits(bet) / 2;
}

int PlaceChipBet(int bet, int chipValue, bool add, Amount balance)
{
    const int changed = add ? bet + chipValue : bet - chipValue;
    // A refused click returns the old bet. For example, 290 plus a 25 chip makes 315, which is
    // above 300, so the bet stays 290.
    if (changed > kMaxBoxBet || changed < 0)
        return bet;
    // Only adding a chip is checked against the balance; taking one off never is.
    if (add && balance < WholeUnits(chipValue))
        return bet;
    return changed;
}

int BoxAt(int x, int y)
{
    // The rectangles include their edges; a point outside all three gives 0.
    if (x >= 155 && x <= 260 && y >= 280 && y <= 380)
        return 2;
    if (x >= 370 && x <= 435 && y >= 320 && y <= 410)
        return 4;
    if (x >= 545 && x <= 650 && y >= 285 && y <= 380)
        return 6;
    return 0;
}

} // namespace korvella
