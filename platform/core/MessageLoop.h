// The application's message loop: input events, window timers and work handed over
// from other threads, all dispatched on the main thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

union SDL_Event;

namespace korvella::platform
{

// Milliseconds since an arbitrary start, wrapping like the Windows tick count.
std::uint32_t GetTickCount();

// A window timer: fires `onTimer` on the main thread every `intervalMs` while enabled.
// Destroying it cancels it; a handler may disable, re-enable or re-time its own timer.
// An interval of 0 never fires. A timer whose handler is still running (waiting in a
// nested ProcessMessages) is not fired again until that handler has returned.
class Timer
{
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
    friend class MessageLoop;
    struct State;
    std::shared_ptr<State> state_; // shared with the loop's timer table until destruction
};

class MessageLoop
{
public:
    // The one loop of the process. The thread that first asks for it is the main thread;
    // the library asks during start-up, so that is the program's first thread.
    static MessageLoop& Instance();

    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Dispatches until Terminate() is called; idles on the next event or due timer.
    void Run();
    // From any thread. Work still waiting for the main thread is dropped (senders are
    // released with "not run") and no more is accepted until Restart().
    void Terminate();
    bool Terminated() const;
    // Lets a terminated loop run again (tests run many loops in one process).
    void Restart();

    // Dispatches everything pending now (handed-over work, events, due timers) and
    // returns. Safe to call nested from inside any handler; order is kept across nesting.
    void ProcessMessages();

    // Blocks until something is pending (an event, a due timer, handed-over work) or
    // `timeoutMs` has passed; dispatches nothing. Lets a caller wait without polling:
    //     while (!done) { loop.WaitMessage(); loop.ProcessMessages(); }
    void WaitMessage(std::uint32_t timeoutMs = UINT32_MAX);

    // From any thread: runs `work` on the main thread at its next dispatch and returns
    // only once it has run (true) or the loop was terminated (false, it never runs).
    // Called from the main thread it runs `work` at once.
    bool SendToMainThread(const std::function<void()>& work);

    // From any thread: queues `work` for the main thread and returns at once.
    void PostToMainThread(std::function<void()> work);

    bool IsMainThread() const;

    // Main thread: whether the player has asked to end the program (the window's close
    // button, the system's quit) and the request still waits to be dispatched. Lets a wait
    // that does not dispatch (a sound played to its end) give way at once.
    bool QuitRequested();

    // For the platform's window layer: sees each SDL event first and returns true when it
    // took it. An SDL_QUIT nobody takes terminates the loop.
    using EventHandler = std::function<bool(const SDL_Event&)>;
    int AddEventHandler(EventHandler handler);
    void RemoveEventHandler(int id);
    // The window layer turns this on while a shown window can wake SDL's own event wait
    // (X11, Wayland); otherwise the loop sleeps on its own condition variable.
    void SetNativeEventWait(bool native);

private:
    friend class Timer;
    struct SendState {
        bool done = false;
        bool ran = false;
    };
    struct Work {
        std::uint64_t seq;
        std::function<void()> run;
        std::shared_ptr<SendState> send; // set for SendToMainThread
    };

    MessageLoop();
    ~MessageLoop();
    void EnsureEvents();
    void RunHandedOverWork();
    void DispatchEvents();
    void Dispatch(const SDL_Event& event);
    void FireDueTimers();
    bool AnyPendingWithoutWaiting();
    std::uint64_t NextTimerDue();
    void Wake();
    // Queues `work` (with `send` for a waiting sender) and wakes the main thread; false, with
    // nothing queued, once the loop has terminated.
    bool HandOver(std::function<void()> work, std::shared_ptr<SendState> send);
    // Ends SDL's own event wait on the main thread.
    void PushWakeEvent() const;
    void RegisterTimer(const std::shared_ptr<Timer::State>& state);
    static int OnSdlEventWatched(void* loop, SDL_Event* event);

    std::thread::id mainThread_;
    bool eventsReady_ = false;
    std::uint32_t wakeEventType_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wakeup_; // the main thread's idle wait
    std::condition_variable handled_; // senders waiting for their work
    std::deque<Work> queue_;
    std::uint64_t nextSeq_ = 0;
    std::uint64_t wakeCount_ = 0;
    bool terminated_ = false;
    bool nativeWait_ = false;

    struct HandlerEntry {
        int id;
        EventHandler handler;
    };
    std::vector<HandlerEntry> handlers_;
    int nextHandlerId_ = 1;
    std::vector<std::weak_ptr<Timer::State>> timers_;
    std::uint64_t nextTimerOrder_ = 0;
};

enum class MessageBoxIcon { None, Information, Warning, Error, Question };
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No, Retry };

// A modal message box; text and caption are Windows-1251 like every interface text. A
// handler set below sees and answers every box. Without one, where no box can be shown (a
// headless program, or SDL failing), the box goes to the error stream and is answered as
// Escape answers it: Cancel where there is one, No for Yes/No, OK for OK alone.
MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
    MessageBoxIcon icon = MessageBoxIcon::None, MessageBoxButtons buttons = MessageBoxButtons::Ok);

// Tests see every message box through this and answer it explicitly (a test that wants the
// update to go ahead answers its consent with OK).
using MessageBoxHandler = std::function<MessageBoxAnswer(
    const std::string& text, const std::string& caption, MessageBoxIcon, MessageBoxButtons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace korvella::platform
