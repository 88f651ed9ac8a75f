// One client connection: TLS handshake, reading lines, answering each in order, and dropping bad peers.
#pragma once

#include "server/CommandDispatcher.h"
#include "server/GroupCommit.h"
#include "server/LineFramer.h"
#include "server/SessionState.h"

#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

using TlsStream = asio::ssl::stream<asio::ip::tcp::socket>;

// What every session of a server shares; owned by the server and outliving its sessions.
struct SessionSettings {
    const CommandDispatcher& Dispatcher;
    // Runs deferred command work (password hashes) off the event loop.
    asio::thread_pool& Workers;
    // Runs every store step off the event loop, those waiting together in one commit, and hands the
    // outcomes back on the event loop.
    GroupCommit& Store;
    // How long a new connection may take to finish its TLS handshake.
    std::chrono::seconds HandshakeTimeout {10};
    // How long after the handshake the first complete line may take. The client sends its keep-alive a
    // minute after connecting even when the player has not logged in yet.
    std::chrono::seconds FirstLineTimeout {70};
    // How long a connection may go without a complete line; the client sends a keep-alive every minute.
    std::chrono::seconds IdleTimeout {180};
    // How long a peer may take to accept our replies, and to finish closing.
    std::chrono::seconds WriteTimeout {30};
    std::function<void(std::string_view)> Log;
};

class Session : public std::enable_shared_from_this<Session>
{
public:
    using Clock = std::chrono::steady_clock;

    Session(TlsStream stream, std::string peerAddress, const SessionSettings& settings);

    void Start();
    // Ends the connection with a TLS close, bounded by a short time limit.
    void Shutdown();
    // Ends the connection at once; safe to call more than once.
    void Close();

    bool IsClosed() const { return closed; }
    // True once the current step (handshake, waiting for a line, sending, closing) has run past its time.
    // Work on the store or a worker thread is never cut short.
    bool Overdue(Clock::time_point now) const;

private:
    void ReadMore();
    void OnRead(const std::error_code& error, std::size_t size);
    void ProcessPending();
    void Handle(const std::string& line);
    void Absorb(CommandOutcome outcome);
    void RunOnStore(CommandOutcome::StoreStep step);
    void RunDeferred(CommandOutcome::WorkerStep work);
    // Counts a step sent off; while any is out the session keeps itself and the event loop alive.
    void StepOut();
    // Back on the event loop with what a store or worker step gave.
    void Resume(CommandOutcome outcome);
    void Pump();
    void BeginTlsClose();
    // Once, after the connection is closed and no command of it is running.
    void LeaveGame();

    static constexpr std::size_t kReadChunk = 4096;
    // Lines read ahead while a command is still being handled; past this the peer waits.
    static constexpr std::size_t kMaxPendingLines = 64;
    static constexpr auto kCloseTimeout = std::chrono::seconds(1);

    TlsStream stream;
    const SessionSettings& settings;
    SessionState state;
    LineFramer framer;
    std::array<char, kReadChunk> readBuffer {};
    std::deque<std::string> pending;
    std::string output;
    std::string sending;
    // The handshake's, then the first line's, then the idle time limit; moved on only by complete lines.
    Clock::time_point lineDeadline;
    Clock::time_point writeDeadline;
    Clock::time_point closeDeadline;
    bool handshaking = false;
    bool reading = false;
    bool writing = false;
    // Store steps and worker steps sent off whose outcome is not back yet.
    int inFlight = 0;
    // Held while inFlight > 0: a step's outcome always finds its session, and the loop runs until it is back.
    std::shared_ptr<Session> keptAlive;
    std::optional<asio::executor_work_guard<asio::any_io_executor>> loopKept;
    bool closeAfterSending = false;
    bool shuttingDown = false;
    bool tlsClosing = false;
    bool closed = false;
    bool leftGame = false;
    // Read by worker threads: work for a connection that is gone is not started.
    std::atomic<bool> gone {false};
};

} // namespace korvella
