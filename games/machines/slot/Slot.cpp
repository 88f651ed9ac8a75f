// The slot machine's actions, its 15 ms step and its drawing.
#include "games/machines/slot/Slot.h"

#include "archive/names/SlotEntries.h"
#include "archive/names/SoundNames.h"

#include <algorithm>
#include <string_view>

namespace korvella
{

namespace
{

const std::string kMusic = SoundNames::MusicLoop(5);
constexpr std::string_view kPressSound = SoundNames::e_drop1;
constexpr std::string_view kCoinSound = SoundNames::e_SlotCoin;
// A pressed button is drawn pressed until more than this many milliseconds have passed since its
// press; ReleaseButtons then redraws it.
constexpr std::uint32_t kButtonReleaseMs = 150;
// Each light's phase runs 0..299 and then wraps. From phase 205 a light toggles every fifth step:
// at 205, 210 and so on up to 295, with the countdown of 4 filling the steps between toggles.
constexpr int kLightCycle = 300;
constexpr int kLightsBlinkFrom = 205;
constexpr int kLightBlinkSteps = 4;
constexpr std::uint32_t kLeaveFadeMs = 500;
constexpr std::string_view kNoSpinReply = "The server did not answer the spin";

// Counts an action as running for as long as it lives.
class TBusy
{
public:
    // The count goes up on construction and down on destruction, so an early return or a thrown
    // TLeave still leaves busy_ balanced. Nested actions stack, and Busy() stays true while any of
    // them lives.
    explicit TBusy(int& count)
        : count_(count)
    {
        ++count_;
    }
    ~TBusy() { --count_; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    int& count_;
};

// Only the first failure's message is kept in `error`. On failure the caller's surface is left as
// it was.
std::optional<platform::Surface> LoadPicture(
    TGameHost& host, std::string_view entry, bool keyed, std::string& error)
{
    platform::DecodeResult decoded = host.ReadPicture(entry);
    if (!decoded) {
        if (error.empty())
            error = decoded.ErrorMessage();
        return std::nullopt;
    }
    platform::Surface picture = decoded.Value().ToSurface();
    // Transparent parts take the colour of the picture's first pixel.
    if (keyed && !picture.Empty())
        picture.SetColorKey(picture.Pixel(0, 0));
    return picture;
}

// Both ends count: for kSpinPress, x 373 and x 445 are both presses.
bool Within(int value, TSpan span)
{
    return value >= span.Low && value <= span.High;
}

} // namespace

// With a seed the stops, speeds and pauses repeat from run to run; without one the source seeds
// itself.
TSlot::TSlot(TGameHost& host, TSlotReelsLink& reels, TClock now, std::optional<std::uint64_t> seed)
    : host_(host)
    , reels_(reels)
    , now_(std::move(now))
    , random_(seed ? TSeededRandom(*seed) : TSeededRandom())
{
}

// --- Entering and leaving ------------------------------------------------------------------------------

void TSlot::StartSlot()
{
    // Entered() means the pictures are held, so a second call while inside does nothing.
    if (Entered())
        return;
    TBusy busy(busy_);
    // Resetting the clock origin and the step count makes StepSlot count due steps from entry, not
    // from an earlier visit.
    clockStart_ = now_();
    stepsDone_ = 0;
    if (!Screen())
        return;
    // This copy of the screen as it stands is what RestoreFromBackground copies back to erase
    // buttons, digits, markers, lights and the handle.
    background_ = *Screen();

    std::string error;
    // The pictures are loaded into a separate object and moved in only once all have loaded, so
    // Entered() stays false after any failure.
    auto pictures = std::make_unique<TSlotPictures>();
    const auto load = [&](platform::Surface& surface, std::string_view entry, bool keyed) {
        if (auto loaded = LoadPicture(host_, entry, keyed, error))
            surface = std::move(*loaded);
    };
    load(pictures->LitButtons, kSlotLitButtonsPicture, false);
    load(pictures->PressedButtons, kSlotPressedButtonsPicture, false);
    load(pictures->RedDigits, kSlotRedDigitsPicture, false);
    load(pictures->Coins, kSlotCoinsPicture, false);
    load(pictures->LeftMarkers, kSlotLeftMarkersPicture, true);
    load(pictures->RightMarkers, kSlotRightMarkersPicture, true);
    // Frame 0 is the resting handle, drawn opaque; frames 1..5 are keyed so they can be laid over
    // it.
    for (int frame = 0; frame < kHandleFrames; ++frame)
        load(pictures->Handle[static_cast<std::size_t>(frame)], SlotHandlePicture(frame), frame > 0);
    // Lights are numbered from 1 in the picture names but stored from index 0.
    for (int light = 1; light <= kSlotLights; ++light)
        load(pictures->Lights[static_cast<std::size_t>(light - 1)], SlotLightPicture(light), true);
    if (!error.empty()) {
        // Without its pictures the machine cannot be shown; the player leaves with the exit button.
        host_.DrawMessage(error);
        Flip();
        return;
    }
    pictures_ = std::move(pictures);
    if (host_.MusicOn())
        host_.PlaySound(kMusic, TSoundMode::Loop);

    motion_.Reset();
    coinIndex_ = 1;
    lines_ = 0;
    win_ = 0;
    buttons_ = {};
    // Each light starts at its own phase so the lights do not blink together: light 7 starts at
    // 200 and reaches blinking after 5 steps, light 1 at 100 after 105.
    for (int light = 0; light < kSlotLights; ++light)
        lights_[static_cast<std::size_t>(light)]
            = {kLightStartPhases[static_cast<std::size_t>(light)], 0, false};
    // The lit states must be worked out before the buttons are drawn; with no lines chosen, only
    // the max-lines and add-line buttons light.
    UpdateSlotButtons();
    DrawButtons();
    DrawCoinSelector();
    DrawPanel();
    reels_.Show(motion_);
    Flip();

    // Play is offline unless the player is logged in. Then a failed send or a reply without the
    // confirmation leaves the machine, and since online_ is false at that point, no stop command
    // is sent.
    online_ = false;
    if (host_.LoggedIn()) {
        const bool sent = host_.SendCommand(SlotStartCommand());
        online_ = sent && ConfirmsSlotStart(host_.ReadReply());
        if (!online_)
            LeaveSlot();
    }
}

void TSlot::LeaveSlot()
{
    if (!Entered())
        return;
    TBusy busy(busy_);
    // Leaving in the middle of a spin (the window closing) still settles it: its win is read and paid, so
    // neither the demo balance nor the order of the server's replies suffers.
    if (motion_.Spinning()) {
        // The remaining motion runs at once, without waiting for the clock. When online,
        // EvaluateSlotWin then reads the spin's win line before the stop command goes out.
        while (motion_.Spinning())
            motion_.Step();
        EvaluateSlotWin();
    }
    if (online_) {
        // Whatever the reply, the machine lets go of its pictures and music: the player has left it.
        if (host_.SendCommand(SlotStopCommand()))
            host_.ReadReply();
        online_ = false;
    }
    host_.StopSound(kMusic);
    // Dropping the pictures makes Entered() false, so later steps, clicks and drawing calls do
    // nothing.
    pictures_.reset();
    background_ = {};
    host_.FadeOut(kLeaveFadeMs);
}

// --- The player's clicks ---------------------------------------------------------------------------------

void TSlot::SlotClick(int x, int y)
{
    // Nothing while the reels turn, a win is counted or a command waits for its reply: the coin and lines of
    // the spin under way stay those the server was told.
    if (!Entered() || Busy())
        return;
    // Holding busy_ for the whole click keeps clicks out while PullHandle and the win count wait
    // and step inside it.
    TBusy busy(busy_);
    // Outside the button band only the coin selector can be hit.
    if (y < kButtonPressTop || y >= kButtonPressBottom) {
        SelectCoin(x, y);
        return;
    }
    if (Within(x, kSpinPress) && Lit(kSlotSpinButton)) {
        // The spin is refused without a sound when no lines are set or the balance cannot cover
        // the stake.
        if (TotalBet() == 0 || TotalBet() > host_.Balance())
            return;
        PressButton(kSlotSpinButton);
        // All buttons go dark for the handle pull. UpdateSlotButtons then relights them from the
        // motion: they stay dark if the reels started and light again if the spin was refused.
        for (TSlotButtonState& button : buttons_)
            button.Lit = false;
        PullHandle();
        SpinReels();
        UpdateSlotButtons();
        DrawButtons();
        Flip();
    } else if (Within(x, kMaxLinesPress) && Lit(kMaxLinesButton)) {
        PressButton(kMaxLinesButton);
        SetLines(kMaxLines);
    } else if (Within(x, kAddLinePress) && Lit(kAddLineButton)) {
        PressButton(kAddLineButton);
        // Clamped, so the count never passes kMaxLines.
        SetLines(std::min(lines_ + 1, kMaxLines));
    } else if (Within(x, kClearPress) && Lit(kSlotClearButton)) {
        PressButton(kSlotClearButton);
        SetLines(0);
    } else {
        // A click in the band but outside every lit button's span may still fall within the coin
        // selector.
        SelectCoin(x, y);
    }
}

void TSlot::SelectCoin(int x, int y)
{
    if (x < kCoinPressLeft || x >= kCoinPressRight || y < kCoinPressTop || y >= kCoinPressBottom)
        return;
    // Each coin's band ends 29 pixels below its row's top; the last takes the rest.
    coinIndex_ = 1;
    for (int bandEnd = kCoinTop + kCoinRowHeight - 1; coinIndex_ < kCoinKinds && y >= bandEnd;
         bandEnd += kCoinRowHeight)
        ++coinIndex_;
    DrawCoinSelector();
    UpdateSlotButtons();
    DrawButtons();
    DrawPanel();
}

void TSlot::SetLines(int lines)
{
    lines_ = lines;
    UpdateSlotButtons();
    DrawButtons();
    DrawPanel();
}

void TSlot::PressButton(int button)
{
    // Buttons are numbered from 1. The flip comes before the sound so the press shows at once.
    TSlotButtonState& state = buttons_[static_cast<std::size_t>(button - 1)];
    state.Pressed = true;
    state.PressTime = now_();
    DrawButtons();
    Flip();
    host_.PlaySound(kPressSound, TSoundMode::Once);
}

// --- The spin ------------------------------------------------------------------------------------------

void TSlot::PullHandle()
{
    host_.PlaySound(SoundNames::e_SlotR1, TSoundMode::Once);
    // The pull waits 41, 31, 21, 11 and 1 ms on frames 1..5. Each StepSlot keeps the reels and
    // lights running through this blocking animation.
    for (int frame = 1; frame <= 5; ++frame) {
        DrawHandleFrame(frame);
        Flip();
        SlotWait(static_cast<std::uint32_t>(51 - 10 * frame));
        StepSlot();
    }
    // No step follows this hold; the next StepSlot catches up on the steps that fell due.
    SlotWait(250);
    for (int frame = 4; frame >= 1; --frame) {
        DrawHandleFrame(frame);
        Flip();
        SlotWait(15);
        StepSlot();
        if (frame == 3)
            host_.PlaySound(SoundNames::e_SlotR2, TSoundMode::Once);
    }
    // Twice frame 1 is drawn and then erased to the background, making the handle flicker as it
    // settles.
    for (int bounce = 0; bounce < 2; ++bounce) {
        DrawHandleFrame(1);
        Flip();
        SlotWait(28);
        StepSlot();
        RestoreFromBackground(
            kHandleAt.X, kHandleAt.Y, pictures_->Handle[0].Width(), pictures_->Handle[0].Height());
        Flip();
        SlotWait(28);
    }
}

std::optional<TSlotStops> TSlot::AskStops()
{
    // Offline, the stops come from the local source and nothing is asked.
    if (!online_)
        return UniformSlotStops(random_);
    if (!host_.SendCommand(SlotBetCommand(coinIndex_, lines_)))
        throw TLeave {};
    // The first line is read alone, because a refusal is a single line that starts with "1:";
    // substr(2) drops that prefix for the message.
    std::vector<std::string> lines {host_.ReadReply()};
    if (IsSlotRefusal(lines.front())) {
        // The server took nothing: the player is told why and may spin again.
        host_.DrawMessage(lines.front().substr(2));
        Flip();
        return std::nullopt;
    }
    // Up to kSlotStopLines lines are read, ending early if the host reports the reply lost;
    // ParseSlotStops joins them.
    for (int line = 1; line < kSlotStopLines && !host_.ReplyLost(); ++line)
        lines.push_back(host_.ReadReply());
    const auto stops = ParseSlotStops(lines);
    // A reply that names no stops cannot be shown, and what follows it cannot be trusted to be this spin's
    // win line: the machine is left rather than played out of step.
    if (!stops || host_.ReplyLost())
        throw TLeave {};
    return stops;
}

void TSlot::SpinReels()
{
    // Checked again because SpinReels is called right after the blocking handle pull.
    const Amount bet = TotalBet();
    if (bet == 0 || bet > host_.Balance())
        return;
    std::optional<TSlotStops> stops;
    try {
        stops = AskStops();
    } catch (const TLeave&) {
        host_.DrawMessage(kNoSpinReply);
        LeaveSlot();
        host_.ReturnToTitle();
        return;
    }
    // On a refusal no stake is taken and the reels stay still.
    if (!stops)
        return;
    stops_ = *stops;
    // The lines and coin are fixed for this spin, so the win count and markers use what the stake
    // was taken at.
    spinLines_ = lines_;
    spinCoin_ = coinIndex_;
    motion_.Start(stops_, random_);
    // The stake is debited only once the stops are known and the motion has started.
    host_.SetBalance(host_.Balance() - bet);
    host_.DrawAccount();
    Flip();
}

void TSlot::EvaluateSlotWin()
{
    TBusy busy(busy_);
    if (online_) {
        // The server's win line follows the stop lines and must be read here to keep the replies
        // in order. It goes only to the caption; the amount paid comes from the local evaluation
        // of stops_ and spinLines_.
        const std::string winLine = host_.ReadReply();
        if (ShowCaption)
            ShowCaption(SlotWinCaption(winLine));
    }
    // The panel shows a win of 0 before the count starts adding to it.
    win_ = 0;
    const TSlotWin win = korvella::EvaluateSlotWin(stops_, spinLines_);
    DrawPanel();
    Flip();
    CountWin(win.Coins);
    DrawPanel();
}

void TSlot::CountWin(int coins)
{
    // Zeroed first, so a spin without a win reports 0 steps.
    lastCountSteps_ = 0;
    if (coins <= 0 || !Entered())
        return;
    const int step = CountStep(coins);
    // Each step pays `step` coins at the value of the spin's coin. The loop runs ceil(coins /
    // step) times, so lastCountSteps_ ends as that number.
    const Amount stepValue = step * CoinValue(spinCoin_);
    // While counting_ is set, DrawMarkers shows the winning lines.
    counting_ = true;
    for (int counted = 0; counted < coins; counted += step) {
        win_ += stepValue;
        host_.SetBalance(host_.Balance() + stepValue);
        host_.DrawAccount();
        DrawPanel();
        host_.PlaySound(kCoinSound, TSoundMode::Once);
        ++lastCountSteps_;
        // Each coin sound is followed by a pause of 80 ms plus a random part, and a step keeps
        // reels and lights going.
        SlotWait(80 + random_.Below(100));
        StepSlot();
    }
    counting_ = false;
}

// --- The step ------------------------------------------------------------------------------------------

void TSlot::StepSlot()
{
    if (!Entered())
        return;
    ReleaseButtons();
    // The unsigned subtraction stays correct across a clock wrap. For example, 100 ms after entry
    // with kReelStepMs 15, due is 6; if 4 steps are done, two run now.
    const std::int64_t due = static_cast<std::int64_t>(now_() - clockStart_) / kReelStepMs;
    const bool wasSpinning = motion_.Spinning();
    TReelStepSounds sounds;
    for (std::int64_t step = stepsDone_; step < due; ++step) {
        // Lights advance on every step but are drawn only on the last one, so a catch-up of
        // several steps costs one flip.
        BlinkLights(step == due - 1);
        if (motion_.Spinning()) {
            // The sounds are merged, so each plays at most once per call however many steps ran.
            const TReelStepSounds heard = motion_.Step();
            sounds.Roll = sounds.Roll || heard.Roll;
            sounds.Drop = sounds.Drop || heard.Drop;
        }
    }
    const bool moved = wasSpinning && due > stepsDone_;
    // The max keeps stepsDone_ from going back if due is smaller.
    stepsDone_ = std::max(stepsDone_, due);
    if (sounds.Roll)
        host_.PlaySound(SoundNames::e_slotRoll, TSoundMode::Once);
    if (sounds.Drop)
        host_.PlaySound(SoundNames::e_slotDrop, TSoundMode::Once);
    if (moved) {
        reels_.Show(motion_);
        Flip();
    }
    // The spin ended during this call: the win is settled, then the buttons light again.
    if (wasSpinning && !motion_.Spinning()) {
        EvaluateSlotWin();
        UpdateSlotButtons();
        DrawButtons();
        Flip();
    }
}

void TSlot::ReleaseButtons()
{
    const std::uint32_t now = now_();
    bool released = false;
    for (TSlotButtonState& button : buttons_)
        if (button.Pressed && now - button.PressTime > kButtonReleaseMs) {
            button.Pressed = false;
            released = true;
        }
    if (released) {
        DrawButtons();
        Flip();
    }
}

void TSlot::BlinkLights(bool draw)
{
    bool toggled = false;
    for (std::size_t n = 0; n < lights_.size(); ++n) {
        TSlotLight& light = lights_[n];
        light.Phase = (light.Phase + 1) % kLightCycle;
        if (light.Phase < kLightsBlinkFrom) {
            light.Countdown = 0;
            continue;
        }
        if (light.Countdown > 0) {
            --light.Countdown;
            continue;
        }
        light.Countdown = kLightBlinkSteps;
        light.On = !light.On;
        toggled = true;
    }
    // Nothing is redrawn when no light toggled, when this is not the drawing step, or when there
    // is no screen.
    if (!toggled || !draw || !Screen())
        return;
    // Every light is drawn as it now stands, also those that toggled on steps that were not drawn.
    for (std::size_t n = 0; n < lights_.size(); ++n) {
        const TSlotPoint at = kLightPositions[n];
        const platform::Surface& picture = pictures_->Lights[n];
        RestoreFromBackground(at.X, at.Y, picture.Width(), picture.Height());
        if (lights_[n].On)
            Screen()->Draw(at.X, at.Y, picture, true);
    }
    Flip();
}

// --- Drawing -------------------------------------------------------------------------------------------

void TSlot::UpdateSlotButtons()
{
    const bool idle = !motion_.Spinning();
    // Spin and clear need at least one line, and max and add need room for more. All are dark
    // while the reels turn; button 1 is never lit.
    buttons_[kSlotSpinButton - 1].Lit = idle && lines_ > 0;
    buttons_[kSlotClearButton - 1].Lit = idle && lines_ > 0;
    buttons_[kMaxLinesButton - 1].Lit = idle && lines_ < kMaxLines;
    buttons_[kAddLineButton - 1].Lit = idle && lines_ < kMaxLines;
}

void TSlot::RestoreFromBackground(int x, int y, int w, int h)
{
    // The same rectangle is copied from the saved background to the same place; nothing is done
    // before a background exists.
    if (Screen() && !background_.Empty())
        Screen()->Draw(x, y, background_, platform::Rect {x, y, x + w, y + h}, false);
}

void TSlot::DrawButtons()
{
    if (!Entered() || !Screen())
        return;
    const platform::Surface& lit = pictures_->LitButtons;
    // The whole row is erased first, then each lit or pressed button's slice is drawn, with
    // pressed taking precedence over lit.
    RestoreFromBackground(kButtonRowX, kButtonRowY, lit.Width(), lit.Height());
    for (int button = 1; button <= kSlotButtons; ++button) {
        const TSlotButtonState& state = buttons_[static_cast<std::size_t>(button - 1)];
        if (!state.Pressed && !state.Lit)
            continue;
        const platform::Surface& picture = state.Pressed ? pictures_->PressedButtons : lit;
        const int x = ButtonLeft(button);
        const int width = kButtonWidths[static_cast<std::size_t>(button - 1)];
        // The button pictures span the whole row, so the source slice starts at the button's
        // offset in the row: button 3 starts at x 365, from 132 to 218 in the picture.
        Screen()->Draw(x, kButtonRowY, picture,
            platform::Rect {x - kButtonRowX, 0, x - kButtonRowX + width, picture.Height()}, false);
    }
}

void TSlot::DrawCoinSelector()
{
    if (!Entered() || !Screen())
        return;
    const platform::Surface& coins = pictures_->Coins;
    RestoreFromBackground(kCoinX, kCoinTop, coins.Width(), coins.Height());
    // Coin 3 takes rows 60..89 of the picture and draws them at y 396.
    const int top = kCoinRowHeight * (coinIndex_ - 1);
    Screen()->Draw(
        kCoinX, kCoinTop + top, coins, platform::Rect {0, top, coins.Width(), top + kCoinRowHeight}, false);
}

void TSlot::DrawRedNumber(int lastDigitX, int y, Amount amount)
{
    // The amount is turned into hundredths and written as "units.hh" with the hundredths padded to
    // two digits.
    const Amount cents = amount / (kAmountUnit / 100);
    const std::string text
        = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    int right = lastDigitX + kRedDigitWidth;
    // Drawn right to left from lastDigitX. For example, "12.05": the 5 at lastDigitX, the 0 9 px
    // left, the point only shifts 3 px, then the 2 at lastDigitX - 21 and the 1 at lastDigitX -
    // 30.
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        if (*c < '0' || *c > '9') {
            right -= kRedPointGap;
            continue;
        }
        right -= kRedDigitWidth;
        const int source = kRedDigitWidth * (*c - '0');
        Screen()->Draw(right, y, pictures_->RedDigits,
            platform::Rect {source, 0, source + kRedDigitWidth, kRedDigitHeight}, false);
    }
}

void TSlot::DrawPanel()
{
    if (!Entered() || !Screen())
        return;
    RestoreFromBackground(kPanelLeft, kPanelTop, kPanelRight - kPanelLeft, kPanelBottom - kPanelTop);
    RestoreFromBackground(kLinesDigit.X, kLinesDigit.Y, kRedDigitWidth, kRedDigitHeight);
    // The line count is one digit, taken from the red digits picture at x 9 times lines_.
    const int lineSource = kRedDigitWidth * lines_;
    Screen()->Draw(kLinesDigit.X, kLinesDigit.Y, pictures_->RedDigits,
        platform::Rect {lineSource, 0, lineSource + kRedDigitWidth, kRedDigitHeight}, false);
    DrawRedNumber(kBetLastDigitX, kBetDigitsY, TotalBet());
    DrawRedNumber(kWinLastDigitX, kWinDigitsY, win_);
    DrawMarkers();
    Flip();
}

// The markers of the active lines; while a win is counted, those of the lines that won.
void TSlot::DrawMarkers()
{
    RestoreFromBackground(kLeftMarkerX, kMarkerTop, kMarkerWidth, kMarkerHeight);
    RestoreFromBackground(kRightMarkerX, kMarkerTop, kMarkerWidth, kMarkerHeight);
    const bool counting = counting_;
    // Worked out again from the last stops and spin lines; used only while a win is counted.
    const TSlotWin won = korvella::EvaluateSlotWin(stops_, spinLines_);
    for (int line = 1; line <= kMaxLines; ++line) {
        const bool lit = counting ? won.PaidLines[static_cast<std::size_t>(line - 1)] : line <= lines_;
        if (!lit)
            continue;
        const TMarkerRows rows = kLineMarkers[static_cast<std::size_t>(line - 1)];
        Screen()->Draw(kLeftMarkerX, kMarkerTop + rows.LeftFirst, pictures_->LeftMarkers,
            platform::Rect {0, rows.LeftFirst, kMarkerWidth, rows.LeftLast + 1}, true);
        Screen()->Draw(kRightMarkerX, kMarkerTop + rows.RightFirst, pictures_->RightMarkers,
            platform::Rect {0, rows.RightFirst, kMarkerWidth, rows.RightLast + 1}, true);
    }
}

void TSlot::DrawHandleFrame(int frame)
{
    if (!Screen())
        return;
    // The opaque resting frame wipes the previous pose before the keyed frame is laid over it.
    Screen()->Draw(kHandleAt.X, kHandleAt.Y, pictures_->Handle[0], false);
    Screen()->Draw(kHandleAt.X, kHandleAt.Y, pictures_->Handle[static_cast<std::size_t>(frame)], true);
}

void TSlot::SlotWait(std::uint32_t ms)
{
    // Blocks for the whole wait through the host; callers call StepSlot afterwards to catch up.
    host_.Wait(ms);
}

} // namespace korvella
