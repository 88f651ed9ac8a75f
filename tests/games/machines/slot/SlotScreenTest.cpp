// The slot machine in the real main window, headless, on the archive the build made: entered as screen type
// 8 its reels lie over the screen, an offline spin takes the bet and the cadencer turns the reels to rest and
// counts the win, the exit waits while the machine is busy, and leaving goes back to the title.
#include "games/machines/slot/SlotScreen.h"

#include "games/machines/slot/SlotLayout.h"
#include "platform/core/MessageLoop.h"
#include "tests/shell/ClientFixture.h"

#include <chrono>
#include <thread>

namespace korvella
{
namespace
{

constexpr int kExitX = 760;
constexpr int kExitY = 585;
constexpr std::uint32_t kSpinLimitMs = 20000;

class QuietTitle final : public TTitleScreen
{
public:
    void StartIntro() override { }
    void ResumeTitle() override { }
};

class SlotScreenTest : public ClientFixture
{
protected:
    SlotScreenTest()
    {
        Controller->MakeTitle = [] { return std::make_unique<QuietTitle>(); };
        Controller->Game(ScreenType::SlotMachine) = MakeSlotScreen(Form());
        // The handle's and the count's pauses are skipped; the reels still turn in real 15 ms steps.
        TestMode = true;
    }

    bool Busy() { return Controller->Game(ScreenType::SlotMachine).Busy(); }

    // The cadencer's events until the machine is idle, within a bound.
    void RunCadencer()
    {
        const std::uint32_t start = platform::GetTickCount();
        while (Busy() && platform::GetTickCount() - start < kSpinLimitMs) {
            Form().GLCdnrProgress();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // How bright the reel window shows at its middle row, 0..255.
    double ReelWindowLight()
    {
        const platform::Surface& screen = Form().DXDraw1.BackSurface();
        double light = 0;
        const int y = kReelViewY + kReelViewHeight / 2;
        for (int x = kReelViewX; x < kReelViewX + kReelViewWidth; ++x) {
            const std::uint16_t pixel = screen.Pixel(x, y);
            light += (((pixel >> 11) & 31) * 255.0 / 31 + ((pixel >> 5) & 63) * 255.0 / 63
                         + (pixel & 31) * 255.0 / 31)
                / 3;
        }
        return light / kReelViewWidth;
    }
};

TEST_F(SlotScreenTest, SpinsOfflineAtScreenTypeEightAndLeavesForTheTitle)
{
    Form().Start();
    ASSERT_TRUE(Form().EnterGameScreen(ScreenType::SlotMachine));
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::SlotMachine);
    EXPECT_TRUE(Form().GLCdnr.Enabled());
    EXPECT_FALSE(OnlineFlag);
    // The cabinet's reel window is black; the reels drawn over it are lit strips.
    Form().DXDraw1.Flip();
    EXPECT_GT(ReelWindowLight(), 100.0);

    Click(332, 512); // max lines
    Click(718, 470); // the 1.00 coin
    const Amount before = Balance;
    Click(409, 512); // spin
    EXPECT_EQ(Balance, before - WholeUnits(5));
    ASSERT_TRUE(Busy());
    // The exit waits while the reels turn.
    Click(kExitX, kExitY);
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::SlotMachine);

    RunCadencer();
    ASSERT_FALSE(Busy()) << "the reels did not come to rest";
    // Whatever the reels show, the win is whole coins of 1.00 from the pay table, every pay a multiple of 5.
    const Amount win = Balance - (before - WholeUnits(5));
    EXPECT_GE(win, 0);
    EXPECT_LE(win, WholeUnits(5 * 1060));
    EXPECT_EQ(win % WholeUnits(5), 0);

    Click(kExitX, kExitY);
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_FALSE(Form().GLCdnr.Enabled());
    EXPECT_FALSE(static_cast<bool>(Form().DXDraw1.Overlay));
    // Entered again, the scene built once is shown again.
    ASSERT_TRUE(Form().EnterGameScreen(ScreenType::SlotMachine));
    Form().DXDraw1.Flip();
    EXPECT_GT(ReelWindowLight(), 100.0);
    Click(kExitX, kExitY);
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
}

} // namespace
} // namespace korvella
