// The video poker machine's actions and drawing. Every action acts only on a lit button and unlights
// the buttons before it talks to the server, so a click that arrives while a reply is awaited starts
// nothing; the busy count also holds off the exit button for that long.
#include "games/machines/vpoker/Vpoker.h"

#include "archive/names/SoundNames.h"
#include "archive/names/VpokerEntries.h"

#include <algorithm>

namespace korvella
{

namespace
{

namespace L = VpokerLayout;
using platform::Bounds;
using platform::Rect;

// A pressed button keeps its pressed picture until at least 150 ms of the machine clock have
// passed since its PressTime; ReleaseButtons then drops it back to lit or dark.
constexpr std::uint32_t kPressedMs = 150;
// Each VideoPokerTick moves the machine clock by this fixed amount, so the clock counts ticks
// rather than measuring real time.
constexpr std::uint32_t kTickMs = 50;
// Long waits are cut into slices of at most this size so that pressed buttons still release on
// time while an action pauses; for example 25 ms runs as 10, 10 and 5.
constexpr std::uint32_t kWaitSliceMs = 10;
// The looping music starts on entry and stops on leaving or on a failed entry.
const std::string kMusic = SoundNames::MusicLoop(4);

// Raises the busy count for the length of an action.
class TBusy
{
public:
    // Guards nest: the count returns to its old value only when the outermost guard goes, and it
    // also goes when TMachineLeft unwinds through it.
    explicit TBusy(int& count)
        : count_(count)
    {
        ++count_;
    }
    ~TBusy() { --count_; }
    // Copying is barred so that each increment is matched by exactly one decrement.
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    // Refers to the machine's own count, so the guard must not outlive the machine.
    int& count_;
};

// The comparisons are strict, so a point exactly on an edge is outside; for example x=575 misses
// the Deal box whose left edge is 575.
bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return x > left && x < right && y > top && y < bottom;
}

Rect RectOf(const TVpokerRect& r)
{
    return Bounds(r.X, r.Y, r.W, r.H);
}

// The first failure sets `error`, and later failures leave it as it is, so the message names the
// first picture that failed; a failed picture gives nothing and its surface stays empty.
std::optional<platform::Surface> LoadPicture(TGameHost& host, std::string_view entry, std::string& error)
{
    platform::DecodeResult decoded = host.ReadPicture(entry);
    if (!decoded) {
        if (error.empty())
            error = decoded.ErrorMessage();
        return std::nullopt;
    }
    return decoded.Value().ToSurface();
}

} // namespace

TVpoker::TVpoker(TGameHost& host, std::unique_ptr<TRandomSource> random)
    : host_(host)
    , random_(std::move(random))
{
}

// --- Entering and leaving ----------------------------------------------------------------------------

void TVpoker::StartVideoPoker()
{
    if (entered_)
        return;
    // The guard covers the whole entry, including the wait for the server's start reply, so the
    // exit button waits for it.
    TBusy busy(busy_);
    host_.DrawMessage("");
    Flip();
    if (host_.MusicOn())
        host_.PlaySound(kMusic, TSoundMode::Loop);

    std::string error;
    auto pictures = std::make_unique<TVpokerPictures>();
    const std::pair<platform::Surface*, std::string_view> entries[] = {
        {&pictures->LitButtons, kVpokerLitButtonsPicture},
        {&pictures->PressedButtons, kVpokerPressedButtonsPicture}, {&pictures->Cards, kVpokerCardsPicture},
        {&pictures->HoldMarker, kVpokerHoldPicture}, {&pictures->PayTable, kVpokerPayTablePicture},
        {&pictures->Digits, kVpokerDigitsPicture}, {&pictures->CreditPanel, kVpokerCreditPanelPicture},
        {&pictures->WinLabels, kVpokerWinLabelsPicture}, {&pictures->DrawPrompt, kVpokerDrawPromptPicture}};
    // Every picture is tried even after one fails; only the first error is kept.
    for (const auto& [surface, entry] : entries) {
        if (auto loaded = LoadPicture(host_, entry, error))
            *surface = std::move(*loaded);
    }
    // On failure `pictures` is dropped and entered_ stays false, so clicks, ticks and
    // LeaveVideoPoker all do nothing; that is why the music is stopped here directly.
    if (!error.empty() || !Screen()) {
        // Without its pictures the machine cannot be shown; the player leaves with the exit button.
        host_.DrawMessage(error.empty() ? "The screen is not ready" : error);
        Flip();
        host_.StopSound(kMusic);
        return;
    }
    // pictures_ is set only once every picture has loaded; until then each draw step that checks
    // it draws nothing.
    pictures_ = std::move(pictures);
    entered_ = true;

    std::string startReply;
    // online_ is worked out again on each entry; only a logged-in host talks to the server.
    online_ = false;
    try {
        if (host_.LoggedIn()) {
            online_ = true;
            Send(VpokerStartCommand());
            // The reply is read now but parsed only in ResumeRound, after the screen and defaults
            // are set up.
            startReply = host_.ReadReply();
            if (host_.ReplyLost())
                throw TMachineLeft {};
        }

        betIndex_ = kEntryBetIndex;
        buttons_ = {};
        Light(TVpokerButton::Deal);
        Light(TVpokerButton::BetDown);
        Light(TVpokerButton::BetUp);
        // The backs are drawn face down before the screen is copied into background_, so every
        // later restore of the panel or win area comes from a screen that already holds the card
        // row.
        for (TVpokerSlot& slot : hand_)
            slot = {kCardBack, true, false};
        DrawCards();
        // The slots keep kCardBack but lose FaceDown, so no slot is face down when play starts.
        for (TVpokerSlot& slot : hand_)
            slot = {kCardBack, false, false};
        background_ = *Screen();

        // The offline deck is shuffled fresh on each entry.
        ShuffleDeck();
        handState_ = 0;
        winPending_ = false;
        doubleActive_ = false;
        win_ = 0;
        litRank_.reset();

        // ResumeRound may replace the bet, the hand, the lights and the win set above, so it must
        // come after those defaults.
        ResumeRound(startReply);
        DrawAccount();
        DrawCreditPanel();
        DrawPayTable();
        DrawButtonPanel();
        Flip();
        // Ticks start only once entry has succeeded; LeaveVideoPoker stops them.
        host_.SetGameTick(true);
    } catch (const TMachineLeft&) {
        // Any server failure during entry leaves the machine and returns to the title.
        Leave();
    }
}

void TVpoker::LeaveVideoPoker()
{
    if (!entered_)
        return;
    // Ticks stop first so that no tick runs while the machine is being torn down.
    host_.SetGameTick(false);
    if (online_) {
        // The server keeps the account: the machine shows its figure, not its own reckoning.
        const Amount account = host_.GetAccount();
        // If the account reply is lost, the balance is left as the machine last showed it.
        if (!host_.ReplyLost())
            host_.SetBalance(account);
        host_.SendCommand(VpokerExitCommand());
        host_.DrawMessage(host_.Text("inf8"));
    } else if (winPending_) {
        // Offline a win still on offer is the player's: leaving credits it rather than forfeiting it.
        host_.SetBalance(Balance() + win_);
    }
    winPending_ = false;
    doubleActive_ = false;
    win_ = 0;
    host_.DrawAccount();
    Flip();
    // With pictures_ gone, every draw step that checks it becomes a no-op until the next entry.
    pictures_.reset();
    background_ = {};
    entered_ = false;
    host_.StopSound(kMusic);
    host_.FadeOut(500);
}

// Leaving in the middle of an action: the machine goes and the player is taken back to the title.
void TVpoker::Leave()
{
    // Called from catch blocks, so the busy guard of the failed action is still raised while the
    // machine leaves.
    LeaveVideoPoker();
    host_.ReturnToTitle();
}

// --- Input and time ----------------------------------------------------------------------------------

void TVpoker::VideoPokerClick(int x, int y)
{
    // A click while another action holds the busy count is dropped, not queued, and so is a click
    // in the strip at y 50 or above it.
    if (!entered_ || busy_ > 0 || y <= 50)
        return;
    TBusy busy(busy_);
    try {
        // The regions are checked in order and only the first match acts; Double also needs a win
        // waiting.
        if (Inside(x, y, 575, 450, 650, 540))
            DealOrDraw();
        else if (Inside(x, y, 290, 510, 355, 555))
            BetStep(TVpokerButton::BetDown, -1);
        else if (Inside(x, y, 380, 510, 450, 555))
            BetStep(TVpokerButton::BetUp, +1);
        else if (Inside(x, y, 480, 510, 535, 550) && winPending_)
            DoubleUp();
        else if (y > 450 && y < 480) {
            // Six edges make five card columns; column n lies strictly between edges n-1 and n, so
            // x=300 picks card 2 (265<300<335) and x=265 picks none.
            static constexpr std::array<int, kVpokerCards + 1> kEdges {190, 265, 335, 408, 478, 548};
            for (int n = 1; n <= kVpokerCards; ++n)
                if (x > kEdges[static_cast<std::size_t>(n - 1)] && x < kEdges[static_cast<std::size_t>(n)])
                    CardButton(n);
        }
    } catch (const TMachineLeft&) {
        Leave();
    }
}

void TVpoker::VideoPokerTick()
{
    if (!entered_)
        return;
    clock_ += kTickMs;
    ReleaseButtons();
}

void TVpoker::WaitTicks(std::uint32_t ms)
{
    while (ms > 0) {
        // The slice is the smaller of what is left and kWaitSliceMs; after each slice the clock
        // moves on and due buttons are released.
        const std::uint32_t slice = std::min(ms, kWaitSliceMs);
        host_.Wait(slice);
        clock_ += slice;
        ms -= slice;
        ReleaseButtons();
    }
}

void TVpoker::ReleaseButtons()
{
    bool released = false;
    for (TVpokerButtonState& button : buttons_) {
        if (button.Pressed && clock_ - button.PressTime >= kPressedMs) {
            button.Pressed = false;
            released = true;
        }
    }
    // The panel is redrawn only when some button changed and the machine is still shown.
    if (released && entered_) {
        DrawButtonPanel();
        Flip();
    }
}

void TVpoker::PressButton(TVpokerButton button)
{
    // The press time comes from the machine clock, so the pressed picture lasts kPressedMs of
    // ticks and waits.
    Button(button).Pressed = true;
    Button(button).PressTime = clock_;
    DrawButtonPanel();
    Flip();
    Play(SoundNames::e_drop1);
}

void TVpoker::UnlightAll()
{
    // Only the lit flags are cleared; a pressed picture stays until ReleaseButtons frees it.
    for (TVpokerButtonState& button : buttons_)
        button.Lit = false;
}

// --- Actions -----------------------------------------------------------------------------------------

void TVpoker::BetStep(TVpokerButton button, int direction)
{
    // The bet changes only between hands (handState_ 0) or while a win waits, and only through a
    // lit arrow.
    if (!(handState_ == 0 || winPending_) || !Button(button).Lit)
        return;
    PressButton(button);
    betIndex_ = StepBet(betIndex_, direction);
    // Each arrow is lit only while a further step exists: down above index 1, up below kBetSteps.
    Light(TVpokerButton::BetDown, betIndex_ > 1);
    Light(TVpokerButton::BetUp, betIndex_ < kBetSteps);
    DrawPayTable();
    DrawCreditPanel();
    Flip();
    Play(SoundNames::e_vproll1);
    // Deal is lit only when the balance covers the new bet.
    Light(TVpokerButton::Deal, Balance() >= BetAmount(betIndex_));
    DrawButtonPanel();
}

void TVpoker::DealOrDraw()
{
    // Refused while a double-up pick is awaited.
    if (doubleActive_ || !Button(TVpokerButton::Deal).Lit)
        return;
    UnlightAll();
    PressButton(TVpokerButton::Deal);
    ClearWinArea();
    // With a win waiting, Deal takes the win instead of dealing.
    if (winPending_) {
        TakeWin();
        return;
    }

    std::vector<TCardValue> dealt;
    // handState_ 0 means a new deal; handState_ 1 means this press is the draw.
    if (handState_ == 0) {
        const Amount bet = BetAmount(betIndex_);
        // Without enough credit the bet arrows are relit, Deal stays dark and handState_ stays 0.
        if (Balance() < bet) {
            Light(TVpokerButton::BetDown);
            Light(TVpokerButton::BetUp);
            DrawButtonPanel();
            Flip();
            return;
        }
        // The stake leaves the local balance before the bet command goes out.
        host_.SetBalance(Balance() - bet);
        DrawAccount();
        DrawCreditPanel();
        litRank_.reset();
        DrawPayTable();
        try {
            dealt = Ask(VpokerBetCommand(betIndex_), kVpokerCards);
        } catch (const TMachineLeft&) {
            // No hand came back for the stake: it is not the player's loss (the server's figure,
            // fetched on leaving, has the last word).
            host_.SetBalance(Balance() + bet);
            DrawAccount();
            throw;
        }
    }
    // handState_ becomes 1 after a deal and 2 on a draw.
    ++handState_;

    // Every card that goes is turned face down first.
    bool turned = false;
    for (int n = 1; n <= kVpokerCards; ++n) {
        TVpokerSlot& slot = hand_[static_cast<std::size_t>(n - 1)];
        if (slot.Held)
            continue;
        slot.FaceDown = true;
        DrawCard(n);
        turned = true;
    }
    if (turned)
        Play(SoundNames::e_vpcard);
    Flip();
    // The turned cards stay face down for half a second while pressed buttons keep releasing.
    WaitTicks(500);

    // Only the unheld slots are replaced, so `replaced` is the number of cards to expect; holds on
    // positions 1 and 3 ask for 3.
    if (handState_ == 2) {
        TVpokerHolds holds {};
        int replaced = 0;
        for (std::size_t i = 0; i < hand_.size(); ++i) {
            holds[i] = hand_[i].Held;
            replaced += holds[i] ? 0 : 1;
        }
        dealt = Ask(VpokerChangeCommand(holds), replaced);
    }
    // Replacements fill the unheld slots left to right, so `dealt` must have at least as many
    // cards as there are unheld slots.
    std::size_t next = 0;
    for (int n = 1; n <= kVpokerCards; ++n) {
        if (hand_[static_cast<std::size_t>(n - 1)].Held)
            continue;
        ShowCard(n, dealt[next++]);
        WaitTicks(150);
    }

    if (handState_ == 1)
        FinishDeal();
    else
        FinishDraw();
    Flip();
}

void TVpoker::FinishDeal()
{
    UnlightAll();
    for (int n = 1; n <= kVpokerCards; ++n)
        Light(HoldButton(n));
    Light(TVpokerButton::Deal);
    DrawButtonPanel();
    // The suggested holds are set before the hand is redrawn; the player can still toggle each
    // one.
    const TVpokerHolds holds = AutoHold(Cards());
    for (std::size_t i = 0; i < hand_.size(); ++i)
        hand_[i].Held = holds[i];
    DrawCards();
    // The win area shows the draw prompt instead of a win while a hand waits for its draw.
    win_ = 0;
    DrawPrompt();
}

void TVpoker::FinishDraw()
{
    const int rank = EvaluateHand(Cards());
    // The win comes from the current bet and the hand's rank; a zero win means a losing hand.
    win_ = WinOf(BetAmount(betIndex_), rank);
    // With a positive win, DrawWinPanel(false) is also what sets winPending_ true.
    DrawWinPanel(false);
    if (win_ > 0) {
        litRank_ = rank;
        DrawPayTable();
        // Ranks at or below FullHouse get one sound and higher ranks the other.
        Play(rank <= VpokerRank::FullHouse ? SoundNames::e_vpup : SoundNames::e_vpwin);
    }
    UnlightAll();
    // After a win only Double and Deal (to take) are lit; after a loss Deal and both bet arrows
    // are lit.
    Light(TVpokerButton::Double, win_ > 0);
    Light(TVpokerButton::Deal);
    Light(TVpokerButton::BetDown, win_ == 0);
    Light(TVpokerButton::BetUp, win_ == 0);
    DrawButtonPanel();
    for (TVpokerSlot& slot : hand_)
        slot.Held = false;
    DrawCards();
    // The hand is over; the offline deck is reshuffled for the next one.
    handState_ = 0;
    ShuffleDeck();
    if (win_ == 0)
        Play(SoundNames::e_vplose);
}

void TVpoker::TakeWin()
{
    if (online_) {
        Send(VpokerTakeCommand());
        // Only a lost reply matters here; its content is not read.
        host_.ReadReply();
        if (host_.ReplyLost())
            throw TMachineLeft {};
    }
    const Amount start = Balance();
    const Amount total = win_;
    lastCountSteps_ = TakeWinSteps(total);
    // The balance is compared in hundredths of kAmountUnit, so a step that does not change that
    // figure is applied without a redraw or a sound.
    Amount shownCents = start / (kAmountUnit / 100);
    for (int step = 1; step <= lastCountSteps_; ++step) {
        const Amount balance = TakeWinBalance(start, total, step);
        host_.SetBalance(balance);
        // win_ shows what is still left to count, so the win panel runs down as the balance runs
        // up.
        win_ = total - (balance - start);
        if (balance / (kAmountUnit / 100) == shownCents)
            continue;
        shownCents = balance / (kAmountUnit / 100);
        DrawAccount();
        DrawCreditPanel();
        DrawWinPanel(true);
        Flip();
        Play(SoundNames::e_vpaccnt);
        WaitTicks(35);
    }
    // The final balance is set exactly, whatever the steps rounded.
    host_.SetBalance(start + total);
    win_ = 0;
    if (online_) {
        // What the server credited is the balance from here on.
        const Amount account = host_.GetAccount();
        if (!host_.ReplyLost())
            host_.SetBalance(account);
    }
    DrawAccount();
    DrawCreditPanel();

    winPending_ = false;
    doubleActive_ = false;
    handState_ = 0;
    ClearWinArea();
    // Deal and the arrows that still have a step are relit for the next hand.
    Light(TVpokerButton::BetDown, betIndex_ > 1);
    Light(TVpokerButton::BetUp, betIndex_ < kBetSteps);
    Light(TVpokerButton::Deal);
    DrawButtonPanel();
    Flip();
    Play(SoundNames::e_vpcard);
}

void TVpoker::DoubleUp()
{
    if (doubleActive_ || !Button(TVpokerButton::Double).Lit)
        return;
    PressButton(TVpokerButton::Double);
    // A double-up draws from a freshly shuffled offline deck.
    ShuffleDeck();
    // Set before the server is asked; if the ask fails, Leave clears it.
    doubleActive_ = true;
    UnlightAll();
    const TCardValue dealer = Ask(VpokerDoubleCommand(), 1).front();
    litRank_.reset();
    DrawPayTable();
    // Every slot turns face down with its hold cleared, ready for the dealer card and the four
    // covered cards.
    for (TVpokerSlot& slot : hand_)
        slot = {slot.Card, true, false};
    DrawCards();
    Flip();
    Play(SoundNames::e_vpcard);
    WaitTicks(250);
    ShowCard(1, dealer);
    // Only positions 2 to 5 can be picked; hold button 1 stays dark.
    for (int n = 2; n <= kVpokerCards; ++n)
        Light(HoldButton(n));
    DrawButtonPanel();
    Flip();
    Play(SoundNames::e_vpcard);
}

void TVpoker::CardButton(int position)
{
    if (!Button(HoldButton(position)).Lit)
        return;
    // A hold toggles only between deal and draw; during a double-up the same buttons pick a card
    // instead.
    if (!doubleActive_ && handState_ == 1) {
        TVpokerSlot& slot = hand_[static_cast<std::size_t>(position - 1)];
        slot.Held = !slot.Held;
        DrawCard(position);
    }
    PressButton(HoldButton(position));
    if (doubleActive_)
        SettleDouble(position);
}

void TVpoker::SettleDouble(int picked)
{
    UnlightAll();
    ClearWinArea();
    DrawButtonPanel();
    // The four cards arrive in position order, so position p is shown[p - 2]; a pick of 4 reads
    // shown[2].
    const std::vector<TCardValue> shown = Ask(VpokerHitCommand(picked), kVpokerCards - 1);
    for (int n = 2; n <= kVpokerCards; ++n) {
        if (n == picked)
            continue;
        ShowCard(n, shown[static_cast<std::size_t>(n - 2)]);
        WaitTicks(150);
    }
    // The picked card is turned last, after a longer pause.
    WaitTicks(300);
    ShowCard(picked, shown[static_cast<std::size_t>(picked - 2)]);

    // On a loss Double is switched off again below.
    Light(TVpokerButton::Deal);
    Light(TVpokerButton::Double);
    const TDoubleOutcome outcome
        = CompareDouble(hand_[0].Card, hand_[static_cast<std::size_t>(picked - 1)].Card);
    win_ = WinAfterDouble(win_, outcome);
    if (outcome == TDoubleOutcome::Lost) {
        winPending_ = false;
        handState_ = 0;
        Play(SoundNames::e_vplose);
        Light(TVpokerButton::BetDown, betIndex_ > 1);
        Light(TVpokerButton::BetUp, betIndex_ < kBetSteps);
        Light(TVpokerButton::Double, false);
    } else if (outcome == TDoubleOutcome::Doubled) {
        Play(SoundNames::e_vpup);
    }
    // On a tie or a doubled win, DrawWinPanel(false) keeps winPending_ set through its own side
    // effect.
    DrawWinPanel(false);
    DrawButtonPanel();
    Flip();
    // Cleared only after the result is drawn.
    doubleActive_ = false;
}

void TVpoker::ResumeRound(const std::string& reply)
{
    if (!online_)
        return;
    const TVpokerStartReply start = ParseVpokerStart(reply);
    // An unreadable start reply ends the entry.
    if (!start.Readable)
        throw TMachineLeft {};
    // No unfinished hand: the default new-hand state stays.
    if (!start.Resume)
        return;
    const TVpokerResume& resume = *start.Resume;
    UnlightAll();
    // The server's bet replaces the entry default.
    betIndex_ = resume.BetIndex;
    DrawPayTable();
    DrawCreditPanel();
    switch (resume.Kind) {
    case TVpokerResumeKind::WinWaiting:
        for (std::size_t i = 0; i < hand_.size(); ++i)
            hand_[i] = {resume.Cards[i], false, false};
        DrawCards();
        win_ = resume.Win;
        DrawWinPanel(false);
        // Deal is lit to take the win; Double only when the win is positive.
        Light(TVpokerButton::Double, win_ > 0);
        Light(TVpokerButton::Deal);
        winPending_ = true;
        break;
    case TVpokerResumeKind::DoubleWaiting:
        hand_[0] = {resume.Cards[0], false, false};
        for (std::size_t i = 1; i < hand_.size(); ++i)
            hand_[i] = {kCardBack, true, false};
        DrawCards();
        // The win at stake comes from the server; the machine's own may be stale or gone.
        if (resume.HasWin)
            win_ = resume.Win;
        // A win of zero or less leaves nothing to take afterwards.
        winPending_ = win_ > 0;
        for (int n = 2; n <= kVpokerCards; ++n)
            Light(HoldButton(n));
        doubleActive_ = true;
        break;
    case TVpokerResumeKind::Dealt: {
        for (std::size_t i = 0; i < hand_.size(); ++i)
            hand_[i] = {resume.Cards[i], false, false};
        for (int n = 1; n <= kVpokerCards; ++n)
            Light(HoldButton(n));
        Light(TVpokerButton::Deal);
        // handState_ 1 makes the next Deal press the draw.
        handState_ = 1;
        // The holds are suggested again locally from the resumed cards.
        const TVpokerHolds holds = AutoHold(resume.Cards);
        for (std::size_t i = 0; i < hand_.size(); ++i)
            hand_[i].Held = holds[i];
        DrawCards();
        DrawPrompt();
        break;
    }
    }
    DrawButtonPanel();
}

// --- Cards ------------------------------------------------------------------------------------------

void TVpoker::Send(const std::string& command)
{
    // A send that fails leaves the machine.
    if (!host_.SendCommand(command))
        throw TMachineLeft {};
}

// Online, the command is sent and the reply must give exactly `cards` codes; offline, the command
// is ignored and the cards come from the local deck.
std::vector<TCardValue> TVpoker::Ask(const std::string& command, int cards)
{
    if (!online_) {
        std::vector<TCardValue> dealt;
        for (int k = 0; k < cards; ++k)
            dealt.push_back(ReadCard());
        return dealt;
    }
    Send(command);
    const std::string reply = host_.ReadReply();
    auto read = ReadVpokerCards(reply, cards);
    if (!read)
        throw TMachineLeft {};
    return std::move(*read);
}

TCardValue TVpoker::ReadCard()
{
    return deck_.Next(*random_);
}

void TVpoker::ShuffleDeck()
{
    deck_.Shuffle(*random_);
}

TVpokerHand TVpoker::Cards() const
{
    // Only the card values are copied; face-down and held flags are left out.
    TVpokerHand cards {};
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i] = hand_[i].Card;
    return cards;
}

void TVpoker::ShowCard(int position, TCardValue card)
{
    // Showing a card also clears its face-down and held flags.
    hand_[static_cast<std::size_t>(position - 1)] = {card, false, false};
    DrawCard(position);
    Flip();
    Play(SoundNames::e_vpcard);
}

// --- Drawing ----------------------------------------------------------------------------------------

void TVpoker::DrawCards()
{
    for (int n = 1; n <= kVpokerCards; ++n)
        DrawCard(n);
}

void TVpoker::DrawCard(int position)
{
    platform::Surface* screen = Screen();
    if (!screen || !pictures_)
        return;
    const TVpokerSlot& slot = hand_[static_cast<std::size_t>(position - 1)];
    const bool face = !slot.FaceDown && IsFace(slot.Card);
    // A face-up card's picture sits at column Rank-1 and row Suit-1 of the card sheet, so rank 3
    // of suit 2 comes from x=2*CardW, y=CardH; anything else uses the back at BackX.
    const int sourceX = face ? (slot.Card.Rank - 1) * L::CardW : L::BackX;
    const int sourceY = face ? (slot.Card.Suit - 1) * L::CardH : 0;
    screen->Draw(
        L::CardX(position), L::CardY, pictures_->Cards, Bounds(sourceX, sourceY, L::CardW, L::CardH), false);
    // The hold marker appears only on held cards that are face up.
    if (slot.Held && !slot.FaceDown)
        screen->Draw(L::HoldX(position), L::HoldY, pictures_->HoldMarker, false);
}

void TVpoker::DrawButtonPanel()
{
    platform::Surface* screen = Screen();
    if (!screen || !pictures_)
        return;
    // The panel is first restored from background_ so that dark buttons vanish; a pressed button
    // is drawn from the pressed picture even when it is lit.
    screen->CopyRect(Bounds(L::PanelX, L::PanelY, L::PanelW, L::PanelH), background_);
    for (int b = 0; b < kVpokerButtons; ++b) {
        const TVpokerButtonState& state = buttons_[static_cast<std::size_t>(b)];
        if (!state.Pressed && !state.Lit)
            continue;
        // The same rectangle serves as the source and, offset by the panel origin, as the place on
        // screen.
        const Rect source = RectOf(L::Buttons[static_cast<std::size_t>(b)]);
        screen->Draw(L::PanelX + source.Left, L::PanelY + source.Top,
            state.Pressed ? pictures_->PressedButtons : pictures_->LitButtons, source, false);
    }
}

void TVpoker::DrawPayTable()
{
    platform::Surface* screen = Screen();
    if (!screen || !pictures_)
        return;
    const platform::Surface& table = pictures_->PayTable;
    const int windowW = L::PayWindowColumns * L::PayColumnW;
    const int litX = L::PayLitScreenX(betIndex_);
    // The table is built in three layers: the row labels, a window of columns chosen by the bet,
    // then the bet's own column lit over it.
    screen->Draw(L::PayX, L::PayY, table, Bounds(0, 0, L::PayLabelW, L::PayH), false);
    screen->Draw(L::PayX + L::PayLabelW, L::PayY, table,
        Bounds(L::PayWindowSourceX(betIndex_), 0, windowW, L::PayH), false);
    screen->Draw(litX, L::PayY, table, Bounds(L::PayLitSourceX(betIndex_), 0, L::PayColumnW, L::PayH), false);
    if (!litRank_)
        return;
    // The winning row, from the lit copy of the table below the plain one.
    const int row = VpokerRank::RoyalFlush - *litRank_;
    const int top = row * L::PayRowH;
    const int lit = L::PayH + top;
    screen->Draw(L::PayX, L::PayY + top, table, Bounds(0, lit, L::PayLabelW, L::PayRowH), false);
    screen->Draw(L::PayX + L::PayLabelW, L::PayY + top, table,
        Bounds(L::PayWindowSourceX(betIndex_), lit, windowW, L::PayRowH), false);
}

void TVpoker::DrawCreditPanel()
{
    platform::Surface* screen = Screen();
    if (!screen || !pictures_)
        return;
    screen->Draw(L::CreditX, L::CreditY, pictures_->CreditPanel, false);
    DrawVpDigits(L::BalanceTextX, L::CreditTextY, L::MoneyText(Balance()));
    DrawVpDigits(L::BetTextX, L::CreditTextY, L::BetText(betIndex_));
}

void TVpoker::ClearWinArea()
{
    // Only the screen is needed, so the area is cleared even without pictures.
    if (platform::Surface* screen = Screen())
        screen->CopyRect(Bounds(L::WinAreaX, L::WinAreaY, L::WinAreaW, L::WinAreaH), background_);
}

void TVpoker::DrawWinPanel(bool counting)
{
    platform::Surface* screen = Screen();
    if (!screen || !pictures_)
        return;
    ClearWinArea();
    const platform::Surface& labels = pictures_->WinLabels;
    screen->Draw(L::WinLabelX, L::LabelsY, labels, RectOf(L::WinLabel), false);
    DrawVpDigits(L::WinAmountX, L::AmountsY, L::MoneyText(win_));
    // While counting, or with nothing won, no double-up amount is offered.
    if (win_ <= 0 || counting)
        return;
    // The double-up offer shows twice the current win.
    const std::string doubled = L::MoneyText(2 * win_);
    screen->Draw(L::DoubleLabelX, L::LabelsY, labels, RectOf(L::DoubleLabel), false);
    DrawVpDigits(L::DoubleAmountX, L::AmountsY, doubled);
    screen->Draw(L::DoubleAmountX + L::DigitW * static_cast<int>(doubled.size()), L::LabelsY, labels,
        RectOf(L::ClosingMark), false);
    // Drawing the offer is what marks the win as waiting to be taken or doubled.
    winPending_ = true;
}

void TVpoker::DrawPrompt()
{
    ClearWinArea();
    if (platform::Surface* screen = Screen(); screen && pictures_)
        screen->Draw(L::WinAreaX, L::LabelsY, pictures_->DrawPrompt, false);
}

void TVpoker::DrawVpDigits(int x, int y, std::string_view text)
{
    platform::Surface* screen = Screen();
    if (!screen || !pictures_)
        return;
    for (const char c : text) {
        // A character's place in DigitGlyphs picks its glyph column; a character that is not found
        // leaves a gap of DigitSpaceW.
        const std::size_t glyph = L::DigitGlyphs.find(c);
        if (glyph == std::string_view::npos) {
            x += L::DigitSpaceW;
            continue;
        }
        screen->Draw(x, y, pictures_->Digits,
            Bounds(static_cast<int>(glyph) * L::DigitW, 0, L::DigitW, L::DigitH), false);
        x += L::DigitW;
    }
}

void TVpoker::DrawAccount()
{
    host_.DrawAccount();
}

} // namespace korvella
