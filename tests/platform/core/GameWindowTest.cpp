// The game window headless: presentation with gamma and scaling, input in logical pixels,
// typed Cyrillic, activation, closing, and screenshots.
#include "platform/core/GameWindow.h"

#include "platform/core/DrawingComponent.h"
#include "platform/core/Headless.h"
#include "platform/core/MessageLoop.h"
#include "platform/core/VirtualKeys.h"
#include "platform/video/Rgb565.h"

#include <SDL.h>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvella::platform
{
namespace
{

struct Rgb {
    int r, g, b;
    // The defaulted == lets EXPECT_EQ compare colours, and the operator<< below prints them when a
    // check fails.
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb At(const RgbImage& image, int x, int y)
{
    // Rows are packed tightly at three bytes per pixel, in red, green, blue order.
    const std::size_t i = (std::size_t(y) * std::size_t(image.Width) + std::size_t(x)) * 3;
    return {image.Pixels[i], image.Pixels[i + 1], image.Pixels[i + 2]};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class GameWindowTest : public ::testing::Test
{
protected:
    // Headless mode is switched on once, before any window in the suite is made.
    static void SetUpTestSuite() { SetHeadless(true); }

    void SetUp() override
    {
        // Restarting the loop first clears a termination left by an earlier test. Processing
        // messages after Show ensures the show events are handled before the test starts.
        MessageLoop::Instance().Restart();
        window = std::make_unique<GameWindow>();
        drawing = std::make_unique<DrawingComponent>(*window);
        drawing->Initialize();
        window->Show();
        MessageLoop::Instance().ProcessMessages();
    }
    void TearDown() override
    {
        // The drawing component is built on the window, so it is destroyed before the window.
        drawing.reset();
        window.reset();
        MessageLoop::Instance().Restart();
    }

    void Push(SDL_Event event)
    {
        SDL_PushEvent(&event);
        // Processing right after the push means every handler has already run when Push returns.
        MessageLoop::Instance().ProcessMessages();
    }
    SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event e {};
        e.type = type;
        // Motion and button events use different members of SDL_Event, and each member carries its
        // own window id.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = WindowId();
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = WindowId();
            e.button.button = button;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e {};
        e.type = type;
        e.key.windowID = WindowId();
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = keycode;
        e.key.keysym.mod = mod;
        return e;
    }
    SDL_Event Text(const char* utf8)
    {
        SDL_Event e {};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        std::snprintf(e.text.text, sizeof(e.text.text), "%s", utf8);
        return e;
    }
    SDL_Event WindowEvent(Uint8 which)
    {
        SDL_Event e {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = which;
        return e;
    }
    Uint32 WindowId()
    {
        // The only window of the test process.
        for (Uint32 id = 1; id < 64; ++id) {
            if (SDL_GetWindowFromID(id) != nullptr)
                return id;
        }
        return 0;
    }
    // Processes messages so the resize reaches the window before its size is checked.
    void Resize(int width, int height)
    {
        window->SetClientSize(width, height);
        MessageLoop::Instance().ProcessMessages();
        ASSERT_EQ(width, window->Width());
        ASSERT_EQ(height, window->Height());
    }

    std::unique_ptr<GameWindow> window;
    std::unique_ptr<DrawingComponent> drawing;
};

TEST_F(GameWindowTest, InitialiseCallsItsEventsInOrderAndMakesTheBackSurface)
{
    std::vector<std::string> order;
    DrawingComponent other(*window);
    other.OnInitialize = [&] { order.push_back("initialise"); };
    other.OnRestoreSurface = [&] { order.push_back("restore"); };
    other.OnFinalize = [&] { order.push_back("finalise"); };
    EXPECT_FALSE(other.Initialized());
    EXPECT_FALSE(other.HasGammaControl());
    // Initialize runs OnInitialize and then OnRestoreSurface. Restore runs OnRestoreSurface again,
    // and Finalize runs OnFinalize.
    other.Initialize();
    EXPECT_TRUE(other.Initialized());
    EXPECT_EQ(800, other.BackSurface().Width());
    EXPECT_EQ(604, other.BackSurface().Height());
    EXPECT_EQ(GammaRamp::Identity(), other.GetGammaRamp());
    other.Restore();
    other.Finalize();
    EXPECT_FALSE(other.Initialized());
    EXPECT_EQ((std::vector<std::string> {"initialise", "restore", "restore", "finalise"}), order);
}

TEST_F(GameWindowTest, FlipShowsTheBackSurfaceThroughTheGammaRamp)
{
    Surface& back = drawing->BackSurface();
    back.Fill(ToRgb565(200, 100, 40));
    back.FillRect({0, 0, 10, 10}, ToRgb565(255, 255, 255));
    drawing->Flip();
    RgbImage shown = window->CaptureWindow();
    ASSERT_EQ(800, shown.Width);
    ASSERT_EQ(604, shown.Height);
    EXPECT_EQ((Rgb {255, 255, 255}), At(shown, 5, 5));
    // 200 keeps 5 bits, 11001, which expand to 206. 100 keeps 6 bits, 011001, which expand to 101.
    // 40 keeps 5 bits, 00101, which expand to 41.
    EXPECT_EQ((Rgb {206, 101, 41}), At(shown, 400, 300)); // 565 levels, high bits repeated

    // A fade step as the title's fades build it: every entry lowered by half the range.
    GammaRamp ramp = drawing->GetGammaRamp();
    for (auto* table : {&ramp.Red, &ramp.Green, &ramp.Blue})
        for (auto& entry : *table)
            entry = static_cast<std::uint16_t>(std::max(0, int(entry) - 50 * 65535 / 100));
    back.Fill(0); // drawn but not flipped: a new ramp must not show it
    drawing->SetGammaRamp(ramp);
    shown = window->CaptureWindow();
    // With identity entries of i * 257, as the expected values bear out, 255 gives 65535 - 32767 =
    // 32768, a high byte of 128.
    EXPECT_EQ((Rgb {128, 128, 128}), At(shown, 5, 5));
    // 206 gives 52942 - 32767 = 20175, a high byte of 78. 101 and 41 drop below 0 and clamp to 0.
    EXPECT_EQ((Rgb {78, 0, 0}), At(shown, 400, 300));
    // CaptureFrame carries the ramp as well, so it agrees with the window.
    EXPECT_EQ(At(shown, 5, 5), At(window->CaptureFrame(), 5, 5));
}

TEST_F(GameWindowTest, LargerWindowsScaleTheFrameAndKeepBlackBars)
{
    Surface& back = drawing->BackSurface();
    back.Fill(ToRgb565(0, 0, 255));
    back.FillRect({0, 0, 400, 302}, ToRgb565(255, 0, 0));
    drawing->Flip();

    window->SetScaleMode(ScaleMode::Sharp);
    // 1700 / 800 and 1300 / 604 both round down to factor 2. That gives 1600x1208, offset by (1700
    // - 1600) / 2 = 50 and (1300 - 1208) / 2 = 46.
    Resize(1700, 1300); // factor 2: 1600x1208 at (50, 46)
    RgbImage shown = window->CaptureWindow();
    ASSERT_EQ(1700, shown.Width);
    EXPECT_EQ((Rgb {0, 0, 0}), At(shown, 49, 600));
    EXPECT_EQ((Rgb {255, 0, 0}), At(shown, 50, 46));
    // The red quarter, 400x302, doubles to 800x604, so its last pixel sits at 50 + 799 and 46 +
    // 603.
    EXPECT_EQ((Rgb {255, 0, 0}), At(shown, 849, 649));
    EXPECT_EQ((Rgb {0, 0, 255}), At(shown, 850, 650));
    EXPECT_EQ((Rgb {0, 0, 255}), At(shown, 1649, 1253));
    EXPECT_EQ((Rgb {0, 0, 0}), At(shown, 1650, 1254));

    window->SetScaleMode(ScaleMode::Smooth);
    Resize(1000, 604); // height-bound: 800 wide, 100 px bars each side
    shown = window->CaptureWindow();
    EXPECT_EQ((Rgb {0, 0, 0}), At(shown, 99, 10));
    EXPECT_EQ((Rgb {255, 0, 0}), At(shown, 100, 10));
    // The right bar starts at 100 + 800.
    EXPECT_EQ((Rgb {0, 0, 0}), At(shown, 900, 10));
}

TEST_F(GameWindowTest, MouseArrivesInLogicalPixelsUnderScaling)
{
    std::vector<std::string> seen;
    window->OnMouseMove = [&](ShiftState, int x, int y) {
        seen.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    window->OnMouseDown = [&](MouseButton b, ShiftState s, int x, int y) {
        seen.push_back("down " + std::to_string(int(b)) + " " + std::to_string(int(s)) + " "
            + std::to_string(x) + "," + std::to_string(y));
    };
    window->OnMouseUp = [&](MouseButton b, ShiftState s, int x, int y) {
        seen.push_back("up " + std::to_string(int(b)) + " " + std::to_string(int(s)) + " " + std::to_string(x)
            + "," + std::to_string(y));
    };
    window->SetScaleMode(ScaleMode::Sharp);
    Resize(1700, 1300); // factor 2 at (50, 46)
    // (1507 - 50) / 2 = 728.5 rounds down to 728, so a window pixel maps to the logical pixel it
    // falls in.
    Push(Mouse(SDL_MOUSEMOTION, 50 + 2 * 728 + 1, 46 + 2 * 570 + 1));
    // Shift is held from here on, and it shows in the state of the following mouse events.
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50 + 2 * 728, 46 + 2 * 570));
    Push(Mouse(SDL_MOUSEBUTTONUP, 1699, 1299)); // released over the bar: held to the edge
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)); // pressed on the bar: nobody sees it
    // At factor 2, (60, 60) lies inside the picture, yet this release is dropped because its press
    // landed on the bar.
    Push(Mouse(SDL_MOUSEBUTTONUP, 60, 60)); // nor its release
    // The press reports Shift plus the button being pressed. The release reports only Shift, since
    // no button is held any longer.
    const int shiftLeft = int(ShiftState::Shift | ShiftState::Left);
    const int shift = int(ShiftState::Shift);
    EXPECT_EQ((std::vector<std::string> {"move 728,570", "down 0 " + std::to_string(shiftLeft) + " 728,570",
                  "up 0 " + std::to_string(shift) + " 799,603"}),
        seen);

    seen.clear();
    window->SetScaleMode(ScaleMode::Smooth);
    // The height allows only factor 1, so the 800x604 picture sits at x (1208 - 800) / 2 = 204.
    Resize(1208, 604); // height-bound: 800x604 at x 204
    Push(Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE));
    // With Shift released, the press reports only the right button's state. Window (204, 0) maps
    // to logical (0, 0).
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 204, 0, SDL_BUTTON_RIGHT));
    Push(Mouse(SDL_MOUSEMOTION, 1003, 603));
    Push(Mouse(SDL_MOUSEBUTTONUP, 1003, 603, SDL_BUTTON_RIGHT));
    EXPECT_EQ((std::vector<std::string> {"down 1 " + std::to_string(int(ShiftState::Right)) + " 0,0",
                  "move 799,603", "up 1 0 799,603"}),
        seen);

    seen.clear();
    window->SetEnabled(false);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 300, 300));
    Push(Mouse(SDL_MOUSEMOTION, 300, 300));
    EXPECT_TRUE(seen.empty()) << "a disabled window takes no input";
}

TEST_F(GameWindowTest, InputObserverSeesEachEventFirstAndCannotChangeIt)
{
    std::vector<std::string> seen;
    WindowEvents observer;
    observer.OnMouseMove = [&](ShiftState, int x, int y) {
        seen.push_back("saw move " + std::to_string(x) + "," + std::to_string(y));
    };
    observer.OnKeyPress = [&](char& key) {
        seen.push_back(std::string("saw char ") + key);
        // The window handler still receives 'a', so the observer's change to the key does not
        // carry over.
        key = 'x';
    };
    window->OnMouseMove = [&](ShiftState, int x, int y) {
        seen.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    window->OnKeyPress = [&](char& key) { seen.push_back(std::string("char ") + key); };
    window->InputObserver = &observer;
    Push(Mouse(SDL_MOUSEMOTION, 100, 120));
    Push(Text("a"));
    // A press with no handler of either kind reaches nobody and breaks nothing.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 120));
    Push(Mouse(SDL_MOUSEBUTTONUP, 100, 120));
    EXPECT_EQ((std::vector<std::string> {"saw move 100,120", "move 100,120", "saw char a", "char a"}), seen);

    seen.clear();
    window->InputObserver = nullptr;
    // Once the observer is cleared, only the window handler hears the text.
    Push(Text("b"));
    EXPECT_EQ((std::vector<std::string> {"char b"}), seen);
}

TEST_F(GameWindowTest, KeysArriveAsVirtualKeysAndCyrillicTextAsWindows1251)
{
    std::vector<std::uint16_t> keys;
    std::string typed;
    // Keys arrive as virtual keys, so p is reported as 'P'. Setting the key to 0 swallows the
    // character that the key would have produced.
    window->OnKeyDown = [&](std::uint16_t& key, ShiftState) {
        keys.push_back(key);
        if (key == vk::Escape)
            key = 0; // swallowed: no character follows
    };
    window->OnKeyPress = [&](char& c) { typed += c; };
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p));
    // The P key down adds no character of its own; the text event supplies the single p.
    Push(Text("p"));
    // Each character in the code page becomes one byte, and the space and the digit come through
    // unchanged.
    Push(Text("Ёлка №1 €"));
    Push(Text("中é")); // not in the code page: dropped
    // Return and Backspace give the characters \r and \b from their key downs alone, with no text
    // event.
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE));
    EXPECT_EQ((std::vector<std::uint16_t> {'P', vk::Return, vk::Escape, vk::Back}), keys);
    EXPECT_EQ(std::string("p\xA8\xEB\xEA\xE0 \xB9"
                          "1 \x88\r\b"),
        typed);
}

TEST_F(GameWindowTest, FullScreenShowsTheTop600RowsScaledToTheDisplay)
{
    Surface& back = drawing->BackSurface();
    back.Fill(ToRgb565(255, 255, 255));
    back.FillRect({0, 600, 800, 604}, ToRgb565(255, 0, 0)); // the rows a display never showed
    drawing->Flip();
    // Full screen shows 800x600. The four bottom rows, painted red, must not appear.
    window->SetFullScreen(true);
    MessageLoop::Instance().ProcessMessages();
    ASSERT_TRUE(window->FullScreen());
    const RgbImage frame = window->CaptureFrame();
    EXPECT_EQ(800, frame.Width);
    EXPECT_EQ(600, frame.Height);
    const RgbImage shown = window->CaptureWindow();
    const Rect picture = window->CurrentLetterbox().Picture();
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ((Rgb {255, 255, 255}), At(shown, picture.Left, picture.Bottom - 1));

    std::vector<int> at;
    window->OnMouseDown = [&](MouseButton, ShiftState, int x, int y) { at = {x, y}; };
    Push(Mouse(SDL_MOUSEBUTTONDOWN, picture.Right - 1, picture.Bottom - 1));
    // The picture's last pixel maps to logical (799, 599), the last row that full screen shows.
    EXPECT_EQ((std::vector<int> {799, 599}), at);

    window->SetFullScreen(false);
    MessageLoop::Instance().ProcessMessages();
    // Leaving full screen brings back all 604 rows.
    EXPECT_EQ(604, window->CaptureFrame().Height);
}

TEST_F(GameWindowTest, FocusChangesActivateAndDeactivateOnce)
{
    std::vector<std::string> seen;
    window->OnActivate = [&] { seen.push_back("activate"); };
    window->OnDeactivate = [&] { seen.push_back("deactivate"); };
    EXPECT_TRUE(window->Active()) << "a headless window counts as the active application";
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // A second focus loss while already inactive raises no second deactivate.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ((std::vector<std::string> {"deactivate", "activate"}), seen);
}

TEST_F(GameWindowTest, CloseRequestsCanBeRefusedAndOtherwiseEndTheLoop)
{
    bool allow = false;
    int closed = 0;
    window->OnCloseQuery = [&](bool& canClose) { canClose = allow; };
    window->OnClose = [&] { ++closed; };
    // When OnCloseQuery refuses, OnClose is not called, the window stays open and the loop goes
    // on.
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_EQ(0, closed);
    EXPECT_FALSE(window->Closing());
    EXPECT_FALSE(MessageLoop::Instance().Terminated());

    allow = true;
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    // SDL_QUIT asks the same close question. Once it is allowed, OnClose runs, the window hides
    // and the loop ends.
    Push(quit);
    EXPECT_EQ(1, closed);
    EXPECT_TRUE(window->Closing());
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(MessageLoop::Instance().Terminated());
    window->Close();
    EXPECT_EQ(1, closed) << "closing happens once";
}

TEST_F(GameWindowTest, ScreenshotHoldsThePresentedFrameAtLogicalSize)
{
    const auto folder
        = std::filesystem::temp_directory_path() / ("korvella-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "frame.png").string();
    std::string error;
    // Before any Flip there is no frame to save. The error message names the target path.
    EXPECT_FALSE(window->SaveScreenshot(path, error)) << "nothing shown yet";
    EXPECT_NE(std::string::npos, error.find(path));

    Surface& back = drawing->BackSurface();
    back.Fill(ToRgb565(0, 255, 0));
    back.SetPixel(799, 603, ToRgb565(255, 0, 255));
    drawing->Flip();
    // At double size, the screenshot still has to be the 800x604 logical frame.
    Resize(1600, 1208); // the screenshot does not depend on the window's size
    ASSERT_TRUE(window->SaveScreenshot(path, error)) << error;
    RgbImage image;
    ASSERT_TRUE(ReadPng(path, image, error)) << error;
    ASSERT_EQ(800, image.Width);
    ASSERT_EQ(604, image.Height);
    EXPECT_EQ((Rgb {0, 255, 0}), At(image, 0, 0));
    EXPECT_EQ((Rgb {255, 0, 255}), At(image, 799, 603));

    // Writing into a folder that does not exist fails, and the message names that folder.
    EXPECT_FALSE(WritePng((folder / "missing" / "x.png").string(), image, error));
    EXPECT_NE(std::string::npos, error.find("missing"));
    {
        std::FILE* junk = std::fopen((folder / "junk.png").string().c_str(), "wb");
        ASSERT_NE(nullptr, junk);
        // A valid PNG signature followed by junk must be refused when read, with the file named in
        // the error.
        std::fputs("\x89PNG\r\n\x1a\n truncated", junk);
        std::fclose(junk);
    }
    EXPECT_FALSE(ReadPng((folder / "junk.png").string(), image, error));
    EXPECT_NE(std::string::npos, error.find("junk.png"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace korvella::platform
