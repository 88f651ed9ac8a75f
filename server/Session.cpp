// A session handles its lines strictly one after another and answers them in order. While a command waits
// for the store or a worker thread it goes on reading, so a peer that leaves is noticed and its waiting work
// dropped, but only a bounded number of lines ahead; and it reads nothing while its replies are being sent,
// so a peer that never reads cannot pile up replies in memory.
#include "server/Session.h"

namespace korvella
{

Session::Session(TlsStream tlsStream, std::string peerAddress, const SessionSettings& sessionSettings)
    : stream(std::move(tlsStream))
    , settings(sessionSettings)
{
    state.PeerAddress = std::move(peerAddress);
    // The TLS layer would otherwise free its record buffers whenever they run empty and allocate (and zero)
    // them again for the next record: several 17 KB buffers for every command and reply. Kept, they stay
    // with the connection for its life.
    SSL_clear_mode(stream.native_handle(), SSL_MODE_RELEASE_BUFFERS);
}

bool Session::Overdue(Clock::time_point now) const
{
    if (closed)
        return false;
    if (shuttingDown)
        return now > closeDeadline;
    if (writing)
        return now > writeDeadline;
    return inFlight == 0 && now > lineDeadline;
}

void Session::Start()
{
    lineDeadline = Clock::now() + settings.HandshakeTimeout;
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
            self->lineDeadline = Clock::now() + self->settings.FirstLineTimeout;
            self->ReadMore();
        });
}

void Session::ReadMore()
{
    reading = true;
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
        // The peer went away, possibly in the middle of a line; what it half sent is dropped with it, and
        // so is work still waiting for a worker.
        Close();
        return;
    }
    framer.Feed(std::string_view(readBuffer.data(), size));
    bool gotLine = false;
    while (auto line = framer.NextLine()) {
        pending.push_back(std::move(*line));
        gotLine = true;
    }
    if (framer.CurrentFault() != LineFramer::Fault::None) {
        if (settings.Log)
            settings.Log("dropped " + state.PeerAddress + ": " + FaultText(framer.CurrentFault()));
        Close();
        return;
    }
    // Only whole lines count as activity: a byte now and then does not keep a connection.
    if (gotLine)
        lineDeadline = Clock::now() + settings.IdleTimeout;
    ProcessPending();
}

void Session::ProcessPending()
{
    while (!pending.empty() && inFlight == 0 && !closeAfterSending && !shuttingDown && !closed) {
        const std::string line = std::move(pending.front());
        pending.pop_front();
        // The client drops empty lines; nothing it sends should be one, and none gets an answer.
        if (line.empty())
            continue;
        const bool gameCommand = settings.Dispatcher.IsGameCommand(state, line);
        Handle(line);
        // Game commands waiting right behind a game command go to the store at once, each step behind the
        // one before, instead of each waiting for the one before to come back: they share its trip and often
        // its commit ("newgame" and "bets=" sent together cost one).
        while (gameCommand && !pending.empty() && settings.Dispatcher.IsGameCommand(state, pending.front())) {
            Handle(pending.front());
            pending.pop_front();
        }
    }
    Pump();
}

void Session::Handle(const std::string& line)
{
    try {
        Absorb(settings.Dispatcher.Dispatch(state, line));
    } catch (const std::exception& failure) {
        if (settings.Log)
            settings.Log(std::string("command failed for ") + state.PeerAddress + ": " + failure.what());
        Absorb(ServerErrorOutcome());
    }
}

void Session::Absorb(CommandOutcome outcome)
{
    for (const auto& line : outcome.Lines) {
        output += line;
        output += '\n';
    }
    if (outcome.CloseAfter)
        closeAfterSending = true;
    if (outcome.OnStore)
        RunOnStore(std::move(outcome.OnStore));
    else if (outcome.Deferred)
        RunDeferred(std::move(outcome.Deferred));
}

void Session::RunOnStore(CommandOutcome::StoreStep step)
{
    StepOut();
    // The outcome comes back on the event loop, with the rest of its batch.
    settings.Store.Submit(
        state.AccountId, std::move(step), [this](CommandOutcome outcome) { Resume(std::move(outcome)); });
}

void Session::RunDeferred(CommandOutcome::WorkerStep work)
{
    StepOut();
    asio::post(settings.Workers, [this, work = std::move(work), loop = stream.get_executor()]() {
        CommandOutcome::LoopStep finish;
        if (!gone) {
            try {
                finish = work();
            } catch (const std::exception&) {
                finish = [] { return ServerErrorOutcome(); };
            }
        }
        asio::post(loop, [this, finish = std::move(finish)]() {
            CommandOutcome outcome;
            if (finish && !closed) {
                try {
                    outcome = finish();
                } catch (const std::exception&) {
                    outcome = ServerErrorOutcome();
                }
            }
            Resume(std::move(outcome));
        });
    });
}

void Session::StepOut()
{
    // Taken when the first step goes out and given up when the last is back, instead of a reference and a
    // work guard carried by every step.
    if (inFlight++ == 0) {
        keptAlive = shared_from_this();
        loopKept.emplace(stream.get_executor());
    }
}

void Session::Resume(CommandOutcome outcome)
{
    // Held to the end of this call: the last step back may be all that still holds the session.
    std::shared_ptr<Session> self;
    if (--inFlight == 0) {
        self = std::move(keptAlive);
        loopKept.reset();
    }
    if (closed && inFlight == 0)
        LeaveGame();
    if (closed || shuttingDown)
        return;
    // Outcomes come back in the order their steps were sent; the next line waits for the last of them.
    Absorb(std::move(outcome));
    ProcessPending();
}

void Session::Pump()
{
    if (closed || shuttingDown)
        return;
    if (!writing && inFlight == 0) {
        if (!output.empty()) {
            writing = true;
            sending.swap(output);
            output.clear();
            writeDeadline = Clock::now() + settings.WriteTimeout;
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
        } else if (closeAfterSending) {
            Shutdown();
            return;
        }
    }
    if (!reading && !writing && !closeAfterSending && pending.size() < kMaxPendingLines)
        ReadMore();
}

void Session::Shutdown()
{
    if (closed || shuttingDown)
        return;
    shuttingDown = true;
    // No more lines are handled. The TLS close waits for the peer's own close notice, which many clients
    // never send, so it gets only a short time before the socket is simply closed.
    closeDeadline = Clock::now() + kCloseTimeout;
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
    BeginTlsClose();
}

void Session::BeginTlsClose()
{
    // Started once, after the read and the write in flight have ended.
    if (tlsClosing || reading || writing || closed)
        return;
    tlsClosing = true;
    stream.async_shutdown([self = shared_from_this()](const std::error_code&) { self->Close(); });
}

void Session::Close()
{
    if (closed)
        return;
    closed = true;
    gone = true;
    std::error_code ignored;
    stream.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream.lowest_layer().close(ignored);
    // A command still on the store thread holds the session's state; the game is left when it is back.
    if (inFlight == 0)
        LeaveGame();
}

void Session::LeaveGame()
{
    if (leftGame)
        return;
    leftGame = true;
    // The player is gone: a game settles what it left on the table, on the store thread like its commands
    // (which logs a failure), so a slow store never holds up the event loop here either. Nobody waits for it.
    if (auto leaving = settings.Dispatcher.LeaveActiveGame(state))
        settings.Store.Submit(state.AccountId, std::move(leaving), [](CommandOutcome) {});
}

} // namespace korvella
