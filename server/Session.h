// One client connection: TLS handshake, reading lines, answering each in order, and dropping bad peers.
#pragma once

#include "server/CommandDispatcher.h"
#include "server/LineFramer.h"
#include "server/SessionState.h"

#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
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
    std::chrono::seconds HandshakeTimeout {15};
    // How long a connection may stay silent; the client sends a keep-alive every minute.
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
    // True once the current step (handshake, waiting for a line, sending) has run past its time.
    bool Overdue(Clock::time_point now) const
    {
        return !closed && (shuttingDown || !waitingForWorker) && now > deadline;
    }

private:
    void ReadMore();
    void OnRead(const std::error_code& error, std::size_t size);
    void ProcessPending();
    void Absorb(CommandOutcome outcome);
    void RunDeferred(CommandOutcome::WorkerStep work);
    void Pump();
    void BeginTlsClose();
    void SetDeadline(std::chrono::seconds timeout) { deadline = Clock::now() + timeout; }

    static constexpr std::size_t kReadChunk = 4096;
    static constexpr auto kCloseTimeout = std::chrono::seconds(1);

    TlsStream stream;
    const SessionSettings& settings;
    SessionState state;
    LineFramer framer;
    std::array<char, kReadChunk> readBuffer {};
    std::deque<std::string> pending;
    std::string output;
    std::string sending;
    Clock::time_point deadline;
    bool handshaking = false;
    bool reading = false;
    bool writing = false;
    bool waitingForWorker = false;
    bool closeAfterSending = false;
    bool shuttingDown = false;
    bool closed = false;
};

} // namespace korvella
