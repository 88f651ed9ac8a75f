// A session handles its lines strictly one after another: it reads, answers everything it has read, sends
// the answers, and only then reads again. That keeps replies in command order and stops a peer that never
// reads from piling up replies in memory.
#include "server/Session.h"

namespace korvella
{

namespace
{

constexpr std::string_view kServerErrorReply = "1:Server error";

} // namespace

Session::Session(TlsStream tlsStream, std::string peerAddress, const SessionSettings& sessionSettings)
    : stream(std::move(tlsStream))
    , settings(sessionSettings)
{
    state.PeerAddress = std::move(peerAddress);
}

void Session::Start()
{
    SetDeadline(settings.HandshakeTimeout);
    handshaking = true;
    stream.async_handshake(
        asio::ssl::stream_base::server, [self = shared_from_this()](const std::error_code& error) {
            self->handshaking = false;
            if (self->closed)
                return;
            if (error || self->shuttingDown) {
                self->Close();
                return;
            }
            self->ReadMore();
        });
}

void Session::ReadMore()
{
    reading = true;
    SetDeadline(settings.IdleTimeout);
    stream.async_read_some(asio::buffer(readBuffer),
        [self = shared_from_this()](
            const std::error_code& error, std::size_t size) { self->OnRead(error, size); });
}

void Session::OnRead(const std::error_code& error, std::size_t size)
{
    reading = false;
    if (closed)
        return;
    if (shuttingDown) {
        BeginTlsClose();
        return;
    }
    if (error) {
        // The peer went away, possibly in the middle of a line; what it half sent is dropped with it.
        Close();
        return;
    }
    framer.Feed(std::string_view(readBuffer.data(), size));
    while (auto line = framer.NextLine())
        pending.push_back(std::move(*line));
    if (framer.CurrentFault() != LineFramer::Fault::None) {
        if (settings.Log)
            settings.Log("dropped " + state.PeerAddress + ": " + FaultText(framer.CurrentFault()));
        Close();
        return;
    }
    ProcessPending();
}

void Session::ProcessPending()
{
    while (!pending.empty() && !waitingForWorker && !closeAfterSending && !shuttingDown && !closed) {
        const std::string line = std::move(pending.front());
        pending.pop_front();
        // The client drops empty lines; nothing it sends should be one, and none gets an answer.
        if (line.empty())
            continue;
        try {
            Absorb(settings.Dispatcher.Dispatch(state, line));
        } catch (const std::exception& failure) {
            if (settings.Log)
                settings.Log(std::string("command failed for ") + state.PeerAddress + ": " + failure.what());
            Absorb({{std::string(kServerErrorReply)}, {}, false});
        }
    }
    Pump();
}

void Session::Absorb(CommandOutcome outcome)
{
    for (const auto& line : outcome.Lines) {
        output += line;
        output += '\n';
    }
    if (outcome.CloseAfter)
        closeAfterSending = true;
    if (outcome.Deferred)
        RunDeferred(std::move(outcome.Deferred));
}

void Session::RunDeferred(CommandOutcome::WorkerStep work)
{
    waitingForWorker = true;
    // The work guard keeps the event loop alive until the finishing step is back on it.
    asio::post(settings.Workers,
        [self = shared_from_this(), work = std::move(work),
            guard = asio::make_work_guard(stream.get_executor())]() {
            CommandOutcome::LoopStep finish;
            try {
                finish = work();
            } catch (const std::exception&) {
                finish = [] { return CommandOutcome {{std::string(kServerErrorReply)}, {}, false}; };
            }
            asio::post(guard.get_executor(), [self, finish = std::move(finish)]() {
                self->waitingForWorker = false;
                if (self->closed || self->shuttingDown)
                    return;
                try {
                    self->Absorb(finish());
                } catch (const std::exception&) {
                    self->Absorb({{std::string(kServerErrorReply)}, {}, false});
                }
                self->ProcessPending();
            });
        });
}

void Session::Pump()
{
    if (closed || shuttingDown || writing || waitingForWorker || reading)
        return;
    if (!output.empty()) {
        writing = true;
        sending.swap(output);
        output.clear();
        SetDeadline(settings.WriteTimeout);
        asio::async_write(stream, asio::buffer(sending),
            [self = shared_from_this()](const std::error_code& error, std::size_t) {
                self->writing = false;
                self->sending.clear();
                if (self->closed)
                    return;
                if (self->shuttingDown) {
                    self->BeginTlsClose();
                    return;
                }
                if (error) {
                    self->Close();
                    return;
                }
                self->ProcessPending();
            });
        return;
    }
    if (closeAfterSending) {
        Shutdown();
        return;
    }
    if (pending.empty())
        ReadMore();
}

void Session::Shutdown()
{
    if (closed || shuttingDown)
        return;
    shuttingDown = true;
    // No more lines are handled. The TLS close waits for the peer's own close notice, which many clients
    // never send, so it gets only a short time before the socket is simply closed.
    deadline = Clock::now() + kCloseTimeout;
    if (handshaking) {
        // Nothing was said yet, so there is nothing to close politely.
        Close();
        return;
    }
    if (reading) {
        // A TLS close cannot run beside a read; the cancelled read starts it.
        std::error_code ignored;
        stream.lowest_layer().cancel(ignored);
        return;
    }
    if (!writing)
        BeginTlsClose();
}

void Session::BeginTlsClose()
{
    stream.async_shutdown([self = shared_from_this()](const std::error_code&) { self->Close(); });
}

void Session::Close()
{
    if (closed)
        return;
    closed = true;
    std::error_code ignored;
    stream.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream.lowest_layer().close(ignored);
    // The player is gone: a game settles what it left on the table.
    try {
        settings.Dispatcher.LeaveActiveGame(state);
    } catch (const std::exception& failure) {
        if (settings.Log)
            settings.Log(
                std::string("leaving the game failed for ") + state.PeerAddress + ": " + failure.what());
    }
}

} // namespace korvella
