// The roulette table: the betting layout in perspective with its 179 spots, the chip selector, chips
// stacked where they were placed, the history column and the three buttons; the wheel beside it is driven
// through TRouletteWheelLink and calls RouletteResult when the ball has landed. Online the server draws the
// number, offline the table does.
#pragma once

#include "archive/names/RouletteEntries.h"
#include "games/host/TGameHost.h"
#include "games/machines/roulette/RouletteBoard.h"
#include "games/machines/roulette/RouletteLayout.h"
#include "platform/core/Input.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/Surface.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace korvella
{

// What the table asks of the 3D wheel.
class TRouletteWheelLink
{
public:
    virtual ~TRouletteWheelLink() = default;
    // Prepares the next recorded ball flight.
    virtual void LoadTrack() = 0;
    // Sets the ball rolling to land on `number`; the wheel calls RouletteResult(number) when it rests.
    virtual void StartWheelSpin(int number) = 0;
};

// The picture of the chip of kind `chipIndex`.
std::string ChipPicture(int chipIndex);
// Button `button`, highlighted or just enabled.
std::string ButtonPicture(int button, bool highlighted);

// The buttons by number.
inline constexpr int kRebetButton = 1;
inline constexpr int kSpinButton = 2;
inline constexpr int kClearButton = 3;

class TRoulette
{
public:
    TRoulette(TGameHost& host, TRouletteWheelLink& wheel);

    // Entry points of the main window. StartRoulette throws std::runtime_error (after leaving again) when
    // a picture is missing or the server does not take the start.
    void StartRoulette();
    // Returns what lies on the table to the balance and frees the pictures; any further call does nothing.
    void LeaveRoulette();
    void RouletteMouseMove(int x, int y);
    void RouletteClick(platform::MouseButton button, int x, int y);
    // The wheel's ball has come to rest on `number`.
    void RouletteResult(int number);
    // From the spin's click until the last win is paid: the exit button waits, clicks are ignored.
    bool Busy() const { return board_.Spinning(); }

    // What the table shows, for the tests and the screen.
    const TRouletteBoard& Board() const { return board_; }
    bool Online() const { return online_; }
    bool Entered() const { return entered_; }
    int SelectedChip() const { return selectedChip_; }
    int HighlightedButton() const { return highlightedButton_; }
    // The spot whose region lies under a screen point, 0 for none.
    int FindBetSpot(int x, int y) const;
    static TScreenPoint SpotScreenPoint(int spot);

private:
    void LoadPictures();
    void FreePictures();
    platform::Bitmap32 Picture(std::string_view entry);
    platform::Bitmap32 PictureWithMask(std::string_view entry, std::string_view mask);

    // Actions.
    void PlaceRouletteChip(int spot, int chipIndex, bool remove);
    void CollectRouletteTable();
    void RouletteRebet();
    void ClearRouletteTable();
    void SpinRoulette();
    int DrawNumber();
    void SpinFailed(bool betsSent);
    void SelectChip(int chipIndex);
    void UpdateRouletteButtons();
    int ButtonAt(int x, int y) const;
    int ChipSelectorAt(int x, int y) const;

    // Drawing.
    void Restore(const platform::Rect& rect);
    void RestoreTable();
    void DrawRouletteChips();
    void DrawChipRing();
    void DrawMarker();
    void DrawRouletteTotal(int y);
    void DrawHistory();
    void DrawButtons();
    void DrawBoxHighlight(int spot);
    void Message(std::string_view key);
    void Announce(int number);
    void Wait(std::uint32_t ms);
    void Play(std::string_view name) { host_.PlaySound(name, TSoundMode::Once); }
    void StopRolling();
    platform::Surface* Screen() { return host_.BackSurface(); }

    TGameHost& host_;
    TRouletteWheelLink& wheel_;
    TRouletteBoard board_;
    std::mt19937 random_;
    // The chip the player picked lives as long as the program: entering again keeps it.
    int selectedChip_ = 1;
    bool entered_ = false;
    bool tableReady_ = false;
    bool online_ = false;
    // Set when a spin failed online: the server's balance stands, the chips on the table are not returned.
    bool tableForfeited_ = false;
    bool highlightShown_ = false;
    int highlightedButton_ = 0;
    TRouletteButtons buttons_;
    // The number the marker stands on while the results are shown, -1 for none.
    int markedNumber_ = -1;

    platform::Bitmap32 pickMap_;
    std::array<std::uint32_t, kBetSpotCount + 1> spotColours_ {};
    platform::Bitmap32 buttonPick_;
    std::array<platform::Surface, 3> enabledButtons_;
    std::array<platform::Surface, 3> highlightedButtons_;
    std::array<platform::Bitmap32, kChipKinds> chips_;
    platform::Bitmap32 chipRing_;
    platform::Bitmap32 boxGlow_;
    platform::Bitmap32 marker_;
    platform::Surface historyGlyphs_;
    // The screen as it was at entry: every area the table redraws is restored from it.
    platform::Surface background_;
};

} // namespace korvella
