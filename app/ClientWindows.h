// The client's windows: made when the main procedure runs them, freed with this object.
#pragma once

#include "base/ReplayOptions.h"

#include <memory>

namespace korvella
{

class TMForm;
class TReplay;

class TClientWindows
{
public:
    explicit TClientWindows(TReplayOptions replay = {});
    ~TClientWindows();
    TClientWindows(const TClientWindows&) = delete;
    TClientWindows& operator=(const TClientWindows&) = delete;

    // Makes the main window, which opens on the title, and runs the message loop until the
    // application ends.
    void Run();

private:
    TReplayOptions replayOptions_;
    std::unique_ptr<TMForm> form_;
    std::unique_ptr<TReplay> replay_;
};

} // namespace korvella
