// A small demo page drawn headless with every kind of control, saved as a PNG to look at.
#include "SpritePlacing.h"
#include "ToolkitTestKit.h"
#include "platform/core/PngFile.h"
#include "platform/core/VirtualKeys.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXGauge.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "toolkit/GameSpriteEngine.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::MakeColor32;
using platform::ShiftState;
using testkit::Place;

// A button picture of three rows (normal, hot, pressed): a vertical gradient with a light rim.
platform::PictureItem ButtonPicture(int w, int h)
{
    // The bitmap stacks three h-tall rows, one per button state, in the tint order normal, hot,
    // pressed; SetPatternSize(w, h) below gives the size of one row.
    platform::Bitmap32 bitmap(w, 3 * h);
    const int tints[3][3] = {{40, 90, 160}, {60, 140, 220}, {20, 60, 110}};
    for (int row = 0; row < 3; ++row)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Shade falls from +40 at the top of each row to about -20 at its bottom: for h =
                // 32, y = 0 gives 40 and y = 31 gives 40 - 1860 / 32 = 40 - 58 = -18.
                const int shade = 40 - 60 * y / h;
                const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                // Each channel is tint plus shade, plus 60 on the one-pixel rim, clamped to 1..255
                // so no channel reaches 0; e.g. the normal row's top-left red is 40 + 40 + 60 =
                // 140.
                const auto c = [&](int v) { return std::clamp(v + shade + (rim ? 60 : 0), 1, 255); };
                bitmap.SetPixel(
                    x, row * h + y, MakeColor32(c(tints[row][0]), c(tints[row][1]), c(tints[row][2])));
            }
    platform::PictureItem item("demo button");
    item.SetPicture(std::move(bitmap));
    item.SetPatternSize(w, h);
    // Restore comes last, once the bitmap and the pattern size are in place.
    item.Restore();
    return item;
}

// An edit field's background: a dark box with a light rim.
platform::PictureItem FieldPicture(int w, int h)
{
    platform::Bitmap32 bitmap(w, h);
    bitmap.Clear(MakeColor32(120, 140, 180));
    // Rects end exclusively (one surface row is {0, y, 480, y + 1}), so this leaves a one-pixel
    // rim of the light clear colour on every side.
    bitmap.FillRect(TRect {1, 1, w - 1, h - 1}, MakeColor32(12, 20, 40));
    platform::PictureItem item("demo field");
    item.SetPicture(std::move(bitmap));
    item.Restore();
    return item;
}

// Widens each RGB565 pixel through FromRgb565 and packs the results as 8-bit R, G, B triplets, row
// by row, the layout WritePng is given here.
platform::RgbImage ToImage(const platform::Surface& s)
{
    platform::RgbImage image;
    image.Width = s.Width();
    image.Height = s.Height();
    // The product is taken in std::size_t so width times height times 3 is not computed in int.
    image.Pixels.reserve(static_cast<std::size_t>(s.Width()) * s.Height() * 3);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const platform::Color32 c = platform::FromRgb565(s.Pixel(x, y));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::RedOf(c)));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::GreenOf(c)));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::BlueOf(c)));
        }
    return image;
}

TEST(DemoScreenTest, DrawsEveryKindOfControlAndSavesAPicture)
{
    testkit::LoadCarriedFaces();
    // One-pixel rows make a vertical gradient: from y = 0 to 299 green runs 24 to 73 (299 / 6 =
    // 49) and blue 48 to 122 (299 / 4 = 74).
    platform::Surface surface(480, 300);
    for (int y = 0; y < 300; ++y)
        surface.FillRect(TRect {0, y, 480, y + 1}, platform::ToRgb565(16, 24 + y / 6, 48 + y / 4));
    TGameSpriteEngine engine;
    engine.SetSurface(&surface);

    TDXFont labelFont;
    labelFont.Color = MakeColor32(255, 255, 255);
    labelFont.Size = 10;
    labelFont.Style = fsBold;
    labelFont.Alignment = TTextAlign::Left;

    auto* page = Place<TDXScene>(&engine, 0, 0, 480, 300);
    auto* title = Place<TDXLabel>(page, 16, 10, 448, 30);
    title->Font.Assign(labelFont);
    title->Font.Size = 14;
    title->Font.Alignment = TTextAlign::Center;
    title->SetCaption("Korvella \xE8\xE3\xF0\xE0 - options"); // "игра" in Windows-1251

    auto* nameLabel = Place<TDXLabel>(page, 16, 52, 110, 22);
    nameLabel->SetFont(labelFont);
    nameLabel->SetCaption("Player name:");
    auto field = FieldPicture(180, 22);
    auto* name = Place<TDXEdit>(page, 130, 52, 180, 22);
    name->SetPicture(&field);
    name->Font.Size = 10;
    name->Font.Color = MakeColor32(255, 255, 255);
    name->CaretColor = MakeColor32(255, 255, 0);

    auto* passwordLabel = Place<TDXLabel>(page, 16, 82, 110, 22);
    passwordLabel->SetFont(labelFont);
    passwordLabel->SetCaption("\xCF\xE0\xF0\xEE\xEB\xFC:"); // "Пароль:"
    auto* password = Place<TDXEdit>(page, 130, 82, 180, 22);
    password->SetPicture(&field);
    password->Font.Color = MakeColor32(220, 220, 220);
    password->Font.Size = 10;
    password->PasswordChar = '*';
    password->SetText("secret");

    auto picture = ButtonPicture(120, 32);
    auto* play = Place<TDXButton>(page, 330, 52, 0, 0);
    play->SetPicture(&picture);
    play->Font.Assign(labelFont);
    play->Caption = "Play now";
    auto* ok = Place<TDXButton>(page, 330, 100, 60, 26);
    ok->Caption = "OK";
    auto* cancel = Place<TDXButton>(page, 396, 100, 64, 26);
    cancel->Caption = "Cancel";
    cancel->SetEnabled(false);

    // The box covers 20..32 by 126..138, so the mouse move to (25, 130) before the click lands on
    // it and the click ticks it, as Checked() asserts below.
    auto* remember = Place<TDXCheckBox>(page, 20, 126, 13, 13);
    remember->Font.Assign(labelFont);
    remember->Caption = "Remember me";
    auto* sounds = Place<TDXCheckBox>(page, 20, 150, 13, 13);
    sounds->Font.Assign(labelFont);
    sounds->Caption = "Sound off (disabled)";
    sounds->SetEnabled(false);

    auto* volume = Place<TDXGauge>(page, 20, 190, 200, 20);
    volume->SetPosition(65);
    auto* speedLabel = Place<TDXLabel>(page, 240, 190, 80, 20);
    speedLabel->SetFont(labelFont);
    speedLabel->SetCaption("Volume");

    // Drive the page as the window would: tick the box, hover Play, then type a name into the
    // field (focused as a page focuses its first field) and select part of it with the keys.
    engine.HandleMouseMove(ShiftState::None, 25, 130);
    engine.HandleClick();
    // This hover is what the later FrameBase == 1 check expects to have switched Play to its hot
    // row.
    engine.HandleMouseMove(ShiftState::None, 380, 60);
    // The text is cleared after focusing, so typing starts from an empty field whatever the edit
    // held before.
    engine.SetFocus(name);
    name->SetText("");
    for (char c : std::string("Player One")) {
        char key = c;
        engine.HandleKeyPress(key);
    }
    // Four Shift+Left presses from the caret at the end of "Player One" (10 characters) extend the
    // selection over the last four, which is why SelText must be " One".
    for (int i = 0; i < 4; ++i) {
        std::uint16_t key = platform::vk::Left;
        engine.HandleKeyDown(key, ShiftState::Shift);
    }
    // ASSERT rather than EXPECT: the pixel checks below rely on the selection and the ticked box
    // being in place.
    ASSERT_EQ(name->SelText, " One");
    ASSERT_TRUE(remember->Checked());
    engine.Draw();

    // Every sprite the engine holds must have been drawn in this one pass.
    EXPECT_EQ(engine.DrawnCount, engine.SpriteCount);
    // The gauge: white frame, silver bar up to 65 % of the inner width, black after it.
    EXPECT_EQ(surface.Pixel(20, 190), testkit::Rgb(255, 255, 255));
    // The two probes sit on row 193, inside the frame, one on each side of where a 65 % bar ends.
    EXPECT_EQ(surface.Pixel(22 + 120, 193), testkit::Rgb(192, 192, 192));
    EXPECT_EQ(surface.Pixel(22 + 140, 193), 0);
    // The selection band in the name field.
    int green = 0;
    // Scans the field's 180 columns (130..309) on one row inside the text and counts
    // selection-green pixels; more than 10 is enough to show a band without pinning its exact
    // width.
    for (int x = 130; x < 310; ++x)
        green += surface.Pixel(x, name->TextY + 3) == testkit::Rgb(0, 128, 0);
    EXPECT_GT(green, 10);
    // The Play button shows its hot row.
    EXPECT_EQ(play->FrameBase, 1);

    // The picture is written to the build's output folder and read back, so a broken encoder fails
    // here rather than only when someone opens the file.
    const std::string path = std::string(KORVELLA_OUTPUT_DIR) + "/demo_screen.png";
    std::string error;
    ASSERT_TRUE(platform::WritePng(path, ToImage(surface), error)) << error;
    platform::RgbImage back;
    ASSERT_TRUE(platform::ReadPng(path, back, error)) << error;
    EXPECT_EQ(back.Width, 480);
    EXPECT_EQ(back.Height, 300);
}

} // namespace
} // namespace korvella
