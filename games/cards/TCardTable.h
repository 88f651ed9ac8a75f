// The machine the three card tables share: cards and chips drawn in perspective, flips and
// deal flights, chip stacks and the tray, the bouncing arrow, the button panel, the offline
// shoe, the busy count and the entering and leaving of a table. A game owns one, made from its
// layout, and adds its rules.
#pragma once

#include "base/Amount.h"
#include "games/cards/TButtonPanel.h"
#include "games/cards/TCardPainter.h"
#include "games/cards/TableLayout.h"
#include "games/common/CardValue.h"
#include "games/common/Deck.h"
#include "games/host/TGameHost.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/Surface.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
// Animations put back rows 0..559; the panel line below them stays as it is.
inline constexpr int kAnimatedRows = 560;
inline constexpr TPoint kShoeScreenPosition {643, 0};
inline constexpr int kArrowBounce = 6;
// A box's chips stand this far beyond its cards.
inline constexpr int kStackLift = 60;

// Why a table closes: the player asked (or the server refused a step), or the connection is gone.
enum class TLeaveReason { Asked, ConnectionLost };

// Thrown by a table's server link when an action cannot go on: the action stops and the table is
// left for the reason it carries.
struct TTableLeft {
    TLeaveReason Reason = TLeaveReason::Asked;
};

class TCardTable
{
public:
    // The host outlives the table.
    TCardTable(const TTableLayout& layout, TCardTableHost& host);
    TCardTable(const TCardTable&) = delete;
    TCardTable& operator=(const TCardTable&) = delete;

    const TTableLayout& Layout() const { return layout_; }
    TCardTableHost& Host() { return host_; }

    // --- Entering and leaving ---------------------------------------------------------------
    // Music (when on), the pictures, the snapshot, a fresh shuffled shoe (blackjack and war),
    // and the chip tray drawn into the background and the snapshot. On failure nothing stays
    // loaded and the text names what could not be read; the caller returns to the title.
    std::string EnterTable();
    // After entering: when the player is logged in, sends the start command and plays online
    // (the balance the table starts from is the server's); otherwise plays offline. False when
    // the send failed: the caller leaves the table at once.
    bool StartSession();
    // Leaving: the game tick off; online, "exit" is sent (its result does not matter) and the
    // leave message shown over an arrow-less, button-less table; `returnBets` gives the bets
    // lying on the table back as the game's rules say; then every picture and surface is freed
    // (once per entry, so a second call does nothing), the music stops and the screen fades out.
    // A lost connection online is said instead of the leave message, held long enough to read,
    // and the balance goes back to the last figure the server stated: bets the table took that
    // no server confirmed are not the player's loss, and none is given back twice.
    void LeaveTable(const std::function<void()>& returnBets = {}, TLeaveReason reason = TLeaveReason::Asked);
    bool Entered() const { return entered_; }

    // --- The server's balance (online) ---------------------------------------------------------
    // Asks the server for the balance and shows it as the player's; false when the connection
    // was lost on the way.
    bool TakeServerBalance();
    // The server answered a step that settles the round without stating a balance: the one the
    // table shows now is the server's.
    void BalanceAgreedWithServer();

    // --- Drawing -----------------------------------------------------------------------------
    // One card lying at table point `centre`, posed by CardAngle, FlipProgress, ShadowOffset.
    platform::Rect DrawCard(TPoint centre, TCardValue card, bool shadow, bool faceDown);
    platform::Rect DrawChip(TPoint at, int chipIndex);
    // Erases the box's stack area, writes "$" and the amount (when above 0) and draws the chips
    // of `amount` dollars standing 60 units beyond the box at `box`.
    void DrawChipStack(long long amount, TPoint box);
    // Tray chips 5 down to 1 at their places on the screen.
    void DrawChipTray();

    // --- Animations --------------------------------------------------------------------------
    // Turns the card over at `centre` and toggles `faceDown`.
    void FlipCard(TPoint centre, TCardValue card, bool& faceDown);
    // Flies a card from the shoe to `target` (player slot `slot`, or the dealer's). A card that
    // does not stay face down lands and is turned face up (`faceDown` is set first, then
    // toggled); one that stays face down is drawn at rest.
    void DealCard(
        int slot, bool toDealer, TPoint target, TCardValue card, bool& faceDown, bool staysFaceDown);
    // Copies rows 0..559 of the screen into the snapshot, and puts them back.
    void SnapshotRows();
    void RestoreRows();
    // Puts back the area of the card drawn last from the snapshot.
    void RestoreLastCard();

    float CardAngle = 0;
    int FlipProgress = 0;
    int ShadowOffset = 0;
    platform::Surface& TableSnapshot() { return snapshot_; }

    // --- Cards ------------------------------------------------------------------------------
    // Online: card `card` of hand `hand` in `reply`. Offline: the next card of the shoe.
    TCardValue ParseCard(std::string_view reply, int hand, int card);
    TShoe& Shoe() { return shoe_; }
    // Offline: the next card of the table's own shoe.
    TCardValue NextCard() { return shoe_.Next(random_); }
    bool Online = false;

    // --- The arrow -----------------------------------------------------------------------------
    // The arrow marks the boxes whose turn it is. Hidden arrows are erased.
    void ShowArrow(bool visible);
    bool ArrowVisible() const { return arrowVisible_; }
    // Draws the arrow over every box of `boxes` (erasing those it marked before when the set
    // changed) and flips.
    void DrawArrow(std::span<const TPoint> boxes);
    // The 50 ms tick: redraws the arrow over `boxes` and moves the bounce on.
    void ArrowTick(std::span<const TPoint> boxes);
    int ArrowBob() const { return bob_; }
    // Where the arrow over a box is drawn (its top-left corner) at the current bounce.
    TPoint ArrowPosition(TPoint box) const;

    // --- Buttons ---------------------------------------------------------------------------------
    TButtonPanel& Buttons() { return panel_; }
    bool HoverButtons(int x, int y);
    void DrawButtons();
    void ClearButtons() { panel_.ClearButtons(); }
    int HotButton() const { return panel_.HotButton(); }
    // The game's rules for which buttons the current state allows; run by EnableButtons.
    std::function<void(TButtonStates&)> EnableRules;
    void EnableButtons();

    // --- Busy ------------------------------------------------------------------------------------
    // Raised by every action for its whole length; the mouse handlers ignore clicks while above 0.
    int BusyCount = 0;
    bool Busy() const { return BusyCount > 0; }

    void Flip();
    void Wait(std::uint32_t ms);
    platform::Surface& Screen();
    platform::Surface& Background();

private:
    void FreeTable();
    platform::StretchFilter CardFilter() const;
    void EraseArrows();
    bool Shadows() const;
    int Speed() const;

    const TTableLayout& layout_;
    TCardTableHost& host_;
    TCardPainter painter_;
    TButtonPanel panel_;
    TSeededRandom random_;
    TShoe shoe_;
    platform::Surface snapshot_;
    platform::Bitmap32 shoePicture_;
    platform::Bitmap32 arrow_;
    bool entered_ = false;
    bool animating_ = false;
    // Online, the balance as the server last stated it.
    Amount serverBalance_ = 0;
    platform::Rect lastCard_ {};

    bool arrowVisible_ = false;
    int bob_ = 0;
    int step_ = 2;
    std::vector<TPoint> arrowBoxes_;
    std::vector<platform::Rect> arrowRects_;
};

// Holds the table busy for one action, however the action ends.
class TBusyScope
{
public:
    explicit TBusyScope(TCardTable& table)
        : table_(table)
    {
        ++table_.BusyCount;
    }
    ~TBusyScope() { --table_.BusyCount; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TCardTable& table_;
};

} // namespace korvella
