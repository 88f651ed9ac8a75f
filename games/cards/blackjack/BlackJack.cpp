// The blackjack table's procedures: entering and leaving, the chip and button clicks, the deal, each
// decision, the insurance round, the dealer's turn and settlement, drawn step by step.
#include "games/cards/blackjack/BlackJack.h"

#include "archive/names/SoundNames.h"
#include "games/cards/Chips.h"
#include "games/cards/TablePlane.h"
#include "toolkit/Fonts.h"

#include <algorithm>
#include <stdexcept>

namespace korvella
{

namespace
{

using platform::Rect;

// The ids that ClickedButton returns and SetEnabled takes. During play kDealButton also serves as
// the hit button.
enum Button {
    kDoubleButton = 1,
    kSplitButton = 2,
    kDealButton = 3,
    kStandButton = 4,
    kSurrenderButton = 5,
    kNewGameButton = 6,
    kInsuranceButton = 7,
    kRebetButton = 8,
};

// The boxes at rest, and every hand's place once its box is split.
constexpr std::array<TPoint, kBlackjackHands + 1> kRestPositions {
    {{0, 0}, {-366, 71}, {-206, -52}, {-58, -95}, {-10, -97}, {330, 66}, {191, -59}}};
// Hands 1 to 3 keep their places. After a split, hand 4 moves right, and hands 5 and 6 swap the
// two places they hold at rest.
constexpr std::array<TPoint, kBlackjackHands + 1> kSplitPositions {
    {{0, 0}, {-366, 71}, {-206, -52}, {-58, -95}, {74, -93}, {191, -59}, {330, 66}}};
// Where each box's "last bet" label is centred.
constexpr std::array<TPoint, 3> kLastBetLabels {{{206, 380}, {408, 418}, {604, 380}}};
// At the deal this strip is copied back from the table snapshot, which wipes the last-bet labels.
constexpr Rect kLastBetArea {140, 370, 680, 450};
// In DealerTurn this area of the snapshot is reset from the background before the first dealer
// card is redrawn face up.
constexpr Rect kDealerFirstCardArea {360, 150, 440, 222};
// The dealer total label stands left of this x, at this row.
constexpr int kDealerTotalRight = 325;
constexpr int kDealerTotalTop = 110;
// RestoreTableRows repaints rows 0 up to this value on both the screen and the snapshot.
constexpr int kTableRows = 480;
// The message line's question while insurance is offered.
constexpr std::string_view kInsuranceQuestion = "ins_ask";

// Converts a 1-based hand or slot number for array access. It does no range check of its own.
std::size_t Index(int hand)
{
    return static_cast<std::size_t>(hand);
}

// Meant for even box numbers: 2, 4 and 6 give lastBets_ slots 0, 1 and 2 (for example 6/2 − 1 =
// 2).
std::size_t BoxIndex(int box)
{
    return static_cast<std::size_t>(box / 2 - 1);
}

} // namespace

TBlackJack::TBlackJack(TCardTableHost& host)
    : host_(host)
    , table_(BlackjackLayout(), host)
{
    // Every table_.EnableButtons call runs ApplyButtonRules, so button states always follow phase_
    // and round_ at that moment.
    table_.EnableRules = [this](TButtonStates& states) { ApplyButtonRules(states); };
}

// --- Entering and leaving -------------------------------------------------------------------------------

void TBlackJack::EnterBlackjack()
{
    // The state is cleared before EnterTable, so a throw below leaves no bets or cards from an
    // earlier visit.
    lastBets_ = {};
    phase_ = TBlackjackPhase::Closed;
    round_.Reset();
    dealerFaceDown_ = {};
    // An empty string means the table was entered; any other text is the reason it could not be.
    const std::string error = table_.EnterTable();
    if (!error.empty())
        throw std::runtime_error("the blackjack table cannot be shown:\n" + error);
    // The badge starts empty, so if either picture is missing ShowBadge draws nothing.
    badge_ = platform::Bitmap32();
    auto picture = host_.ReadPicture(kBadgePicture);
    auto mask = host_.ReadPicture(kBadgeMaskPicture);
    if (picture && mask) {
        badge_ = std::move(picture).Value();
        // The mask's brightness becomes the picture's alpha, which the Blend mode then uses.
        badge_.AlphaFromIntensity(mask.Value());
        badge_.SetDrawMode(platform::DrawMode::Blend);
        badge_.SetMasterAlpha(255);
    }
    phase_ = TBlackjackPhase::Betting;
    table_.ShowArrow(true);
    // Voices stay off while a resumed round is redrawn, because DrawHandAtRest reaches
    // ShowHandTotal and its announcements.
    voiceAllowed_ = false;
    if (!table_.StartSession()) {
        LeaveBlackjack();
        throw std::runtime_error("the game server did not take the start of blackjack");
    }
    try {
        // Online, the first reply may be a resume line. ResumeBlackjackRound ignores any reply it
        // cannot parse.
        if (table_.Online)
            ResumeBlackjackRound(Read());
    } catch (const TTableLeft&) {
        // A TTableLeft here becomes a runtime_error after the table is closed, just as with a
        // failed start.
        LeaveBlackjack();
        throw std::runtime_error("the game server did not answer the start of blackjack");
    }
    host_.DrawAccount();
    voiceAllowed_ = true;
    host_.SetGameTick(true);
    roundOver_ = false;
    table_.EnableButtons();
    ShowPhaseMessage();
    table_.DrawButtons();
    table_.Flip();
}

void TBlackJack::LeaveBlackjack()
{
    CloseTable(TLeaveReason::Asked);
}

void TBlackJack::CloseTable(TLeaveReason reason)
{
    // Closing a table that is not entered does nothing, so CloseTable can run more than once.
    if (!table_.Entered())
        return;
    table_.LeaveTable(
        [this] {
            // Offline bets still lying on the table go back; online the server holds them.
            if (!table_.Online && phase_ == TBlackjackPhase::Betting)
                ReturnTableBets();
        },
        reason);
    // The badge bitmap is released; EnterBlackjack loads it again.
    badge_ = platform::Bitmap32();
}

void TBlackJack::Leave(const TTableLeft& why)
{
    CloseTable(why.Reason);
    host_.ReturnToTitle();
}

// --- Input -------------------------------------------------------------------------------------------------

void TBlackJack::BlackjackMouseMove(int x, int y)
{
    // The screen is flipped only when HoverButtons returns true.
    if (table_.Entered() && table_.HoverButtons(x, y))
        table_.Flip();
}

void TBlackJack::BlackjackMouseDown(platform::MouseButton button, int x, int y)
{
    // Clicks are dropped while a TBusyScope holds the table, for example during a deal or the
    // dealer's turn.
    if (!table_.Entered() || table_.Busy())
        return;
    try {
        const int hot = table_.Buttons().States().ClickedButton();
        const auto click = [this] { host_.PlaySound(SoundNames::e_B, TSoundMode::Once); };
        // Box choice while betting.
        if (phase_ == TBlackjackPhase::Betting) {
            // Choosing a box only changes the current hand. It makes no sound and skips every
            // button check.
            if (const int box = BoxAt(x, y); box != 0) {
                round_.CurrentHand = box;
                return;
            }
        }
        // The buttons that make no click sound.
        if (hot == kRebetButton)
            return Rebet();
        // Rebet, Surrender and TakeInsurance run before the phase checks, so each one tests its
        // own preconditions.
        if (hot == kSurrenderButton && round_.CurrentHand >= 1)
            return Surrender();
        if (hot == kInsuranceButton)
            return TakeInsurance();
        // Chips and the deal while betting.
        if (phase_ == TBlackjackPhase::Betting && !roundOver_) {
            // The left button adds the chip's value; any other button takes it off.
            if (const int chip = TrayChipAt(x, y); chip != 0)
                return PlaceChip(chip, button == platform::MouseButton::Left);
            // The deal needs a chosen box: CurrentHand 0 means no chip has gone down and no box
            // was picked.
            if (hot == kDealButton && round_.CurrentHand != 0) {
                click();
                return Deal();
            }
        }
        // The rest, each with the click sound.
        if (hot == kNewGameButton) {
            click();
            return ClearTable();
        }
        if (roundOver_ || phase_ != TBlackjackPhase::Playing)
            return;
        // In play the deal button means hit.
        if (hot == kDealButton) {
            click();
            Hit();
        } else if (hot == kStandButton) {
            click();
            Stand();
        } else if (hot == kDoubleButton) {
            click();
            DoubleDown();
        } else if (hot == kSplitButton) {
            click();
            Split();
        }
    } catch (const TTableLeft& why) {
        // Send, Read and Settle signal a lost link or a refused round with TTableLeft. Here the
        // table closes and play returns to the title.
        Leave(why);
    }
}

void TBlackJack::ArrowTick()
{
    if (!table_.Entered() || !table_.ArrowVisible())
        return;
    // With a valid current hand the arrow points at it alone. Otherwise (CurrentHand 0) it cycles
    // over the three boxes 2, 4 and 6.
    if (round_.CurrentHand >= 1 && round_.CurrentHand <= kBlackjackHands) {
        const std::array<TPoint, 1> box {HandPosition(round_.CurrentHand)};
        table_.ArrowTick(box);
    } else {
        const std::array<TPoint, 3> boxes {kRestPositions[2], kRestPositions[4], kRestPositions[6]};
        table_.ArrowTick(boxes);
    }
}

// --- The server link --------------------------------------------------------------------------------------

void TBlackJack::Send(std::string_view command)
{
    // A failed send becomes TTableLeft with ConnectionLost, which the mouse handler catches.
    if (!host_.SendCommand(std::string(command)))
        throw TTableLeft {TLeaveReason::ConnectionLost};
}

std::string TBlackJack::Read()
{
    std::string reply = host_.ReadReply();
    // An empty reply counts as a lost link only when ReplyLost also reports it; otherwise the
    // empty text is returned.
    if (reply.empty() && host_.ReplyLost())
        throw TTableLeft {TLeaveReason::ConnectionLost};
    // A refusal means the server's round is not the one shown: leave, and resume it on the next entry.
    if (IsRefusal(reply))
        throw TTableLeft {};
    return reply;
}

TCardsReply TBlackJack::Ask(std::string_view command)
{
    // Offline nothing is sent and the reply is empty; ReplyCard then ignores it and draws from the
    // table's own deck.
    if (!table_.Online)
        return {};
    Send(command);
    return TCardsReply(Read());
}

TCardValue TBlackJack::ReplyCard(const TCardsReply& reply, int hand, int card)
{
    return table_.Online ? reply.Card(hand, card) : table_.NextCard();
}

// --- Betting -----------------------------------------------------------------------------------------------

void TBlackJack::PlaceChip(int chip, bool add)
{
    // A chip placed with no box chosen goes on box 4.
    if (round_.CurrentHand == 0)
        round_.CurrentHand = 4;
    TBlackjackHand& hand = round_.Current();
    const int value = ChipDenomination(chip);
    const int bet = PlaceChipBet(hand.Bet, value, add, host_.Balance());
    // When PlaceChipBet leaves the bet as it was (balance or limit reached, or nothing to remove),
    // nothing is drawn or played.
    if (bet == hand.Bet)
        return;
    // The difference is debited. Removing chips gives a negative amount, which Take credits back:
    // a bet going from 25 to 10 takes −15.
    Take(WholeUnits(bet - hand.Bet));
    hand.Bet = bet;
    table_.DrawChipStack(bet, HandPosition(round_.CurrentHand));
    host_.DrawAccount();
    host_.PlaySound(SoundNames::e_chip, TSoundMode::Once);
    EnableAndDrawButtons();
}

void TBlackJack::Deal()
{
    // The bets are read in box order 2, 4, 6, the same order as lastBets_ and kLastBetLabels.
    const TBoxBets bets {round_.Hand(2).Bet, round_.Hand(4).Bet, round_.Hand(6).Bet};
    if (!TBlackjackRound::ValidBets(bets))
        return;
    TBusyScope busy(table_);
    // The table clears for the deal: no arrow, no last-bet labels, no new game or rebet.
    lastBets_ = bets;
    Message("inf6");
    round_.InsuranceState = TInsuranceState::NotOffered;
    roundOver_ = false;
    HideArrow();
    // The snapshot has no last-bet labels, so copying its strip wipes them from the screen.
    table_.Screen().CopyRect(kLastBetArea, table_.TableSnapshot());
    table_.Buttons().States().SetEnabled(kNewGameButton, false);
    table_.Buttons().States().SetEnabled(kRebetButton, false);
    table_.DrawButtons();
    table_.Flip();
    const TCardsReply reply = Ask(BetsCommand(bets));
    // The round takes its cards in the order they are dealt: first cards right to left, the dealer's up
    // card, second cards, the hole card.
    std::vector<std::pair<int, int>> order;
    // With bets on boxes 2 and 6 the order is (6,1), (2,1), (0,1), (6,2), (2,2), (0,2); hand 0 is
    // the dealer.
    for (int card = 1; card <= 2; ++card) {
        for (int box = kBlackjackHands; box >= 2; box -= 2)
            if (round_.Hand(box).Bet > 0)
                order.emplace_back(box, card);
        order.emplace_back(0, card);
    }
    std::size_t next = 0;
    // Online, a hole card the server shows at once ends the round at once: the dealer's line follows.
    round_.Deal(
        bets,
        [&] {
            // Each card the round asks for takes the next entry of order.
            const auto [hand, card] = order.at(next++);
            return ReplyCard(reply, hand, card);
        },
        !table_.Online);
    // The cards fly in the same order, each hand's total or badge shown with its second card.
    for (int card = 1; card <= 2; ++card) {
        for (int box = kBlackjackHands; box >= 2; box -= 2) {
            if (round_.Hand(box).Bet <= 0)
                continue;
            DealToHand(box, card);
            if (card == 2) {
                if (round_.Hand(box).Total() == kBlackjack) {
                    ShowBadge(box);
                    Voice(SoundNames::v_blackjack);
                } else {
                    ShowHandTotal(box);
                    if (round_.DealerShowsAce())
                        Voice(SoundNames::v_insurance);
                }
            }
        }
        // DealCard may change this flag. The value it leaves is what dealerFaceDown_ records for
        // that slot.
        bool faceDown = true;
        table_.DealCard(
            card, true, DealerSlot(card), round_.DealerCards[Index(card - 1)], faceDown, card == 2);
        dealerFaceDown_[Index(card)] = faceDown;
    }
    // Play starts at the rightmost box, or the round goes on to insurance or the dealer.
    phase_ = TBlackjackPhase::Playing;
    Message("inf10");
    table_.Flip();
    Continue();
}

// --- Decisions
// ----------------------------------------------------------------------------------------------

void TBlackJack::Hit()
{
    TBusyScope busy(table_);
    QuietTable();
    const TCardsReply reply = Ask(kHitCommand);
    const int hand = round_.CurrentHand;
    // The new card goes in the slot after the hand's last card.
    const int slot = round_.Current().Count + 1;
    // When the round refuses the hit, no card is dealt and the buttons come back.
    if (!round_.Hit([&] { return ReplyCard(reply, hand, slot); }))
        return EnableAndDrawButtons();
    // QuietTable hid the arrow; it returns before the card flies, so it still marks the hand being
    // played.
    ShowArrow();
    DealToHand(hand, slot);
    ShowHandTotal(hand);
    Continue();
}

void TBlackJack::DoubleDown()
{
    const int bet = round_.Current().Bet;
    // Doubling needs the round's permission and a balance that covers a second stake equal to the
    // bet.
    if (!round_.CanDouble() || !Affords(WholeUnits(bet)))
        return;
    TBusyScope busy(table_);
    QuietTable();
    const TCardsReply reply = Ask(kDoubleCommand);
    const int hand = round_.CurrentHand;
    const int slot = round_.Current().Count + 1;
    // The stake is debited before the round doubles the bet. The stack is then redrawn from the
    // doubled bet that round_ now holds.
    Take(WholeUnits(bet));
    round_.DoubleDown([&] { return ReplyCard(reply, hand, slot); });
    host_.DrawAccount();
    DealToHand(hand, slot);
    table_.DrawChipStack(round_.Hand(hand).Bet, HandPosition(hand));
    ShowHandTotal(hand);
    table_.Flip();
    Continue();
}

void TBlackJack::Split()
{
    const int bet = round_.Current().Bet;
    if (!round_.CanSplit() || !Affords(WholeUnits(bet)))
        return;
    TBusyScope busy(table_);
    QuietTable();
    const TCardsReply reply = Ask(kSplitCommand);
    // The box goes; its two hands take their places.
    const int right = round_.CurrentHand;
    // The new hand is the one just below the box: splitting box 4 makes hands 4 and 3.
    const int left = right - 1;
    // This is still the rest position, read before round_.Split sets the flag, so the erase and
    // the empty stack clear the box where it was drawn.
    const TPoint s = ProjectPoint(HandPosition(right));
    EraseFromBackground({s.X - 40, s.Y - 80, s.X + 56, s.Y + 46});
    table_.DrawChipStack(0, HandPosition(right));
    // This is the same strip ShowHandTotal writes, so the old total goes too.
    EraseFromBackground({s.X - 33, s.Y + 72, s.X + 58, s.Y + 92});
    Take(WholeUnits(bet));
    host_.DrawAccount();
    // The box's new card comes first in the reply's lists, then the new hand's.
    std::array<TCardValue, 2> cards {ReplyCard(reply, right, 1), ReplyCard(reply, left, 1)};
    std::size_t next = 0;
    round_.Split([&] { return cards.at(next++); });
    for (const int hand : {right, left}) {
        // Each hand's first card is redrawn face up at its new split position before the second
        // cards are dealt.
        table_.DrawCard(SlotPosition(hand, 1), round_.Hand(hand).Cards[0], true, false);
    }
    for (const int hand : {right, left}) {
        DealToHand(hand, 2);
        table_.DrawChipStack(round_.Hand(hand).Bet, HandPosition(hand));
        ShowHandTotal(hand);
    }
    host_.DrawAccount();
    Continue();
}

void TBlackJack::Stand()
{
    QuietTable();
    // Declining insurance is the same button; the answers go out together after the last hand.
    if (table_.Online && round_.InsuranceState != TInsuranceState::Offered)
        Send(kStandCommand);
    round_.Stand();
    TBusyScope busy(table_);
    Continue();
}

void TBlackJack::Surrender()
{
    if (!round_.CanDecide())
        return;
    TBusyScope busy(table_);
    table_.ClearButtons();
    table_.DrawButtons();
    if (table_.Online)
        Send(kSurrenderCommand);
    const int hand = round_.CurrentHand;
    const int bet = round_.Current().Bet;
    // An empty result means the round did not allow the surrender; the buttons are restored and
    // nothing is refunded.
    const auto refund = round_.Surrender();
    if (!refund)
        return EnableAndDrawButtons();
    ShowResultLabel(hand, SurrenderLabel(bet));
    // A negative take credits the refund back to the balance.
    Take(-*refund);
    table_.DrawChipStack(0, HandPosition(hand));
    host_.DrawAccount();
    Continue();
}

void TBlackJack::TakeInsurance()
{
    if (round_.InsuranceState != TInsuranceState::Offered || round_.CurrentHand < 1
        || round_.Current().Insured)
        return;
    const int hand = round_.CurrentHand;
    // The stake is worked out from the current hand's bet, and the hand can be insured only if the
    // balance covers it.
    const Amount stake = InsuranceStake(round_.Current().Bet);
    if (!Affords(stake))
        return;
    TBusyScope busy(table_);
    // Only the insurance button goes dark at once; Continue re-enables the buttons by the current
    // rules.
    table_.Buttons().States().SetEnabled(kInsuranceButton, false);
    table_.DrawButtons();
    round_.TakeInsurance();
    ShowInsuranceLabel(hand, InsuranceText(stake));
    Take(stake);
    host_.DrawAccount();
    table_.Flip();
    Continue();
}

void TBlackJack::Continue()
{
    TBusyScope busy(table_);
    // Every action ends here. The round's step decides what follows, and an insurance round or the
    // dealer's turn leads back into Continue or finishes the round.
    switch (round_.Step) {
    case TRoundStep::PlayerTurn:
        ShowArrow();
        // The rules offer insurance while enabling the buttons; the message asks the question.
        table_.EnableButtons();
        ShowPhaseMessage();
        table_.DrawButtons();
        table_.Flip();
        return;
    case TRoundStep::InsuranceDue:
        AskInsurance();
        return;
    case TRoundStep::DealerTurn:
        DealerTurn();
        return;
    case TRoundStep::Betting:
        EnableAndDrawButtons();
        return;
    }
}

void TBlackJack::AskInsurance()
{
    TCardValue hole = round_.DealerCards[1];
    if (table_.Online) {
        // The answers go in hand order 6, 4, 2. The server's reply brings the hole card, which
        // overrides the locally dealt one.
        const TInsuranceAnswers answers {
            round_.Hand(6).Insured, round_.Hand(4).Insured, round_.Hand(2).Insured};
        hole = Ask(InsuranceCommand(answers)).Card(0, 1);
    }
    round_.ResolveInsurance(hole);
    Continue();
}

void TBlackJack::DealerTurn()
{
    // Online the dealer's cards come in one line: the hole card, then every card drawn.
    TCardsReply line;
    // The dealer's line is read before anything is drawn, so a lost link throws before the screen
    // changes.
    if (table_.Online)
        line = TCardsReply(Read());
    HideArrow();
    host_.DrawAccount();
    table_.ClearButtons();
    table_.DrawButtons();
    Message("inf11");
    table_.Flip();
    table_.TableSnapshot().CopyRect(kDealerFirstCardArea, table_.Background());
    table_.DrawCard(DealerSlot(1), round_.DealerCards[0], true, false);
    // In the line, entry n is the dealer's card n + 1: the hole card is entry 1 and the first
    // drawn card (slot 3) is entry 2.
    const TCardValue hole = table_.Online ? ReplyCard(line, 0, 1) : round_.DealerCards[1];
    round_.TurnHoleCard(hole);
    bool faceDown = true;
    table_.FlipCard(DealerSlot(2), hole, faceDown);
    dealerFaceDown_[2] = faceDown;
    ShowDealerTotal();
    table_.SnapshotRows();
    table_.Flip();
    const int speed = host_.AnimationSpeed();
    // The pause shortens with animation speed: speed 50 waits 400 ms, and speed 150 or more waits
    // nothing.
    table_.Wait(static_cast<std::uint32_t>(std::max(0, 600 - 4 * speed)));
    // The dealer stands on every 17.
    while (round_.DealerDraws()) {
        const int slot = round_.DealerCount + 1;
        const TCardValue card = ReplyCard(line, 0, slot - 1);
        round_.DealerTakes(card);
        bool down = true;
        table_.DealCard(slot, true, DealerSlot(slot), card, down, false);
        dealerFaceDown_[Index(slot)] = down;
        ShowDealerTotal();
        table_.Flip();
        table_.Wait(350);
    }
    // Every hand is paid, and the table waits for the next bets.
    host_.DrawMessage("");
    // Settle leaves the phase as Settled and draws the buttons under that rule. Setting Betting
    // afterwards governs later clicks, while roundOver_ still keeps chips and the deal off.
    Settle();
    phase_ = TBlackjackPhase::Betting;
    host_.DrawAccount();
    Message("inf12");
    table_.Flip();
}

void TBlackJack::Settle()
{
    const auto results = round_.Settle();
    Amount balance = host_.Balance();
    bool wins = false;
    for (int h = kBlackjackHands; h >= 1; --h) {
        const auto& result = results[Index(h)];
        // Hands that have no result are skipped.
        if (!result)
            continue;
        const TPoint at = HandPosition(h);
        const int bet = round_.Hand(h).Bet;
        switch (result->Outcome) {
        case THandOutcome::Natural:
        case THandOutcome::Win: {
            // A natural pays one and a half times the bet, rounded half to even: bet 25 gives
            // 37.5, which becomes 38, and bet 15 gives 22.5, which becomes 22. A plain win pays
            // the bet.
            const int second = result->Outcome == THandOutcome::Natural ? RoundHalfEven(1.5 * bet) : bet;
            // The box's stack is removed, the bet is drawn to its left and the winnings to its
            // right.
            table_.DrawChipStack(0, at);
            table_.DrawChipStack(bet, {at.X - 15, at.Y});
            table_.DrawChipStack(second, {at.X + 28, at.Y});
            ShowResultLabel(h, result->Label);
            wins = true;
            break;
        }
        case THandOutcome::Lose:
            ShowResultLabel(h, result->Label);
            table_.DrawChipStack(0, at);
            break;
        case THandOutcome::Push: {
            const TPoint s = ProjectPoint(at);
            // A push shows its label in the score font, in the strip where the hand total stands.
            EraseFromBackground({s.X - 33, s.Y + 72, s.X + 58, s.Y + 92});
            if (auto* fonts = host_.Fonts())
                fonts->DrawScoreText(s.X - 23, s.Y + 72, table_.Screen(), result->Label);
            break;
        }
        }
        if (round_.Hand(h).Insured)
            ShowInsuranceLabel(h, result->InsuranceLabel);
        // Payouts add up in a local figure and are set in one step after the loop.
        balance += result->Payout + result->InsurancePayout;
    }
    if (wins)
        host_.PlaySound(SoundNames::e_chips, TSoundMode::Once);
    host_.SetBalance(balance);
    // Online the server's figure replaces the table's own.
    if (table_.Online) {
        // If the server balance cannot be taken, the link counts as lost.
        if (!table_.TakeServerBalance())
            throw TTableLeft {TLeaveReason::ConnectionLost};
    }
    host_.DrawAccount();
    // The reset comes after the loop, because the loop reads each hand's bet.
    round_.Reset();
    roundOver_ = true;
    phase_ = TBlackjackPhase::Settled;
    EnableAndDrawButtons();
}

void TBlackJack::ClearTable()
{
    if (table_.Online)
        Send(kNewGameCommand);
    // The cards are wiped by repainting the rows from the background.
    RestoreTableRows();
    // Bets still recorded are refunded before Reset clears them. After settlement Reset has
    // already run, so nothing comes back.
    ReturnTableBets();
    round_.Reset();
    roundOver_ = false;
    ShowArrow();
    // With CurrentHand 0 the arrow cycles over all three boxes.
    round_.CurrentHand = 0;
    host_.DrawAccount();
    DrawLastBetLabels();
    EnableAndDrawButtons();
}

void TBlackJack::Rebet()
{
    if (lastBets_[0] + lastBets_[1] + lastBets_[2] == 0)
        return;
    // Each saved bet is capped at kMaxBoxBet before it is replayed.
    for (int& bet : lastBets_)
        bet = std::min(bet, kMaxBoxBet);
    if (table_.Online)
        Send(kNewGameCommand);
    RestoreTableRows();
    ReturnTableBets();
    round_.Reset();
    ShowArrow();
    roundOver_ = false;
    for (const int box : kBlackjackBoxes) {
        const int last = lastBets_[BoxIndex(box)];
        // A box whose last bet the balance cannot cover stays empty. CurrentHand ends on the last
        // box that was filled.
        if (last > 0 && Affords(WholeUnits(last))) {
            Take(WholeUnits(last));
            round_.Hand(box).Bet = last;
            round_.CurrentHand = box;
        }
    }
    host_.DrawAccount();
    for (const int box : kBlackjackBoxes)
        table_.DrawChipStack(round_.Hand(box).Bet, HandPosition(box));
    EnableAndDrawButtons();
    for (const int box : kBlackjackBoxes) {
        const int bet = round_.Hand(box).Bet;
        // A bet that splits into more than one chip plays the chips sound; a single chip plays the
        // chip sound.
        if (bet > 0)
            host_.PlaySound(
                SplitChips(bet).size() > 1 ? SoundNames::e_chips : SoundNames::e_chip, TSoundMode::Once);
    }
}

// --- Buttons
// ------------------------------------------------------------------------------------------------

void TBlackJack::ApplyButtonRules(TButtonStates& states)
{
    // Every button starts off, and each branch lights only its own set.
    states.ClearButtons();
    const auto on = [&states](std::initializer_list<int> buttons) {
        for (const int button : buttons)
            states.SetEnabled(button, true);
    };
    if (phase_ == TBlackjackPhase::Betting) {
        on({kNewGameButton, kRebetButton});
        if (AnyBoxBet())
            on({kDealButton});
        return;
    }
    if (phase_ == TBlackjackPhase::Settled) {
        on({kNewGameButton, kRebetButton});
        return;
    }
    if (roundOver_) {
        if (AnyBoxBet())
            on({kNewGameButton});
        on({kRebetButton});
        return;
    }
    // Without a valid current hand nothing is lit.
    if (round_.CurrentHand < 1 || round_.CurrentHand > kBlackjackHands)
        return;
    // OfferInsurance runs on each enable. While it leaves insurance offered, only insurance and
    // stand (declining) are lit.
    round_.OfferInsurance();
    if (round_.InsuranceState == TInsuranceState::Offered) {
        on({kInsuranceButton, kStandButton});
        return;
    }
    const TBlackjackHand& hand = round_.Current();
    on({kDealButton, kStandButton, kSurrenderButton});
    if (hand.Count == 2)
        on({kDoubleButton});
    // A split needs two cards, a hand not already split, and equal values from CardLowValue.
    if (hand.Count == 2 && !hand.Split && CardLowValue(hand.Cards[0]) == CardLowValue(hand.Cards[1]))
        on({kSplitButton});
}

void TBlackJack::EnableAndDrawButtons()
{
    table_.EnableButtons();
    table_.DrawButtons();
    table_.Flip();
}

// --- Resuming
// -------------------------------------------------------------------------------------------------

void TBlackJack::ResumeBlackjackRound(const std::string& reply)
{
    const auto resume = ParseResumeLine(reply);
    // A reply that is not a resume line leaves the table as it was entered.
    if (!resume)
        return;
    round_ = RoundOf(*resume);
    table_.CardAngle = 0;
    HideArrow();
    for (int h = 1; h <= kBlackjackHands; ++h) {
        // Even hands are the boxes; their bets become the last bets for Rebet.
        if (h % 2 == 0)
            lastBets_[BoxIndex(h)] = round_.Hand(h).Bet;
        DrawHandAtRest(h);
    }
    table_.DrawCard(DealerSlot(1), round_.DealerCards[0], true, false);
    // Only the dealer's up card is known on a resumed round, so slot 2 shows a card back.
    table_.DrawCard(DealerSlot(2), kCardBack, true, true);
    dealerFaceDown_[2] = true;
    ShowArrow();
    phase_ = TBlackjackPhase::Playing;
    roundOver_ = false;
}

// --- Drawing -----------------------------------------------------------------------------------------------

TPoint TBlackJack::HandPosition(int hand) const
{
    const auto& table = round_.Hand(hand).Split ? kSplitPositions : kRestPositions;
    return table.at(Index(hand));
}

TPoint TBlackJack::SlotPosition(int hand, int slot) const
{
    const TPoint at = HandPosition(hand);
    // Three cards sit in a row 17 units apart, each row 20 units nearer, and each card 2 units
    // nearer again. For example, slot 5 gives (x + 17, y − 28).
    return {at.X + ((slot - 1) % 3) * 17, at.Y - ((slot - 1) / 3) * 20 - 2 * (slot - 1)};
}

TPoint TBlackJack::DealerSlot(int slot)
{
    // Five cards sit in a row 20 apart, rising 4 rows each, and each new row shifts 10 right and
    // 38 up. For example, slot 6 gives (11, 84).
    return {((slot - 1) % 5) * 20 + ((slot - 1) / 5) * 10 + 1,
        122 - ((slot - 1) % 5) * 4 - ((slot - 1) / 5) * 38};
}

void TBlackJack::DealToHand(int hand, int slot)
{
    bool faceDown = true;
    table_.DealCard(
        slot, false, SlotPosition(hand, slot), round_.Hand(hand).Cards[Index(slot - 1)], faceDown, false);
}

void TBlackJack::DrawHandAtRest(int hand)
{
    const TBlackjackHand& cards = round_.Hand(hand);
    if (cards.Bet > 0)
        table_.DrawChipStack(cards.Bet, HandPosition(hand));
    if (cards.Insured)
        ShowInsuranceLabel(hand, InsuranceText(InsuranceStake(cards.Bet)));
    for (int slot = 1; slot <= cards.Count; ++slot)
        table_.DrawCard(SlotPosition(hand, slot), cards.Cards[Index(slot - 1)], true, false);
    if (cards.Bet > 0 && cards.Count > 0) {
        // IsNatural is given the split flag; a natural gets the badge in place of its total.
        if (IsNatural(cards.Held(), cards.Split))
            ShowBadge(hand);
        else
            ShowHandTotal(hand);
    }
}

void TBlackJack::ShowHandTotal(int hand)
{
    const TPoint s = ProjectPoint(HandPosition(hand));
    EraseFromBackground({s.X - 33, s.Y + 72, s.X + 58, s.Y + 92});
    const TTotalLabel label = HandTotalLabel(round_.Hand(hand).Held());
    if (auto* fonts = host_.Fonts())
        fonts->DrawScoreText(s.X - 23, s.Y + 72, table_.Screen(), label.Text);
    // A bust flips and pauses 100 ms so its label shows before the voice plays and the chips go.
    if (label.Bust) {
        table_.Flip();
        table_.Wait(100);
        Voice(SoundNames::v_bust);
        // The chips leave the table; the bet stays recorded until settlement.
        table_.DrawChipStack(0, HandPosition(hand));
        return;
    }
    for (const auto& voice : label.Voices)
        Voice(voice);
}

void TBlackJack::ShowDealerTotal()
{
    const TTotalLabel label = DealerTotalLabel(round_.DealerHeld());
    // The label is right-aligned on kDealerTotalRight: a 3-character label starts 3 score cells to
    // the left.
    const int x = kDealerTotalRight - kScoreCellWidth * static_cast<int>(label.Text.size());
    // The label ends at its right edge, so the longest one (eight cells) bounds what it ever
    // covered; the dealer's cards begin right of it and are left alone.
    EraseFromBackground({kDealerTotalRight - kScoreCellWidth * 8, kDealerTotalTop, kDealerTotalRight,
        kDealerTotalTop + kScoreCellHeight});
    if (auto* fonts = host_.Fonts())
        fonts->DrawScoreText(x, kDealerTotalTop, table_.Screen(), label.Text);
    const bool announce = label.Bust || label.Text == kDealerBlackjackText;
    // A bust or dealer blackjack plays without waiting; every other total waits for its sound.
    Voice(label.Voices.front(), announce ? TSoundMode::Once : TSoundMode::Wait);
}

void TBlackJack::ShowBadge(int hand)
{
    if (badge_.Empty())
        return;
    const TPoint at = HandPosition(hand);
    // The badge goes 35 table units left of the hand's position, projected like every other point.
    const TPoint s = ProjectPoint({at.X - 35, at.Y});
    badge_.DrawTo(table_.Screen(), s.X, s.Y);
}

void TBlackJack::ShowResultLabel(int hand, std::string_view text)
{
    const TPoint s = ProjectPoint(HandPosition(hand));
    EraseFromBackground({s.X - 35, s.Y + 72, s.X + 46, s.Y + 92});
    // The text is centred 5 pixels right of the hand's projected point.
    if (auto* fonts = host_.Fonts())
        fonts->DrawTableText(s.X + 5 - fonts->FontTextWidth(text) / 2, s.Y + 72, table_.Screen(), text);
}

void TBlackJack::ShowInsuranceLabel(int hand, std::string_view text)
{
    const TPoint s = ProjectPoint(HandPosition(hand));
    // This strip lies just below the total strip. An empty text only erases it.
    EraseFromBackground({s.X - 23, s.Y + 90, s.X + 88, s.Y + 112});
    if (auto* fonts = host_.Fonts(); fonts && !text.empty())
        fonts->DrawTableText(s.X - 23, s.Y + 90, table_.Screen(), text);
}

void TBlackJack::DrawLastBetLabels()
{
    auto* fonts = host_.Fonts();
    if (!fonts)
        return;
    // Slot i pairs with kLastBetLabels[i]; slots holding zero are skipped.
    for (std::size_t i = 0; i < lastBets_.size(); ++i) {
        if (lastBets_[i] <= 0)
            continue;
        const std::string text = "last bet: $" + std::to_string(lastBets_[i]);
        fonts->DrawTableText(
            kLastBetLabels[i].X - fonts->FontTextWidth(text) / 2, kLastBetLabels[i].Y, table_.Screen(), text);
    }
}

void TBlackJack::EraseFromBackground(Rect rect)
{
    table_.Screen().CopyRect(rect, table_.Background());
}

void TBlackJack::Message(std::string_view key)
{
    host_.DrawMessage(host_.Text(key));
}

void TBlackJack::ShowPhaseMessage()
{
    if (phase_ == TBlackjackPhase::Betting)
        Message("inf9");
    else if (round_.InsuranceState == TInsuranceState::Offered)
        Message(kInsuranceQuestion);
    else
        Message("inf10");
}

void TBlackJack::Voice(std::string_view name, TSoundMode mode)
{
    // Voices play only when the table allows them and the host's announcement setting is on.
    if (voiceAllowed_ && host_.VoiceAnnouncements())
        host_.PlaySound(name, mode);
}

// A decision was taken: no arrow and no lit buttons while it plays out.
void TBlackJack::QuietTable()
{
    HideArrow();
    table_.ClearButtons();
    table_.DrawButtons();
    table_.Flip();
}

void TBlackJack::HideArrow()
{
    table_.ShowArrow(false);
}

void TBlackJack::ShowArrow()
{
    table_.ShowArrow(true);
}

void TBlackJack::RestoreTableRows()
{
    const Rect rows {0, 0, kScreenWidth, kTableRows};
    table_.Screen().CopyRect(rows, table_.Background());
    table_.TableSnapshot().CopyRect(rows, table_.Background());
    // The rows hold the player panel and the message line as well: both come back.
    host_.DrawPlayerName();
    ShowPhaseMessage();
}

void TBlackJack::ReturnTableBets()
{
    // The bets of all six hands, split ones included, are credited back in a single Take.
    Amount back = 0;
    for (int h = 1; h <= kBlackjackHands; ++h)
        back += WholeUnits(round_.Hand(h).Bet);
    Take(-back);
}

bool TBlackJack::AnyBoxBet() const
{
    return round_.Hand(2).Bet > 0 || round_.Hand(4).Bet > 0 || round_.Hand(6).Bet > 0;
}

bool TBlackJack::Affords(Amount amount) const
{
    return host_.Balance() >= amount;
}

void TBlackJack::Take(Amount amount)
{
    // A positive amount debits the balance and a negative one credits it. No check is made here;
    // callers test Affords first where it matters.
    host_.SetBalance(host_.Balance() - amount);
}

} // namespace korvella
