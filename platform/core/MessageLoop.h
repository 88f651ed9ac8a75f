// The application's message loop: input events, window timers and work handed over
// from other threads, all dispatched on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvella::platform {

// Milliseconds since an arbitrary start, wrapping like the Windows tick count.
std::uint32_t GetTickCount();

class MessageLoop {
public:
    static MessageLoop& Instance();

    // Dispatches until Terminate() is called; idles on the next event or due timer.
    void Run();
    void Terminate();
    bool Terminated() const;

    // Dispatches everything pending now (events, due timers, handed-over work) and
    // returns. Safe to call nested from inside any handler.
    void ProcessMessages();

    // Blocks until something is pending (an event, a due timer, handed-over work) or
    // `timeoutMs` has passed; dispatches nothing. Lets a caller wait without polling:
    //     while (!done) { loop.WaitMessage(); loop.ProcessMessages(); }
    void WaitMessage(std::uint32_t timeoutMs = UINT32_MAX);

    // From any thread: runs `work` on the main thread at its next dispatch and returns
    // only once it has run (or the loop was terminated, in which case it never runs).
    // Called from the main thread it runs `work` at once.
    void SendToMainThread(const std::function<void()>& work);

    // From any thread: queues `work` for the main thread and returns at once.
    void PostToMainThread(std::function<void()> work);
};

// A window timer: fires `onTimer` on the main thread every `intervalMs` while enabled.
// Destroying it cancels it; a handler may disable, re-enable or re-time its own timer.
class Timer {
public:
    explicit Timer(std::function<void()> onTimer, std::uint32_t intervalMs = 1000, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetInterval(std::uint32_t intervalMs);
    std::uint32_t Interval() const;
    void SetOnTimer(std::function<void()> onTimer);

private:
    struct State;
    std::shared_ptr<State> state_; // shared with the loop's timer table until destruction
};

enum class MessageBoxIcon { None, Information, Warning, Error, Question };
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

// A modal message box. Headless, it is not shown: the handler set below (or, without
// one, the first button's answer) decides.
MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxIcon icon = MessageBoxIcon::None,
                                MessageBoxButtons buttons = MessageBoxButtons::Ok);

// Tests see every message box through this, and answer it.
using MessageBoxHandler = std::function<MessageBoxAnswer(const std::string& text, const std::string& caption,
                                                         MessageBoxIcon, MessageBoxButtons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace korvella::platform
