// The war table's procedures: entering and leaving, bets and the chip selector, the deal, the war
// decisions box by box, and clearing or re-betting the table, drawn step by step.
#include "games/cards/war/War.h"

#include "archive/names/SoundNames.h"
#include "games/cards/Chips.h"
#include "games/cards/TablePlane.h"
#include "games/cards/war/WarProtocol.h"
#include "toolkit/Fonts.h"

#include <stdexcept>

namespace korvella
{

namespace
{

using platform::Rect;

// These numbers are what ClickedButton returns and what ApplyButtonRules enables, so they must
// match the war layout's buttons.
enum Button {
    kWarButton = 1,
    kDealButton = 2,
    kSurrenderButton = 3,
    kNewGameButton = 4,
    kRebetButton = 5,
};

// These are table coordinates, indexed by box 1..5. They are used for the main stacks and for the
// cards' slots.
constexpr std::array<TPoint, kWarBoxes> kBoxPositions {
    {{-356, -15}, {-186, -117}, {5, -160}, {200, -121}, {340, -15}}};
// Where each tie bet lies, named by the screen point it was placed by: table point (x - 400, 260 - y).
constexpr std::array<TPoint, kWarBoxes> kTieScreenPoints {
    {{141, 188}, {242, 252}, {386, 281}, {531, 257}, {643, 190}}};
// The tie hit squares are the tie screen points moved 10 pixels to the right, for example 141
// becomes 151.
constexpr std::array<TPoint, kWarBoxes> kTieSquares {
    {{151, 188}, {252, 252}, {396, 281}, {541, 257}, {653, 190}}};
constexpr std::array<TPoint, kWarBoxes> kMainSquares {
    {{56, 265}, {200, 360}, {395, 407}, {596, 361}, {740, 267}}};
constexpr int kTieHalfSide = 25;
constexpr int kMainHalfSide = 50;
// These are indexed by the chip number 1..5 of the tray, and the selector ring is centred on them.
constexpr std::array<TPoint, kTrayChips> kSelectorCentres {
    {{186, 517}, {143, 500}, {103, 482}, {65, 463}, {30, 443}}};
constexpr Rect kSelectorArea {0, 414, 212, 542};
constexpr Rect kLastBetArea {140, 370, 680, 450};
constexpr int kTableRows = 480;
// Dealer slots: 1 the dealer's card, 2..4 the burnt cards of the first war, 5 the dealer's war card.
constexpr int kDealerWarSlot = kWarBurntCards + 2;
constexpr std::uint32_t kBoxPauseMs = 500;
constexpr std::uint32_t kWarCardsPauseMs = 350;

// This maps box 1..5 to index 0..4. Callers using .at throw std::out_of_range for any other box
// number.
std::size_t Index(int box)
{
    return static_cast<std::size_t>(box - 1);
}

bool InSquare(TPoint centre, int halfSide, int x, int y)
{
    return x >= centre.X - halfSide && x <= centre.X + halfSide && y >= centre.Y - halfSide
        && y <= centre.Y + halfSide;
}

} // namespace

TWar::TWar(TCardTableHost& host)
    : host_(host)
    , table_(WarLayout(), host)
{
    // The table's EnableButtons calls back here, so the enabled buttons always follow phase_.
    table_.EnableRules = [this](TButtonStates& states) { ApplyButtonRules(states); };
}

TPoint TWar::BoxPosition(int box)
{
    return kBoxPositions.at(Index(box));
}

TPoint TWar::MainSquareCentre(int box)
{
    return kMainSquares.at(Index(box));
}

TPoint TWar::TieSquareCentre(int box)
{
    return kTieSquares.at(Index(box));
}

TPoint TWar::ChipSelectorCentre(int chip)
{
    return kSelectorCentres.at(static_cast<std::size_t>(chip - 1));
}

bool TWar::Busy() const
{
    // This stays true through the whole deal and the war decisions, even between clicks.
    // table_.Busy() alone covers only an action that is running.
    return table_.Busy() || phase_ == TWarPhase::Dealing || phase_ == TWarPhase::WarDecisions;
}

// --- Entering and leaving -------------------------------------------------------------------------------

void TWar::EnterWar()
{
    // The phase is set to Entering before EnterTable, so a failure there leaves a table that takes
    // no betting clicks.
    phase_ = TWarPhase::Entering;
    selectedChip_ = 1;
    lastBets_ = {};
    const std::string error = table_.EnterTable();
    if (!error.empty())
        throw std::runtime_error("the war table cannot be shown:\n" + error);
    selector_ = platform::Bitmap32();
    auto picture = host_.ReadPicture(kChipRingPicture);
    auto mask = host_.ReadPicture(kChipRingMaskPicture);
    // If either the picture or its mask is missing, the selector stays empty and DrawChipSelector
    // only repaints the background.
    if (picture && mask) {
        selector_ = std::move(picture).Value();
        selector_.AlphaFromIntensity(mask.Value());
        selector_.SetDrawMode(platform::DrawMode::Blend);
        selector_.SetMasterAlpha(255);
    }
    phase_ = TWarPhase::Betting;
    ResetBoxes();
    table_.ShowArrow(false);
    // The table resumes no round: the server settles one that was cut off.
    if (!table_.StartSession()) {
        // The table is left before throwing, so its balance handling runs for the partly entered
        // table.
        LeaveWar();
        throw std::runtime_error("the game server did not take the start of war");
    }
    DrawAccount();
    ShowPhaseMessage();
    host_.SetGameTick(true);
    EnableAndDrawButtons();
}

void TWar::LeaveWar(TLeaveReason reason)
{
    // Calling this on a table that was never entered, or was already left, does nothing.
    if (!table_.Entered())
        return;
    table_.LeaveTable(
        [this] {
            // Every chip lying on the table goes back to the player. Online the server has settled
            // its round on "exit" and its balance is the one to show; bets not dealt yet were never
            // sent.
            if (table_.Online) {
                // If the server's balance cannot be fetched, chips bet before the deal are given
                // back locally. Bets that were dealt are left for the server to settle.
                if (!table_.TakeServerBalance() && phase_ == TWarPhase::Betting)
                    ReturnTableChips();
                return;
            }
            // Offline, a round cut off in the war decisions gives back what SurrenderAll returns
            // for the tied boxes. The remaining chips follow unless the results were already paid.
            if (phase_ == TWarPhase::WarDecisions)
                Take(-round_.SurrenderAll());
            if (!resultsPaid_)
                ReturnTableChips();
        },
        reason);
    phase_ = TWarPhase::Entering;
    selector_ = platform::Bitmap32();
}

void TWar::Leave(const TTableLeft& why)
{
    LeaveWar(why.Reason);
    host_.ReturnToTitle();
}

// --- Input ---------------------------------------------------------------------------------------------

void TWar::WarMouseMove(int x, int y)
{
    // The selector and a flip are redrawn only when hovering changed a button.
    if (table_.Entered() && table_.HoverButtons(x, y)) {
        DrawChipSelector();
        table_.Flip();
    }
}

void TWar::WarMouseDown(platform::MouseButton button, int x, int y)
{
    // Clicks during a running action are dropped entirely, not queued.
    if (!table_.Entered() || table_.Busy())
        return;
    try {
        // Buttons are checked before the tray and the squares. Rebet, surrender and war do their
        // own checks of the round's state.
        const int hot = table_.Buttons().States().ClickedButton();
        if (hot == kRebetButton)
            return Rebet();
        if (hot == kSurrenderButton)
            return SurrenderWar();
        if (hot == kWarButton)
            return GoToWar();
        if (phase_ == TWarPhase::Betting) {
            if (const int chip = TrayChipAt(x, y); chip != 0)
                return SelectChip(chip);
            // The left button adds the selected chip, and any other button takes one off.
            const bool add = button == platform::MouseButton::Left;
            for (int box = 1; box <= kWarBoxes; ++box) {
                // For each box the tie square is tested before its main square, and the first hit
                // places the bet.
                if (InSquare(TieSquareCentre(box), kTieHalfSide, x, y))
                    return PlaceWarBet(box, true, add);
                if (InSquare(MainSquareCentre(box), kMainHalfSide, x, y))
                    return PlaceWarBet(box, false, add);
            }
            if (hot == kDealButton) {
                Sound(SoundNames::e_B);
                return Deal();
            }
        }
        if (hot == kNewGameButton) {
            Sound(SoundNames::e_B);
            ClearTable();
        }
    } catch (const TTableLeft& why) {
        Leave(why);
    }
}

void TWar::ArrowTick()
{
    // There is no arrow without a current box, such as between rounds or during the deal.
    if (!table_.Entered() || !table_.ArrowVisible() || currentBox_ < 1)
        return;
    const std::array<TPoint, 1> box {BoxPosition(currentBox_)};
    table_.ArrowTick(box);
}

// --- The server link -------------------------------------------------------------------------------------

void TWar::Send(std::string_view command)
{
    // A command that cannot be sent leaves the table as a lost connection.
    if (!host_.SendCommand(std::string(command)))
        throw TTableLeft {TLeaveReason::ConnectionLost};
}

std::vector<std::string> TWar::ReadLines(int count)
{
    // Each command's lines are read fresh: nothing of an earlier reply can be taken for a card.
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line = host_.ReadReply();
        // An empty line means a lost connection only when the host reports the reply lost;
        // otherwise it is kept as a line.
        if (line.empty() && host_.ReplyLost())
            throw TTableLeft {TLeaveReason::ConnectionLost};
        // A refused command leaves the table with the default reason.
        if (line.starts_with("1:"))
            throw TTableLeft {};
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- Betting ---------------------------------------------------------------------------------------------

void TWar::PlaceWarBet(int box, bool tie, bool add)
{
    TBusyScope busy(table_);
    currentBox_ = box;
    int& main = onTable_.Main[Index(box)];
    int& bet = tie ? onTable_.Tie[Index(box)] : main;
    // A tie bet on a box with no main bet is dropped without a sound or redraw. currentBox_ has
    // already moved to that box.
    if (tie && main == 0)
        return;
    const auto changed = ChangedBet(bet, ChipDenomination(selectedChip_), add, host_.Balance());
    if (!changed)
        return;
    // The difference between the new and old bet is charged. Taking chips off gives a negative
    // amount, which goes back to the balance.
    Take(WholeUnits(*changed - bet));
    bet = *changed;
    // A tie bet only lies beside a main bet.
    if (main == 0) {
        Take(-WholeUnits(onTable_.Tie[Index(box)]));
        onTable_.Tie[Index(box)] = 0;
    }
    DrawWarStacks(box);
    DrawAccount();
    Sound(SoundNames::e_chip);
    EnableAndDrawButtons();
}

void TWar::SelectChip(int chip)
{
    Sound(SoundNames::e_B);
    selectedChip_ = chip;
    DrawChipSelector();
    table_.Flip();
}

// --- The round -------------------------------------------------------------------------------------------

void TWar::Deal()
{
    TBusyScope busy(table_);
    // Nothing goes out without a main bet.
    table_.Buttons().States().SetEnabled(kDealButton, false);
    currentBox_ = 0;
    phase_ = TWarPhase::Dealing;
    // Without any main bet the click only returns to betting.
    if (!AnyMainBet(onTable_)) {
        phase_ = TWarPhase::Betting;
        return EnableAndDrawButtons();
    }
    const TWarBets bets = onTable_;
    // lastBets_ is saved before the cards come, so Rebet can repeat this round even if the round
    // later fails.
    lastBets_ = bets;
    Message("inf6");
    table_.ShowArrow(false);
    // The last-bet area is repainted from the table snapshot.
    table_.Screen().CopyRect(kLastBetArea, table_.TableSnapshot());
    table_.ClearButtons();
    table_.DrawButtons();
    DrawChipSelector();
    table_.Flip();

    // The cards: the server's reply, or the shoe in the order the server deals them.
    TWarDealCards cards;
    if (table_.Online) {
        Send(WarBetCommand(bets));
        // How many reply lines to read depends on the bets, so the count comes from the same bets
        // that were sent.
        const auto read = ParseDealReply(ReadLines(DealReplyLineCount(bets)), bets);
        if (!read)
            throw TTableLeft {};
        cards = *read;
    } else {
        cards.Dealer = table_.NextCard();
        for (std::size_t i = 0; i < kWarBoxes; ++i)
            if (bets.Main[i] > 0)
                cards.Boxes[i] = table_.NextCard();
    }
    // If the round refuses the dealt cards, for example a card missing for a box that was bet, the
    // table is left.
    if (!round_.Deal(bets, cards.Dealer, cards.Boxes))
        throw TTableLeft {};

    // The dealer's card, then each box's, each box settled as its card lands.
    DealToDealer(1, cards.Dealer, false);
    for (int box = 1; box <= kWarBoxes; ++box) {
        // Boxes without a main bet get no card and no pause.
        if (bets.Main[Index(box)] == 0)
            continue;
        currentBox_ = box;
        DealToBox(box, 1, round_.Box(box).Card);
        // The box's settled amounts replace the chips on the table, so the stack drawn next shows
        // the box's result.
        SyncFromRound(box);
        DrawWarStacks(box);
        table_.Flip();
        Sound(SoundNames::e_chips);
        table_.Wait(kBoxPauseMs);
    }
    // The rows with the dealt cards go into the table's snapshot.
    table_.SnapshotRows();
    currentBox_ = 0;
    // Only ties lead to decisions. A deal with no tie ends the round at once.
    if (round_.Step() == TWarStep::Decisions) {
        phase_ = TWarPhase::WarDecisions;
        ShowPhaseMessage();
        table_.Flip();
        return NextWarBox();
    }
    EndRound();
}

void TWar::NextWarBox()
{
    // GoToWar and SurrenderWar both return here, so the decisions run box by box until the round
    // leaves the decision step.
    if (round_.Step() != TWarStep::Decisions)
        return EndRound();
    // currentBox_ must equal round_.Current() before the buttons are enabled, because
    // ApplyButtonRules enables war and surrender only then.
    currentBox_ = round_.Current();
    EnableAndDrawButtons();
    ShowPhaseMessage();
    // A war the balance cannot cover is surrendered at once.
    if (!Affords(WholeUnits(round_.Box(currentBox_).Main)))
        return SurrenderWar();
    table_.ShowArrow(true);
    ArrowTick();
    table_.Flip();
}

void TWar::GoToWar()
{
    // Without the money to match the tied box's main bet, the War button does nothing.
    if (round_.Step() != TWarStep::Decisions || !Affords(WholeUnits(round_.Box(round_.Current()).Main)))
        return;
    TBusyScope busy(table_);
    const int box = round_.Current();
    table_.ShowArrow(false);
    table_.ClearButtons();
    table_.DrawButtons();
    DrawChipSelector();
    table_.Flip();

    // The dealer's war card is dealt only once per round. Later wars deal only the box's own card.
    const bool firstWar = !round_.DealerWarDealt();
    TWarDrawCards cards;
    if (table_.Online) {
        Send(kWarGoCommand);
        const auto read = ParseWarReply(ReadLines(WarReplyLineCount(firstWar)), box, firstWar);
        if (!read)
            throw TTableLeft {};
        cards = *read;
    } else {
        if (firstWar) {
            // Offline, kWarBurntCards cards are drawn and thrown away before the dealer's war
            // card, in the server's order.
            for (int burnt = 0; burnt < kWarBurntCards; ++burnt)
                table_.NextCard();
            cards.DealerWar = table_.NextCard();
        }
        cards.Box = table_.NextCard();
    }
    // The bet is read before GoToWar changes the round. The stack on the table becomes twice this,
    // so a main of 10 shows 20 after the raise.
    const int bet = round_.Box(box).Main;
    const auto raise = round_.GoToWar(cards.DealerWar, cards.Box);
    if (!raise)
        throw TTableLeft {};

    // The raise joins the bet.
    Take(*raise);
    onTable_.Main[Index(box)] = 2 * bet;
    DrawAccount();
    DrawWarStacks(box);
    Sound(SoundNames::e_chips);
    // The first war burns three cards face down and shows the dealer's war card.
    if (cards.DealerWar) {
        // The burnt cards go to dealer slots 2 up to the slot before kDealerWarSlot, and they stay
        // face down.
        for (int slot = 2; slot < kDealerWarSlot; ++slot)
            DealToDealer(slot, kCardBack, true);
        DealToDealer(kDealerWarSlot, *cards.DealerWar, false);
        table_.Flip();
        table_.Wait(kWarCardsPauseMs);
    }
    currentBox_ = box;
    // The box's war card lands in the box's second slot, beside its first card.
    DealToBox(box, 2, cards.Box);
    SyncFromRound(box);
    DrawWarStacks(box);
    table_.SnapshotRows();
    Sound(SoundNames::e_chips);
    NextWarBox();
}

void TWar::SurrenderWar()
{
    if (round_.Step() != TWarStep::Decisions)
        return;
    TBusyScope busy(table_);
    const int box = round_.Current();
    table_.ShowArrow(false);
    table_.ClearButtons();
    table_.DrawButtons();
    // Online, the refusal check in ReadLines runs before anything changes locally.
    if (table_.Online) {
        Send(kWarFailCommand);
        ReadLines(kWarFailReplyLines);
    }
    // What Surrender returns goes back to the balance.
    Take(-*round_.Surrender());
    SyncFromRound(box);
    DrawWarStacks(box);
    table_.SnapshotRows();
    DrawAccount();
    NextWarBox();
}

// The results lie on the table. Online the server has paid them: its balance is shown from now on.
void TWar::EndRound()
{
    phase_ = TWarPhase::RoundOver;
    currentBox_ = 0;
    table_.ShowArrow(false);
    // Offline the results stay as chips on the table. resultsPaid_ false makes ClearTable, Rebet
    // and LeaveWar hand them back.
    resultsPaid_ = false;
    if (table_.Online) {
        // Without the server's balance the table cannot show a paid round, so it is left as a lost
        // connection.
        if (!table_.TakeServerBalance())
            throw TTableLeft {TLeaveReason::ConnectionLost};
        resultsPaid_ = true;
        DrawAccount();
    }
    ShowPhaseMessage();
    EnableAndDrawButtons();
}

void TWar::ClearTable()
{
    TBusyScope busy(table_);
    // Online, the new-game command goes out before anything changes on the screen.
    if (table_.Online)
        Send(kWarNewGameCommand);
    // The chips are returned before ResetBoxes, because ResetBoxes empties onTable_ without
    // touching the balance.
    RestoreTableRows();
    if (!resultsPaid_)
        ReturnTableChips();
    ResetBoxes();
    phase_ = TWarPhase::Betting;
    DrawAccount();
    ShowPhaseMessage();
    EnableAndDrawButtons();
}

void TWar::Rebet()
{
    // With no main bet saved, the click does nothing, not even clearing the table.
    if (!AnyMainBet(lastBets_))
        return;
    TBusyScope busy(table_);
    if (table_.Online)
        Send(kWarNewGameCommand);
    RestoreTableRows();
    if (!resultsPaid_)
        ReturnTableChips();
    ResetBoxes();
    phase_ = TWarPhase::Betting;
    for (int box = 1; box <= kWarBoxes; ++box) {
        const int main = lastBets_.Main[Index(box)];
        const int tie = lastBets_.Tie[Index(box)];
        // Each box is rebet only if its main bet is affordable at that moment, so boxes are filled
        // in order 1..5 until the money runs out.
        if (main > 0 && Affords(WholeUnits(main))) {
            Take(WholeUnits(main));
            onTable_.Main[Index(box)] = main;
            // A tie bet goes back only beside its main bet.
            if (tie > 0 && Affords(WholeUnits(tie))) {
                Take(WholeUnits(tie));
                onTable_.Tie[Index(box)] = tie;
            }
        }
        // Every box's stack is drawn, including empty ones, after the rows were restored.
        DrawWarStacks(box);
    }
    DrawAccount();
    ShowPhaseMessage();
    EnableAndDrawButtons();
    for (int box = 1; box <= kWarBoxes; ++box) {
        const int main = onTable_.Main[Index(box)];
        if (main > 0)
            Sound(SplitChips(main).size() > 1 ? SoundNames::e_chips : SoundNames::e_chip);
    }
}

void TWar::ReturnTableChips()
{
    // WarStake totals every main and tie bet on the table, and the negative Take puts that total
    // back on the balance.
    Take(-WarStake(onTable_));
    onTable_ = {};
}

void TWar::ResetBoxes()
{
    onTable_ = {};
    // The round is cleared and currentBox_ set to 0, so no decision or arrow survives into
    // betting.
    round_.Clear();
    currentBox_ = 0;
    resultsPaid_ = false;
    table_.ShowArrow(false);
}

void TWar::SyncFromRound(int box)
{
    onTable_.Main[Index(box)] = round_.Box(box).Main;
    onTable_.Tie[Index(box)] = round_.Box(box).Tie;
}

// --- Buttons ---------------------------------------------------------------------------------------------

void TWar::ApplyButtonRules(TButtonStates& states)
{
    // Every button is disabled first, so each phase enables only its own buttons.
    states.ClearButtons();
    switch (phase_) {
    case TWarPhase::Betting:
        states.SetEnabled(kNewGameButton, true);
        states.SetEnabled(kRebetButton, true);
        states.SetEnabled(kDealButton, AnyMainBet(onTable_));
        return;
    case TWarPhase::RoundOver:
        states.SetEnabled(kNewGameButton, true);
        states.SetEnabled(kRebetButton, true);
        return;
    case TWarPhase::WarDecisions: {
        // War and surrender are enabled only once NextWarBox has moved currentBox_ to the box the
        // round is deciding.
        const bool tied = round_.Step() == TWarStep::Decisions && currentBox_ == round_.Current();
        states.SetEnabled(kWarButton, tied);
        states.SetEnabled(kSurrenderButton, tied);
        return;
    }
    case TWarPhase::Entering:
    case TWarPhase::Dealing:
        return;
    }
}

void TWar::EnableAndDrawButtons()
{
    // The order is enable, draw the buttons, repaint the selector over its area, then flip, so the
    // screen shows the new states at once.
    table_.EnableButtons();
    table_.DrawButtons();
    DrawChipSelector();
    table_.Flip();
}

// --- Drawing ---------------------------------------------------------------------------------------------

void TWar::DrawWarStacks(int box)
{
    table_.DrawChipStack(onTable_.Main[Index(box)], BoxPosition(box));
    // The tie stack stands on its own point, with no lift beyond it.
    const TPoint screen = kTieScreenPoints[Index(box)];
    // The screen point is turned into a table point as (x - 400, 260 - y). kStackLift is
    // subtracted because DrawChipStack lifts the stack by it. (141, 188) becomes (-259, 72 -
    // kStackLift).
    const TPoint tie {screen.X - 400, 260 - screen.Y - kStackLift};
    table_.DrawChipStack(onTable_.Tie[Index(box)], tie);
}

void TWar::DrawChipSelector()
{
    // The selector area is repainted from the background each time, so the old ring disappears
    // before the new one is blended.
    table_.Screen().CopyRect(kSelectorArea, table_.Background());
    if (selector_.Empty())
        return;
    const TPoint centre = ChipSelectorCentre(selectedChip_);
    // The ring is centred on the selected chip, 2 pixels lower.
    BlendBitmap(selector_, table_.Screen(), 255, centre.X - selector_.Width() / 2,
        centre.Y - selector_.Height() / 2 + 2);
}

TPoint TWar::BoxSlot(int box, int slot)
{
    const TPoint at = BoxPosition(box);
    // Cards fan out in rows of three, 17 apart. Each later slot is 2 higher, and each new row 20
    // higher: slot 1 is at the box position, slot 2 at (X + 17, Y - 2), slot 4 at (X, Y - 26).
    return {at.X + ((slot - 1) % 3) * 17, at.Y - ((slot - 1) / 3) * 20 - 2 * (slot - 1)};
}

TPoint TWar::DealerSlot(int slot)
{
    // Dealer slots run in rows of five. Slot 1 is at (-50, 150), slot 5 at (30, 134), and slot 6,
    // the start of the next row, at (-40, 112).
    return {((slot - 1) % 5) * 20 + ((slot - 1) / 5) * 10 - 50,
        150 - ((slot - 1) % 5) * 4 - ((slot - 1) / 5) * 38};
}

void TWar::DealToBox(int box, int slot, TCardValue card)
{
    bool faceDown = true;
    table_.DealCard(slot, false, BoxSlot(box, slot), card, faceDown, false);
}

void TWar::DealToDealer(int slot, TCardValue card, bool staysFaceDown)
{
    bool faceDown = true;
    table_.DealCard(slot, true, DealerSlot(slot), card, faceDown, staysFaceDown);
}

void TWar::RestoreTableRows()
{
    // The card rows are cleared on both the screen and the snapshot, so a later repaint from the
    // snapshot does not bring back old cards.
    const Rect rows {0, 0, kScreenWidth, kTableRows};
    table_.Screen().CopyRect(rows, table_.Background());
    table_.TableSnapshot().CopyRect(rows, table_.Background());
}

void TWar::Message(std::string_view key)
{
    // An empty key clears the message line instead of looking up a text.
    host_.DrawMessage(!key.empty() ? host_.Text(key) : std::string());
}

void TWar::ShowPhaseMessage()
{
    switch (phase_) {
    case TWarPhase::Betting:
        return Message("inf9");
    case TWarPhase::Dealing:
        return Message("inf6");
    case TWarPhase::WarDecisions:
        return Message("inf21");
    case TWarPhase::RoundOver:
    case TWarPhase::Entering:
        return Message({});
    }
}

void TWar::Sound(std::string_view name)
{
    host_.PlaySound(name, TSoundMode::Once);
}

bool TWar::Affords(Amount amount) const
{
    return host_.Balance() >= amount;
}

void TWar::Take(Amount amount)
{
    // A positive amount lowers the balance and a negative one raises it. There is no check here,
    // so callers test Affords or ChangedBet first.
    host_.SetBalance(host_.Balance() - amount);
}

void TWar::DrawAccount()
{
    host_.DrawAccount();
}

} // namespace korvella
