// The sprite tree: Z order, ownership, culling, wrapping, hit testing and input routing.
#include "SpritePlacing.h"
#include "ToolkitTestKit.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "toolkit/GameImageSprite.h"
#include "toolkit/GameSpriteEngine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvella
{
namespace
{

using platform::ShiftState;

// A sprite that writes its name into a log whenever it draws itself.
class LoggingSprite : public TGameSprite
{
public:
    // The fixed 10x10 size gives the culling cases known bounds. The log pointer is not owned and
    // must outlive the sprite, as the fixture's log does.
    LoggingSprite(TGameSprite* parent, std::vector<std::string>* log, std::string name)
        : TGameSprite(parent)
        , FLog(log)
        , FName(std::move(name))
    {
        Width = 10;
        Height = 10;
    }
    // Records only the name and draws no pixels, so the log shows the order in which the engine
    // visits sprites.
    void DrawSelf() override { FLog->push_back(FName); }

private:
    std::vector<std::string>* FLog;
    std::string FName;
};

class SpriteTreeTest : public ::testing::Test
{
protected:
    // The 800x600 surface gives culling and wrapping their bounds.
    SpriteTreeTest() { engine.SetSurface(&surface); }

    LoggingSprite* Add(TGameSprite* parent, const std::string& name, double x = 0, double y = 0)
    {
        auto* s = Create<LoggingSprite>(parent, &log, name);
        s->X = x;
        s->Y = y;
        return s;
    }
    // Clears the log and draws exactly once, so the result is the draw order of a single pass.
    std::vector<std::string> DrawLog()
    {
        log.clear();
        engine.Draw();
        return log;
    }

    platform::Surface surface {800, 600};
    TGameSpriteEngine engine;
    std::vector<std::string> log;
};

// A later draw appears on top, so with equal Z the older sprite ends up above the newer one.
TEST_F(SpriteTreeTest, EqualZPutsTheNewerSpriteUnderneath)
{
    Add(&engine, "a");
    auto* b = Add(&engine, "b");
    Add(&engine, "c");
    EXPECT_EQ(DrawLog(), (std::vector<std::string> {"c", "b", "a"}));

    // A higher Z draws later: b at Z 5 moves after c and a, both at Z 0.
    b->SetZ(5);
    EXPECT_EQ(DrawLog(), (std::vector<std::string> {"c", "a", "b"}));
    // Joining a Z that others already have puts the sprite under them.
    auto* c = dynamic_cast<LoggingSprite*>(engine.Child(2));
    c->SetZ(5);
    EXPECT_EQ(DrawLog(), (std::vector<std::string> {"a", "c", "b"}));
    // a is already drawn first, so a lower Z leaves the order unchanged.
    engine.Child(0)->SetZ(-1);
    EXPECT_EQ(DrawLog(), (std::vector<std::string> {"a", "c", "b"}));
    // Extreme values compare correctly even where their difference overflows 32 bits.
    engine.Child(0)->SetZ(INT32_MAX);
    c->SetZ(INT32_MIN);
    EXPECT_EQ(DrawLog(), (std::vector<std::string> {"c", "b", "a"}));
}

TEST_F(SpriteTreeTest, ChildrenDrawAfterTheirParentAndMoveWithIt)
{
    auto* parent = Add(&engine, "parent", 100.75, 50);
    auto* child = Add(parent, "child", 5, -7.5);
    Add(parent, "sibling");
    // The parent comes first, then its children, the newer sibling before the older child.
    EXPECT_EQ(DrawLog(), (std::vector<std::string> {"parent", "sibling", "child"}));
    EXPECT_DOUBLE_EQ(child->AbsoluteX(), 105.75);
    // The child's absolute position is (100.75+5, 50-7.5) = (105.75, 42.5), which truncates to
    // (105,42). Adding the 10x10 size gives (115,52).
    EXPECT_EQ(child->GetBounds(), (TRect {105, 42, 115, 52}));
    parent->X = -0.9; // truncation goes towards zero
    // The absolute x is -0.9+5 = 4.1, which truncates to 4.
    EXPECT_EQ(child->GetBounds().Left, 4);
    EXPECT_EQ(child->Engine(), &engine);
    EXPECT_EQ(child->Parent(), parent);
    // The engine is the root, so it has no engine above it.
    EXPECT_EQ(engine.Engine(), nullptr);
}

TEST_F(SpriteTreeTest, DestroyingASubtreeUpdatesCountsAndLists)
{
    auto* a = Add(&engine, "a");
    Add(a, "a1");
    auto* a2 = Add(a, "a2");
    Add(a2, "a2x");
    Add(&engine, "b");
    EXPECT_EQ(engine.SpriteCount, 5);
    // Freeing a2 also removes its child a2x: 5 goes to 3.
    a2->Free();
    EXPECT_EQ(engine.SpriteCount, 3);
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(a->ZOrderList().size(), 1u);
    // Clear removes a's remaining child a1 but keeps a itself: 3 goes to 2.
    a->Clear();
    EXPECT_EQ(engine.SpriteCount, 2);
    EXPECT_TRUE(a->ZOrderList().empty());
    // b is newer than a, so it is drawn first.
    EXPECT_EQ(DrawLog(), (std::vector<std::string> {"b", "a"}));
}

TEST_F(SpriteTreeTest, HiddenSpriteHidesItsSubtree)
{
    auto* box = Add(&engine, "box");
    Add(box, "inside");
    box->Visible = false;
    EXPECT_TRUE(DrawLog().empty());
    // DrawnCount is 0: even inside, whose own Visible is still true, is not drawn.
    EXPECT_EQ(engine.DrawnCount, 0);
}

TEST_F(SpriteTreeTest, SpritesOffTheSurfaceOrOnItsEdgeAreCulledButTheirChildrenAreNot)
{
    struct Case {
        double x, y;
        bool drawn;
    };
    const Case cases[] = {
        {800, 10, false}, // touches the right edge only
        {-10, 10, false}, // its right edge touches the left edge
        {10, 600, false},
        {10, -10, false},
        {799, 599, true}, // one pixel inside
        {-9, -9, true},
        {5000, 5000, false},
    };
    for (const Case& c : cases) {
        // The tree is cleared between cases so each case starts from just outer and inner.
        engine.Clear();
        auto* outer = Add(&engine, "outer", c.x, c.y);
        Add(outer, "inner", 400 - c.x, 300 - c.y);
        const auto drawn = DrawLog();
        const std::vector<std::string> expected
            = c.drawn ? std::vector<std::string> {"outer", "inner"} : std::vector<std::string> {"inner"};
        EXPECT_EQ(drawn, expected) << "at " << c.x << "," << c.y;
        // DrawnCount counts only the sprites that were actually drawn, not those visited.
        EXPECT_EQ(engine.DrawnCount, static_cast<int>(expected.size()));
    }
}

TEST_F(SpriteTreeTest, WrappingSpriteComesBackFromTheOtherEdge)
{
    auto* s = Create<TGameImageSprite>(&engine);
    s->Width = 20;
    s->Height = 10;
    s->Wrap = true;
    struct Case {
        double x, y;
        int left, top;
    };
    const Case cases[] = {
        {801, 0, 801 - 820, 0}, // just past the right edge
        {800, 600, 800, 600}, // on the edges themselves: not yet wrapped
        {-5, -3, -5, -3}, // partly off the top-left: still there
        {-21, 0, 799, 0}, // fully off the left: enters from the right
        {1650, 1230, 10, 10}, // several spans along
        {0, 611, 0, 611 - 610},
    };
    for (const Case& c : cases) {
        s->X = c.x;
        s->Y = c.y;
        const TRect b = s->GetBounds();
        EXPECT_EQ(b, (TRect {c.left, c.top, c.left + 20, c.top + 10})) << "at " << c.x << "," << c.y;
    }
    // Without a surface size the span may be empty; the plain bounds are used.
    TGameSpriteEngine bare;
    auto* loose = Create<TGameImageSprite>(&bare);
    loose->Wrap = true;
    loose->X = 7;
    // The bare engine has no surface, so the sprite keeps its default zero size and its plain
    // position.
    EXPECT_EQ(loose->GetBounds(), (TRect {7, 0, 7, 0}));
}

TEST_F(SpriteTreeTest, SurfaceFollowsTheEngineButALostSurfaceKeepsTheBounds)
{
    platform::Surface small(320, 200);
    // Setting a surface copies its size into SurfaceBounds and the engine's Width.
    engine.SetSurface(&small);
    EXPECT_EQ(engine.SurfaceBounds, (TRect {0, 0, 320, 200}));
    EXPECT_EQ(engine.Width, 320);
    // Clearing the surface drops the pointer but keeps the last bounds.
    engine.SetSurface(nullptr);
    EXPECT_EQ(engine.Surface, nullptr);
    EXPECT_EQ(engine.SurfaceBounds, (TRect {0, 0, 320, 200}));
}

TEST_F(SpriteTreeTest, BaseEventsFireOnlyWhileVisibleExceptKeyDown)
{
    auto* s = Add(&engine, "s");
    int clicks = 0, moves = 0, downs = 0, presses = 0, keyDowns = 0;
    // The click counts only if the sender passed is the sprite itself.
    s->OnClick = [&](TGameSprite* sender) { clicks += sender == s; };
    s->OnMouseMove = [&](TGameSprite*, TShiftState, int, int) { ++moves; };
    s->OnMouseDown = [&](TGameSprite*, TMouseButton, TShiftState, int, int) { ++downs; };
    s->OnKeyPress = [&](TGameSprite*, char& key) {
        ++presses;
        key = 'z';
    };
    s->OnKeyDown = [&](TGameSprite*, std::uint16_t& key, TShiftState) {
        ++keyDowns;
        key = 0;
    };
    auto fireAll = [&] {
        char c = 'a';
        std::uint16_t k = 65;
        s->Click();
        s->MouseMove(ShiftState::None, 1, 1);
        s->MouseDown(TMouseButton::Left, ShiftState::Left, 1, 1);
        s->KeyPress(c);
        s->KeyDown(k, ShiftState::None);
        return std::pair {c, k};
    };
    EXPECT_EQ(fireAll(), (std::pair<char, std::uint16_t> {'z', 0}));
    s->Visible = false;
    // Once hidden, KeyPress is skipped and c stays 'a', but KeyDown still runs and zeroes k.
    EXPECT_EQ(fireAll(), (std::pair<char, std::uint16_t> {'a', 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(presses, 1);
    // Key down fired in both rounds, while the other handlers fired only in the visible one.
    EXPECT_EQ(keyDowns, 2);
}

// Hit testing and routing, driven through the engine's entry points as the window drives them.
class RoutingTest : public ::testing::Test
{
protected:
    RoutingTest()
    {
        testkit::LoadCarriedFaces();
        engine.SetSurface(&surface);
    }

    TDXScene* Scene(double x, double y, int w, int h, TGameSprite* parent = nullptr)
    {
        // Without a parent the scene is placed directly on the engine's root.
        return testkit::Place<TDXScene>(parent ? parent : &engine, x, y, w, h);
    }
    template<class T> T* Control(TGameSprite* parent, double x, double y, int w, int h)
    {
        return testkit::Place<T>(parent, x, y, w, h);
    }

    platform::Surface surface {800, 600};
    TGameSpriteEngine engine;
};

TEST_F(RoutingTest, DepthDecidesTheHitAndEdgesAreInside)
{
    auto* page = Scene(100, 100, 200, 200);
    auto* panel = Control<TDXScene>(page, 10, 10, 100, 100);
    auto* button = Control<TDXButton>(panel, 10, 10, 30, 20);
    EXPECT_EQ(page->Depth(), -255);
    EXPECT_EQ(panel->Depth(), -253);
    EXPECT_EQ(button->Depth(), -251);

    struct Case {
        int x, y;
        TDXControl* hit;
    };
    const Case cases[] = {
        {120, 120, button}, // top-left corner of the button
        {150, 140, button}, // right and bottom edges count as inside
        {151, 140, panel},
        {210, 210, panel},
        {299, 299, page},
        {300, 300, page},
        {301, 300, nullptr},
        {99, 150, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(RoutingTest, EqualDepthsGoToTheSceneCreatedFirstWhateverItsZ)
{
    auto* first = Scene(0, 0, 400, 400);
    auto* second = Scene(0, 0, 400, 400);
    auto* a = Control<TDXButton>(first, 10, 10, 50, 50);
    auto* b = Control<TDXButton>(second, 10, 10, 50, 50);
    EXPECT_EQ(engine.HitTest(20, 20), a);
    second->Activate(); // brought to the top for drawing, no change for hits
    first->SetZ(-100);
    EXPECT_EQ(engine.HitTest(20, 20), a);
    first->Visible = false;
    EXPECT_EQ(engine.HitTest(20, 20), b);
}

TEST_F(RoutingTest, HiddenControlsAndControlsInHiddenScenesAreNeverHot)
{
    auto* shown = Scene(0, 0, 400, 400);
    auto* hidden = Scene(400, 0, 400, 400);
    auto* hiddenButton = Control<TDXButton>(shown, 10, 10, 50, 50);
    auto* buttonInHidden = Control<TDXButton>(hidden, 10, 10, 50, 50);
    hiddenButton->Visible = false;
    hidden->Visible = false;
    // A visible control below a plain sprite that is hidden is skipped too.
    auto* plain = Create<TGameSprite>(&engine);
    plain->Visible = false;
    auto* underPlain = Control<TDXButton>(plain, 600, 500, 20, 20);

    // At (20,20) the hidden button is skipped, so the visible scene under it becomes hot.
    engine.HandleMouseMove(ShiftState::None, 20, 20);
    EXPECT_EQ(engine.HotControl, shown);
    engine.HandleMouseMove(ShiftState::None, 420, 20);
    EXPECT_EQ(engine.HotControl, nullptr);
    // (605,505) lies in underPlain, but its hidden ancestor rules it out.
    engine.HandleMouseMove(ShiftState::None, 605, 505);
    EXPECT_EQ(engine.HotControl, nullptr);
    EXPECT_FALSE(hiddenButton->Hot || buttonInHidden->Hot || underPlain->Hot);
}

TEST_F(RoutingTest, HotChangesSendEnterAndLeaveAndPressesGoToTheLastHot)
{
    auto* page = Scene(0, 0, 800, 600);
    auto* left = Control<TDXButton>(page, 10, 10, 50, 50);
    auto* right = Control<TDXButton>(page, 100, 10, 50, 50);
    std::vector<std::string> events;
    left->OnMouseMove
        = [&](TGameSprite*, TShiftState, int x, int) { events.push_back("move " + std::to_string(x)); };
    left->OnMouseDown = [&](TGameSprite*, TMouseButton, TShiftState, int x, int) {
        events.push_back("down " + std::to_string(x));
    };
    right->OnMouseDown
        = [&](TGameSprite*, TMouseButton, TShiftState, int, int) { events.push_back("right"); };

    // This first move reaches left's handler with x 20.
    engine.HandleMouseMove(ShiftState::None, 20, 20);
    EXPECT_TRUE(left->Hot);
    // The press goes to the hot control even if it lands elsewhere: no new hit test.
    engine.HandleMouseDown(TMouseButton::Left, ShiftState::Left, 120, 20);
    // This move makes right hot, so left gets no move event; right got no press either, since
    // "right" never appears.
    engine.HandleMouseMove(ShiftState::None, 120, 20);
    EXPECT_FALSE(left->Hot);
    EXPECT_TRUE(right->Hot);
    EXPECT_EQ(events, (std::vector<std::string> {"move 20", "down 120"}));
}

TEST_F(RoutingTest, ClicksFocusOnlyButtonsEditsAndCheckBoxes)
{
    auto* page = Scene(0, 0, 800, 600);
    auto* button = Control<TDXButton>(page, 0, 0, 50, 50);
    auto* edit = Control<TDXEdit>(page, 100, 0, 50, 50);
    auto* box = Control<TDXCheckBox>(page, 200, 0, 50, 50);
    auto* label = Control<TDXLabel>(page, 300, 0, 50, 50);
    (void)label;

    struct Case {
        int x;
        TDXControl* focus;
    };
    const Case cases[] = {{10, button}, {110, edit}, {210, box}, {310, box}, {500, box}};
    for (const Case& c : cases) {
        engine.HandleMouseMove(ShiftState::None, c.x, 10);
        engine.HandleClick();
        EXPECT_EQ(engine.FocusedControl, c.focus) << "click at " << c.x;
    }
    // The label is not a control: the scene under it was hot and took the click, not the focus.
    EXPECT_TRUE(box->Focused);
    EXPECT_FALSE(button->Focused);
    // Activating the page clears the focus.
    page->Activate();
    EXPECT_EQ(engine.FocusedControl, nullptr);
    EXPECT_FALSE(box->Focused);
}

TEST_F(RoutingTest, KeyDownReachesAHiddenFocusedControlButKeyPressDoesNot)
{
    auto* page = Scene(0, 0, 800, 600);
    auto* button = Control<TDXButton>(page, 0, 0, 50, 50);
    int keyDowns = 0, keyPresses = 0;
    button->OnKeyDown = [&](TGameSprite*, std::uint16_t&, TShiftState) { ++keyDowns; };
    button->OnKeyPress = [&](TGameSprite*, char&) { ++keyPresses; };
    char c = 'x';
    std::uint16_t k = 'X';
    engine.HandleKeyDown(k, ShiftState::None); // nothing focused: nothing happens
    engine.HandleMouseMove(ShiftState::None, 10, 10);
    engine.HandleClick();
    button->Visible = false;
    engine.HandleKeyDown(k, ShiftState::None);
    engine.HandleKeyPress(c);
    EXPECT_EQ(keyDowns, 1);
    EXPECT_EQ(keyPresses, 0);
}

TEST_F(RoutingTest, DestroyedControlsLeaveNoDanglingHotOrFocus)
{
    auto* page = Scene(0, 0, 800, 600);
    auto* button = Control<TDXButton>(page, 0, 0, 50, 50);
    engine.HandleMouseMove(ShiftState::None, 10, 10);
    engine.HandleClick();
    ASSERT_EQ(engine.FocusedControl, button);
    // Freeing the page destroys its whole subtree, and the engine drops its hot and focused
    // pointers to the button.
    page->Free();
    EXPECT_EQ(engine.HotControl, nullptr);
    EXPECT_EQ(engine.FocusedControl, nullptr);
    char c = 'a';
    engine.HandleKeyPress(c);
    // With the page gone nothing lies at (10,10), so moving there makes nothing hot and the key
    // press before it reaches nothing.
    engine.HandleMouseMove(ShiftState::None, 10, 10);
    EXPECT_EQ(engine.HotControl, nullptr);
}

} // namespace
} // namespace korvella
