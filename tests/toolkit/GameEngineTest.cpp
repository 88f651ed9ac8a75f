// The engine on the drawing component: surface news, window input, detaching (even mid-click).
#include "toolkit/GameEngine.h"

#include "SpritePlacing.h"
#include "ToolkitTestKit.h"
#include "platform/core/DrawingComponent.h"
#include "platform/core/GameWindow.h"
#include "platform/core/Headless.h"
#include "platform/core/VirtualKeys.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXScene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace korvella
{
namespace
{

using platform::MouseButton;
using platform::ShiftState;

// Each test gets a fresh headless window, a drawing component bound to it and an unattached engine
// whose sprite engine holds an 800x600 scene with a Play button at (100,100) sized 80x30 and an
// edit at (300,100) sized 100x20. The form's own handlers write to log, so a test can see which of
// them still run.
class GameEngineTest : public ::testing::Test
{
protected:
    // Headless mode is switched on once for the suite, before any fixture builds its window.
    static void SetUpTestSuite() { platform::SetHeadless(true); }

    GameEngineTest()
    {
        testkit::LoadCarriedFaces();
        window = std::make_unique<platform::GameWindow>();
        drawing = std::make_unique<platform::DrawingComponent>(*window);
        // The main window's own handlers, which the engine must keep running or give back.
        drawing->OnInitialize = [this] { log.push_back("form initialize"); };
        drawing->OnFinalize = [this] { log.push_back("form finalize"); };
        window->OnMouseUp = [this](MouseButton, ShiftState, int, int) { log.push_back("form mouse up"); };
        // The engine is created after the form's handlers are set, and each test attaches it
        // itself, so whatever it chains onto or hands back is the form's own handlers.
        engine = std::make_unique<TGameEngine>();
        scene = Create<TDXScene>(engine->SpriteEngine());
        scene->Width = 800;
        scene->Height = 600;
        button = testkit::Place<TDXButton>(scene, 100, 100, 80, 30);
        button->Caption = "Play";
        edit = testkit::Place<TDXEdit>(scene, 300, 100, 100, 20);
    }

    void Move(int x, int y) { window->OnMouseMove(ShiftState::None, x, y); }
    // Follows the window's order of events: a move first, so the control under the point becomes
    // hot, then down and up. OnMouseDown is checked because it is empty whenever the engine is
    // detached, since the form sets none. OnMouseUp is called without a check because the fixture
    // always sets one.
    void ClickAt(int x, int y)
    {
        Move(x, y);
        if (window->OnMouseDown)
            window->OnMouseDown(MouseButton::Left, ShiftState::Left, x, y);
        window->OnMouseUp(MouseButton::Left, ShiftState::None, x, y);
    }

    std::vector<std::string> log;
    std::unique_ptr<platform::GameWindow> window;
    std::unique_ptr<platform::DrawingComponent> drawing;
    std::unique_ptr<TGameEngine> engine;
    // These point into the engine's sprite tree and are not deleted by the fixture.
    TDXScene* scene = nullptr;
    TDXButton* button = nullptr;
    TDXEdit* edit = nullptr;
};

TEST_F(GameEngineTest, SurfaceFollowsTheComponentsInitialiseAndFinalise)
{
    // Binding to a component that has not been initialised yet leaves the sprite engine without a
    // surface until Initialize runs.
    engine->SetDXDraw(drawing.get());
    EXPECT_EQ(engine->DXDraw(), drawing.get());
    EXPECT_EQ(engine->SpriteEngine()->Surface, nullptr);
    engine->Draw(); // not initialised: nothing happens

    drawing->Initialize();
    EXPECT_EQ(engine->SpriteEngine()->Surface, &drawing->BackSurface());
    EXPECT_EQ(engine->SpriteEngine()->SurfaceBounds, (TRect {0, 0, 800, 604}));
    engine->Draw();
    // Three sprites are drawn once each: the scene, the button and the edit.
    EXPECT_EQ(engine->SpriteEngine()->DrawnCount, 3);
    EXPECT_NE(drawing->BackSurface().Pixel(101, 101), 0); // the button's own frame

    drawing->Finalize();
    EXPECT_EQ(engine->SpriteEngine()->Surface, nullptr);
    // Drawing after Finalize, with a null surface again, has to be harmless.
    engine->Draw();
    // Both form handlers still ran, so the engine chains onto them rather than replacing them.
    EXPECT_EQ(log, (std::vector<std::string> {"form initialize", "form finalize"}));
}

TEST_F(GameEngineTest, AttachingToARunningComponentTakesItsSurfaceAtOnce)
{
    drawing->Initialize();
    engine->AttachTo(drawing.get());
    EXPECT_EQ(engine->SpriteEngine()->Surface, &drawing->BackSurface());
}

TEST_F(GameEngineTest, WindowInputReachesTheControls)
{
    engine->AttachTo(drawing.get());
    int clicks = 0;
    button->OnClick = [&](TGameSprite*) { ++clicks; };
    // The point (120,110) lies inside the button's 100..180 by 100..130 area.
    ClickAt(120, 110);
    EXPECT_TRUE(button->Hot);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->Focused);
    // The release still reaches the form's own handler after the click.
    EXPECT_EQ(log, (std::vector<std::string> {"form mouse up"}));
    // A right release is no click.
    window->OnMouseUp(MouseButton::Right, ShiftState::None, 120, 110);
    EXPECT_EQ(clicks, 1);

    ClickAt(310, 105);
    EXPECT_TRUE(edit->Focused);
    // The edit is emptied so the result depends only on the keys: 'k' is typed, Back removes it,
    // then 'o' is typed, giving "o".
    edit->SetText("");
    char key = 'k';
    window->OnKeyPress(key);
    std::uint16_t back = platform::vk::Back;
    window->OnKeyDown(back, ShiftState::None);
    key = 'o';
    window->OnKeyPress(key);
    EXPECT_EQ(edit->Text(), "o");
    // The engine clears a press it has handled to '\0', so the form does not see it.
    EXPECT_EQ(key, '\0');
}

TEST_F(GameEngineTest, DetachingLetsGoOfHotAndFocusAndGivesTheMouseBack)
{
    engine->AttachTo(drawing.get());
    ClickAt(120, 110);
    ASSERT_TRUE(button->Hot && button->Focused);
    engine->AttachTo(nullptr);
    EXPECT_FALSE(button->Hot);
    EXPECT_FALSE(button->Focused);
    EXPECT_EQ(engine->SpriteEngine()->HotControl, nullptr);
    EXPECT_EQ(engine->SpriteEngine()->FocusedControl, nullptr);
    // The engine installed these two handlers itself and the form had none, so detaching leaves
    // them empty.
    EXPECT_FALSE(window->OnMouseMove);
    EXPECT_FALSE(window->OnMouseDown);
    // The form's handlers are back as they were.
    log.clear();
    window->OnMouseUp(MouseButton::Left, ShiftState::None, 120, 110);
    drawing->Initialize();
    EXPECT_EQ(log, (std::vector<std::string> {"form mouse up", "form initialize"}));
    // After detaching, a later Initialize no longer gives the engine a surface.
    EXPECT_EQ(engine->SpriteEngine()->Surface, nullptr);
    // The keys still lead to the engine, which has nothing focused: they reach nothing.
    ASSERT_TRUE(window->OnKeyPress);
    char key = 'x';
    window->OnKeyPress(key);
    EXPECT_EQ(key, 'x');
}

TEST_F(GameEngineTest, AClickMayDetachTheEngineFromInsideItsHandler)
{
    engine->AttachTo(drawing.get());
    button->OnClick = [&](TGameSprite*) {
        log.push_back("leave title");
        // The detach runs inside the engine's own mouse-up dispatch, while that call is still on
        // the stack.
        engine->AttachTo(nullptr);
    };
    ClickAt(120, 110);
    // The form's mouse-up still runs, and runs after the click handler, even though the engine
    // detached mid-dispatch.
    EXPECT_EQ(log, (std::vector<std::string> {"leave title", "form mouse up"}));
    EXPECT_EQ(engine->DXDraw(), nullptr);
    // Attaching again works as the first time.
    engine->AttachTo(drawing.get());
    // The handler is removed so the second click does not detach again.
    button->OnClick = nullptr;
    ClickAt(120, 110);
    EXPECT_TRUE(button->Focused);
}

TEST_F(GameEngineTest, DestroyedComponentOrEngineLeavesNothingDangling)
{
    engine->AttachTo(drawing.get());
    // A Destroying notice for the engine's own component drops the link to it.
    engine->Notification(drawing.get(), TDrawNotification::Destroying);
    EXPECT_EQ(engine->DXDraw(), nullptr);
    engine->AttachTo(drawing.get());
    // Another component's news is not ours.
    platform::DrawingComponent other(*window);
    engine->Notification(&other, TDrawNotification::Destroying);
    EXPECT_EQ(engine->DXDraw(), drawing.get());

    // The engine is destroyed while the window still holds key handlers that lead to it.
    engine.reset();
    // The window's key handlers outlive the engine and reach nothing.
    char key = 'x';
    std::uint16_t vk = 'X';
    window->OnKeyPress(key);
    window->OnKeyDown(vk, ShiftState::None);
    EXPECT_EQ(key, 'x');
    log.clear();
    window->OnMouseUp(MouseButton::Left, ShiftState::None, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string> {"form mouse up"}));
}

} // namespace
} // namespace korvella
