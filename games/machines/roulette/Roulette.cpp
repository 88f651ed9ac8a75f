// The roulette table's entry, input, spin and settlement, drawn straight onto the back surface.
#include "games/machines/roulette/Roulette.h"

#include "archive/names/SoundNames.h"
#include "archive/names/TableEntries.h"
#include "games/machines/roulette/RouletteProtocol.h"
#include "toolkit/Fonts.h"

#include <cmath>
#include <stdexcept>

namespace korvella
{

namespace
{

using platform::Rect;

// Used for the redraw areas, and for the blank background when the host has no back surface.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The areas the table redraws: everything above the button panel, and the table itself.
constexpr Rect kAboveButtons {0, 0, kScreenWidth, kTableBottom};
// Starts at the pick map's origin, so restoring the table leaves everything left of and above the
// layout as it is.
constexpr Rect kTableArea {kPickMapOrigin.X, kPickMapOrigin.Y, kScreenWidth, kTableBottom};
// While the ball lands the total's figures (left of x 200) stay; the rest is redrawn.
constexpr Rect kAboveTotal {0, 0, kScreenWidth, kTotalY};
// Together with kAboveTotal this covers everything above kTableBottom except the strip left of x
// 200 from kTotalY down, so the stake figures stay up while the losers are cleared.
constexpr Rect kBesideTotal {200, kTotalY, kScreenWidth, kTableBottom};
// Pointing at the wheel counts as pointing at the spin button.
constexpr Rect kWheelSpinArea {0, 51, 216, 220};
// The marker stands on the winning number's chips: its foot this far above the anchor.
constexpr int kMarkerLeft = 13;
// Each chip in a stack sits kChipRise pixels above the one below. The marker is raised by the
// whole stack plus kMarkerRise: with 4 chips its foot is 4*3+37 = 49 pixels above the anchor.
constexpr int kMarkerRise = 37;
constexpr int kChipRise = 3;

// Settlement pauses in milliseconds. Each payout waits kPayPause plus a random 0 to
// kPayPauseSpread-1, so between 300 and 599 ms.
constexpr std::uint32_t kResultPause = 500;
constexpr std::uint32_t kClearedPause = 750;
constexpr std::uint32_t kPayPause = 300;
constexpr int kPayPauseSpread = 300;
constexpr std::uint32_t kLeaveFade = 500;

// StopRolling stops all three, whichever of them is playing.
constexpr std::array<std::string_view, 3> kRollingSounds {
    SoundNames::e_roll1, SoundNames::e_roll2, SoundNames::e_roll3};
const std::string kMusic = SoundNames::MusicLoop(2);

std::uint32_t Rgb24(platform::Color32 colour)
{
    // Drops the top byte, so the pick maps compare on RGB alone, and a pixel matches a spot
    // whatever its alpha.
    return colour & 0xFFFFFFu;
}

// Round half to even, as the total's centring asks: 4.5 a digit.
int HalfDigitsWidth(int digits)
{
    // With the default rounding mode, 3 digits give 13.5 and round to 14, and 5 digits give 22.5
    // and round to 22.
    return static_cast<int>(std::nearbyint(4.5 * digits));
}

} // namespace

std::string ChipPicture(int chipIndex)
{
    // The chip kind is first mapped to its value, and the picture is named after that value.
    return RouletteChipPicture(ChipValue(chipIndex));
}

std::string ButtonPicture(int button, bool highlighted)
{
    return TableButtonPicture(kRouletteButtonStem, button, highlighted);
}

// Seeded once here; StartRoulette seeds again on every entry.
TRoulette::TRoulette(TGameHost& host, TRouletteWheelLink& wheel)
    : host_(host)
    , wheel_(wheel)
    , random_(std::random_device {}())
{
}

// --- Pictures ---------------------------------------------------------------------------------------------

platform::Bitmap32 TRoulette::Picture(std::string_view entry)
{
    platform::DecodeResult decoded = host_.ReadPicture(entry);
    // A failed decode carries the host's message. The exception reaches StartRoulette, which
    // leaves the table and rethrows.
    if (!decoded)
        throw std::runtime_error("the roulette table cannot load " + decoded.ErrorMessage());
    return std::move(decoded).Value();
}

platform::Bitmap32 TRoulette::PictureWithMask(std::string_view entry, std::string_view mask)
{
    platform::Bitmap32 picture = Picture(entry);
    // The mask's intensity becomes the picture's alpha, and Blend mode makes DrawTo mix the
    // picture over the screen.
    picture.AlphaFromIntensity(Picture(mask));
    picture.SetDrawMode(platform::DrawMode::Blend);
    return picture;
}

void TRoulette::LoadPictures()
{
    // The pick map is read from its own 24-bit colours: a 16-bit surface could merge neighbouring spots.
    pickMap_ = Picture(kPickMapPicture);
    // Spots count from 1. Each spot's colour is sampled at its anchor, and spotColours_[0] is
    // never compared because FindBetSpot also searches from 1.
    for (int spot = 1; spot <= kBetSpotCount; ++spot) {
        const TScreenPoint anchor = SpotAnchor(spot);
        spotColours_[static_cast<std::size_t>(spot)] = Rgb24(pickMap_.Pixel(anchor.X, anchor.Y));
    }
    buttonPick_ = Picture(kButtonPickPicture);
    // Button n is stored at index n-1. Each picture's top-left pixel becomes its colour key, so
    // only the button's own shape covers the panel.
    for (int button = 1; button <= 3; ++button) {
        for (const bool highlighted : {false, true}) {
            platform::Surface picture = Picture(ButtonPicture(button, highlighted)).ToSurface();
            picture.SetColorKey(picture.Pixel(0, 0));
            (highlighted ? highlightedButtons_ : enabledButtons_)[static_cast<std::size_t>(button - 1)]
                = std::move(picture);
        }
    }
    // A single mask gives every chip kind the same alpha outline.
    const platform::Bitmap32 chipMask = Picture(kRouletteChipMaskPicture);
    for (int chip = 1; chip <= kChipKinds; ++chip) {
        platform::Bitmap32& picture = chips_[static_cast<std::size_t>(chip - 1)];
        picture = Picture(ChipPicture(chip));
        picture.AlphaFromIntensity(chipMask);
        picture.SetDrawMode(platform::DrawMode::Blend);
    }
    chipRing_ = PictureWithMask(kChipRingPicture, kChipRingMaskPicture);
    boxGlow_ = PictureWithMask(kBoxGlowPicture, kBoxGlowMaskPicture);
    marker_ = PictureWithMask(kMarkerPicture, kMarkerMaskPicture);
    historyGlyphs_ = Picture(kHistoryPicture).ToSurface();
}

void TRoulette::FreePictures()
{
    // Reset to empty; DrawButtons and DrawChipRing check Empty(), so after leaving they draw
    // nothing.
    pickMap_ = {};
    buttonPick_ = {};
    enabledButtons_ = {};
    highlightedButtons_ = {};
    chips_ = {};
    chipRing_ = {};
    boxGlow_ = {};
    marker_ = {};
    historyGlyphs_ = {};
    background_ = {};
}

// --- Entering and leaving
// -----------------------------------------------------------------------------------

void TRoulette::StartRoulette()
{
    random_.seed(std::random_device {}());
    // The music starts before anything can fail; each failure path goes through LeaveRoulette,
    // which stops it.
    if (host_.MusicOn())
        host_.PlaySound(kMusic, TSoundMode::Loop);
    // Only the board is reset; selectedChip_ keeps its value from the last visit.
    board_ = {};
    tableReady_ = false;
    tableForfeited_ = false;
    markedNumber_ = -1;
    // Set before LoadPictures so the LeaveRoulette calls on the failure paths get past their
    // guard. Because tableReady_ is still false, they credit nothing back.
    entered_ = true;
    try {
        LoadPictures();
    } catch (const std::exception&) {
        LeaveRoulette();
        throw;
    }
    online_ = host_.LoggedIn();
    // A refused start leaves before background_ is taken.
    if (online_ && !host_.SendCommand(std::string(kRouletteStartCommand))) {
        LeaveRoulette();
        throw std::runtime_error("the game server did not take the start of roulette");
    }
    host_.DrawAccount();
    // The screen as it is now, before buttons and ring are drawn, becomes what every Restore
    // copies back. Without a back surface, a blank 800 by 600 surface is used.
    if (platform::Surface* screen = Screen())
        background_ = *screen;
    else
        background_ = platform::Surface(kScreenWidth, kScreenHeight);

    // Set only once setup has succeeded. LeaveRoulette returns the table's chips only when it is
    // set.
    tableReady_ = true;
    highlightShown_ = false;
    highlightedButton_ = 0;
    // DrawButtons draws from buttons_, so buttons_ is filled first.
    UpdateRouletteButtons();
    DrawButtons();
    DrawChipRing();
    Message("inf9");
    host_.Flip();
}

void TRoulette::LeaveRoulette()
{
    // The main window's exit and a failed spin may both lead here: the table is returned once.
    if (!entered_)
        return;
    // Cleared first, so a second call returns at once.
    entered_ = false;
    // Clears Busy(), so the exit is no longer held back.
    board_.SetSpinning(false);
    StopRolling();
    host_.StopSound(kMusic);
    if (online_) {
        host_.SendCommand(std::string(kRouletteExitCommand));
        Message("inf8");
        host_.Flip();
    }
    // On a forfeited table the balance that SpinFailed took from the server stands, and the chips
    // are not added back.
    if (tableReady_ && !tableForfeited_) {
        host_.SetBalance(host_.Balance() + WholeUnits(board_.Collect()));
        host_.DrawAccount();
    }
    tableReady_ = false;
    FreePictures();
    // The fade comes after FreePictures, last of all.
    host_.FadeOut(kLeaveFade);
}

// --- Input
// ---------------------------------------------------------------------------------------------------

int TRoulette::FindBetSpot(int x, int y) const
{
    // Screen to pick-map coordinates; a point outside the map is no spot.
    const int px = x - kPickMapOrigin.X;
    const int py = y - kPickMapOrigin.Y;
    if (px < 0 || py < 0 || px >= pickMap_.Width() || py >= pickMap_.Height())
        return 0;
    const std::uint32_t colour = Rgb24(pickMap_.Pixel(px, py));
    // The first matching colour wins, so if two spots shared a colour the lower-numbered spot
    // would be returned.
    for (int spot = 1; spot <= kBetSpotCount; ++spot)
        if (spotColours_[static_cast<std::size_t>(spot)] == colour)
            return spot;
    return 0;
}

TScreenPoint TRoulette::SpotScreenPoint(int spot)
{
    const TScreenPoint anchor = SpotAnchor(spot);
    // Anchors are pick-map coordinates. Adding the origin needs no loaded pictures, which is why
    // this method can be static.
    return {anchor.X + kPickMapOrigin.X, anchor.Y + kPickMapOrigin.Y};
}

int TRoulette::ButtonAt(int x, int y) const
{
    // Tested before the panel, so the wheel area wins wherever the two overlap.
    if (kWheelSpinArea.Contains(x, y))
        return kSpinButton;
    // The button pick map carries each button's colour at its reference point.
    const int px = x - kButtonPanelOrigin.X;
    const int py = y - kButtonPanelOrigin.Y;
    if (px < 0 || py < 0 || px >= buttonPick_.Width() || py >= buttonPick_.Height())
        return 0;
    const std::uint32_t colour = Rgb24(buttonPick_.Pixel(px, py));
    // The pixel's colour is compared with the colour under each reference point; reference point i
    // gives button i+1, and a colour matching none gives 0.
    for (std::size_t i = 0; i < kButtonReferencePoints.size(); ++i)
        if (Rgb24(buttonPick_.Pixel(kButtonReferencePoints[i].X, kButtonReferencePoints[i].Y)) == colour)
            return static_cast<int>(i) + 1;
    return 0;
}

int TRoulette::ChipSelectorAt(int x, int y) const
{
    // The reach is a square around each place. The places run from the highest chip kind down:
    // place 0 gives kChipKinds and the last place gives 1.
    for (std::size_t i = 0; i < kChipSelectorPlaces.size(); ++i)
        if (std::abs(x - kChipSelectorPlaces[i].X) <= kChipSelectorReach
            && std::abs(y - kChipSelectorPlaces[i].Y) <= kChipSelectorReach)
            return kChipKinds - static_cast<int>(i);
    return 0;
}

void TRoulette::RouletteMouseMove(int x, int y)
{
    // Without a back surface nothing is highlighted or drawn.
    if (!entered_ || !Screen())
        return;
    // The button under the pointer lights up when it may be pressed; a disabled one leaves the light.
    const int button = ButtonAt(x, y);
    if (button != highlightedButton_) {
        // Slot 0 is never enabled, so button numbers 1 to 3 index the array directly. Moving onto
        // a disabled button keeps the old highlight, but the panel is still redrawn.
        const std::array<bool, 4> enabled {false, buttons_.Rebet, buttons_.Spin, buttons_.Clear};
        if (button == 0 || enabled[static_cast<std::size_t>(button)])
            highlightedButton_ = button;
        DrawButtons();
    }
    // Flipped on every move, whether or not anything changed.
    host_.Flip();

    // The glow over the boxes the spot under the pointer covers.
    if (board_.ResultsShown() || board_.Spinning() || !tableReady_)
        return;
    // The old glow is erased by restoring the table area and redrawing the ring; the chips go back
    // on top below.
    if (highlightShown_)
        RestoreTable();
    if (const int spot = FindBetSpot(x, y)) {
        DrawBoxHighlight(spot);
        DrawRouletteChips();
        host_.Flip();
        highlightShown_ = true;
    } else if (highlightShown_) {
        highlightShown_ = false;
        DrawRouletteChips();
        host_.Flip();
    }
}

void TRoulette::RouletteClick(platform::MouseButton button, int x, int y)
{
    // Clicks that arrive while a spin waits for the server or the wheel turns change nothing.
    if (!entered_ || !tableReady_ || board_.Spinning() || !Screen())
        return;
    // Buttons are decided by highlightedButton_, which the last mouse move set, not by x and y.
    // The order is rebet, clear, spin, then the chip selector, then the layout.
    if (highlightedButton_ == kRebetButton && board_.LastTotal() > 0 && buttons_.Rebet) {
        RouletteRebet();
        return;
    }
    if (highlightedButton_ == kClearButton && board_.Total() > 0 && buttons_.Clear) {
        ClearRouletteTable();
        return;
    }
    if (highlightedButton_ == kSpinButton && board_.Total() > 0 && buttons_.Spin) {
        SpinRoulette();
        return;
    }
    if (const int chip = ChipSelectorAt(x, y)) {
        SelectChip(chip);
        return;
    }
    const int spot = FindBetSpot(x, y);
    if (spot == 0)
        return;
    // The marker stays on the last number until the table is touched again.
    markedNumber_ = -1;
    Restore(kAboveButtons);
    // After a spin, the first bet first returns the winnings still on the table to the balance.
    if (board_.ResultsShown())
        CollectRouletteTable();
    // A right click takes a chip off instead of placing one.
    PlaceRouletteChip(spot, selectedChip_, button == platform::MouseButton::Right);
    highlightShown_ = false;
    DrawChipRing();
    DrawRouletteChips();
    DrawRouletteTotal(kTotalY);
    UpdateRouletteButtons();
    DrawButtons();
    DrawHistory();
    host_.Flip();
}

// --- Actions
// -------------------------------------------------------------------------------------------------

void TRoulette::SelectChip(int chipIndex)
{
    // Choosing a chip also collects a settled table, just as a bet does.
    selectedChip_ = chipIndex;
    markedNumber_ = -1;
    Restore(kAboveButtons);
    DrawHistory();
    if (board_.ResultsShown())
        CollectRouletteTable();
    highlightShown_ = false;
    DrawChipRing();
    DrawRouletteChips();
    DrawRouletteTotal(kTotalY);
    UpdateRouletteButtons();
    DrawButtons();
    host_.Flip();
}

void TRoulette::PlaceRouletteChip(int spot, int chipIndex, bool remove)
{
    // The balance goes in so PlaceChip can refuse a chip the player cannot afford. An empty result
    // changes nothing: no balance change and no sound.
    const auto delta = board_.PlaceChip(spot, chipIndex, remove, host_.Balance());
    if (!delta)
        return;
    host_.SetBalance(host_.Balance() - WholeUnits(*delta));
    Play(SoundNames::e_chip);
}

void TRoulette::CollectRouletteTable()
{
    const int collected = board_.Collect();
    host_.SetBalance(host_.Balance() + WholeUnits(collected));
    // The account is redrawn only when something came back.
    if (collected > 0)
        host_.DrawAccount();
    markedNumber_ = -1;
    Message("inf9");
}

void TRoulette::RouletteRebet()
{
    CollectRouletteTable();
    // Collected first, so the repeated stake is taken from a balance that already includes the
    // last winnings.
    const int stake = board_.Rebet();
    Restore(kAboveButtons);
    DrawHistory();
    DrawChipRing();
    DrawRouletteChips();
    host_.SetBalance(host_.Balance() - WholeUnits(stake));
    host_.DrawAccount();
    UpdateRouletteButtons();
    DrawButtons();
    DrawRouletteTotal(kTotalY);
    host_.Flip();
    Play(SoundNames::e_chips);
}

void TRoulette::ClearRouletteTable()
{
    // Clearing is just collecting every chip back to the balance, then redrawing.
    CollectRouletteTable();
    Restore(kAboveButtons);
    DrawHistory();
    DrawChipRing();
    DrawRouletteChips();
    host_.DrawAccount();
    UpdateRouletteButtons();
    DrawButtons();
    host_.Flip();
    Play(SoundNames::e_chips);
}

int TRoulette::DrawNumber()
{
    // Both ends are inclusive: 0 to kHighestNumber, each equally likely.
    return std::uniform_int_distribution<int>(0, kHighestNumber)(random_);
}

void TRoulette::SpinRoulette()
{
    Message("inf17");
    // The spin counts from the accepted click: while the reply is awaited, input is pumped, and no click may
    // move a chip the server has not seen, start a second spin or leave the table.
    board_.SetSpinning(true);
    highlightShown_ = false;
    UpdateRouletteButtons();
    DrawButtons();
    host_.Flip();

    int number = 0;
    if (online_) {
        // A refused send books nothing, so SpinFailed(false) leaves the chips and balance as they
        // are.
        if (!host_.SendCommand(BetsCommand(board_.Amounts()))) {
            SpinFailed(false);
            return;
        }
        const std::string reply = host_.ReadReply();
        // A lost reply counts as failure even if some text came back, and the spin is then treated
        // as possibly booked.
        const auto drawn = host_.ReplyLost() ? std::nullopt : ParseSpinReply(reply);
        if (!drawn) {
            SpinFailed(true);
            return;
        }
        number = *drawn;
    } else {
        number = DrawNumber();
    }
    // Reached only with a number in hand, so a failed spin never runs it.
    board_.KeepForRebet();
    StopRolling();
    wheel_.LoadTrack();
    host_.Flip();
    // Returns at once. The wheel calls RouletteResult when the ball rests, and the board stays
    // spinning until then.
    wheel_.StartWheelSpin(number);
}

void TRoulette::SpinFailed(bool betsSent)
{
    // Cleared before ReturnToTitle, so Busy() does not hold back the exit.
    board_.SetSpinning(false);
    // Once the bets went out the server may have booked the spin: its balance stands and the chips on the
    // table are not given back as well. When even that question gets no answer, the stakes stay taken until
    // the next login brings the server's figure.
    if (betsSent) {
        tableForfeited_ = true;
        const Amount balance = host_.GetAccount();
        // The server's figure is used only if its reply arrived; otherwise the local balance, with
        // the stakes already taken, stays.
        if (!host_.ReplyLost())
            host_.SetBalance(balance);
        host_.DrawAccount();
    }
    // Left the way the exit button leaves: the wheel stops before the table lets go of its pictures.
    host_.ReturnToTitle();
}

void TRoulette::RouletteResult(int number)
{
    // Ignored after leaving, before the table is ready, or for a number outside the wheel.
    if (!entered_ || !tableReady_ || !IsRouletteNumber(number))
        return;
    // The marker on the winning number and the croupier's call.
    markedNumber_ = number;
    DrawMarker();
    // Zero gets only inf13. Any other number is written first, followed by the red or black text
    // chosen by IsRed.
    if (number == 0)
        host_.DrawMessage(host_.Text("inf13"));
    else
        host_.DrawMessage(std::to_string(number) + host_.Text(IsRed(number) ? "inf15" : "inf14"));
    host_.Flip();
    Announce(number);

    // The losing bets go, then the winning ones are paid one by one.
    const std::vector<int> winners = board_.ClearLosers(number);
    Wait(kResultPause);
    // Two restores so the stake figures left of x 200 stay up while the losers vanish.
    Restore(kAboveTotal);
    Restore(kBesideTotal);
    DrawChipRing();
    DrawRouletteChips();
    DrawHistory();
    host_.Flip();
    Play(SoundNames::e_chips);
    Wait(kClearedPause);
    for (const int spot : winners) {
        board_.PayWinner(spot);
        Restore(kAboveButtons);
        DrawHistory();
        DrawChipRing();
        DrawRouletteChips();
        host_.Flip();
        Play(SoundNames::e_chips);
        Wait(kPayPause
            + static_cast<std::uint32_t>(
                std::uniform_int_distribution<int>(0, kPayPauseSpread - 1)(random_)));
    }

    // The winnings stay on the table until the next action collects them.
    Restore(kAboveButtons);
    DrawHistory();
    DrawChipRing();
    DrawRouletteChips();
    host_.DrawAccount();
    // FinishSpin comes before the total is drawn at kWinY, and before ResultsShown picks the
    // message.
    board_.FinishSpin();
    DrawRouletteTotal(kWinY);
    if (board_.ResultsShown())
        Message("inf16");
    else
        host_.DrawMessage("");
    // Cleared last, so every click pumped during the pauses above is ignored.
    board_.SetSpinning(false);
    UpdateRouletteButtons();
    DrawButtons();
    host_.Flip();
}

void TRoulette::Announce(int number)
{
    if (!host_.VoiceAnnouncements())
        return;
    // Each call waits until its sound ends, so the number, then its colour, then its parity are
    // spoken in turn.
    host_.PlaySound(SoundNames::NumberVoice(number), TSoundMode::Wait);
    if (number == 0)
        return;
    host_.PlaySound(IsRed(number) ? SoundNames::v_red : SoundNames::v_black, TSoundMode::Wait);
    // Odd numbers get v_nechet and even numbers get v_chet.
    host_.PlaySound(number % 2 == 1 ? SoundNames::v_nechet : SoundNames::v_chet, TSoundMode::Wait);
}

void TRoulette::UpdateRouletteButtons()
{
    // The buttons depend on the balance, so they are recomputed after each action that moves it.
    buttons_ = board_.Buttons(host_.Balance());
}

// --- Drawing
// -------------------------------------------------------------------------------------------------

void TRoulette::Restore(const Rect& rect)
{
    // Copies the area back from background_; without a back surface nothing happens.
    if (platform::Surface* screen = Screen())
        screen->CopyRect(rect, background_);
}

void TRoulette::RestoreTable()
{
    Restore(kTableArea);
    DrawChipRing();
}

void TRoulette::DrawRouletteChips()
{
    platform::Surface* screen = Screen();
    if (!screen)
        return;
    // ChipDrawOrder decides overlaps: spots later in the order are drawn over earlier ones.
    for (const int spot : ChipDrawOrder()) {
        const TChipStack& stack = board_.Stack(spot);
        const TScreenPoint at = SpotScreenPoint(spot);
        // Chip j is centred on the anchor and raised by kChipRise*j, so the third chip sits 6
        // pixels above the first. Chip kinds 1..kChipKinds index chips_ at kind-1.
        for (int j = 0; j < stack.Count; ++j) {
            const platform::Bitmap32& chip
                = chips_[static_cast<std::size_t>(stack.Chips[static_cast<std::size_t>(j)] - 1)];
            chip.DrawTo(*screen, at.X - chip.Width() / 2, at.Y - kChipRise * j - chip.Height() / 2);
        }
    }
    // Drawn last, so the marker stays on top of every stack.
    DrawMarker();
}

void TRoulette::DrawMarker()
{
    platform::Surface* screen = Screen();
    if (!screen || markedNumber_ < 0)
        return;
    const int spot = StraightUpSpot(markedNumber_);
    const TScreenPoint at = SpotScreenPoint(spot);
    marker_.DrawTo(*screen, at.X - kMarkerLeft, at.Y - kChipRise * board_.Stack(spot).Count - kMarkerRise);
}

void TRoulette::DrawChipRing()
{
    platform::Surface* screen = Screen();
    if (!screen || chipRing_.Empty())
        return;
    // The selector places run from the highest kind down, so kind k sits at index kChipKinds-k,
    // the same order ChipSelectorAt uses.
    const TScreenPoint place = kChipSelectorPlaces[static_cast<std::size_t>(kChipKinds - selectedChip_)];
    chipRing_.DrawTo(
        *screen, place.X - chipRing_.Width() / 2, place.Y + kChipRingDrop - chipRing_.Height() / 2);
}

void TRoulette::DrawRouletteTotal(int y)
{
    platform::Surface* screen = Screen();
    TFonts* fonts = host_.Fonts();
    if (screen && fonts) {
        // Digits are drawn without clearing first; the callers restore the area beforehand.
        const std::string text = std::to_string(board_.Total());
        fonts->DrawBetDigits(
            kTotalCentreX - HalfDigitsWidth(static_cast<int>(text.size())), y, *screen, text);
    }
    // The account is redrawn even when there is no screen or font module.
    host_.DrawAccount();
}

void TRoulette::DrawHistory()
{
    platform::Surface* screen = Screen();
    if (!screen)
        return;
    // The history column is wiped, then redrawn newest first from the top, one row per number.
    const auto [left, top, right, bottom] = kHistoryArea;
    Restore({left, top, right, bottom});
    const auto& history = board_.History();
    int row = 0;
    for (auto it = history.rbegin(); it != history.rend(); ++it, ++row) {
        // The glyph strip holds number n at row n*kHistoryGlyphHeight.
        const int glyphTop = *it * kHistoryGlyphHeight;
        screen->Draw(kHistoryOrigin.X, kHistoryOrigin.Y + row * kHistoryRowHeight, historyGlyphs_,
            {0, glyphTop, historyGlyphs_.Width(), glyphTop + kHistoryGlyphHeight}, false);
    }
}

void TRoulette::DrawButtons()
{
    platform::Surface* screen = Screen();
    // An empty first button means the pictures are not loaded or have been freed.
    if (!screen || enabledButtons_[0].Empty())
        return;
    const platform::Surface& first = enabledButtons_[0];
    // All three button pictures cover the whole panel at the same origin, so one restore the size
    // of the first clears the panel, and the colour keys let each picture show only its own
    // button.
    Restore(platform::Bounds(kButtonPanelOrigin.X, kButtonPanelOrigin.Y, first.Width(), first.Height()));
    const std::array<bool, 3> enabled {buttons_.Rebet, buttons_.Spin, buttons_.Clear};
    for (std::size_t i = 0; i < enabled.size(); ++i)
        if (enabled[i])
            screen->Draw(kButtonPanelOrigin.X, kButtonPanelOrigin.Y, enabledButtons_[i], true);
    // The highlight is drawn only over a button that is enabled.
    if (highlightedButton_ > 0 && enabled[static_cast<std::size_t>(highlightedButton_ - 1)])
        screen->Draw(kButtonPanelOrigin.X, kButtonPanelOrigin.Y,
            highlightedButtons_[static_cast<std::size_t>(highlightedButton_ - 1)], true);
}

void TRoulette::DrawBoxHighlight(int spot)
{
    platform::Surface* screen = Screen();
    if (!screen)
        return;
    // The glow covers each number the spot pays on, centred on that number's straight-up spot.
    for (const int number : BetSpot(spot).Covered()) {
        const TScreenPoint at = SpotScreenPoint(StraightUpSpot(number));
        boxGlow_.DrawTo(*screen, at.X - boxGlow_.Width() / 2, at.Y - boxGlow_.Height() / 2);
    }
}

void TRoulette::Message(std::string_view key)
{
    host_.DrawMessage(host_.Text(key));
}

void TRoulette::Wait(std::uint32_t ms)
{
    host_.Wait(ms);
}

void TRoulette::StopRolling()
{
    // All three are stopped, whichever one is playing.
    for (const std::string_view sound : kRollingSounds)
        host_.StopSound(sound);
}

} // namespace korvella
