// Screen controls: state rows, alpha, visibility, pictures, buttons, check boxes and gauges.
#include "SpritePlacing.h"
#include "ToolkitTestKit.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXGauge.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "toolkit/GameImageSprite.h"
#include "toolkit/GameSpriteEngine.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::ShiftState;
using testkit::Rgb;

// Loads the fonts the controls draw with, points the engine at an 800x600 surface and creates a
// top-level scene the size of that surface.
class ControlsTest : public ::testing::Test
{
protected:
    ControlsTest()
    {
        testkit::LoadCarriedFaces();
        engine.SetSurface(&surface);
        scene = Create<TDXScene>(&engine);
        scene->Width = 800;
        scene->Height = 600;
    }

    platform::Surface surface {800, 600};
    TGameSpriteEngine engine;
    TDXScene* scene = nullptr;
};

// A picture with 3 columns and the given number of rows sets FrameCount to 3 and the size to one
// 12x8 pattern. FrameBase is row times FrameCount: with 3 rows, hot is 3 and pressed is 6, and
// disabled stays at 6. A fifth row adds nothing beyond srAll.
TEST_F(ControlsTest, PictureRowsDecideTheLooks)
{
    struct Case {
        int rows;
        TStateRows stateRows;
        int hot, pressed, disabled; // FrameBase in rows of FrameCount
    };
    // Pressed and disabled stay where they were when their row is missing.
    const Case cases[] = {
        {1, srNormal, 0, 0, 0},
        {2, srNormal | srHot, 1, 1, 1},
        {3, srNormal | srHot | srPressed, 1, 2, 2},
        {4, srAll, 1, 2, 3},
        {5, srAll, 1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        auto picture = testkit::MakePicture(3, c.rows, 12, 8);
        auto* button = Create<TDXButton>(scene);
        button->SetPicture(&picture);
        EXPECT_EQ(button->StateRows, c.stateRows);
        EXPECT_EQ(button->FrameCount, 3);
        EXPECT_EQ(button->Width, 12);
        EXPECT_EQ(button->Height, 8);
        // The states are entered in turn: hover, press, disable. Enabling again drops back to row
        // 0 even though the button is still hovered.
        button->MouseEnter();
        EXPECT_EQ(button->FrameBase, 3 * c.hot);
        button->MouseDown(TMouseButton::Left, ShiftState::Left, 0, 0);
        EXPECT_EQ(button->FrameBase, 3 * c.pressed);
        button->SetEnabled(false);
        EXPECT_EQ(button->FrameBase, 3 * c.disabled);
        button->SetEnabled(true);
        EXPECT_EQ(button->FrameBase, 0);
        // Each case frees its button, so the next one starts from a fresh control.
        button->Free();
    }
}

// The disabled look is the last row present: with 4 frames per row, srAll gives 12, and srNormal
// with srDisabled gives 4.
TEST_F(ControlsTest, DisabledRowFollowsTheRowsPresent)
{
    struct Case {
        TStateRows rows;
        int disabledRow;
    };
    const Case cases[] = {
        {srAll, 3},
        {srNormal | srPressed | srDisabled, 2},
        {srNormal | srHot | srDisabled, 2}, // the hot row is not the disabled look
        {srNormal | srDisabled, 1},
    };
    auto* button = Create<TDXButton>(scene);
    button->FrameCount = 4;
    for (const Case& c : cases) {
        button->StateRows = c.rows;
        button->SetEnabled(false);
        EXPECT_EQ(button->FrameBase, 4 * c.disabledRow) << int(c.rows);
    }
}

// An empty item forces one column and resets FramePos to 0, but leaves StateRows at its srAll
// default. A pattern width of 0 on a 2x2 picture of 10x10 patterns makes one 20-wide column with
// two 10-high rows, hence normal and hot.
TEST_F(ControlsTest, PatternWidthZeroOrNoPictureCountsAsOneColumn)
{
    platform::PictureItem empty;
    auto* button = Create<TDXButton>(scene);
    button->FramePos = 3;
    button->SetPicture(&empty);
    EXPECT_EQ(button->FrameCount, 1);
    EXPECT_EQ(button->FramePos, 0);
    EXPECT_EQ(button->Width, 0);
    EXPECT_EQ(button->StateRows, srAll); // no height: the rows are left as they were

    auto whole = testkit::MakePicture(2, 2, 10, 10);
    whole.SetPatternSize(0, 10); // width 0 means the picture's whole width
    button->SetPicture(&whole);
    EXPECT_EQ(button->FrameCount, 1);
    EXPECT_EQ(button->Width, 20);
    EXPECT_EQ(button->StateRows, srNormal | srHot);

    // Patterns beyond the picture draw nothing, and drawing never reads outside it.
    button->FramePos = 1000;
    engine.Draw();
    button->SetPicture(nullptr);
    engine.Draw();
}

// A 40x20 picture with 4 rows sits at (100, 100), so (110, 110) is inside. Hover shows row 1, and
// a press with a click shows row 2, which holds while the mouse stays inside. Leaving shows row 0
// and disabling shows row 3.
TEST_F(ControlsTest, AfterAClickAButtonShowsItsPressedRowUntilTheMouseLeaves)
{
    auto picture = testkit::MakePicture(1, 4, 40, 20);
    auto* button = Create<TDXButton>(scene);
    button->SetPicture(&picture);
    button->X = 100;
    button->Y = 100;
    int clicks = 0;
    button->OnClick = [&](TGameSprite*) { ++clicks; };
    // Redraws before sampling, so each reading shows the current state.
    auto colourAt = [&] {
        engine.Draw();
        return surface.Pixel(110, 110);
    };
    const auto rowColour = [](int row) { return platform::ToRgb565(testkit::PatternColour(row)); };

    EXPECT_EQ(colourAt(), rowColour(0));
    engine.HandleMouseMove(ShiftState::None, 110, 110);
    EXPECT_EQ(colourAt(), rowColour(1));
    engine.HandleMouseDown(TMouseButton::Left, ShiftState::Left, 110, 110);
    engine.HandleClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(colourAt(), rowColour(2));
    engine.HandleMouseMove(ShiftState::None, 111, 111);
    EXPECT_EQ(colourAt(), rowColour(2));
    engine.HandleMouseMove(ShiftState::None, 500, 500);
    EXPECT_EQ(colourAt(), rowColour(0));
    button->SetEnabled(false);
    EXPECT_EQ(colourAt(), rowColour(3));
}

// The top-level scene neither follows a parent's alpha nor sits at depth 1; its children do both.
// Setting own's alpha cuts it loose, so the scene's 128 reaches panel and inner, while own and its
// child keep 40.
TEST_F(ControlsTest, AlphaFollowsTheParentUntilSetExplicitly)
{
    auto* panel = Create<TDXScene>(scene);
    auto* inner = Create<TDXButton>(panel);
    auto* own = Create<TDXButton>(panel);
    auto* underOwn = Create<TDXButton>(own);
    EXPECT_FALSE(scene->ParentAlpha);
    EXPECT_TRUE(inner->ParentAlpha);
    EXPECT_EQ(scene->Z(), TDXComponent::kTopLevelZ);
    EXPECT_EQ(inner->Z(), 1);

    own->SetAlpha(40);
    EXPECT_FALSE(own->ParentAlpha);
    EXPECT_EQ(underOwn->Alpha(), 40);
    scene->SetAlpha(128);
    EXPECT_EQ(panel->Alpha(), 128);
    EXPECT_TRUE(panel->ParentAlpha);
    EXPECT_EQ(inner->Alpha(), 128);
    EXPECT_EQ(own->Alpha(), 40);
    EXPECT_EQ(underOwn->Alpha(), 40);
    // A component made later starts from its parent's alpha.
    EXPECT_EQ(Create<TDXLabel>(panel)->Alpha(), 128);
}

// At 255 the pattern covers the white fill, at 0 it leaves white, and at 128 the pixel is a mix of
// the two.
TEST_F(ControlsTest, AlphaBlendsThePictureAndZeroHidesIt)
{
    auto picture = testkit::MakePicture(1, 1, 10, 10);
    auto* button = Create<TDXButton>(scene);
    button->SetPicture(&picture);
    const std::uint16_t white = Rgb(255, 255, 255);
    const std::uint16_t solid = platform::ToRgb565(testkit::PatternColour(0));
    for (int alpha : {255, 128, 0}) {
        surface.Fill(white);
        button->SetAlpha(alpha);
        engine.Draw();
        const std::uint16_t p = surface.Pixel(5, 5);
        if (alpha == 255)
            EXPECT_EQ(p, solid);
        else if (alpha == 0)
            EXPECT_EQ(p, white);
        else
            EXPECT_TRUE(p != solid && p != white);
    }
}

// A 1x1 picture is stretched over the whole 800x600 scene, so both corners show it. Black counts
// as transparent and leaves the blue fill.
TEST_F(ControlsTest, OnePixelPicturesStretchOverTheWholeControl)
{
    // A clear pixel (the transparent colour) leaves the surface as it was; any other fills it.
    for (auto [colour, expected] : {std::pair {platform::MakeColor32(0, 0, 0), Rgb(0, 0, 255)},
             std::pair {platform::MakeColor32(255, 0, 0), Rgb(255, 0, 0)}}) {
        platform::Bitmap32 pixel(1, 1);
        pixel.Clear(colour);
        platform::PictureItem item("pixel");
        item.SetPicture(std::move(pixel));
        item.Restore();
        scene->SetPicture(&item);
        scene->Width = 800;
        scene->Height = 600;
        surface.Fill(Rgb(0, 0, 255));
        engine.Draw();
        EXPECT_EQ(surface.Pixel(0, 0), expected);
        EXPECT_EQ(surface.Pixel(799, 599), expected);
        scene->SetPicture(nullptr);
    }
}

// Only the kChangedVisible bit copies the panel's Visible to its children, and only to controls
// such as the label, not to a plain TGameSprite.
TEST_F(ControlsTest, ChangedPassesVisibilityToChildComponents)
{
    auto* panel = Create<TDXScene>(scene);
    auto* label = Create<TDXLabel>(panel);
    auto* plain = Create<TGameSprite>(panel);
    panel->Visible = false;
    panel->Changed(2); // other bits do nothing
    EXPECT_TRUE(label->Visible);
    panel->Changed(TDXComponent::kChangedVisible);
    EXPECT_FALSE(label->Visible);
    EXPECT_TRUE(plain->Visible);
}

// (15, 15) lies inside the 13x13 box at (10, 10). Each click flips Checked and FramePos with it,
// even while disabled, and reports through OnChange; the two clicks give 2, and SetChecked adds
// nothing.
TEST_F(ControlsTest, CheckBoxTogglesOnEveryClickAlsoWhenDisabled)
{
    auto* box = testkit::Place<TDXCheckBox>(scene, 10, 10, 13, 13);
    int changes = 0;
    box->OnChange = [&](TGameSprite* sender) { changes += sender == box; };
    engine.HandleMouseMove(ShiftState::None, 15, 15);
    engine.HandleClick();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(box->FramePos, 1);
    box->SetEnabled(false);
    engine.HandleClick();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(box->FramePos, 0);
    EXPECT_EQ(changes, 2);
    // SetChecked itself reports nothing.
    box->SetChecked(true);
    EXPECT_EQ(changes, 2);
}

// Red pixels are picked by a red channel above 16 of 31 and no green. The tick is counted inside
// the box's interior, 51 to 61, and the caption between x 66 and 110; nothing may be drawn left of
// x 50.
TEST_F(ControlsTest, CheckBoxWithoutPictureDrawsItsOwnBoxAndCaption)
{
    auto* box = testkit::Place<TDXCheckBox>(scene, 50, 50, 13, 13);
    box->Caption = "Auto";
    box->Font.Color = platform::MakeColor32(255, 0, 0);
    surface.Fill(0);
    engine.Draw();
    EXPECT_EQ(surface.Pixel(56, 52), Rgb(255, 255, 255)); // empty box
    box->SetChecked(true);
    engine.Draw();
    int dark = 0;
    for (int y = 51; y < 62; ++y)
        for (int x = 51; x < 62; ++x)
            dark += surface.Pixel(x, y) == Rgb(32, 32, 32);
    EXPECT_GT(dark, 8); // the tick
    int red = 0;
    for (int y = 50; y < 70; ++y)
        for (int x = 66; x < 110; ++x)
            red += (surface.Pixel(x, y) >> 11) > 16 && (surface.Pixel(x, y) & 0x7E0) == 0;
    EXPECT_GT(red, 10); // the caption, right of the box
    int leftOfBox = 0;
    for (int y = 40; y < 75; ++y)
        for (int x = 0; x < 50; ++x)
            leftOfBox += surface.Pixel(x, y) != 0;
    EXPECT_EQ(leftOfBox, 0);
}

// For the 20x20 box at (300, 300) with caption width cx, a left caption ends 3 px before x 300, a
// right one starts at 323, and one above is centred on x 310 within y 270 to 299. Each red pixel
// found must lie in its case's box.
TEST_F(ControlsTest, CheckBoxCaptionGoesLeftRightOrAbove)
{
    auto* box = testkit::Place<TDXCheckBox>(scene, 300, 300, 20, 20);
    box->Caption = "Sound";
    box->Font.Color = platform::MakeColor32(255, 0, 0);
    const int cx = box->Font.TextWidth("Sound");
    struct Case {
        std::uint8_t position;
        int left, right, top, bottom; // where the red caption pixels must lie
    };
    const Case cases[] = {
        {TDXCheckBase::kCaptionLeft, 300 - cx - 3, 300 - 3, 295, 325},
        {TDXCheckBase::kCaptionRight, 323, 323 + cx, 295, 325},
        {TDXCheckBase::kCaptionAbove, 310 - cx / 2 - 1, 310 + cx / 2 + 1, 270, 300},
    };
    for (const Case& c : cases) {
        box->CaptionPosition = c.position;
        surface.Fill(0);
        engine.Draw();
        int red = 0;
        for (int y = 250; y < 350; ++y)
            for (int x = 200; x < 400; ++x) {
                const auto p = surface.Pixel(x, y);
                if ((p >> 11) > 16 && ((p >> 5) & 0x3F) < 8) {
                    ++red;
                    ASSERT_TRUE(x >= c.left && x < c.right && y >= c.top && y < c.bottom)
                        << int(c.position) << " at " << x << "," << y;
                }
            }
        EXPECT_GT(red, 10) << int(c.position);
    }
}

// With the scene hidden, only the sprite draws. Its 10x10 pattern is centred in 20x30 at (50, 60),
// covering x 55 to 64 and y 70 to 79. FramePos 1.9 picks pattern 1, and 2 is past the two
// patterns.
TEST_F(ControlsTest, ImageSpriteCentresItsPatternUnscaled)
{
    auto picture = testkit::MakePicture(2, 1, 10, 10);
    auto* sprite = Create<TGameImageSprite>(&engine);
    sprite->Picture = &picture;
    sprite->X = 50;
    sprite->Y = 60;
    sprite->Width = 20;
    sprite->Height = 30;
    sprite->FramePos = 1.9; // truncated: pattern 1
    scene->Visible = false;
    surface.Fill(0);
    engine.Draw();
    const auto colour = platform::ToRgb565(testkit::PatternColour(1));
    EXPECT_EQ(surface.Pixel(55, 70), colour);
    EXPECT_EQ(surface.Pixel(64, 79), colour);
    EXPECT_EQ(surface.Pixel(54, 70), 0);
    EXPECT_EQ(surface.Pixel(65, 80), 0);
    sprite->FramePos = 2; // beyond the patterns: nothing
    surface.Fill(0);
    engine.Draw();
    EXPECT_EQ(surface.Pixel(60, 75), 0);
}

// Position is held within 0 and the maximum. A maximum of -5 becomes 1, and 2 of 3 gives 66. With
// INT32_MAX as maximum, 100 times the position would overflow 32 bits, yet INT32_MAX/2 still gives
// 49.
TEST_F(ControlsTest, GaugeArithmetic)
{
    auto* gauge = Create<TDXGauge>(scene);
    EXPECT_EQ(gauge->MaxValue(), 100);
    EXPECT_EQ(gauge->Border(), 1);
    gauge->SetPosition(50);
    EXPECT_EQ(gauge->Percent(), 50);
    gauge->SetPosition(250);
    EXPECT_EQ(gauge->Position(), 100);
    EXPECT_EQ(gauge->Percent(), 100);
    gauge->SetPosition(-3);
    EXPECT_EQ(gauge->Position(), 0);
    gauge->SetPosition(70);
    gauge->SetMaxValue(35); // the position comes down with it
    EXPECT_EQ(gauge->Position(), 35);
    EXPECT_EQ(gauge->Percent(), 100);
    gauge->SetMaxValue(-5); // inverted: becomes MinValue + 1
    EXPECT_EQ(gauge->MaxValue(), 1);
    EXPECT_EQ(gauge->Position(), 1);
    EXPECT_EQ(gauge->Percent(), 100);
    gauge->SetMaxValue(3);
    gauge->SetPosition(2);
    EXPECT_EQ(gauge->Percent(), 66); // integer division
    gauge->SetMaxValue(0); // an empty range shows 0
    EXPECT_EQ(gauge->Percent(), 0);
    gauge->SetMaxValue(INT32_MAX); // no overflow on large ranges
    gauge->SetPosition(INT32_MAX / 2);
    EXPECT_EQ(gauge->Percent(), 49);
}

// The frame is 104 wide at x 100. Subtracting a 1 px border and a 1 px margin on each side leaves
// 100 px from x 102, so 50 fills x 102 to 151. With the text off and position 0, the whole inner
// row stays black.
TEST_F(ControlsTest, GaugeWithoutPictureFillsItsShareAndShowsThePercentage)
{
    auto* gauge = testkit::Place<TDXGauge>(scene, 100, 100, 104, 20);
    gauge->SetPosition(50);
    surface.Fill(Rgb(0, 0, 255));
    engine.Draw();
    // White frame, black inside, silver bar over half the inner width (100 px after border and margin).
    EXPECT_EQ(surface.Pixel(100, 100), Rgb(255, 255, 255));
    EXPECT_EQ(surface.Pixel(101, 101), 0);
    EXPECT_EQ(surface.Pixel(102, 103), Rgb(192, 192, 192));
    EXPECT_EQ(surface.Pixel(102 + 49, 103), Rgb(192, 192, 192));
    EXPECT_EQ(surface.Pixel(102 + 50, 103), 0);
    // The text "50%" sits in the middle in white.
    int white = 0;
    for (int y = 100; y < 120; ++y)
        for (int x = 130; x < 175; ++x)
            white += surface.Pixel(x, y) == Rgb(255, 255, 255);
    EXPECT_GT(white, 10);
    gauge->ShowText = false;
    gauge->SetPosition(0);
    engine.Draw();
    for (int x = 102; x < 202; ++x)
        ASSERT_EQ(surface.Pixel(x, 110), 0) << x;
}

// The empty pattern is drawn whole and the full one over it from x 1. Half of the 48 px inside the
// border covers x 1 to 24, leaving 25 empty.
TEST_F(ControlsTest, GaugeWithPictureDrawsItsShareOfTheFullPattern)
{
    auto picture = testkit::MakePicture(2, 1, 50, 10); // pattern 0 empty, pattern 1 full
    auto* gauge = Create<TDXGauge>(scene);
    gauge->SetPicture(&picture);
    gauge->ShowText = false;
    gauge->SetPosition(50);
    engine.Draw();
    const auto empty = platform::ToRgb565(testkit::PatternColour(0));
    const auto full = platform::ToRgb565(testkit::PatternColour(1));
    EXPECT_EQ(surface.Pixel(0, 5), empty); // the border is not covered
    EXPECT_EQ(surface.Pixel(1, 5), full);
    EXPECT_EQ(surface.Pixel(24, 5), full);
    EXPECT_EQ(surface.Pixel(25, 5), empty);
}

// A border of 5 on the 100x30 label at (200, 200) keeps every text pixel within x 205 to 294 and y
// 205 to 224, centred near x 250. The wrap width follows the width change to 100.
TEST_F(ControlsTest, LabelCentresItsCaptionInsideTheBorder)
{
    auto* label = testkit::Place<TDXLabel>(scene, 200, 200, 100, 30);
    label->SetBorder(5);
    label->Font.Color = platform::MakeColor32(255, 255, 255);
    label->SetCaption("Hello");
    label->Changed(TDXComponent::kChangedWidth);
    EXPECT_EQ(label->Font.WrapWidth(), 100);
    surface.Fill(0);
    engine.Draw();
    int minX = 800, maxX = 0, count = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (surface.Pixel(x, y) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                ++count;
                ASSERT_TRUE(x >= 205 && x < 295 && y >= 205 && y < 225) << x << "," << y;
            }
    ASSERT_GT(count, 20);
    const int width = label->Font.TextWidth("Hello");
    EXPECT_NEAR((minX + maxX) / 2.0, 250, 3);
    EXPECT_LE(maxX - minX, width);
}

// With a border of 10 on the 200x60 button at (100, 100), the centred caption sits near (200,
// 130). Alignment 0 puts it just inside the left border (x 110 to 113), with its bottom between y
// 141 and 150.
TEST_F(ControlsTest, ButtonCaptionCentredOrAtTheBottomLeft)
{
    auto* button = testkit::Place<TDXButton>(scene, 100, 100, 200, 60);
    button->SetBorder(10);
    button->Caption = "Go";
    button->Font.Color = platform::MakeColor32(255, 0, 0);
    auto redBox = [&] {
        surface.Fill(0);
        engine.Draw();
        TRect box {800, 600, 0, 0};
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const auto p = surface.Pixel(x, y);
                if ((p >> 11) > 20 && ((p >> 5) & 0x3F) < 20) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
            }
        return box;
    };
    const TRect centred = redBox();
    EXPECT_NEAR((centred.Left + centred.Right) / 2.0, 200, 3);
    EXPECT_NEAR((centred.Top + centred.Bottom) / 2.0, 130, 4);
    // Without a picture our own frame is drawn under the caption.
    EXPECT_EQ(surface.Pixel(100, 100), Rgb(112, 112, 112));
    button->Alignment = 0;
    const TRect bottomLeft = redBox();
    EXPECT_GE(bottomLeft.Left, 110);
    EXPECT_LT(bottomLeft.Left, 114);
    EXPECT_LE(bottomLeft.Bottom, 150);
    EXPECT_GT(bottomLeft.Bottom, 140);
}

} // namespace
} // namespace korvella
