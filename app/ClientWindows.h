// The client's windows: made when the main procedure asks for them, freed with this object.
#pragma once

#include <memory>

namespace korvella
{

class TMForm;

class TClientWindows
{
public:
    // Installs the main procedure's window step; the main window it makes opens on the title.
    TClientWindows();
    ~TClientWindows();
    TClientWindows(const TClientWindows&) = delete;
    TClientWindows& operator=(const TClientWindows&) = delete;

private:
    void Create();
    std::unique_ptr<TMForm> form_;
};

} // namespace korvella
