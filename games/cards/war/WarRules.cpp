// Casino war's rules and round.
#include "games/cards/war/WarRules.h"

namespace korvella
{

TCompare CompareCards(TCardValue player, TCardValue dealer)
{
    // Only ranks are compared; the suit never decides.
    if (player.Rank < dealer.Rank)
        return TCompare::Lower;
    return player.Rank == dealer.Rank ? TCompare::Equal : TCompare::Higher;
}

bool ValidWarBets(const TWarBets& bets)
{
    for (int i = 0; i < kWarBoxes; ++i) {
        const int main = bets.Main[static_cast<std::size_t>(i)];
        const int tie = bets.Tie[static_cast<std::size_t>(i)];
        if (main < 0 || main > kWarLargestBet || tie < 0 || tie > kWarLargestBet)
            return false;
        // A tie bet needs a main bet in the same box.
        if (tie > 0 && main == 0)
            return false;
    }
    return true;
}

bool AnyMainBet(const TWarBets& bets)
{
    for (const int main : bets.Main)
        if (main > 0)
            return true;
    return false;
}

Amount WarStake(const TWarBets& bets)
{
    Amount total = 0;
    for (int i = 0; i < kWarBoxes; ++i)
        total += WholeUnits(bets.Main[static_cast<std::size_t>(i)] + bets.Tie[static_cast<std::size_t>(i)]);
    return total;
}

std::optional<int> ChangedBet(int bet, int chip, bool add, Amount balance)
{
    // Removing more than the bet or adding past kWarLargestBet fails; with bet 10 and chip 5,
    // removing gives 5.
    const int changed = add ? bet + chip : bet - chip;
    if (changed < 0 || changed > kWarLargestBet)
        return std::nullopt;
    // Only adding needs the balance; removing a chip never does.
    if (add && WholeUnits(chip) > balance)
        return std::nullopt;
    return changed;
}

Amount SurrenderRefund(int mainBet, int tieBet)
{
    // Half of an odd number of dollars is a whole number of ten-thousandths: nothing is rounded away.
    return WholeUnits(mainBet) / 2 + WholeUnits(tieBet);
}

std::optional<Amount> TWarRound::Deal(
    const TWarBets& bets, TCardValue dealer, const std::array<TCardValue, kWarBoxes>& cards)
{
    // Every check comes before Clear, so a refused deal leaves the round unchanged.
    if (step_ != TWarStep::Betting || !ValidWarBets(bets) || !AnyMainBet(bets) || !IsFace(dealer))
        return std::nullopt;
    for (int i = 0; i < kWarBoxes; ++i)
        if (bets.Main[static_cast<std::size_t>(i)] > 0 && !IsFace(cards[static_cast<std::size_t>(i)]))
            return std::nullopt;

    Clear();
    dealerCard_ = dealer;
    for (int box = 1; box <= kWarBoxes; ++box) {
        const auto i = static_cast<std::size_t>(box - 1);
        TWarBox& b = At(box);
        b.Main = bets.Main[i];
        b.Tie = bets.Tie[i];
        // A box without a main bet stays Empty and gets no card.
        if (b.Main == 0)
            continue;
        b.Card = cards[i];
        switch (CompareCards(b.Card, dealer)) {
        case TCompare::Lower:
            b = {0, 0, b.Card, {}, TWarBoxState::Lost};
            break;
        case TCompare::Higher:
            // The stake and its even-money win; the tie bet is lost.
            b = {2 * b.Main, 0, b.Card, {}, TWarBoxState::Won};
            break;
        case TCompare::Equal:
            // The main bet stays as it is because GoToWar raises by it; the box now waits for a
            // war decision.
            b.Tie *= kTieBetMultiple;
            b.State = TWarBoxState::Tied;
            break;
        }
    }
    step_ = TWarStep::Decisions;
    // Picks the first tied box, or ends the round at once when none tied.
    NextTiedBox();
    return WarStake(bets);
}

std::optional<Amount> TWarRound::GoToWar(std::optional<TCardValue> dealerWar, TCardValue boxCard)
{
    // A dealer war card must be given exactly when none is dealt yet: the first war of the round
    // brings it, and later wars reuse it.
    if (step_ != TWarStep::Decisions || dealerWar.has_value() == dealerWarDealt_ || !IsFace(boxCard)
        || (dealerWar && !IsFace(*dealerWar)))
        return std::nullopt;
    if (dealerWar) {
        dealerWarCard_ = *dealerWar;
        dealerWarDealt_ = true;
    }
    TWarBox& b = At(current_);
    const int raise = b.Main;
    b.WarCard = boxCard;
    // Only a lower card loses, so equal ranks at war count as a win.
    if (CompareCards(boxCard, dealerWarCard_) == TCompare::Lower) {
        b.Main = 0;
        b.State = TWarBoxState::WarLost;
    } else {
        // The bet, its raise and the win on the bet: a second tie pays as a win.
        b.Main = 3 * raise;
        b.State = TWarBoxState::WarWon;
    }
    NextTiedBox();
    // The raise equals the main bet and is what the caller takes from the balance.
    return WholeUnits(raise);
}

std::optional<Amount> TWarRound::Surrender()
{
    if (step_ != TWarStep::Decisions)
        return std::nullopt;
    TWarBox& b = At(current_);
    const Amount refund = SurrenderRefund(b.Main, b.Tie);
    b.Main = 0;
    b.Tie = 0;
    b.State = TWarBoxState::Surrendered;
    NextTiedBox();
    return refund;
}

Amount TWarRound::SurrenderAll()
{
    Amount refunds = 0;
    // Each Surrender moves to the next tied box, so the loop ends once none remain; outside the
    // decisions step it returns 0.
    while (step_ == TWarStep::Decisions)
        refunds += *Surrender();
    return refunds;
}

Amount TWarRound::OnTable() const
{
    Amount total = 0;
    // Once dealt, Main and Tie hold the amounts paid back, so this is the sum of the results.
    for (const TWarBox& b : boxes_)
        total += WholeUnits(b.Main + b.Tie);
    return total;
}

void TWarRound::Clear()
{
    *this = TWarRound {};
}

void TWarRound::NextTiedBox()
{
    // Searches only after the current box, so boxes are decided in ascending order and none is
    // visited twice.
    for (int box = current_ + 1; box <= kWarBoxes; ++box) {
        if (Box(box).State == TWarBoxState::Tied) {
            current_ = box;
            return;
        }
    }
    current_ = 0;
    step_ = TWarStep::Over;
}

bool TWarRound::Restore(TWarStep step, int current, TCardValue dealer, bool dealerWarDealt,
    TCardValue dealerWar, const std::array<TWarBox, kWarBoxes>& boxes)
{
    // Clearing first means a refused restore leaves a fresh round, not the old one.
    Clear();
    const bool dealt = step != TWarStep::Betting;
    bool fits
        = (!dealt || IsFace(dealer)) && (!dealerWarDealt || IsFace(dealerWar)) && (!dealerWarDealt || dealt);
    fits = fits && (step == TWarStep::Decisions ? current >= 1 && current <= kWarBoxes : current == 0);
    for (int box = 1; box <= kWarBoxes && fits; ++box) {
        const TWarBox& b = boxes[static_cast<std::size_t>(box - 1)];
        // The caps are the largest amounts a box can reach: a war win triples the main bet and a
        // tie multiplies the tie bet.
        const bool bounded = b.Main >= 0 && b.Main <= 3 * kWarLargestBet && b.Tie >= 0
            && b.Tie <= kTieBetMultiple * kWarLargestBet;
        const bool hasCard = b.State != TWarBoxState::Empty;
        // A box with a card needs a dealt round; a Tied box is possible only during decisions and
        // not before the current box; the current box must itself be Tied.
        fits = bounded && (!hasCard || (dealt && IsFace(b.Card)))
            && (b.State != TWarBoxState::Tied || (step == TWarStep::Decisions && box >= current))
            && (box != current || b.State == TWarBoxState::Tied);
    }
    if (!fits)
        return false;
    step_ = step;
    current_ = current;
    dealerCard_ = dealer;
    dealerWarDealt_ = dealerWarDealt;
    dealerWarCard_ = dealerWar;
    boxes_ = boxes;
    return true;
}

} // namespace korvella
