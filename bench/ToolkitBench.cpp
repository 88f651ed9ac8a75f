// Speed of a title-like frame (60 sprites and controls with text) beside a back-surface memcpy.
#include "platform/video/PictureItem.h"
#include "platform/video/Surface.h"
#include "tests/toolkit/SpritePlacing.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXGauge.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "toolkit/FontFaces.h"
#include "toolkit/GameImageSprite.h"
#include "toolkit/GameSpriteEngine.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

namespace korvella
{
namespace
{

using platform::MakeColor32;
using testkit::Place;

// Pictures with some texture, so the blits copy real pixels; black corners stay transparent.
platform::PictureItem& MakePicture(
    std::deque<platform::PictureItem>& store, int w, int h, int columns, int rows)
{
    // Each frame gets its own black pixel at its top-left corner. A 110 by 40 picture with 4 rows,
    // for example, gets black pixels at (0,0), (0,40), (0,80) and (0,120).
    platform::Bitmap32 bitmap(w * columns, h * rows);
    // The texture's red, green and blue stay within 30..229, 40..219 and 60..209, so no texture
    // pixel is black. The corner pixels set below are therefore the only black ones.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetPixel(
                x, y, MakeColor32(30 + (x * 7) % 200, 40 + (y * 5) % 180, 60 + ((x + y) * 3) % 150));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            bitmap.SetPixel(c * w, r * h, MakeColor32(0, 0, 0));
    // A deque keeps references to its earlier elements valid when it grows at the end, so the
    // references handed to sprites stay good while later pictures are added.
    platform::PictureItem& item = store.emplace_back("bench");
    item.SetPicture(std::move(bitmap));
    // The bitmap is split into w by h frames, laid out as columns by rows.
    item.SetPatternSize(w, h);
    item.Restore();
    return item;
}

// The title's composition: five picture sprites, the main scene with a transparent one-pixel
// picture stretched over it, seven menu buttons blended over their backs, the flag and sound
// boxes, and the options page (nine labels, eight buttons, four gauges, a check box, two edits)
// beside hidden login and games chooser pages, and a footer of texts and icons: 60 sprites.
struct TitleLikeScene {
    // The same 800 by 604 size as the memcpy baseline, so both figures cover the same area.
    platform::Surface back {800, 604};
    TGameSpriteEngine engine;
    // This owns every picture that the sprites point to by address.
    std::deque<platform::PictureItem> pictures;

    TitleLikeScene()
    {
        // Both faces are registered under one family name, plain and bold. A returned error is
        // thrown, which ends the benchmark before anything is timed.
        const std::string dir = std::string(KORVELLA_SOURCE_DIR) + "/assets/fonts/";
        for (auto [file, bold] :
            {std::pair {"LiberationSans-Regular.ttf", false}, {"LiberationSans-Bold.ttf", true}})
            if (auto error = TFontFaces::Instance().AddFaceFromFile("Arial", bold, dir + file))
                throw std::runtime_error(*error);
        // Every sprite draws onto this surface.
        engine.SetSurface(&back);

        // The loop below puts these five sprites at y 0, 60, 120, 180 and 240. The modulo by 500
        // changes none of these values.
        const std::pair<int, int> sprites[] = {{800, 50}, {800, 550}, {800, 40}, {300, 200}, {120, 60}};
        int y = 0;
        for (auto [w, h] : sprites) {
            auto* s = Place<TGameImageSprite>(&engine, 0, y % 500, w, h);
            s->Picture = &MakePicture(pictures, w, h, 1, 1);
            y += 60;
        }

        // A single black pixel, so drawing the scene's own picture adds almost nothing.
        platform::Bitmap32 clear(1, 1);
        clear.Clear(MakeColor32(0, 0, 0));
        platform::PictureItem& transparent = pictures.emplace_back("clear");
        transparent.SetPicture(std::move(clear));
        transparent.Restore();
        auto* scene = Place<TDXScene>(&engine, 0, 0, 0, 0);
        scene->SetPicture(&transparent);
        // The size is set after the picture, so the scene spans the full 800 by 600 screen however
        // the picture sized it.
        scene->Width = 800;
        scene->Height = 600;

        TDXFont menuFont;
        menuFont.Color = MakeColor32(255, 255, 255);
        menuFont.Size = 10;
        menuFont.Style = fsBold;
        // One 110 by 40 picture with four frames is shared by all seven buttons. The buttons sit
        // at x 9, 121, … 681, alternating between y 6 and y 51. Their alpha runs 60, 85, … 210.
        platform::PictureItem& highlight = MakePicture(pictures, 110, 40, 1, 4);
        for (int i = 0; i < 7; ++i) {
            auto* b = Place<TDXButton>(scene, 112 * i + 9, i % 2 ? 51 : 6, 0, 0);
            b->SetPicture(&highlight);
            b->SetAlpha(60 + 25 * i);
            b->SetFont(menuFont);
            b->Caption = "Menu item " + std::to_string(i);
        }
        // Two 26 by 15 frames side by side. The second box has no caption, and only the first is
        // checked.
        platform::PictureItem& flags = MakePicture(pictures, 26, 15, 2, 1);
        for (int i = 0; i < 2; ++i) {
            auto* box = Place<TDXCheckBox>(scene, 218 + 60 * i, 497, 0, 0);
            box->SetPicture(&flags);
            box->FrameCount = 0;
            box->SetFont(menuFont);
            box->Caption = i ? "" : "Music";
            box->SetChecked(i == 0);
        }

        TDXFont labelFont = menuFont;
        labelFont.Size = 12;
        // The options page sits at (312,67) over a 470 by 445 back. The hidden login and games
        // pages share that place and size.
        platform::PictureItem& pageBack = MakePicture(pictures, 470, 445, 1, 1);
        auto* options = Place<TDXScene>(scene, 312, 67, 0, 0);
        options->SetPicture(&pageBack);
        platform::PictureItem& small = MakePicture(pictures, 24, 24, 1, 3);
        platform::PictureItem& gaugePicture = MakePicture(pictures, 200, 20, 2, 1);
        // The labels stand at y 20, 65, … 380.
        for (int i = 0; i < 9; ++i) {
            auto* label = Place<TDXLabel>(options, 20, 20 + 45 * i, 200, 24);
            label->SetFont(labelFont);
            label->SetCaption("Option label " + std::to_string(i));
        }
        // Each row has a gauge at x 230 with a "-" button at x 200 and a "+" button at x 436. Over
        // the four rows the gauge positions are 10, 30, 50 and 70.
        for (int i = 0; i < 4; ++i) {
            auto* gauge = Place<TDXGauge>(options, 230, 40 + 45 * i, 0, 0);
            gauge->SetPicture(&gaugePicture);
            gauge->FrameCount = 0;
            gauge->SetPosition(20 * i + 10);
            for (int side = 0; side < 2; ++side) {
                auto* b = Place<TDXButton>(options, side ? 436 : 200, 40 + 45 * i, 0, 0);
                b->SetPicture(&small);
                b->SetFont(menuFont);
                b->Caption = side ? "+" : "-";
            }
        }
        auto* autoLogin = Place<TDXCheckBox>(options, 20, 240, 13, 13);
        autoLogin->SetFont(menuFont);
        autoLogin->Caption = "Log in automatically";
        autoLogin->SetChecked(true);
        platform::PictureItem& field = MakePicture(pictures, 200, 22, 1, 1);
        for (int i = 0; i < 2; ++i) {
            auto* edit = Place<TDXEdit>(options, 230, 280 + 40 * i, 0, 0);
            edit->SetPicture(&field);
            edit->SetFont(menuFont);
            // The first edit shows its text plainly; the second masks it with '*'.
            edit->PasswordChar = i ? '*' : '\0';
            edit->SetText(i ? "secret" : "PlayerName");
        }

        TDXFont smallFont = menuFont;
        smallFont.Size = 8;
        smallFont.Style = 0;
        const char* footer[] = {"Balance:", "1 000.00", "Build 1.0.3"};
        // The footer labels stand at x 20, 120 and 220 on row 570.
        for (int i = 0; i < 3; ++i) {
            auto* label = Place<TDXLabel>(scene, 20 + 100 * i, 570, 95, 20);
            label->SetFont(smallFont);
            label->SetCaption(footer[i]);
        }
        // Two 32 by 32 icons at x 700 and 740 hang directly on the engine, outside the main scene.
        for (int i = 0; i < 2; ++i)
            Place<TGameImageSprite>(&engine, 700 + 40 * i, 560, 32, 32)->Picture
                = &MakePicture(pictures, 32, 32, 1, 1);

        auto* login = Place<TDXScene>(scene, 312, 67, 470, 445);
        // Hidden pages stay in the tree, so a draw still walks past them.
        login->Visible = false;
        for (int i = 0; i < 2; ++i) {
            Place<TDXLabel>(login, 20, 40 + 40 * i, 150, 22)->SetCaption(i ? "Password" : "Login");
            Place<TDXEdit>(login, 180, 40 + 40 * i, 200, 22)->SetPicture(&field);
            Place<TDXButton>(login, 20 + 120 * i, 160, 100, 26)->Caption = i ? "Register" : "Log in";
        }
        Place<TDXCheckBox>(login, 20, 200, 13, 13)->Caption = "Remember me";

        auto* games = Place<TDXScene>(scene, 312, 67, 470, 445);
        games->Visible = false;
        // Six buttons in two columns at x 11 and 248, on rows 11, 161 and 311. Each button gets
        // its own 200 by 130 picture with two frames.
        for (int n = 0; n < 6; ++n) {
            auto* b = Place<TDXButton>(games, 237 * (n % 2) + 11, 150 * (n / 2) + 11, 0, 0);
            b->SetPicture(&MakePicture(pictures, 200, 130, 1, 2));
            b->Caption = "Game " + std::to_string(n + 1);
        }
    }
};

void BM_DrawTitleLikeTree(benchmark::State& state)
{
    // The scene is built once, outside the loop, so only Draw is timed.
    TitleLikeScene title;
    for (auto _ : state) {
        title.engine.Draw();
        benchmark::DoNotOptimize(title.back.Bits());
    }
    // These are read after the loop, so they show the engine's counts as left by the last draw.
    state.counters["sprites"] = title.engine.SpriteCount;
    state.counters["drawn"] = title.engine.DrawnCount;
}
// Five runs are made, and only their mean, median and spread are reported.
BENCHMARK(BM_DrawTitleLikeTree)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Baseline: copying the whole back surface once.
void BM_MemcpyBackSurface(benchmark::State& state)
{
    platform::Surface src(800, 604);
    platform::Surface dst(800, 604);
    for (auto _ : state) {
        // 800 × 604 × 2 = 966,400 bytes, the whole back surface.
        std::memcpy(dst.Bits(), src.Bits(), sizeof(std::uint16_t) * 800 * 604);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_MemcpyBackSurface)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace korvella
