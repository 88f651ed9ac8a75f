// Recording, replaying and screenshots of the main window.
#include "shell/Replay.h"

#include "shell/MForm.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace korvella
{

// Members initialize in declaration order, so start_ is read here and every time from Now(),
// replay-file times included, counts from this moment.
TReplay::TReplay(TMForm& form, TReplayOptions options)
    : form_(form)
    , options_(std::move(options))
    , start_(platform::GetTickCount())
    , shotTimes_(options_.ShotTimes)
    , timer_([this] { Tick(); }, kTickMs, false)
{
    // Tick only ever takes screenshots from the front, so the times must be ascending: given 900
    // and 300, the 300 shot is taken first.
    std::ranges::sort(shotTimes_);
    if (!options_.ReplayFile.empty())
        events_ = ReadReplayFile(options_.ReplayFile);
    if (!options_.RecordFile.empty()) {
        record_.open(options_.RecordFile, std::ios::binary | std::ios::trunc);
        if (!record_)
            throw std::runtime_error(options_.RecordFile + ": cannot be written");
        // The header line comes first so that ReadReplayFile accepts this recording as a replay
        // file.
        record_ << kReplayHeader << "\n";
        record_.flush();
    }
    if (!shotTimes_.empty() || options_.ShotKey) {
        std::error_code error;
        // The error_code overload does not throw; a folder that cannot be made is not reported
        // here.
        std::filesystem::create_directories(options_.ShotDir, error);
    }
    Observe();
    if (options_.PrintFirstFrame)
        form_.OnTitleFrame = [this] {
            if (firstFrameSaid_)
                return;
            firstFrameSaid_ = true;
            std::cout << "first-frame " << Now() << std::endl;
        };
    // The timer is enabled last, once the events, the recording and the observer are in place, so
    // the first Tick finds them ready.
    timer_.SetEnabled(true);
}

TReplay::~TReplay()
{
    timer_.SetEnabled(false);
    // The observer is detached only while it is still this object's, so one installed later by
    // other code stays.
    if (form_.Window.InputObserver == &observer_)
        form_.Window.InputObserver = nullptr;
    form_.OnTitleFrame = nullptr;
}

std::uint32_t TReplay::Now() const
{
    return platform::GetTickCount() - start_;
}

void TReplay::Observe()
{
    // Without a recording or the screenshot key there is nothing to observe, and the window's
    // observer is left as it was.
    if (options_.RecordFile.empty() && !options_.ShotKey)
        return;
    using platform::MouseButton;
    using platform::ShiftState;
    observer_.OnMouseMove = [this](ShiftState shift, int x, int y) {
        // A move has no button; Left fills the field, and FormatReplayEvent does not write it.
        Record({Now(), TReplayKind::MouseMove, MouseButton::Left, shift, x, y, 0, 0});
    };
    observer_.OnMouseDown = [this](MouseButton button, ShiftState shift, int x, int y) {
        Record({Now(), TReplayKind::MouseDown, button, shift, x, y, 0, 0});
    };
    observer_.OnMouseUp = [this](MouseButton button, ShiftState shift, int x, int y) {
        Record({Now(), TReplayKind::MouseUp, button, shift, x, y, 0, 0});
    };
    observer_.OnKeyDown = [this](std::uint16_t& key, ShiftState shift) {
        // The screenshot is saved before the key is recorded, so the key press still lands in the
        // recording; a press at 4210 ms gives shot-key-4210.png.
        if (options_.ShotKey && key == kShotKey)
            Shot("shot-key-" + std::to_string(Now()) + ".png");
        Record({Now(), TReplayKind::KeyDown, MouseButton::Left, shift, 0, 0, key, 0});
    };
    observer_.OnKeyUp = [this](std::uint16_t& key, ShiftState shift) {
        Record({Now(), TReplayKind::KeyUp, MouseButton::Left, shift, 0, 0, key, 0});
    };
    observer_.OnKeyPress = [this](char& key) {
        Record({Now(), TReplayKind::KeyPress, MouseButton::Left, ShiftState::None, 0, 0, 0, key});
    };
    form_.Window.InputObserver = &observer_;
}

void TReplay::Record(const TReplayEvent& event)
{
    if (!record_.is_open())
        return;
    // Flushed line by line: a recording made for a bug report must survive a crash.
    record_ << FormatReplayEvent(event) << "\n";
    record_.flush();
}

void TReplay::Dispatch(const TReplayEvent& event)
{
    platform::GameWindow& window = form_.Window;
    // Events that arrive while the window is disabled or closing are skipped and not recorded
    // either, so they are dropped rather than delayed.
    if (!window.Enabled() || window.Closing())
        return;
    // Played events are written to the recording as well, so replaying while recording produces a
    // new recording of what was played.
    Record(event);
    switch (event.Kind) {
    case TReplayKind::MouseMove:
        if (auto handler = window.OnMouseMove)
            handler(event.Shift, event.X, event.Y);
        break;
    case TReplayKind::MouseDown:
        if (auto handler = window.OnMouseDown)
            handler(event.Button, event.Shift, event.X, event.Y);
        break;
    case TReplayKind::MouseUp:
        if (auto handler = window.OnMouseUp)
            handler(event.Button, event.Shift, event.X, event.Y);
        break;
    case TReplayKind::KeyDown:
        if (auto handler = window.OnKeyDown) {
            // Handlers take the key by reference; the local copy keeps the stored event unchanged
            // whatever the handler does to it.
            std::uint16_t key = event.Key;
            handler(key, event.Shift);
        }
        break;
    case TReplayKind::KeyUp:
        if (auto handler = window.OnKeyUp) {
            std::uint16_t key = event.Key;
            handler(key, event.Shift);
        }
        break;
    case TReplayKind::KeyPress:
        if (auto handler = window.OnKeyPress) {
            char key = event.Char;
            handler(key);
        }
        break;
    }
}

void TReplay::Tick()
{
    // Read once: events that fall due while handlers run wait for the next tick.
    const std::uint32_t now = Now();
    // One event at a time: a handler may run a nested loop that comes back here.
    while (next_ < events_.size() && events_[next_].Time <= now) {
        // next_ advances before Dispatch, so a nested Tick entered from the handler continues with
        // the following event instead of playing this one again.
        const TReplayEvent event = events_[next_++];
        Dispatch(event);
    }
    while (!shotTimes_.empty() && shotTimes_.front() <= now) {
        const std::uint32_t at = shotTimes_.front();
        // The time is removed before Shot runs, so a failed screenshot is not retried; a due time
        // of 1500 gives shot-1500.png.
        shotTimes_.erase(shotTimes_.begin());
        Shot("shot-" + std::to_string(at) + ".png");
    }
    // The Closing check keeps Close from being called again on every tick after the time is up.
    if (options_.QuitAfter && now >= *options_.QuitAfter && !form_.Window.Closing())
        form_.Close();
}

bool TReplay::Shot(const std::string& name)
{
    const std::string path = (std::filesystem::path(options_.ShotDir) / name).string();
    std::string error;
    if (!form_.Window.SaveScreenshot(path, error)) {
        std::cerr << "korvella: screenshot not saved: " << error << "\n";
        return false;
    }
    // Only paths that were actually saved reach ShotsTaken.
    shots_.push_back(path);
    return true;
}

} // namespace korvella
