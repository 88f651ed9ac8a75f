// The sprite engine attached to the drawing component: its mouse, the window's keys, its surface.
#pragma once

#include "toolkit/GameSpriteEngine.h"

#include <memory>

namespace korvella
{

namespace platform
{
class DrawingComponent;
}

// What the drawing component tells its listeners, by the numbers its users know them by.
enum class TDrawNotification { Destroying = 0, Initialized = 2, Finalized = 4 };

class TCustomGameEngine
{
public:
    TCustomGameEngine();
    // Detaches first, so the window keeps no handler that reaches a freed engine.
    virtual ~TCustomGameEngine();
    TCustomGameEngine(const TCustomGameEngine&) = delete;
    TCustomGameEngine& operator=(const TCustomGameEngine&) = delete;

    // Draws the tree while a drawing component is attached and initialised.
    void Draw();
    // Attaches to a drawing component (null detaches). While attached the engine handles the
    // component's mouse moves, presses and clicks (a left release) and the window's keys;
    // detaching gives the mouse back empty and lets go of the hot and focused controls.
    void AttachTo(platform::DrawingComponent* value);
    // The component's news: destroyed detaches, initialised and finalised bring or drop the
    // surface. The component's owner reports its destruction here before it frees it.
    void Notification(platform::DrawingComponent* component, TDrawNotification operation);

    platform::DrawingComponent* DrawingComponent() const { return FDrawingComponent; }
    TGameSpriteEngine* SpriteEngine() const { return FSpriteEngine.get(); }

    // The handlers installed on the component and window reach the engine through this link,
    // so a handler that runs after a detach (or outlives the engine) finds it empty.
    struct Link;

private:
    std::unique_ptr<TGameSpriteEngine> FSpriteEngine;
    platform::DrawingComponent* FDrawingComponent = nullptr;
    std::shared_ptr<Link> FLink;
};

} // namespace korvella
