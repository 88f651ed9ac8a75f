// The update window over the screen: the bar follows the gauge, the hint shows only over the gauge,
// and a hidden window draws nothing.
#include "update/UpdFormPainter.h"

#include "platform/video/Rgb565.h"
#include "tests/toolkit/ToolkitTestKit.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// The art is one flat colour, so a pixel equal to kArt shows the painter copied its art through
// untouched at that point.
constexpr std::uint16_t kArt = platform::ToRgb565(214, 202, 171);
// Any screen pixel the painter leaves alone keeps exactly this value, which the tests compare
// against.
constexpr std::uint16_t kScreen = platform::ToRgb565(10, 20, 60);

class UpdFormPainterTest : public ::testing::Test
{
protected:
    // An 800 x 604 screen, filled before each test, so both the window and the screen around it
    // can be checked.
    UpdFormPainterTest()
        : screen_(800, 604)
    {
        testkit::LoadCarriedFaces(); // the hint's size follows its text
        // The art has the painter's own size and one colour, so it can be told apart from anything
        // the painter draws over it.
        platform::Surface art(TUpdFormPainter::kWidth, TUpdFormPainter::kHeight);
        art.Fill(kArt);
        painter_ = std::make_unique<TUpdFormPainter>(std::move(art));
        screen_.Fill(kScreen);
        view_.Visible = true;
        view_.GaugeVisible = true;
        // GaugeMax is 1000, so a GaugeProgress of 500 means half and 1000 means full.
        view_.GaugeMax = 1000;
        view_.Label = "Downloading the update...";
        view_.Hint = "Download speed 12.50 KB/s; \r\nTime remaining 00:05:03";
    }

    // Screen point of a point of the client area.
    static int X(int x) { return TUpdFormPainter::kLeft + x; }
    // Y also skips the caption height, so client y 0 is the first row under the title bar.
    static int Y(int y) { return TUpdFormPainter::kTop + TUpdFormPainter::kCaption + y; }
    // The threshold of 180 sits above the blue of both kArt (171) and kScreen (60), so only the
    // gauge's fill counts as blue.
    bool Blue(int x, int y) const
    {
        return platform::BlueOf(platform::FromRgb565(screen_.Pixel(x, y))) > 180;
    }

    platform::Surface screen_;
    std::unique_ptr<TUpdFormPainter> painter_;
    TUpdFormView view_;
};

TEST_F(UpdFormPainterTest, FillsTheGaugeAsFarAsTheTransferHasCome)
{
    // At 500 of 1000 the fill reaches client x 180 but not x 200, so half the bar ends between
    // those two columns.
    view_.GaugeProgress = 500;
    painter_->Paint(screen_, view_);
    EXPECT_EQ(screen_.Pixel(X(2), Y(2)), kArt);
    EXPECT_TRUE(Blue(X(40), Y(64)));
    EXPECT_TRUE(Blue(X(180), Y(64)));
    EXPECT_FALSE(Blue(X(200), Y(64)));
    EXPECT_FALSE(Blue(X(330), Y(64)));
    EXPECT_EQ(screen_.Pixel(10, 10), kScreen); // the screen around the window stays

    // A full gauge reaches client x 330, which stayed unfilled at half.
    view_.GaugeProgress = 1000;
    painter_->Paint(screen_, view_);
    EXPECT_TRUE(Blue(X(330), Y(64)));
}

TEST_F(UpdFormPainterTest, ShowsTheHintOnlyWhileThePointerRestsOnTheGauge)
{
    view_.GaugeProgress = 100;
    // A row under the gauge's tested row 64, where only the hint can change between the two
    // paints.
    const int below = Y(56 + 17 + 10);
    painter_->Paint(screen_, view_);
    // This is the pixel without the hint, taken before the pointer moves.
    const std::uint16_t without = screen_.Pixel(X(80), below);

    // Client point (100, 60) lies over the gauge, and HintShown answers at once, before any paint.
    painter_->SetPointer(X(100), Y(60));
    EXPECT_TRUE(painter_->HintShown());
    painter_->Paint(screen_, view_);
    EXPECT_NE(screen_.Pixel(X(80), below), without);

    // Client y 20 is above the gauge, so the hint goes away without a paint.
    painter_->SetPointer(X(100), Y(20));
    EXPECT_FALSE(painter_->HintShown());
}

TEST_F(UpdFormPainterTest, AHiddenWindowDrawsNothing)
{
    view_.Visible = false;
    painter_->Paint(screen_, view_);
    // The spot over the gauge keeps the screen's own colour, so not even the art was copied.
    EXPECT_EQ(screen_.Pixel(X(100), Y(60)), kScreen);
}

} // namespace
} // namespace korvella
