// The game server: accepts TLS connections on one event loop and runs a session for each.
#pragma once

#include "server/AccountStore.h"
#include "server/BlackjackCommands.h"
#include "server/CaribbeanCommands.h"
#include "server/CommandDispatcher.h"
#include "server/CoreCommands.h"
#include "server/LoginLimiter.h"
#include "server/RouletteCommands.h"
#include "server/ServerConfig.h"
#include "server/Session.h"
#include "server/VpokerCommands.h"
#include "server/WarCommands.h"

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

    // Serves until Stop, or SIGINT/SIGTERM when handleSignals is set; then closes every connection and
    // returns.
    void Run(bool handleSignals);
    // Asks a running server to stop; callable from any thread, also before Run.
    void Stop();

private:
    void Accept();
    void StopOnLoop();
    void Sweep();
    void ScheduleSweep();
    void Log(std::string_view message) const;

    ServerConfig config;
    AccountStore store;
    LoginLimiter limiter;
    CoreServices services;
    CommandDispatcher dispatcher;
    BlackjackServices blackjack {store, {}};
    CaribbeanServices caribbean {store, {}};
    RouletteServices roulette {store};
    VpokerServices vpoker {store, {}, {}};
    WarServices war {store, {}};
    asio::ssl::context tls;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::steady_timer sweepTimer;
    asio::steady_timer acceptRetryTimer;
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
    std::uint16_t boundPort = 0;
    bool stopping = false;
    std::atomic<bool> stopRequested {false};
    asio::thread_pool workers;
    SessionSettings sessionSettings;
};

} // namespace korvella
