// The reader thread of the server connection.
#include "net/ClientHandleThread.h"

#include "net/LineSplitter.h"
#include "platform/core/MessageLoop.h"

#include <vector>

namespace korvella
{

using platform::TlsReadStatus;

TClientHandleThread::TClientHandleThread(
    std::shared_ptr<platform::TlsClientSocket> socket, LineHandler onLine, EndHandler onEnd)
    : socket_(std::move(socket))
    , onLine_(std::move(onLine))
    , onEnd_(std::move(onEnd))
    , shared_(std::make_shared<Shared>())
    , thread_([this] { Execute(); })
{
}

TClientHandleThread::~TClientHandleThread()
{
    Stop();
    thread_.join();
}

void TClientHandleThread::Stop()
{
    {
        const std::lock_guard guard(shared_->Lock);
        shared_->Stopped = true;
    }
    shared_->Changed.notify_all();
    socket_->Interrupt();
}

bool TClientHandleThread::HandToMainThread(std::function<void()> work)
{
    // Not SendToMainThread: its sender can only be released by the main thread, and the main
    // thread must be able to stop and join this thread without dispatching anything.
    struct Delivery {
        bool Done = false;
    };
    auto delivery = std::make_shared<Delivery>();
    platform::MessageLoop::Instance().PostToMainThread([shared = shared_, delivery, work = std::move(work)] {
        {
            const std::lock_guard guard(shared->Lock);
            if (shared->Stopped) {
                return; // a stopped reader's lines belong to a connection that is gone
            }
        }
        work();
        {
            const std::lock_guard guard(shared->Lock);
            delivery->Done = true;
        }
        shared->Changed.notify_all();
    });
    std::unique_lock guard(shared_->Lock);
    shared_->Changed.wait(guard, [&] { return delivery->Done || shared_->Stopped; });
    return !shared_->Stopped;
}

void TClientHandleThread::Execute()
{
    LineSplitter splitter;
    std::string chunk;
    std::vector<std::string> lines;
    bool ended = false;
    while (!ended) {
        chunk.clear();
        const TlsReadStatus status = socket_->Read(chunk);
        if (status == TlsReadStatus::Interrupted) {
            break; // stopped by the main thread, which knows already
        }
        lines.clear();
        const bool text
            = status == TlsReadStatus::Data && splitter.Feed(chunk, lines) == LineSplitter::Status::Ok;
        for (std::string& line : lines) {
            if (line.empty()) {
                continue;
            }
            lastLine_ = std::move(line);
            // The hand-over carries its own copies: it may run while this object is retired.
            if (!HandToMainThread([onLine = onLine_, line = lastLine_] { onLine(line); })) {
                ended = true;
                break;
            }
        }
        if (!ended && !text) {
            // Closed, broken, an over-long line or binary garbage: the connection is over.
            HandToMainThread([onEnd = onEnd_] { onEnd(); });
            ended = true;
        }
    }
    finished_ = true;
}

} // namespace korvella
