// The shared card table machine.
#include "games/cards/TCardTable.h"

#include "archive/names/SoundNames.h"
#include "games/cards/CardGeometry.h"
#include "games/cards/Chips.h"
#include "games/common/CardList.h"
#include "toolkit/Fonts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvella
{

using platform::Bitmap32;
using platform::Rect;
using platform::Surface;

namespace
{

constexpr Rect kAnimatedArea {0, 0, kScreenWidth, kAnimatedRows};
// The message line while a table closes: the usual "leaving" text, or a lost connection, held
// on the screen that long before the fade so the player can read why the game stopped.
constexpr std::string_view kLeavingText = "inf8";
constexpr std::string_view kConnectionLostText = "conn_lost";
constexpr std::uint32_t kConnectionLostHoldMs = 2000;

Surface& Fallback()
{
    // Only reached while the host has no window; drawing then goes nowhere visible.
    static Surface fallback(kScreenWidth, kScreenHeight);
    return fallback;
}

} // namespace

TCardTable::TCardTable(const TTableLayout& layout, TCardTableHost& host)
    : layout_(layout)
    , host_(host)
    , panel_(layout.Panel)
{
}

Surface& TCardTable::Screen()
{
    Surface* screen = host_.BackSurface();
    return screen ? *screen : Fallback();
}

Surface& TCardTable::Background()
{
    Surface* background = host_.Background();
    return background ? *background : Fallback();
}

void TCardTable::Flip()
{
    host_.Flip();
}

void TCardTable::Wait(std::uint32_t ms)
{
    host_.Wait(ms);
}

int TCardTable::Speed() const
{
    return host_.AnimationSpeed();
}

bool TCardTable::Shadows() const
{
    return host_.CardShadows();
}

platform::StretchFilter TCardTable::CardFilter() const
{
    const bool smooth = host_.SmoothCards();
    if (layout_.NearestWhileAnimating && animating_ && !smooth)
        return platform::StretchFilter::Nearest;
    return platform::StretchFilter::Linear;
}

std::string TCardTable::EnterTable()
{
    FreeTable();
    // Music.
    if (host_.MusicOn())
        host_.PlaySound(SoundNames::MusicLoop(layout_.MusicNumber), TSoundMode::Loop);

    // Fresh state, pictures and the snapshot.
    CardAngle = 0;
    FlipProgress = 0;
    ShadowOffset = 0;
    BusyCount = 0;
    arrowVisible_ = false;
    bob_ = 0;
    step_ = 2;
    arrowBoxes_.clear();
    arrowRects_.clear();
    panel_ = TButtonPanel(layout_.Panel);
    auto reader = [this](std::string_view entry) { return host_.ReadPicture(entry); };
    std::string errors = painter_.Load(reader);
    errors += panel_.Load(reader);
    auto readOne = [&](std::string_view entry) {
        platform::DecodeResult result = reader(entry);
        if (!result) {
            errors += result.ErrorMessage() + "\n";
            return Bitmap32();
        }
        return std::move(result).Value();
    };
    shoePicture_ = readOne(kShoePicture);
    if (layout_.HasArrow) {
        arrow_ = readOne(kArrowPicture);
        const Bitmap32 mask = readOne(kArrowMaskPicture);
        arrow_.AlphaFromIntensity(mask);
        arrow_.SetDrawMode(platform::DrawMode::Blend);
        arrow_.SetMasterAlpha(255);
    }
    if (!errors.empty()) {
        painter_.Free();
        panel_.Free();
        shoePicture_ = Bitmap32();
        arrow_ = Bitmap32();
        host_.StopSound(SoundNames::MusicLoop(layout_.MusicNumber));
        return errors;
    }
    snapshot_.SetSize(kScreenWidth, kScreenHeight);
    entered_ = true;

    // The shoe, in a new order every time.
    if (layout_.UsesShoe) {
        shoe_.Shuffle(random_);
    }

    // The tray becomes part of the background.
    DrawChipTray();
    Surface& screen = Screen();
    Background().CopyRect(Background().ClientRect(), screen);
    snapshot_.CopyRect(snapshot_.ClientRect(), screen);
    return {};
}

bool TCardTable::StartSession()
{
    Online = false;
    if (host_.LoggedIn()) {
        if (!host_.SendCommand(std::string(layout_.StartCommand)))
            return false;
        Online = true;
        BalanceAgreedWithServer();
    }
    return true;
}

bool TCardTable::TakeServerBalance()
{
    const Amount balance = host_.GetAccount();
    if (host_.ReplyLost())
        return false;
    host_.SetBalance(balance);
    serverBalance_ = balance;
    return true;
}

void TCardTable::BalanceAgreedWithServer()
{
    serverBalance_ = host_.Balance();
}

void TCardTable::LeaveTable(const std::function<void()>& returnBets, TLeaveReason reason)
{
    if (!entered_)
        return;
    // No more ticks into a table that is going away.
    host_.SetGameTick(false);
    // Tell the server; the table stays as it is, without arrow or buttons, under the message.
    const bool lost = Online && reason == TLeaveReason::ConnectionLost;
    if (Online) {
        host_.SendCommand("exit");
        ShowArrow(false);
        ClearButtons();
        DrawButtons();
        if (lost) {
            // The bets on the table never reached a server that can still answer: the player has
            // what the server last stated, not that less the unconfirmed bets.
            host_.SetBalance(serverBalance_);
            host_.DrawAccount();
        }
        host_.DrawMessage(host_.Text(lost ? kConnectionLostText : kLeavingText));
        Flip();
        if (lost)
            host_.Wait(kConnectionLostHoldMs);
    }
    // Bets still on the table go back as the game's rules say.
    if (returnBets && !lost)
        returnBets();
    // Free everything, stop the music, fade out.
    FreeTable();
    host_.FadeOut(500);
}

void TCardTable::FreeTable()
{
    if (!entered_)
        return;
    entered_ = false;
    arrowVisible_ = false;
    arrowBoxes_.clear();
    arrowRects_.clear();
    painter_.Free();
    panel_.Free();
    shoePicture_ = Bitmap32();
    arrow_ = Bitmap32();
    snapshot_ = Surface();
    host_.StopSound(SoundNames::MusicLoop(layout_.MusicNumber));
}

Rect TCardTable::DrawCard(TPoint centre, TCardValue card, bool shadow, bool faceDown)
{
    const TCardPose pose {CardAngle, FlipProgress, ShadowOffset, CardFilter()};
    const Rect area = painter_.DrawCard(Screen(), centre, card, shadow, faceDown, pose);
    if (!area.Empty())
        lastCard_ = area;
    return area;
}

Rect TCardTable::DrawChip(TPoint at, int chipIndex)
{
    return painter_.DrawChip(Screen(), at, chipIndex);
}

void TCardTable::DrawChipStack(long long amount, TPoint box)
{
    const std::vector<int> chips = SplitChips(amount);
    const TPoint base {box.X, box.Y + kStackLift};
    const TPoint s = ProjectPoint(base);
    Surface& screen = Screen();
    screen.CopyRect(Rect {s.X - 20, s.Y - 75, s.X + 60, s.Y + 15}, Background());
    if (TFonts* fonts = host_.Fonts(); amount > 0 && fonts)
        fonts->DrawBetDigits(s.X + 22, s.Y - 20, screen, "$" + std::to_string(amount));
    for (std::size_t k = 1; k <= chips.size(); ++k)
        DrawChip(StackChipPosition(base, static_cast<int>(k)), chips[k - 1]);
}

void TCardTable::DrawChipTray()
{
    for (int chip = kTrayChips; chip >= 1; --chip)
        DrawChip(layout_.TrayChips[static_cast<std::size_t>(chip - 1)], chip);
}

void TCardTable::SnapshotRows()
{
    snapshot_.CopyRect(kAnimatedArea, Screen());
}

void TCardTable::RestoreRows()
{
    Screen().CopyRect(kAnimatedArea, snapshot_);
}

void TCardTable::RestoreLastCard()
{
    Screen().CopyRect(lastCard_, snapshot_);
}

void TCardTable::FlipCard(TPoint centre, TCardValue card, bool& faceDown)
{
    // The table as it is now, without the card's old picture changing under us.
    CardAngle = 0;
    SnapshotRows();
    host_.PlaySound(SoundNames::e_cardBack, TSoundMode::Once);
    animating_ = true;
    // Frame by frame: narrow the old face to an edge, widen the new one.
    for (const int p : FlipProgressSteps(Speed())) {
        FlipProgress = p;
        ShadowOffset = FlipShadowOffset(p);
        if (layout_.FlipRestore == TFlipRestore::Rows)
            RestoreRows();
        else
            RestoreLastCard();
        DrawCard(centre, card, Shadows(), p <= kFlipHalfway ? faceDown : !faceDown);
        Flip();
        Wait(1);
    }
    // Turned: the card lies the other way up.
    animating_ = false;
    faceDown = !faceDown;
    FlipProgress = 0;
    ShadowOffset = 0;
}

void TCardTable::DealCard(
    int slot, bool toDealer, TPoint target, TCardValue card, bool& faceDown, bool staysFaceDown)
{
    // The flight: from the shoe's mouth, turning level as it goes.
    const int n = DealStepCount(slot, toDealer, Speed());
    double x = layout_.DealStart.X;
    double y = layout_.DealStart.Y;
    const double dx = (target.X - x) / n;
    const double dy = (target.Y - y) / n;
    const float turn = -layout_.DealStartAngle / static_cast<float>(n);
    CardAngle = layout_.DealStartAngle;
    faceDown = true;

    // The shoe shows while the card leaves it.
    SnapshotRows();
    if (!shoePicture_.Empty())
        shoePicture_.WriteTo(Screen(), kShoeScreenPosition.X, kShoeScreenPosition.Y);
    Flip();
    Wait(25);
    host_.PlaySound(SoundNames::e_card, TSoundMode::Once);

    // Frame by frame, the shadow shrinking as the card comes down.
    animating_ = true;
    for (int f = 1; f <= n + 1; ++f) {
        ShadowOffset = DealShadowOffset(n, f);
        DrawCard({RoundHalfEven(x), RoundHalfEven(y)}, card, Shadows(), true);
        Flip();
        x += dx;
        y += dy;
        CardAngle += turn;
        if (layout_.FlipRestore == TFlipRestore::Rows)
            RestoreRows();
        else
            RestoreLastCard();
    }
    animating_ = false;

    // Landed: turned face up, or left lying face down.
    CardAngle = 0;
    ShadowOffset = 0;
    if (staysFaceDown) {
        DrawCard(target, card, Shadows(), true);
        return;
    }
    Wait(20);
    FlipCard(target, card, faceDown);
}

TCardValue TCardTable::ParseCard(std::string_view reply, int hand, int card)
{
    if (!Online)
        return NextCard();
    return ParseReplyCard(reply, hand, card);
}

TPoint TCardTable::ArrowPosition(TPoint box) const
{
    const TPoint s = ProjectPoint(box.X, box.Y + kStackLift);
    return {s.X + 25, s.Y - 88 + bob_};
}

void TCardTable::EraseArrows()
{
    Surface& from = layout_.ArrowRestoresFromSnapshot ? snapshot_ : Background();
    for (const Rect& rect : arrowRects_)
        Screen().CopyRect(rect, from);
    arrowRects_.clear();
}

void TCardTable::ShowArrow(bool visible)
{
    if (!visible && arrowVisible_) {
        EraseArrows();
        arrowBoxes_.clear();
    }
    arrowVisible_ = visible;
}

void TCardTable::DrawArrow(std::span<const TPoint> boxes)
{
    if (!layout_.HasArrow)
        return;
    const bool sameBoxes = std::equal(boxes.begin(), boxes.end(), arrowBoxes_.begin(), arrowBoxes_.end());
    EraseArrows();
    if (!sameBoxes)
        arrowBoxes_.assign(boxes.begin(), boxes.end());
    if (arrowVisible_ && !arrow_.Empty()) {
        for (const TPoint& box : arrowBoxes_) {
            const TPoint at = ArrowPosition(box);
            arrow_.DrawTo(Screen(), at.X, at.Y);
            arrowRects_.push_back(platform::Bounds(at.X, at.Y, arrow_.Width(), arrow_.Height()));
        }
    }
    Flip();
}

void TCardTable::ArrowTick(std::span<const TPoint> boxes)
{
    if (!arrowVisible_)
        return;
    DrawArrow(boxes);
    bob_ += step_;
    if (std::abs(bob_) > kArrowBounce)
        step_ = -step_;
}

bool TCardTable::HoverButtons(int x, int y)
{
    return panel_.HoverButtons(x, y, Screen(), Background());
}

void TCardTable::DrawButtons()
{
    panel_.DrawButtons(Screen(), Background());
}

void TCardTable::EnableButtons()
{
    panel_.ClearButtons();
    if (EnableRules)
        EnableRules(panel_.States());
}

} // namespace korvella
