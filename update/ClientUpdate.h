// The updater inside the running client: the window drawn over the screen, the player's language,
// message boxes, and the program's end; started by the title's version check.
#pragma once

#include "platform/core/DrawingComponent.h"
#include "platform/core/GameWindow.h"

#include <functional>

namespace korvella
{

struct TUpdateScreen {
    platform::DrawingComponent& Draw;
    platform::GameWindow& Window;
    std::function<void()> LeaveTitle; // stops the title drawing over the window
    std::function<void()> EndApplication;
};

// The title's StartUpdate: shows the updater window and starts the update for this client's build
// and the server's newest (LastBuild). The returned function owns the updater.
std::function<void()> MakeUpdateStarter(TUpdateScreen screen);

} // namespace korvella
