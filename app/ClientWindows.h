// The client's windows: made when the main procedure asks for them, freed with this object.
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
    // Installs the main procedure's window step; the main window it makes opens on the title.
    explicit TClientWindows(TReplayOptions replay = {});
    ~TClientWindows();
    TClientWindows(const TClientWindows&) = delete;
    TClientWindows& operator=(const TClientWindows&) = delete;

private:
    void Create();
    TReplayOptions replayOptions_;
    std::unique_ptr<TMForm> form_;
    std::unique_ptr<TReplay> replay_;
};

} // namespace korvella
