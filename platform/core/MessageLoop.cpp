// The main thread's message loop: handed-over work first, then SDL events, then due timers.
#include "platform/core/MessageLoop.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <stdexcept>

namespace korvella::platform
{

namespace
{

// The steady clock keeps timer deadlines and waits unaffected by changes to the wall clock.
std::uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Means "no deadline" or "no timer due"; std::min with it always yields any real time, and it
// never compares as reached.
constexpr std::uint64_t kNever = UINT64_MAX;

// Made during start-up so the program's first thread becomes the main thread even when a
// worker thread is the first to hand work over.
[[maybe_unused]] const bool gLoopMadeAtStart = (MessageLoop::Instance(), true);

} // namespace

std::uint32_t GetTickCount()
{
    // Truncated to 32 bits, the count wraps about every 49.7 days (2^32 ms).
    return static_cast<std::uint32_t>(NowMs());
}

// Owned by the Timer and held only weakly in timers_; `alive` turns false in the Timer's
// destructor, `firing` blocks re-entry from a nested pass, and `dueMs` is an absolute NowMs time.
struct Timer::State {
    std::function<void()> onTimer;
    std::uint32_t intervalMs = 0;
    bool enabled = false;
    bool alive = true;
    bool firing = false;
    std::uint64_t dueMs = 0;
    std::uint64_t order = 0; // timers due at the same moment fire in creation order
};

MessageLoop& MessageLoop::Instance()
{
    // Built on the first call (the static initialisation is thread-safe), and that caller's thread
    // is recorded as the main thread.
    static MessageLoop loop;
    return loop;
}

MessageLoop::MessageLoop()
    : mainThread_(std::this_thread::get_id())
{
}

bool MessageLoop::IsMainThread() const
{
    return std::this_thread::get_id() == mainThread_;
}

void MessageLoop::EnsureEvents()
{
    // Started lazily on the main thread; if initialisation throws, eventsReady_ stays false and
    // the next call tries again.
    if (eventsReady_)
        return;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("Cannot start the event queue: ") + SDL_GetError());
    wakeEventType_ = SDL_RegisterEvents(1);
    // The watch makes an event pushed from any thread call Wake, so the condition-variable wait
    // ends too.
    SDL_AddEventWatch(&MessageLoop::OnSdlEventWatched, this);
    std::lock_guard lock(mutex_); // other threads read it when deciding to push a wake-up
    eventsReady_ = true;
}

MessageLoop::~MessageLoop()
{
    if (eventsReady_)
        SDL_DelEventWatch(&MessageLoop::OnSdlEventWatched, this);
}

// An event pushed by another thread must end the main thread's idle wait.
int MessageLoop::OnSdlEventWatched(void* loop, SDL_Event*)
{
    static_cast<MessageLoop*>(loop)->Wake();
    return 1;
}

void MessageLoop::Wake()
{
    {
        std::lock_guard lock(mutex_);
        // A generation counter: a waiter compares it with the value it read before checking for
        // work, so a wake that lands between the check and the sleep is not lost.
        ++wakeCount_;
    }
    wakeup_.notify_all();
}

void MessageLoop::Run()
{
    // A Terminate made by a handler takes effect after the current pass has finished.
    while (!Terminated()) {
        WaitMessage();
        ProcessMessages();
    }
}

void MessageLoop::Terminate()
{
    std::deque<Work> dropped;
    bool pushWake = false;
    {
        std::lock_guard lock(mutex_);
        // While terminated_ is set, HandOver refuses new work until Restart.
        terminated_ = true;
        dropped.swap(queue_);
        for (auto& work : dropped) {
            // A waiting SendToMainThread sees done with ran false and returns false.
            if (work.send)
                work.send->done = true; // released with ran == false
        }
        // The bump ends a condition-variable wait; pushWake ends SDL's native wait instead.
        ++wakeCount_;
        pushWake = nativeWait_ && eventsReady_;
    }
    handled_.notify_all();
    wakeup_.notify_all();
    if (pushWake)
        PushWakeEvent();
    // `dropped` releases the work's captures here, outside the lock.
}

bool MessageLoop::Terminated() const
{
    std::lock_guard lock(mutex_);
    return terminated_;
}

void MessageLoop::Restart()
{
    // Only the flag is cleared: the queue was already emptied by Terminate, while handlers and
    // timers are kept.
    std::lock_guard lock(mutex_);
    terminated_ = false;
}

void MessageLoop::ProcessMessages()
{
    assert(IsMainThread());
    EnsureEvents();
    RunHandedOverWork();
    DispatchEvents();
    FireDueTimers();
}

void MessageLoop::RunHandedOverWork()
{
    std::uint64_t limit;
    {
        std::lock_guard lock(mutex_);
        // Work queued during this pass, including by the work itself, waits for the next pass;
        // with limit 5, queued items 3 and 4 run, but item 5 added by item 4 stays queued, so work
        // that re-posts itself cannot loop forever here.
        limit = nextSeq_;
    }
    // One item at a time from the shared queue, so a nested ProcessMessages inside an item
    // continues with the next item instead of skipping ahead of it.
    for (;;) {
        Work work;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() || queue_.front().seq >= limit)
                return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // Releases the sender even when the work throws.
        struct Release {
            MessageLoop& loop;
            std::shared_ptr<SendState> send;
            bool ran = false;
            ~Release()
            {
                if (!send)
                    return;
                {
                    std::lock_guard lock(loop.mutex_);
                    send->done = true;
                    send->ran = ran;
                }
                loop.handled_.notify_all();
            }
        } release {*this, work.send};
        // Set before the call, so a sender is told "ran" even when the work throws; only Terminate
        // reports ran as false.
        release.ran = true;
        work.run();
    }
}

void MessageLoop::DispatchEvents()
{
    SDL_PumpEvents();
    // Counting first bounds the pass: events pushed by handlers are left for the next pass, and
    // the early return covers a queue already drained by a nested pass.
    const int pending = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < pending; ++i) {
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
            return;
        Dispatch(event);
    }
}

void MessageLoop::Dispatch(const SDL_Event& event)
{
    // Wake events exist only to end the idle wait; handlers never see them.
    if (event.type == wakeEventType_)
        return;
    // A handler may add or remove handlers; walk a copy and skip the removed ones.
    const auto handlers = handlers_;
    for (const auto& entry : handlers) {
        // The check uses ids against the live list, so a handler removed mid-dispatch is skipped;
        // one added mid-dispatch is not in the copy and first sees the next event.
        const bool stillThere = std::any_of(
            handlers_.begin(), handlers_.end(), [&](const HandlerEntry& h) { return h.id == entry.id; });
        if (stillThere && entry.handler(event))
            return;
    }
    if (event.type == SDL_QUIT)
        Terminate();
}

int MessageLoop::AddEventHandler(EventHandler handler)
{
    assert(IsMainThread());
    // Ids start at 1 and are never handed out twice.
    const int id = nextHandlerId_++;
    handlers_.push_back({id, std::move(handler)});
    return id;
}

void MessageLoop::RemoveEventHandler(int id)
{
    assert(IsMainThread());
    std::erase_if(handlers_, [id](const HandlerEntry& h) { return h.id == id; });
}

void MessageLoop::SetNativeEventWait(bool native)
{
    std::lock_guard lock(mutex_);
    nativeWait_ = native;
}

void MessageLoop::RegisterTimer(const std::shared_ptr<Timer::State>& state)
{
    assert(IsMainThread());
    state->order = nextTimerOrder_++;
    // Pruning on each registration keeps destroyed timers from piling up in the table.
    std::erase_if(timers_, [](const std::weak_ptr<Timer::State>& t) { return t.expired(); });
    timers_.push_back(state);
}

void MessageLoop::FireDueTimers()
{
    // One `now` for the whole pass: a timer that becomes due while handlers run waits for the next
    // pass.
    const std::uint64_t now = NowMs();
    std::vector<std::shared_ptr<Timer::State>> due;
    for (const auto& weak : timers_) {
        auto state = weak.lock();
        if (state && state->alive && state->enabled && !state->firing && state->intervalMs > 0
            && state->dueMs <= now)
            due.push_back(std::move(state));
    }
    // Earliest due first, ties by creation order; due 90 (C), due 100 order 1 (B) and due 100
    // order 2 (A) fire as C, B, A.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.get()->dueMs != b.get()->dueMs ? a.get()->dueMs < b.get()->dueMs
                                                : a.get()->order < b.get()->order;
    });
    for (const auto& state : due) {
        // A nested pass may already have fired it, or a handler disabled or destroyed it.
        if (!state->alive || !state->enabled || state->firing || state->intervalMs == 0 || state->dueMs > now)
            continue;
        // Counted from the moment of firing, so a late timer does not fire repeatedly to catch up;
        // with interval 50, due at 100 and fired at 130, it is next due at 180.
        state->dueMs = NowMs() + state->intervalMs;
        state->firing = true;
        // Clears `firing` even when the handler throws.
        struct Done {
            Timer::State& s;
            ~Done() { s.firing = false; }
        } done {*state};
        // A copy, so the handler may replace its own handler while it runs.
        const auto handler = state->onTimer;
        if (handler)
            handler();
    }
}

std::uint64_t MessageLoop::NextTimerDue()
{
    std::uint64_t next = kNever;
    for (const auto& weak : timers_) {
        auto state = weak.lock();
        // A timer still firing is left out, so a handler waiting in a nested loop does not make
        // the wait spin on its own overdue time.
        if (state && state->alive && state->enabled && !state->firing && state->intervalMs > 0)
            next = std::min(next, state->dueMs);
    }
    return next;
}

bool MessageLoop::QuitRequested()
{
    assert(IsMainThread());
    if (Terminated())
        return true;
    if (!eventsReady_)
        return false;
    SDL_PumpEvents();
    // Only peeks, so the quit stays queued and still reaches Dispatch; only the first 16 window
    // events are searched for a close.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
        return true;
    std::array<SDL_Event, 16> pending {};
    const int count = SDL_PeepEvents(
        pending.data(), static_cast<int>(pending.size()), SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
        if (pending[static_cast<std::size_t>(i)].window.event == SDL_WINDOWEVENT_CLOSE)
            return true;
    return false;
}

bool MessageLoop::AnyPendingWithoutWaiting()
{
    {
        std::lock_guard lock(mutex_);
        // Being terminated counts as pending, so a wait returns at once.
        if (terminated_ || !queue_.empty())
            return true;
    }
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return true;
    return NextTimerDue() <= NowMs();
}

void MessageLoop::WaitMessage(std::uint32_t timeoutMs)
{
    assert(IsMainThread());
    EnsureEvents();
    const std::uint64_t start = NowMs();
    // UINT32_MAX means no deadline at all.
    const std::uint64_t deadline = timeoutMs == UINT32_MAX ? kNever : start + timeoutMs;
    for (;;) {
        std::uint64_t seenWakes;
        bool native;
        {
            std::lock_guard lock(mutex_);
            // Read before checking for work, so a wake arriving after the check changes the count
            // and the wait below returns at once.
            seenWakes = wakeCount_;
            native = nativeWait_;
        }
        if (AnyPendingWithoutWaiting())
            return;
        const std::uint64_t now = NowMs();
        const std::uint64_t wakeAt = std::min(deadline, NextTimerDue());
        if (wakeAt <= now)
            return;
        if (native) {
            // SDL's wait sleeps on the display connection; other threads wake it by pushing
            // an event (PostToMainThread does).
            const std::uint64_t span = std::min<std::uint64_t>(wakeAt - now, INT32_MAX);
            SDL_WaitEventTimeout(nullptr, static_cast<int>(span));
        } else {
            std::unique_lock lock(mutex_);
            const auto until = std::chrono::steady_clock::time_point(std::chrono::milliseconds(
                wakeAt == kNever ? NowMs() + std::uint64_t(24) * 3600 * 1000 : wakeAt));
            wakeup_.wait_until(lock, until, [&] { return wakeCount_ != seenWakes; });
        }
        // After any wake the loop re-checks for work; it returns without any only once the
        // deadline has passed.
        if (NowMs() >= deadline)
            return;
    }
}

bool MessageLoop::SendToMainThread(const std::function<void()>& work)
{
    if (IsMainThread()) {
        // Running directly also keeps the main thread from waiting on a queue that only it can
        // drain.
        work();
        return true;
    }
    auto send = std::make_shared<SendState>();
    if (!HandOver(work, send))
        return false;
    std::unique_lock lock(mutex_);
    // Released by the Release guard in RunHandedOverWork or by Terminate, both under mutex_.
    handled_.wait(lock, [&] { return send->done; });
    return send->ran;
}

void MessageLoop::PostToMainThread(std::function<void()> work)
{
    // Work posted after Terminate is dropped without notice.
    HandOver(std::move(work), nullptr);
}

bool MessageLoop::HandOver(std::function<void()> work, std::shared_ptr<SendState> send)
{
    bool pushWake;
    {
        std::lock_guard lock(mutex_);
        if (terminated_)
            return false;
        queue_.push_back({nextSeq_++, std::move(work), std::move(send)});
        ++wakeCount_;
        pushWake = nativeWait_ && eventsReady_;
    }
    wakeup_.notify_all();
    // The push happens after the lock is released: the event watch calls Wake, which locks mutex_
    // itself.
    if (pushWake)
        PushWakeEvent();
    return true;
}

void MessageLoop::PushWakeEvent() const
{
    SDL_Event wake {};
    wake.type = wakeEventType_;
    SDL_PushEvent(&wake);
}

Timer::Timer(std::function<void()> onTimer, std::uint32_t intervalMs, bool enabled)
    : state_(std::make_shared<State>())
{
    state_->onTimer = std::move(onTimer);
    state_->intervalMs = intervalMs;
    // Registration requires the main thread, so timers must be created there.
    MessageLoop::Instance().RegisterTimer(state_);
    SetEnabled(enabled);
}

Timer::~Timer()
{
    // The loop holds the state only weakly; a handler running right now keeps its own copy.
    state_->alive = false;
    state_->enabled = false;
}

void Timer::SetEnabled(bool enabled)
{
    // Enabling an already enabled timer is a no-op and does not restart its countdown.
    if (enabled == state_->enabled)
        return;
    state_->enabled = enabled;
    if (enabled)
        state_->dueMs = NowMs() + state_->intervalMs;
}

bool Timer::Enabled() const
{
    return state_->enabled;
}

void Timer::SetInterval(std::uint32_t intervalMs)
{
    // Takes effect even while disabled; enabling later starts the count again anyway.
    state_->intervalMs = intervalMs;
    // A new interval counts from now, as a re-armed window timer does.
    state_->dueMs = NowMs() + intervalMs;
}

std::uint32_t Timer::Interval() const
{
    return state_->intervalMs;
}

void Timer::SetOnTimer(std::function<void()> onTimer)
{
    // A handler already running keeps its own copy, taken in FireDueTimers.
    state_->onTimer = std::move(onTimer);
}

} // namespace korvella::platform
