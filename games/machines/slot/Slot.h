// The slot machine: a coin and up to five lines, the handle, three reels that spin and stop where the server
// (or, offline, the local generator) put them, the lines lit and the win counted coin by coin into the
// balance. Drawn straight onto the back surface from the machine's pictures; the reels come through a link
// to the 3D view.
#pragma once

#include "games/host/TGameHost.h"
#include "games/machines/slot/SlotLayout.h"
#include "games/machines/slot/SlotProtocol.h"
#include "games/machines/slot/SlotReelMotion.h"
#include "platform/video/Surface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvella
{

// Where the reels are shown: the client's 3D view, or nothing in tests.
class TSlotReelsLink
{
public:
    virtual ~TSlotReelsLink() = default;
    // Turns the reels to the motion's angles and draws them.
    virtual void Show(const TReelMotion& motion) = 0;
};

class TNullSlotReels final : public TSlotReelsLink
{
public:
    void Show(const TReelMotion&) override { ++Shown; }
    int Shown = 0;
};

// The machine's pictures, loaded on entry and released on leaving.
struct TSlotPictures {
    platform::Surface LitButtons;
    platform::Surface PressedButtons;
    platform::Surface RedDigits;
    platform::Surface Coins;
    platform::Surface LeftMarkers;
    platform::Surface RightMarkers;
    std::array<platform::Surface, kHandleFrames> Handle;
    std::array<platform::Surface, kSlotLights> Lights;
};

struct TSlotButtonState {
    bool Pressed = false;
    std::uint32_t PressTime = 0;
    bool Lit = false;
};

struct TSlotLight {
    int Phase = 0;
    int Countdown = 0;
    bool On = false;
};

class TSlot
{
public:
    using TClock = std::function<std::uint32_t()>;
    // `now` gives milliseconds; offline stops, reel speeds and the count's pauses come from a source seeded
    // with `seed` (from the system's entropy when none is given).
    TSlot(TGameHost& host, TSlotReelsLink& reels, TClock now, std::optional<std::uint64_t> seed = {});

    // Entry points of the main window.
    void StartSlot();
    void LeaveSlot();
    void SlotClick(int x, int y);
    // One call of the 15 ms reel and light step: from the cadencer, and from inside the blocking animations.
    void StepSlot();
    // True while an action runs, the reels turn or the win is counted: the exit button waits, so a spin's
    // bet is never taken without its win, and the win line of the spin is always read before "stop=slot".
    bool Busy() const { return busy_ > 0 || motion_.Spinning(); }

    // The server's win figure for the window caption ("Win=..."); may be left empty.
    std::function<void(const std::string&)> ShowCaption;

    // What the machine shows, for the tests.
    bool Entered() const { return pictures_ != nullptr; }
    bool Online() const { return online_; }
    int CoinIndex() const { return coinIndex_; }
    int Lines() const { return lines_; }
    Amount TotalBet() const { return korvella::TotalBet(coinIndex_, lines_); }
    Amount Win() const { return win_; }
    bool Spinning() const { return motion_.Spinning(); }
    bool Lit(int button) const { return buttons_[static_cast<std::size_t>(button - 1)].Lit; }
    const TReelMotion& Motion() const { return motion_; }
    const TSlotStops& LastStops() const { return stops_; }
    // How many counting steps (and "e_SlotCoin" sounds) the last win took.
    int LastCountSteps() const { return lastCountSteps_; }
    const std::array<TSlotLight, kSlotLights>& Lights() const { return lights_; }

private:
    struct TLeave {
    };

    // Actions.
    void SelectCoin(int x, int y);
    void SetLines(int lines);
    void PressButton(int button);
    void PullHandle();
    void SpinReels();
    std::optional<TSlotStops> AskStops();
    void EvaluateSlotWin();
    void CountWin(int coins);

    // The step.
    void ReleaseButtons();
    void BlinkLights(bool draw);

    // Drawing.
    void UpdateSlotButtons();
    void DrawButtons();
    void DrawCoinSelector();
    void DrawPanel();
    void DrawRedNumber(int lastDigitX, int y, Amount amount);
    void DrawMarkers();
    void DrawHandleFrame(int frame);
    void RestoreFromBackground(int x, int y, int w, int h);
    void SlotWait(std::uint32_t ms);
    void Flip() { host_.Flip(); }
    platform::Surface* Screen() { return host_.BackSurface(); }

    TGameHost& host_;
    TSlotReelsLink& reels_;
    TClock now_;
    TSeededRandom random_;
    std::unique_ptr<TSlotPictures> pictures_;
    platform::Surface background_;
    std::array<TSlotButtonState, kSlotButtons> buttons_ {};
    std::array<TSlotLight, kSlotLights> lights_ {};
    TReelMotion motion_;
    TSlotStops stops_ {1, 1, 1};
    std::uint32_t clockStart_ = 0;
    std::int64_t stepsDone_ = 0;
    int coinIndex_ = 1;
    int lines_ = 0;
    // The lines and coin of the spin under way: the ones the stake was taken at.
    int spinLines_ = 0;
    int spinCoin_ = 1;
    Amount win_ = 0;
    bool online_ = false;
    // While a win is counted the markers show the lines that won.
    bool counting_ = false;
    int busy_ = 0;
    int lastCountSteps_ = 0;
};

} // namespace korvella
