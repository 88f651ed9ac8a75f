// TReplay: records the input the main window receives, plays a recording back, saves the shown
// frame at given times or on F12, and can close the window at a given time.
#pragma once

#include "base/ReplayOptions.h"
#include "platform/core/MessageLoop.h"
#include "platform/core/WindowEvents.h"
#include "shell/ReplayLog.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace korvella
{

class TMForm;

class TReplay
{
public:
    static constexpr std::uint16_t kShotKey = 0x7B; // F12
    static constexpr std::uint32_t kTickMs = 5;

    // Times count from here. Throws std::runtime_error when the recording cannot be created
    // or the replay file cannot be read.
    TReplay(TMForm& form, TReplayOptions options);
    ~TReplay();
    TReplay(const TReplay&) = delete;
    TReplay& operator=(const TReplay&) = delete;

    // Milliseconds since the replay started.
    std::uint32_t Now() const;
    // Plays back the events that are due, takes due screenshots and closes when the time is up.
    void Tick();
    // Saves the frame now shown as `name` in the screenshot folder; false (said on stderr)
    // when it cannot be written.
    bool Shot(const std::string& name);

    const std::vector<std::string>& ShotsTaken() const { return shots_; }

private:
    void Record(const TReplayEvent& event);
    void Dispatch(const TReplayEvent& event);
    void Observe();

    TMForm& form_;
    TReplayOptions options_;
    std::uint32_t start_;
    std::ofstream record_;
    std::vector<TReplayEvent> events_;
    std::size_t next_ = 0;
    std::vector<std::uint32_t> shotTimes_;
    std::vector<std::string> shots_;
    bool firstFrameSaid_ = false;
    platform::WindowEvents observer_;
    platform::Timer timer_;
};

} // namespace korvella
