// The game server: accepts TLS connections on one event loop and runs a session for each.
#pragma once

#include "server/CommandDispatcher.h"
#include "server/CoreCommands.h"
#include "server/Games.h"
#include "server/LoginLimiter.h"
#include "server/SealedRoundStore.h"
#include "server/ServerConfig.h"
#include "server/Session.h"

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace korvella
{

class Server
{
public:
    // Opens the store, loads the certificate and key and binds the port. Throws std::runtime_error with a
    // message naming what failed.
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The port actually bound.
    std::uint16_t Port() const { return boundPort; }
    // Games add their commands here before Run.
    CommandDispatcher& Dispatcher() { return dispatcher; }
    AccountStore& Accounts() { return store; }
    // The login limits, which the web site's logins and registrations share.
    LoginLimiter& Limiter() { return limiter; }

    // Serves until Stop, or SIGINT/SIGTERM when handleSignals is set; then closes every connection and
    // returns.
    void Run(bool handleSignals);
    // Asks a running server to stop; callable from any thread, also before Run.
    void Stop();

private:
    void Accept();
    void StopOnLoop();
    void Sweep();
    // False when the server, or the peer's address, already has as many sessions as it may.
    bool HasRoomFor(const std::string& peer);
    void CountOut(const std::string& peer);
    void ScheduleSweep();
    void Log(std::string_view message) const;

    ServerConfig config;
    std::unique_ptr<AccountStore> backingStore;
    SealedRoundStore store;
    LoginLimiter limiter;
    CoreServices services;
    CommandDispatcher dispatcher;
    GameServices games;
    asio::ssl::context tls;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::steady_timer sweepTimer;
    asio::steady_timer acceptRetryTimer;
    struct Tracked {
        std::weak_ptr<Session> Weak;
        // Kept here because the session may be gone when it is counted out.
        std::string Peer;
    };
    std::unordered_map<Session*, Tracked> sessions;
    std::unordered_map<std::string, std::size_t> sessionsByAddress;
    std::uint16_t boundPort = 0;
    bool stopping = false;
    std::atomic<bool> stopRequested {false};
    asio::thread_pool workers;
    // The store threads (one on SQLite, one per connection on PostgreSQL) own every store call of the
    // sessions, so a slow store holds up only the commands that need it, never the event loop; the calls
    // waiting together share one commit.
    GroupCommit storeThreads;
    SessionSettings sessionSettings;
};

} // namespace korvella
