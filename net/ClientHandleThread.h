// The connection's reader thread: reads lines off the socket and hands each to the main thread.
#pragma once

#include "platform/tls/TlsClientSocket.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace korvella
{

class TClientHandleThread
{
public:
    using LineHandler = std::function<void(const std::string& line)>;
    using EndHandler = std::function<void()>;

    // Starts reading at once. `onLine` gets every non-empty line and `onEnd` the end of the
    // connection (closed by the server, broken, or sending what is not a text line); both run
    // on the main thread, and the reader waits until each has returned before it goes on.
    TClientHandleThread(
        std::shared_ptr<platform::TlsClientSocket> socket, LineHandler onLine, EndHandler onEnd);
    // Stops the thread and waits for it; never blocks on the main thread.
    ~TClientHandleThread();
    TClientHandleThread(const TClientHandleThread&) = delete;
    TClientHandleThread& operator=(const TClientHandleThread&) = delete;

    // Main thread: nothing more is delivered from now on, not even what was already handed
    // over and is still waiting its turn; the thread ends as soon as it notices.
    void Stop();
    // True once the thread has run to its end, so joining it costs nothing.
    bool Finished() const { return finished_; }

private:
    // What the reader and the main thread share; outlives this object inside queued hand-overs.
    struct Shared {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Stopped = false;
    };

    void Execute();
    // Queues `work` for the main thread and waits until it ran or the thread was stopped.
    bool HandToMainThread(std::function<void()> work);

    std::shared_ptr<platform::TlsClientSocket> socket_;
    LineHandler onLine_;
    EndHandler onEnd_;
    std::shared_ptr<Shared> shared_;
    std::string lastLine_; // the line last read
    std::atomic<bool> finished_ = false;
    std::thread thread_;
};

} // namespace korvella
