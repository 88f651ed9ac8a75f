// The shared table machine on headless surfaces: flips, deal flights, stacks, the tray, the
// arrow, the button panel, the shoe and entering and leaving.
#include "games/cards/TCardTable.h"

#include "games/cards/CardGeometry.h"
#include "games/cards/Chips.h"
#include "games/host/TNullGameHost.h"
#include "tests/games/cards/SyntheticPictures.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvella
{
namespace
{

using platform::Surface;

// The quiet host, noting each flip's progress and, in one list, the window's side of entering and
// leaving.
class TWatchingHost final : public TNullGameHost
{
public:
    // Progress is recorded only once Enter has set Table. Tables built directly still count flips
    // through the base host.
    void Flip() override
    {
        TNullGameHost::Flip();
        if (Table)
            Progress.push_back(Table->FlipProgress);
    }
    // Ticks, messages, fades and stops share one list, so tests can check their order.
    void SetGameTick(bool enabled) override { Steps.push_back(enabled ? "tick on" : "tick off"); }
    void DrawMessage(std::string_view text) override { Steps.emplace_back(text); }
    void FadeOut(std::uint32_t ms) override { Steps.push_back("fade " + std::to_string(ms)); }
    void StopSound(std::string_view name) override
    {
        TNullGameHost::StopSound(name);
        Steps.push_back("stop " + std::string(name));
    }

    TCardTable* Table = nullptr;
    std::vector<int> Progress;
    std::vector<std::string> Steps;
};

class CardTableTest : public ::testing::Test
{
protected:
    // The screen starts as a copy of the green felt, so any pixel a test finds unchanged equals
    // the background. Speed 100 gives five-step flips, as FlipProgressSteps(100) shows.
    CardTableTest()
    {
        background_.Fill(platform::ToRgb565(20, 110, 50));
        screen_.CopyRect(screen_.ClientRect(), background_);
        host_.Screen = &screen_;
        host_.BackgroundSurface = &background_;
        host_.Pictures = testing::SyntheticPictures();
        host_.Speed = 100;
        host_.Music = true;
    }

    // The table must enter without error. Flips, progress and sounds from entering are then
    // cleared so each test sees only its own actions.
    TCardTable& Enter(const TTableLayout& layout)
    {
        table_ = std::make_unique<TCardTable>(layout, host_);
        host_.Table = table_.get();
        EXPECT_EQ(table_->EnterTable(), "");
        host_.Flips = 0;
        host_.Progress.clear();
        host_.Sounds.clear();
        return *table_;
    }

    // Converts table coordinates to a screen pixel through the shared projection.
    platform::Color32 ScreenAt(TPoint table) const
    {
        const TPoint s = ProjectPoint(table);
        return platform::FromRgb565(screen_.Pixel(s.X, s.Y));
    }

    Surface screen_ {800, 600};
    Surface background_ {800, 600};
    std::unique_ptr<TCardTable> table_;
    TWatchingHost host_;
};

TEST_F(CardTableTest, FlipTurnsTheCardInStepsSetByTheSpeed)
{
    TCardTable& table = Enter(BlackjackLayout());
    bool faceDown = true;
    table.FlipCard({0, 0}, {12, 3}, faceDown);
    // These match FlipProgressSteps(100), and progress is set back to 0 once the turn ends.
    EXPECT_EQ(host_.Progress, (std::vector<int> {40, 80, 120, 160, 200}));
    EXPECT_FALSE(faceDown);
    EXPECT_EQ(table.FlipProgress, 0);
    EXPECT_EQ(host_.Sounds, (std::vector<std::string> {"e_cardBack:0"}));
    // Face up now: the face's colour in the middle of the card.
    EXPECT_EQ(platform::BlueOf(ScreenAt({0, 0})) & 0xF8, testing::SyntheticBlueOf({12, 3}) & 0xF8);

    // Speed 0 gives thirty steps of 6. The last step jumps from 174 to 200.
    host_.Speed = 0;
    host_.Progress.clear();
    table.FlipCard({0, 0}, {12, 3}, faceDown);
    ASSERT_EQ(host_.Progress.size(), 30u);
    EXPECT_EQ(host_.Progress[0], 6);
    EXPECT_EQ(host_.Progress[28], 174);
    EXPECT_EQ(host_.Progress[29], 200);
    EXPECT_TRUE(faceDown);
    // A second flip turns the card face down again, so the back shows.
    EXPECT_EQ(platform::BlueOf(ScreenAt({0, 0})) & 0xF8, testing::SyntheticBlueOf(kCardBack) & 0xF8);
}

TEST_F(CardTableTest, DealFliesFromTheShoeAndLandsFaceUpOrStaysDown)
{
    TCardTable& table = Enter(BlackjackLayout());
    bool faceDown = false;
    table.DealCard(1, false, {-206, -52}, {9, 1}, faceDown, false);
    // One frame with the shoe, n + 1 frames of flight, then the five frames of the turn.
    const int n = DealStepCount(1, false, 100);
    EXPECT_EQ(host_.Flips, 1 + (n + 1) + 5);
    EXPECT_FALSE(faceDown);
    EXPECT_EQ(host_.Sounds.front(), "e_card:0");
    EXPECT_EQ(platform::BlueOf(ScreenAt({-206, -52})) & 0xF8, testing::SyntheticBlueOf({9, 1}) & 0xF8);
    // The flight leaves nothing behind along its way.
    const TPoint middle = ProjectPoint((300 - 206) / 2, (217 - 52) / 2);
    EXPECT_EQ(screen_.Pixel(middle.X, middle.Y), background_.Pixel(middle.X, middle.Y));

    host_.Flips = 0;
    bool hole = false;
    // With the last argument true, the card stays face down after landing. That costs one final
    // frame in place of the five turning frames.
    table.DealCard(2, true, {21, 118}, {13, 2}, hole, true);
    EXPECT_EQ(host_.Flips, 1 + DealStepCount(2, true, 100) + 1);
    EXPECT_TRUE(hole);
    EXPECT_EQ(platform::BlueOf(ScreenAt({21, 118})) & 0xF8, testing::SyntheticBlueOf(kCardBack) & 0xF8);
    // The card's angle and shadow offset are back to 0 once the deal is done.
    EXPECT_EQ(table.CardAngle, 0.0f);
    EXPECT_EQ(table.ShadowOffset, 0);
}

TEST_F(CardTableTest, ChipStacksEraseTheirBoxAndStandBeyondIt)
{
    TCardTable& table = Enter(BlackjackLayout());
    const TPoint box {-10, -97};
    const TPoint base = ProjectPoint(box.X, box.Y + 60);
    // 136 splits into chips 5, 4, 3 and 1, so the top of the four-chip stack is chip 1, with green
    // 40.
    table.DrawChipStack(136, box);
    // Four chips, each 5 units farther: the top one (a $1 chip, green 40) stands highest.
    EXPECT_NEAR(platform::GreenOf(ScreenAt(StackChipPosition({box.X, box.Y + 60}, 4))), 40, 4);
    EXPECT_NE(screen_.Pixel(base.X, base.Y), background_.Pixel(base.X, base.Y));
    // An amount of 0 gives no chips, so only the erase happens. That leaves the rectangle around
    // the stack base equal to the felt.
    table.DrawChipStack(0, box);
    const platform::Rect area {base.X - 20, base.Y - 75, base.X + 60, base.Y + 15};
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x)
            ASSERT_EQ(screen_.Pixel(x, y), background_.Pixel(x, y)) << x << "," << y;
    }
}

TEST_F(CardTableTest, EnteringDrawsTheTrayIntoTheBackgroundAndLeavingFreesOnce)
{
    // A copy kept from before entering shows that the tray chips are drawn into the background
    // itself.
    const Surface plain = background_;
    TCardTable& table = Enter(CaribbeanPokerLayout());
    EXPECT_TRUE(table.Entered());
    for (int chip = 1; chip <= kTrayChips; ++chip) {
        const TPoint s = ProjectPoint(CaribbeanPokerLayout().TrayChips[static_cast<std::size_t>(chip - 1)]);
        EXPECT_NE(background_.Pixel(s.X, s.Y), plain.Pixel(s.X, s.Y)) << chip;
        EXPECT_EQ(TrayChipAt(s.X, s.Y), chip);
    }
    // The snapshot agrees with the screen at a point in the tray.
    EXPECT_EQ(table.TableSnapshot().Pixel(100, 480), screen_.Pixel(100, 480));
    table.LeaveTable();
    EXPECT_FALSE(table.Entered());
    // Leaving stops the layout's music once. A second LeaveTable does nothing more.
    EXPECT_EQ(host_.Sounds, (std::vector<std::string> {"stop s_back1"}));
    table.LeaveTable();
    EXPECT_EQ(host_.Sounds.size(), 1u);
    // Nothing to draw with once left.
    EXPECT_TRUE(table.DrawCard({0, 0}, {1, 1}, true, false).Empty());
}

TEST_F(CardTableTest, SessionGoesOnlineOnlyWhenTheStartCommandIsSent)
{
    // Offline: nothing is host_.Sent, and leaving sends nothing either.
    TCardTable offline(WarLayout(), host_);
    ASSERT_EQ(offline.EnterTable(), "");
    EXPECT_TRUE(offline.StartSession());
    EXPECT_FALSE(offline.Online);
    // The callback runs after the tick is switched off and before the music stops. When offline,
    // StartSession succeeds but does not set Online and sends nothing.
    offline.LeaveTable([this] { host_.Steps.push_back("bets back"); });
    EXPECT_TRUE(host_.Sent.empty());
    EXPECT_EQ(host_.Steps, (std::vector<std::string> {"tick off", "bets back", "stop s_back3", "fade 500"}));

    // Logged in: the start command, then "exit" and the message on leaving.
    host_.Online = true;
    host_.Steps.clear();
    TCardTable online(BlackjackLayout(), host_);
    ASSERT_EQ(online.EnterTable(), "");
    EXPECT_TRUE(online.StartSession());
    EXPECT_TRUE(online.Online);
    // The arrow is shown before leaving so the test can check that leaving hides it.
    online.ShowArrow(true);
    online.LeaveTable();
    EXPECT_EQ(host_.Sent, (std::vector<std::string> {"start=bj", "exit"}));
    // Online, leaving sends "exit" and draws the "inf8" message at the point where the offline
    // leave ran its callback.
    EXPECT_EQ(host_.Steps, (std::vector<std::string> {"tick off", "inf8", "stop s_back3", "fade 500"}));
    EXPECT_FALSE(online.ArrowVisible());
    online.LeaveTable();
    EXPECT_EQ(host_.Sent.size(), 2u);

    // A failed start: the caller must leave at once.
    host_.SendWorks = false;
    TCardTable failed(CaribbeanPokerLayout(), host_);
    ASSERT_EQ(failed.EnterTable(), "");
    EXPECT_FALSE(failed.StartSession());
    EXPECT_FALSE(failed.Online);
}

TEST_F(CardTableTest, EnteringWithoutAPictureNamesItAndLoadsNothing)
{
    // With one button picture removed, EnterTable must name it and leave the table unentered. The
    // music started for entering is stopped again.
    host_.Pictures.erase("pix\\War\\btn3e.bmp");
    TCardTable table(WarLayout(), host_);
    const std::string error = table.EnterTable();
    EXPECT_NE(error.find("pix\\War\\btn3e.bmp"), std::string::npos);
    EXPECT_FALSE(table.Entered());
    EXPECT_EQ(host_.Sounds, (std::vector<std::string> {"s_back3:1", "stop s_back3"}));
}

TEST_F(CardTableTest, OfflineCardsComeFromAFreshlyShuffledShoe)
{
    TCardTable& table = Enter(WarLayout());
    EXPECT_EQ(table.Shoe().Position(), 0);
    const TCardValue first = table.Shoe().Cards()[0];
    const TCardValue second = table.Shoe().Cards()[1];
    // Offline, ParseCard ignores the text and deals the shoe's next card.
    EXPECT_EQ(table.ParseCard("H1(A4)", 1, 1), first);
    EXPECT_EQ(table.ParseCard("H1(A4)", 1, 1), second);
    table.Online = true;
    // Online, the card comes from the text itself, and the shoe does not advance.
    EXPECT_EQ(table.ParseCard("H1(A4)", 1, 1), (TCardValue {13, 4}));
    EXPECT_EQ(table.Shoe().Position(), 2);
}

TEST_F(CardTableTest, ArrowBouncesAndIsErasedWhenHidden)
{
    TCardTable& table = Enter(BlackjackLayout());
    const std::vector<TPoint> boxes {{-206, -52}, {-10, -97}};
    table.ShowArrow(true);
    std::vector<int> bobs;
    // Twelve ticks take the bob up by 2 to 8, then down by 2 per tick through 0 to -8.
    for (int i = 0; i < 12; ++i) {
        table.ArrowTick(boxes);
        bobs.push_back(table.ArrowBob());
    }
    EXPECT_EQ(bobs, (std::vector<int> {2, 4, 6, 8, 6, 4, 2, 0, -2, -4, -6, -8}));
    // The arrow's x is the box's point 60 units further in y (-97 + 60 = -37), projected and
    // shifted 25 pixels right.
    const TPoint at = table.ArrowPosition(boxes[1]);
    EXPECT_EQ(at.X, ProjectPoint(-10, -37).X + 25);
    // The arrow shows over both boxes; one box only after the turn moves on.
    table.ArrowTick(std::vector<TPoint> {boxes[0]});
    const TPoint was = table.ArrowPosition(boxes[1]);
    EXPECT_EQ(screen_.Pixel(was.X + 15, was.Y + 20), background_.Pixel(was.X + 15, was.Y + 20));
    table.ShowArrow(false);
    // Hiding the arrow restores every pixel in rows 150 to 319 across the full width.
    for (int y = 150; y < 320; ++y) {
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ(screen_.Pixel(x, y), background_.Pixel(x, y)) << x << "," << y;
    }
    table.ArrowTick(boxes); // hidden: nothing moves or draws
    EXPECT_EQ(screen_.Pixel(was.X + 15, was.Y + 20), background_.Pixel(was.X + 15, was.Y + 20));
}

TEST_F(CardTableTest, PanelDrawsEnabledButtonsAndTheHotOne)
{
    // Three buttons placed at (200, 520), so with the synthetic art button n covers x from 200 +
    // 50(n - 1) to 40 pixels further, and y from 520 to 540.
    TButtonPanelLayout layout;
    layout.Buttons = 3;
    layout.PicturePrefix = "pix\\BlackJack\\btn";
    layout.HitMap = "pix\\BlackJack\\btnsP.bmp";
    layout.DrawOrigin = {200, 520};
    layout.HitOrigin = {200, 520};
    layout.ProbePoints = {{20, 10}, {70, 10}, {120, 10}};
    TButtonPanel panel(layout);
    ASSERT_EQ(panel.Load([this](std::string_view entry) -> platform::DecodeResult {
        return host_.Pictures.at(std::string(entry));
    }),
        "");
    panel.States().SetEnabled(1, true);
    panel.States().SetEnabled(3, true);
    panel.DrawButtons(screen_, background_);
    auto at = [this](int x, int y) { return platform::FromRgb565(screen_.Pixel(x, y)); };
    // (220, 530) lies in button 1, so it shows the enabled picture's red of 120.
    EXPECT_EQ(platform::RedOf(at(220, 530)) & 0xF8, 120 & 0xF8); // enabled face
    EXPECT_EQ(screen_.Pixel(270, 530), background_.Pixel(270, 530)); // disabled: the felt
    // (245, 530) falls between button 1, which ends at 240, and button 2, which starts at 250.
    EXPECT_EQ(screen_.Pixel(245, 530), background_.Pixel(245, 530)); // keyed black between
    // (325, 525) lies in button 3, and the call returns true because the hot button changed.
    EXPECT_TRUE(panel.HoverButtons(325, 525, screen_, background_));
    EXPECT_EQ(panel.HotButton(), 3);
    EXPECT_EQ(platform::RedOf(at(325, 525)) & 0xF8, 0xF8); // hover face
    // Staying inside the same button changes nothing, so the call returns false.
    EXPECT_FALSE(panel.HoverButtons(330, 530, screen_, background_));
    // (295, 525) lies between buttons 2 and 3. The hot button is cleared and button 3 is redrawn
    // with its enabled face.
    EXPECT_TRUE(panel.HoverButtons(295, 525, screen_, background_)); // the gap
    EXPECT_EQ(panel.HotButton(), 0);
    EXPECT_EQ(platform::RedOf(at(325, 525)) & 0xF8, 120 & 0xF8);
    // Once the buttons are cleared, none are enabled, so drawing leaves the felt.
    panel.ClearButtons();
    panel.DrawButtons(screen_, background_);
    EXPECT_EQ(screen_.Pixel(220, 530), background_.Pixel(220, 530));
}

TEST_F(CardTableTest, BusyScopeHoldsTheTableForTheWholeAction)
{
    TCardTable& table = Enter(BlackjackLayout());
    EXPECT_FALSE(table.Busy());
    // The scope keeps the table busy for as long as it lives, and releases it even when an
    // exception leaves the scope.
    try {
        TBusyScope busy(table);
        EXPECT_TRUE(table.Busy());
        throw std::runtime_error("send failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(table.Busy());
    int ruled = 0;
    // EnableButtons clears the earlier states and then calls EnableRules once. So button 1,
    // enabled beforehand, ends up off, and the rule turns button 3 on.
    table.EnableRules = [&](TButtonStates& states) {
        ++ruled;
        states.SetEnabled(3, true);
    };
    table.Buttons().States().SetEnabled(1, true);
    table.EnableButtons();
    EXPECT_EQ(ruled, 1);
    EXPECT_FALSE(table.Buttons().States().Enabled(1));
    EXPECT_TRUE(table.Buttons().States().Enabled(3));
}

} // namespace
} // namespace korvella
