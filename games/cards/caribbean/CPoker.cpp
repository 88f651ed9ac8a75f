// The Caribbean stud table's procedures: entering and leaving, the ante, the deal, choosing and exchanging
// cards, fold and call with the dealer's reveal, settlement, and clearing the table, drawn step by step.
#include "games/cards/caribbean/CPoker.h"

#include "archive/names/SoundNames.h"
#include "games/cards/Chips.h"
#include "games/cards/TablePlane.h"
#include "toolkit/Fonts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvella
{
namespace
{

using platform::Rect;

enum Button {
    kNewGameButton = 1,
    kRebetButton = 2,
    kDealButton = 3,
    kExchangeButton = 4,
    kFoldButton = 5,
    kCallButton = 6,
};

// Screen columns of the player's cards (for erasing one) and of the dealer's, between these bounds.
constexpr std::array<int, 6> kPlayerColumnBounds {239, 303, 367, 432, 497, 562};
// Each player card column k runs from bound k to bound k + 1, so six bounds give five columns;
// this is the row they span when erased.
constexpr int kPlayerColumnTop = 351;
constexpr int kPlayerColumnBottom = 427;
constexpr std::array<int, 6> kDealerColumnBounds {258, 314, 372, 428, 485, 542};
constexpr int kDealerColumnTop = 131;
constexpr int kDealerColumnBottom = 190;
// Where a click chooses a player card: x ranges per column, one row range.
constexpr std::array<std::pair<int, int>, 5> kClickColumns {
    {{250, 308}, {310, 367}, {372, 425}, {430, 488}, {490, 548}}};
// The row range for card clicks, both ends included; kClickColumns leaves gaps between columns,
// where a click chooses nothing.
constexpr int kClickTop = 356;
constexpr int kClickBottom = 430;

// Rows 0..kTableRows of the screen and of the snapshot are refreshed from the background when the
// table is cleared or a new ante stack is drawn.
constexpr int kTableRows = 470;
// Stack points are table coordinates, turned into screen points by ProjectPoint; DrawAnteStack
// tells the ante point apart by comparing with kAnteStack.
constexpr TPoint kAnteStack {0, 0};
constexpr TPoint kCallStack {-57, -10};
constexpr TPoint kAnteWinStack {51, -10};
constexpr TPoint kCallWinStack {103, -10};
// The table point a discarded card flies to, in the same coordinates as PlayerSlot.
constexpr TPoint kDiscardTarget {-410, 259};
// The label and both hand pictures are centred on this x; the label's centre line is
// kLabelCentreY.
constexpr int kLabelCentreX = 400;
constexpr int kLabelCentreY = 442;
constexpr int kPlayerPictureY = 314;
constexpr int kDealerPictureY = 200;
// The player's row while the old cards are swept onto the first one.
constexpr Rect kSweepArea {246, 350, 555, 435};

// Positions are 1-based throughout the table, so k must be at least 1: position 1 maps to index 0,
// position 5 to index 4.
std::size_t Index(int k)
{
    return static_cast<std::size_t>(k - 1);
}

} // namespace

// The EnableRules hook makes every table_.EnableButtons call run ApplyButtonRules against this
// table's state.
TCPoker::TCPoker(TCardTableHost& host, std::unique_ptr<TRandomSource> random)
    : host_(host)
    , table_(CaribbeanPokerLayout(), host)
    , random_(std::move(random))
{
    table_.EnableRules = [this](TButtonStates& states) { ApplyButtonRules(states); };
}

// Player slots are 60 apart and centred on position 3: k = 1 gives x = -120, k = 3 gives 0, k = 5
// gives 120.
TPoint TCPoker::PlayerSlot(int k)
{
    return {60 * k - 180, -144};
}

// Dealer slots share the player slots' x, one row higher up the table.
TPoint TCPoker::DealerSlot(int k)
{
    return {60 * k - 180, 105};
}

// Returns the 1-based column under a click, or 0 outside the row or in a gap; for example (400,
// 400) falls in 372..425 and gives 3, while (309, 400) gives 0.
int TCPoker::PlayerColumnAt(int x, int y)
{
    if (y < kClickTop || y > kClickBottom)
        return 0;
    for (std::size_t i = 0; i < kClickColumns.size(); ++i)
        if (x >= kClickColumns[i].first && x <= kClickColumns[i].second)
            return static_cast<int>(i) + 1;
    return 0;
}

// --- Entering and leaving -------------------------------------------------------------------------------

void TCPoker::EnterCaribbean()
{
    // While the phase is Entering, mouse clicks do nothing, and a failed start leaves without
    // giving any ante back.
    phase_ = CaribbeanPhase::Entering;
    sweep_ = false;
    ante_ = 0;
    lastAnte_ = 0;
    exchangeCount_ = 0;
    cost_ = 0;
    player_ = {};
    dealer_ = {};
    playerDown_ = {};
    dealerDown_ = {};
    label_.clear();
    labelRect_ = {};
    playerPicture_ = 0;
    dealerPicture_ = 0;
    // A non-empty error from EnterTable stops the visit before pictures, deck or server are
    // touched.
    const std::string error = table_.EnterTable();
    if (!error.empty())
        throw std::runtime_error("the Caribbean poker table cannot be shown:\n" + error);
    // The hand pictures are read once and kept for every later visit.
    if (!picturesLoaded_) {
        // A picture that cannot be read leaves its slot empty, and ShowHandPicture then draws
        // nothing for that rank.
        for (int n = 1; n <= static_cast<int>(handPictures_.size()); ++n) {
            auto picture = host_.ReadPicture(HandPlaquePicture(n));
            if (picture)
                handPictures_[Index(n)] = std::move(picture).Value();
        }
        picturesLoaded_ = true;
    }
    deck_.Shuffle(*random_);
    // On refusal the table is left while the phase is still Entering, so the leave hook refunds
    // nothing before the exception goes out.
    if (!table_.StartSession()) {
        LeaveCaribbean();
        throw std::runtime_error("the game server did not take the start of Caribbean poker");
    }
    host_.DrawAccount();
    // Betting is set before the server's reply is read, so a reply without a round in progress
    // simply leaves the table at betting.
    phase_ = CaribbeanPhase::Betting;
    if (table_.Online) {
        const std::string reply = host_.ReadReply();
        // An empty reply counts as lost only when the host also reports the reply lost.
        const bool lost = reply.empty() && host_.ReplyLost();
        if (lost || !ParseCaribbeanStartReply(reply)) {
            LeaveCaribbean();
            throw std::runtime_error("the game server did not answer the start of Caribbean poker");
        }
        // Parses the reply again and changes state only when it carries a round still being
        // played.
        ResumeCaribbeanRound(reply);
    }
    // The message differs for a resumed round and a fresh betting table.
    Message(phase_ == CaribbeanPhase::Playing ? "inf5" : "inf4");
    EnableAndDrawButtons();
    table_.Flip();
}

void TCPoker::LeaveCaribbean(TLeaveReason reason)
{
    // Returns at once when the table was never entered, so calling it twice does no harm.
    if (!table_.Entered())
        return;
    table_.LeaveTable(
        [this] {
            // Offline an ante still lying on the table goes back; online the server never took it.
            if (!table_.Online && phase_ == CaribbeanPhase::Betting)
                Take(-WholeUnits(ante_));
        },
        reason);
    // Cleared after leaving so that no later refund can count the same ante again.
    ante_ = 0;
}

void TCPoker::Leave(const TTableLeft& why)
{
    // Reached from the catch in CaribbeanMouseDown whenever a step throws TTableLeft.
    LeaveCaribbean(why.Reason);
    host_.ReturnToTitle();
}

bool TCPoker::ResumeCaribbeanRound(std::string_view reply)
{
    // Returns false and leaves everything unchanged when the reply has no round in progress.
    const auto start = ParseCaribbeanStartReply(reply);
    if (!start || !start->Round)
        return false;
    const TCaribbeanResume& round = *start->Round;
    table_.CardAngle = 0;
    exchangeCount_ = round.ExchangeCount;
    ante_ = round.Ante;
    DrawAnteStack(ante_, kAnteStack);
    deck_.Shuffle(*random_);
    // Setting lastAnte_ to the resumed ante lets Rebet offer the same stake after this round.
    lastAnte_ = ante_;
    player_ = round.Cards.Player;
    dealer_ = round.Cards.Dealer;
    // No player card starts chosen; only the dealer's first card shows, as after a normal deal.
    playerDown_ = {};
    dealerDown_ = {false, true, true, true, true};
    DrawHandsAtRest();
    phase_ = CaribbeanPhase::Playing;
    // The resumed hand is swept off the table before the next round, just like a dealt one.
    sweep_ = true;
    cost_ = 0;
    return true;
}

// --- Input -------------------------------------------------------------------------------------------------

void TCPoker::CaribbeanMouseMove(int x, int y)
{
    // Flips only when the hover state changed, so moving the mouse over nothing costs no redraw.
    if (table_.Entered() && table_.HoverButtons(x, y))
        table_.Flip();
}

void TCPoker::CaribbeanMouseDown(platform::MouseButton button, int x, int y)
{
    // Clicks are ignored while a TBusyScope is open, so an animation cannot be interrupted by a
    // second action.
    if (!table_.Entered() || table_.Busy())
        return;
    try {
        // The button under the cursor is read once and used by whichever phase is current.
        const int hot = table_.Buttons().States().ClickedButton();
        switch (phase_) {
        case CaribbeanPhase::Betting:
            // Chip clicks come before buttons; the left button adds the chip's value and any other
            // button removes it.
            if (const int chip = TrayChipAt(x, y); chip != 0)
                return PlaceChip(chip, button == platform::MouseButton::Left);
            if (hot == kNewGameButton || hot == kRebetButton || hot == kDealButton)
                PlaySound(SoundNames::e_B);
            if (hot == kNewGameButton)
                ClearTable();
            else if (hot == kRebetButton)
                Rebet();
            else if (hot == kDealButton)
                Deal();
            return;
        case CaribbeanPhase::Playing:
            // Cards can be chosen only while an exchange is still allowed; exchangeCount_ starts
            // at 1 after each deal.
            if (const int column = PlayerColumnAt(x, y);
                column != 0 && exchangeCount_ <= kCaribbeanLastExchange)
                return ChooseCard(column);
            if (hot == kExchangeButton || hot == kFoldButton || hot == kCallButton)
                PlaySound(SoundNames::e_B);
            if (hot == kExchangeButton)
                Exchange();
            else if (hot == kFoldButton)
                Fold();
            else if (hot == kCallButton)
                Call();
            return;
        // After settlement only New game and Rebet act; Rebet first clears the old round the same
        // way New game does.
        case CaribbeanPhase::Settled:
            if (hot != kNewGameButton && hot != kRebetButton)
                return;
            PlaySound(SoundNames::e_B);
            ClearTable();
            if (hot == kRebetButton)
                Rebet();
            return;
        case CaribbeanPhase::Entering:
            return;
        }
    } catch (const TTableLeft& why) {
        // Each TTableLeft thrown by Ask, Refused or Call ends here and takes the player back to
        // the title.
        Leave(why);
    }
}

// --- The server link --------------------------------------------------------------------------------------

std::string TCPoker::Ask(const std::string& command)
{
    // A failed send or a lost reply throws; an empty reply that was not lost is returned for the
    // parser to reject.
    if (!host_.SendCommand(command))
        throw TTableLeft {TLeaveReason::ConnectionLost};
    std::string reply = host_.ReadReply();
    if (reply.empty() && host_.ReplyLost())
        throw TTableLeft {TLeaveReason::ConnectionLost};
    return reply;
}

// A negative Take gives giveBack back to the balance; online the server's balance then replaces
// the table's own.
void TCPoker::Refused(Amount giveBack, bool leave)
{
    Take(-giveBack);
    if (table_.Online && !table_.TakeServerBalance())
        throw TTableLeft {TLeaveReason::ConnectionLost};
    host_.DrawAccount();
    // A default TTableLeft leaves without ConnectionLost as its reason.
    if (leave)
        throw TTableLeft {};
}

// --- Betting -----------------------------------------------------------------------------------------------

void TCPoker::PlaceChip(int chip, bool add)
{
    // PlaceAnteChip gives the new ante within the balance; an unchanged ante means nothing
    // happens.
    const int ante = PlaceAnteChip(ante_, ChipDenomination(chip), add, host_.Balance());
    if (ante == ante_)
        return;
    TBusyScope busy(table_);
    // Only the difference moves: raising the ante from 10 to 35 takes 25, and removing a chip
    // gives the difference back.
    Take(WholeUnits(ante - ante_));
    ante_ = ante;
    DrawAnteStack(ante_, kAnteStack);
    host_.DrawAccount();
    EnableAndDrawButtons();
    table_.Flip();
    PlaySound(SoundNames::e_chip);
}

// The ante was already taken from the balance when it was placed, so with an ante of 10 the
// balance must still hold 20 before the deal.
void TCPoker::Deal()
{
    // The call that may follow must be payable from what is left.
    if (ante_ <= 0 || !Affords(WholeUnits(2 * ante_)))
        return;
    TBusyScope busy(table_);
    Message("inf6");
    // New game and Rebet are switched off for the whole deal.
    table_.Buttons().States().SetEnabled(kNewGameButton, false);
    table_.Buttons().States().SetEnabled(kRebetButton, false);
    table_.DrawButtons();
    table_.Flip();
    deck_.Shuffle(*random_);
    if (table_.Online) {
        // Online the server deals both hands; offline they come from the shuffled deck.
        const auto deal = ParseCaribbeanDealReply(Ask(CaribbeanAnteCommand(ante_)));
        if (!deal) {
            // Nothing was dealt: the ante comes off the table and back to the balance.
            const int ante = ante_;
            ante_ = 0;
            DrawAnteStack(0, kAnteStack);
            // The refused deal keeps the player at the table, back at betting with the ante
            // returned.
            Refused(WholeUnits(ante), false);
            EnableAndDrawButtons();
            Message("inf4");
            table_.Flip();
            return;
        }
        player_ = deal->Player;
        dealer_ = deal->Dealer;
    } else {
        for (TCardValue& card : player_)
            card = NextOfflineCard();
        for (TCardValue& card : dealer_)
            card = NextOfflineCard();
    }
    // The ante is remembered for Rebet only once cards have actually been obtained.
    lastAnte_ = ante_;
    table_.SnapshotRows();
    table_.Flip();
    // All five player cards go out before the dealer's five, in that order.
    for (int k = 1; k <= kCaribbeanCards; ++k)
        DealTo(k, false);
    for (int k = 1; k <= kCaribbeanCards; ++k)
        DealTo(k, true);
    phase_ = CaribbeanPhase::Playing;
    // Counts exchanges from 1 and is passed to ExchangeCost and ExchangeAllowed.
    exchangeCount_ = 1;
    sweep_ = true;
    cost_ = 0;
    ShowLabel({});
    EnableAndDrawButtons();
    Message("inf5");
    table_.Flip();
}

// --- Playing -----------------------------------------------------------------------------------------------

void TCPoker::ChooseCard(int column)
{
    // The flag FlipCard leaves in faceDown is stored back; ChosenCount counts face-down player
    // cards as the ones chosen for exchange.
    TBusyScope busy(table_);
    ErasePlayerColumn(column);
    bool faceDown = playerDown_[Index(column)];
    table_.FlipCard(PlayerSlot(column), player_[Index(column)], faceDown);
    playerDown_[Index(column)] = faceDown;
    // The cost is recomputed on every toggle, so the label always shows the price of the current
    // choice.
    cost_ = ExchangeCost(ante_, exchangeCount_, ChosenCount());
    ShowCostLabel();
    EnableAndDrawButtons();
    table_.Flip();
}

void TCPoker::Exchange()
{
    const int chosen = ChosenCount();
    // The cost is computed with the count before it is incremented below.
    const Amount cost = WholeUnits(ExchangeCost(ante_, exchangeCount_, chosen));
    if (!ExchangeAllowed(host_.Balance(), WholeUnits(ante_), exchangeCount_, chosen))
        return;
    TBusyScope busy(table_);
    std::vector<TCardValue> fresh;
    if (table_.Online) {
        // The server gets the face-down mask and must answer with exactly `chosen` cards; a
        // refusal leaves the table without any refund.
        const auto reply = ParseCaribbeanExchangeReply(Ask(CaribbeanChangeCommand(playerDown_)), chosen);
        if (!reply)
            return Refused(0, true);
        fresh = *reply;
    } else {
        for (int i = 0; i < chosen; ++i)
            fresh.push_back(NextOfflineCard());
    }
    // The cost is taken only once the new cards are in hand.
    Take(cost);
    host_.DrawAccount();
    ++exchangeCount_;
    cost_ = 0;
    ShowLabel({});
    // Every chosen card flies off first, then after a short pause the gaps are filled from left to
    // right.
    for (int k = 1; k <= kCaribbeanCards; ++k)
        if (playerDown_[Index(k)])
            DiscardCard(k);
    table_.Wait(250);
    std::size_t next = 0;
    for (int k = 1; k <= kCaribbeanCards; ++k) {
        if (!playerDown_[Index(k)])
            continue;
        player_[Index(k)] = fresh.at(next++);
        // DealTo marks the new card face up, which also clears its choice, so ChosenCount is back
        // to 0 afterwards.
        DealTo(k, false);
    }
    EnableAndDrawButtons();
    table_.Flip();
}

void TCPoker::Call()
{
    // The call stakes twice the ante, and the ante itself is already off the balance.
    const Amount stake = WholeUnits(2 * ante_);
    if (ChosenCount() > 0 || !Affords(stake))
        return;
    TBusyScope busy(table_);
    // Offline the dealer's hidden cards were dealt already; online the server's reveal replaces
    // them.
    std::array<TCardValue, 4> hidden {dealer_[1], dealer_[2], dealer_[3], dealer_[4]};
    if (table_.Online) {
        const auto reply = ParseCaribbeanRevealReply(Ask(std::string(kCaribbeanCallCommand)));
        if (!reply)
            return Refused(0, true);
        hidden = *reply;
    }
    // The stake is taken only after the server has accepted the call.
    Take(stake);
    host_.DrawAccount();
    table_.SnapshotRows();
    DrawAnteStack(2 * ante_, kCallStack);
    ShowHandPicture(EvaluateCaribbean(player_).Rank, false);
    table_.Flip();
    RevealDealer(hidden);
    phase_ = CaribbeanPhase::Settled;
    ShowHandPicture(EvaluateCaribbean(dealer_).Rank, true);
    // Must run before ante_ is cleared, because the payout is worked out from ante_.
    SettleCaribbean();
    // A zero ante means the next ClearTable has nothing to give back.
    ante_ = 0;
    Message("inf4");
    table_.Flip();
    // The server's figure replaces the table's own.
    if (table_.Online) {
        if (!table_.TakeServerBalance())
            throw TTableLeft {TLeaveReason::ConnectionLost};
        host_.DrawAccount();
        table_.Flip();
    }
}

void TCPoker::Fold()
{
    // Folding is refused while cards are chosen for exchange, as the Fold button rules also
    // require.
    if (ChosenCount() > 0)
        return;
    TBusyScope busy(table_);
    std::array<TCardValue, 4> hidden {dealer_[1], dealer_[2], dealer_[3], dealer_[4]};
    if (table_.Online) {
        const auto reply = ParseCaribbeanRevealReply(Ask(std::string(kCaribbeanFoldCommand)));
        if (!reply)
            return Refused(0, true);
        hidden = *reply;
    }
    // The ante stays lost with the folded hand: the server holds what the table shows.
    ante_ = 0;
    // Online the table's balance is taken as matching the server, since the folded ante was
    // already off the balance.
    if (table_.Online)
        table_.BalanceAgreedWithServer();
    phase_ = CaribbeanPhase::Settled;
    const std::string name = host_.PlayerName();
    // A name of three characters or fewer is shown as "Player", so "Al" gives "Player fold".
    ShowLabel((name.size() > 3 ? name : std::string("Player")) + " fold");
    Message("inf7");
    table_.Flip();
    // The dealer's hand is still revealed and rated after a fold, but nothing is settled.
    RevealDealer(hidden);
    ShowHandPicture(EvaluateCaribbean(dealer_).Rank, true);
    EnableAndDrawButtons();
    Message("inf4");
    table_.Flip();
}

void TCPoker::RevealDealer(const std::array<TCardValue, 4>& hidden)
{
    // The pause per card is 300 - 2 × speed milliseconds, but never below 0: speed 50 gives 200,
    // speed 150 gives 0.
    const int speed = host_.AnimationSpeed();
    for (int k = 2; k <= kCaribbeanCards; ++k) {
        // Dealer positions 2..5 take hidden[0..3] in order.
        dealer_[Index(k)] = hidden[Index(k - 1)];
        table_.Wait(static_cast<std::uint32_t>(std::max(0, 300 - 2 * speed)));
        EraseDealerColumn(k);
        bool faceDown = true;
        table_.FlipCard(DealerSlot(k), dealer_[Index(k)], faceDown);
        dealerDown_[Index(k)] = faceDown;
        // Drawn face up whatever the flip animation left, so the revealed cards stay visible.
        table_.DrawCard(DealerSlot(k), dealer_[Index(k)], host_.CardShadows(), false);
        table_.Flip();
    }
}

void TCPoker::SettleCaribbean()
{
    const TCaribbeanResult player = EvaluateCaribbean(player_);
    const TCaribbeanResult dealer = EvaluateCaribbean(dealer_);
    const CaribbeanOutcome outcome = korvella::SettleCaribbean(player, dealer);
    // payout is the whole amount returned to the balance for this round, whatever the outcome.
    const std::int64_t payout = CaribbeanReturn(player, dealer, ante_);
    table_.SnapshotRows();
    if (outcome == CaribbeanOutcome::PlayerWins) {
        // The ante paid even beside the stake; against a qualified dealer the call's win beside it.
        DrawAnteStack(ante_, kAnteWinStack);
        // The chip sound matches the last stack drawn: several chips give the chips sound, one
        // chip the single chip sound.
        std::size_t lastStackChips = SplitChips(ante_).size();
        if (DealerQualifies(dealer)) {
            table_.Flip();
            PlaySound(SoundNames::e_chips);
            table_.Wait(25);
            // With an ante of 10 and a multiplier of 3 the call wins 2 × 10 × 3 = 60.
            const long long callWin = 2LL * ante_ * CaribbeanMultiplier(player.Rank);
            DrawAnteStack(callWin, kCallWinStack);
            lastStackChips = SplitChips(callWin).size();
        }
        PlaySound(lastStackChips > 1 ? SoundNames::e_chips : SoundNames::e_chip);
        ShowLabel("Player win : $" + std::to_string(payout));
    } else if (outcome == CaribbeanOutcome::DealerWins) {
        ShowLabel("Dealer win");
    } else {
        ShowLabel("Push");
    }
    // A negative Take adds the payout to the balance.
    Take(-WholeUnits(payout));
    host_.DrawAccount();
    EnableAndDrawButtons();
    table_.Flip();
    // The voice is heard only when voice announcements are switched on.
    Voice(outcome == CaribbeanOutcome::PlayerWins     ? SoundNames::v_youwin
            : outcome == CaribbeanOutcome::DealerWins ? SoundNames::v_dealerwins
                                                      : SoundNames::v_push);
}

// --- Between rounds ----------------------------------------------------------------------------------------

void TCPoker::ClearTable()
{
    TBusyScope busy(table_);
    // Sweeps the old hand only if one is still on the table, then wipes the table rows and the
    // label.
    SweepCards();
    RestoreTableRows();
    // Gives back an ante still on the table; after a settled round ante_ is already 0.
    Take(-WholeUnits(ante_));
    ante_ = 0;
    playerPicture_ = 0;
    dealerPicture_ = 0;
    host_.DrawAccount();
    labelRect_ = {};
    label_.clear();
    if (lastAnte_ > 0)
        ShowLabel("last bet: $" + std::to_string(lastAnte_));
    // A table already at betting stays at betting; only a settled round moves back to it.
    if (phase_ == CaribbeanPhase::Settled)
        phase_ = CaribbeanPhase::Betting;
    EnableAndDrawButtons();
    Message("inf4");
    table_.Flip();
}

void TCPoker::Rebet()
{
    TBusyScope busy(table_);
    // The old round is cleared even when the rebet below cannot be paid.
    SweepCards();
    RestoreTableRows();
    // The current ante counts toward the rebet: with a balance of 15, an ante of 10 and a last
    // ante of 20, 25 covers 20 and the balance ends at 5.
    if (lastAnte_ <= 0 || host_.Balance() + WholeUnits(ante_) < WholeUnits(lastAnte_))
        return;
    Take(-WholeUnits(ante_));
    phase_ = CaribbeanPhase::Betting;
    ante_ = lastAnte_;
    Take(WholeUnits(ante_));
    host_.DrawAccount();
    DrawAnteStack(ante_, kAnteStack);
    EnableAndDrawButtons();
    table_.Flip();
    PlaySound(SplitChips(ante_).size() > 1 ? SoundNames::e_chips : SoundNames::e_chip);
}

// --- Buttons -------------------------------------------------------------------------------------------

void TCPoker::ApplyButtonRules(TButtonStates& states)
{
    const bool between = phase_ == CaribbeanPhase::Betting || phase_ == CaribbeanPhase::Settled;
    const bool playing = phase_ == CaribbeanPhase::Playing;
    const int chosen = ChosenCount();
    states.SetEnabled(kNewGameButton, between);
    // Rebet needs three times the last ante, enough for the ante and a later call.
    states.SetEnabled(kRebetButton, between && lastAnte_ > 0 && Affords(WholeUnits(3 * lastAnte_)));
    states.SetEnabled(kDealButton, phase_ == CaribbeanPhase::Betting && ante_ > 0);
    // An exchange must leave the call payable.
    states.SetEnabled(kExchangeButton,
        playing && chosen > 0 && ExchangeAllowed(host_.Balance(), WholeUnits(ante_), exchangeCount_, chosen));
    // Fold and Call are open only while no card is chosen for exchange.
    states.SetEnabled(kFoldButton, playing && chosen == 0);
    states.SetEnabled(kCallButton, playing && chosen == 0);
}

void TCPoker::EnableAndDrawButtons()
{
    // EnableButtons runs ApplyButtonRules through the hook set in the constructor.
    table_.EnableButtons();
    table_.DrawButtons();
}

// --- Drawing
// -------------------------------------------------------------------------------------------------

void TCPoker::DealTo(int k, bool toDealer)
{
    const TPoint target = toDealer ? DealerSlot(k) : PlayerSlot(k);
    TCardValue& card = toDealer ? dealer_[Index(k)] : player_[Index(k)];
    bool faceDown = true;
    // Only the dealer's cards 2..5 stay face down; the dealer's first card and every player card
    // end face up.
    const bool staysFaceDown = toDealer && k >= 2;
    table_.DealCard(k, toDealer, target, card, faceDown, staysFaceDown);
    (toDealer ? dealerDown_ : playerDown_)[Index(k)] = staysFaceDown;
}

void TCPoker::DiscardCard(int k)
{
    ErasePlayerColumn(k);
    table_.SnapshotRows();
    // Faster animation means fewer frames: speed 60 gives 40 / 4 + 10 = 20 frames.
    const int frames = (100 - host_.AnimationSpeed()) / 4 + 10;
    PlaySound(SoundNames::e_card);
    const TPoint from = PlayerSlot(k);
    const bool shadows = host_.CardShadows();
    for (int frame = 1; frame <= frames; ++frame) {
        // From the second frame on, the area under the previous frame's card is restored before
        // the next is drawn.
        if (frame > 1)
            table_.RestoreLastCard();
        // The card moves in a straight line, turning through a full circle while its shadow grows
        // to 25.
        const double t = static_cast<double>(frame) / frames;
        const TPoint at {static_cast<int>(std::lround(from.X + (kDiscardTarget.X - from.X) * t)),
            static_cast<int>(std::lround(from.Y + (kDiscardTarget.Y - from.Y) * t))};
        table_.CardAngle = static_cast<float>(360.0 * t);
        table_.ShadowOffset = static_cast<int>(std::lround(25.0 * t));
        table_.DrawCard(at, player_[Index(k)], shadows, true);
        table_.Flip();
    }
    // The last frame is erased and the angle and shadow are reset, so later cards are drawn flat
    // again.
    table_.RestoreLastCard();
    table_.CardAngle = 0;
    table_.ShadowOffset = 0;
    table_.Flip();
}

// Before a new round the old hand slides together onto its first card, which turns over and flies off.
void TCPoker::SweepCards()
{
    // Runs at most once per dealt hand, because sweep_ is cleared at the end.
    if (!sweep_)
        return;
    for (int k = 1; k <= kCaribbeanCards; ++k)
        ErasePlayerColumn(k);
    table_.SnapshotRows();
    // With speed 40 the cards move 20 per frame.
    const int step = 10 + host_.AnimationSpeed() / 4;
    std::array<int, kCaribbeanCards> x {};
    for (int k = 1; k <= kCaribbeanCards; ++k)
        x[Index(k)] = PlayerSlot(k).X;
    // Card `leader` and those to its right move; once it reaches the card before it, that one moves too.
    for (int leader = kCaribbeanCards; leader > 1;) {
        table_.Screen().CopyRect(kSweepArea, table_.TableSnapshot());
        for (int k = leader; k <= kCaribbeanCards; ++k)
            x[Index(k)] = std::max(x[Index(k)] - step, x[Index(leader - 1)]);
        if (x[Index(leader)] == x[Index(leader - 1)])
            --leader;
        for (int k = kCaribbeanCards; k >= 2; --k)
            table_.DrawCard({x[Index(k)], PlayerSlot(k).Y}, player_[Index(k)], false, false);
        table_.DrawCard(PlayerSlot(1), player_[0], false, false);
        table_.Flip();
    }
    const int speed = host_.AnimationSpeed();
    table_.Wait(static_cast<std::uint32_t>((100 - speed) / 2 + 5));
    ErasePlayerColumn(1);
    bool faceDown = false;
    // Starting from face up, the first card turns face down before it flies off.
    table_.FlipCard(PlayerSlot(1), player_[0], faceDown);
    table_.Wait(static_cast<std::uint32_t>((100 - speed) / 2 + 10));
    DiscardCard(1);
    sweep_ = false;
}

void TCPoker::DrawHandsAtRest()
{
    const bool shadows = host_.CardShadows();
    for (int k = 1; k <= kCaribbeanCards; ++k) {
        // Each card is drawn face down or face up according to the stored flags.
        table_.DrawCard(PlayerSlot(k), player_[Index(k)], shadows, playerDown_[Index(k)]);
        table_.DrawCard(DealerSlot(k), dealer_[Index(k)], shadows, dealerDown_[Index(k)]);
    }
}

// This table's stacks stand on their own point, with the amount written under the chips.
void TCPoker::DrawAnteStack(long long amount, TPoint at)
{
    platform::Surface& screen = table_.Screen();
    // Only at the ante point is the snapshot refreshed from the background, which also drops
    // stacks drawn at other points from it.
    if (at.X == kAnteStack.X && at.Y == kAnteStack.Y)
        table_.TableSnapshot().CopyRect({0, 0, kScreenWidth, kTableRows}, table_.Background());
    const TPoint s = ProjectPoint(at);
    // The patch around the stack is restored from the snapshot, so an amount of 0 clears the
    // stack.
    screen.CopyRect({s.X - 20, s.Y - 75, s.X + 30, s.Y + 35}, table_.TableSnapshot());
    if (amount > 0) {
        if (TFonts* fonts = host_.Fonts())
            fonts->DrawBetDigits(s.X - 8, s.Y + 15, screen, "$" + std::to_string(amount));
    }
    const std::vector<int> chips = SplitChips(amount);
    // Each further chip is drawn 5 table units further along y.
    for (std::size_t k = 0; k < chips.size(); ++k)
        table_.DrawChip({at.X, at.Y + 5 * static_cast<int>(k)}, chips[k]);
}

void TCPoker::ShowHandPicture(int rank, bool dealer)
{
    const int n = CaribbeanPictureNumber(rank, dealer);
    (dealer ? dealerPicture_ : playerPicture_) = n;
    platform::Bitmap32& picture = handPictures_[Index(n)];
    // A picture that could not be read draws nothing.
    if (picture.Empty())
        return;
    const int x = kLabelCentreX - picture.Width() / 2;
    const int y = (dealer ? kDealerPictureY : kPlayerPictureY) - picture.Height() / 2;
    // The background under the picture is restored first, so the new picture replaces the old one
    // cleanly.
    table_.Screen().CopyRect({x, y, x + picture.Width(), y + picture.Height()}, table_.Background());
    picture.DrawTo(table_.Screen(), x, y);
}

void TCPoker::ShowLabel(const std::string& text)
{
    // The previous label is erased first; empty text or missing fonts leave no label and an empty
    // rect.
    table_.Screen().CopyRect(labelRect_, table_.Background());
    labelRect_ = {};
    label_ = text;
    TFonts* fonts = host_.Fonts();
    if (text.empty() || !fonts)
        return;
    // labelRect_ is passed to the drawing call, and the next ShowLabel erases that rect.
    fonts->DrawTableTextCentered(
        kLabelCentreX, kLabelCentreY - fonts->FontHeight() / 2, table_.Screen(), labelRect_, text);
}

void TCPoker::ShowCostLabel()
{
    // A cost of 0 clears the label.
    ShowLabel(cost_ > 0 ? "change cost: $" + std::to_string(cost_) : std::string());
}

void TCPoker::ErasePlayerColumn(int k)
{
    // k must be 1..5, because k + 1 reads the next bound.
    table_.Screen().CopyRect({kPlayerColumnBounds[Index(k)], kPlayerColumnTop,
                                 kPlayerColumnBounds[Index(k + 1)], kPlayerColumnBottom + 1},
        table_.Background());
}

void TCPoker::EraseDealerColumn(int k)
{
    table_.Screen().CopyRect({kDealerColumnBounds[Index(k)], kDealerColumnTop,
                                 kDealerColumnBounds[Index(k + 1)], kDealerColumnBottom + 1},
        table_.Background());
}

void TCPoker::RestoreTableRows()
{
    const Rect rows {0, 0, kScreenWidth, kTableRows};
    table_.Screen().CopyRect(rows, table_.Background());
    // The screen and the snapshot are both reset, and the label went with them, so its rect is
    // forgotten.
    table_.TableSnapshot().CopyRect(rows, table_.Background());
    labelRect_ = {};
}

void TCPoker::Message(std::string_view key)
{
    host_.DrawMessage(host_.Text(key));
}

void TCPoker::Voice(std::string_view name)
{
    // Only voice lines depend on the announcement setting; PlaySound always plays.
    if (host_.VoiceAnnouncements())
        host_.PlaySound(name, TSoundMode::Once);
}

void TCPoker::PlaySound(std::string_view name)
{
    host_.PlaySound(name, TSoundMode::Once);
}

// --- Money ---------------------------------------------------------------------------------------------

bool TCPoker::Affords(Amount amount)
{
    return host_.Balance() >= amount;
}

void TCPoker::Take(Amount amount)
{
    // A positive amount takes from the balance and a negative one gives back.
    host_.SetBalance(host_.Balance() - amount);
}

int TCPoker::ChosenCount() const
{
    // Face-down player cards are the ones chosen for exchange.
    return static_cast<int>(std::count(playerDown_.begin(), playerDown_.end(), true));
}

TCardValue TCPoker::NextOfflineCard()
{
    // Offline cards come from the deck reshuffled at entry, at every deal and in a resumed round.
    return deck_.Next(*random_);
}

} // namespace korvella
