// Accepting connections, keeping track of sessions, timeouts and a clean stop.
#include "server/Server.h"

#include <csignal>
#include <iostream>

namespace korvella
{

namespace
{

constexpr auto kSweepInterval = std::chrono::milliseconds(250);
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);

asio::ssl::context MakeTlsContext(const ServerFiles& files)
{
    asio::ssl::context context(asio::ssl::context::tls_server);
    context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2
        | asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1
        | asio::ssl::context::single_dh_use);
    // A peer asking to renegotiate could make us redo handshakes at will; no client of ours needs it.
    SSL_CTX_set_options(context.native_handle(), SSL_OP_NO_RENEGOTIATION);
    std::error_code error;
    context.use_certificate_chain_file(files.Certificate().string(), error);
    if (error)
        throw std::runtime_error(files.Certificate().string() + ": cannot load the certificate ("
            + error.message() + "); run init first");
    context.use_private_key_file(files.Key().string(), asio::ssl::context::pem, error);
    if (error)
        throw std::runtime_error(files.Key().string() + ": cannot load the key (" + error.message() + ")");
    return context;
}

} // namespace

Server::Server(ServerConfig chosen)
    : config(std::move(chosen))
    , store(config.Files.Store().string())
    , limiter(config.LoginLimits)
    , services {store, limiter, config.NewestBuild, PasswordHasher(config.DecoyCost).Hash("decoy"), {}, {}}
    , tls(MakeTlsContext(config.Files))
    , io(1)
    , acceptor(io)
    , signals(io)
    , sweepTimer(io)
    , acceptRetryTimer(io)
    , workers(config.HashThreads == 0 ? 1 : config.HashThreads)
    , sessionSettings {dispatcher, workers, config.HandshakeTimeout, config.IdleTimeout, config.WriteTimeout,
          [this](std::string_view message) { Log(message); }}
{
    services.Now = [] { return LoginLimiter::Clock::now(); };
    services.Log = [this](std::string_view message) { Log(message); };
    RegisterCoreCommands(dispatcher, services);
    blackjack.Log = [this](std::string_view message) { Log(message); };
    RegisterBlackjack(dispatcher, blackjack);
    caribbean.Log = [this](std::string_view message) { Log(message); };
    RegisterCaribbean(dispatcher, caribbean);
    RegisterRoulette(dispatcher, roulette);
    vpoker.Log = [this](std::string_view message) { Log(message); };
    RegisterVpoker(dispatcher, vpoker);
    war.Log = [this](std::string_view message) { Log(message); };
    RegisterWar(dispatcher, war);

    std::error_code error;
    const auto address = asio::ip::make_address(config.BindAddress, error);
    if (error)
        throw std::runtime_error("invalid bind address \"" + config.BindAddress + "\"");
    const asio::ip::tcp::endpoint endpoint(address, config.Port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint, error);
    if (error)
        throw std::runtime_error("cannot listen on " + config.BindAddress + ":" + std::to_string(config.Port)
            + " (" + error.message() + ")");
    acceptor.listen(asio::socket_base::max_listen_connections);
    boundPort = acceptor.local_endpoint().port();
}

Server::~Server()
{
    workers.join();
}

void Server::Log(std::string_view message) const
{
    if (config.Log)
        config.Log(message);
}

void Server::Run(bool handleSignals)
{
    if (handleSignals) {
        signals.add(SIGINT);
        signals.add(SIGTERM);
        signals.async_wait([this](const std::error_code& error, int) {
            if (!error)
                StopOnLoop();
        });
    }
    Accept();
    ScheduleSweep();
    Log("listening on " + config.BindAddress + ":" + std::to_string(boundPort));
    if (stopRequested)
        StopOnLoop();
    io.run();
    Log("stopped");
}

void Server::Stop()
{
    stopRequested = true;
    asio::post(io, [this] { StopOnLoop(); });
}

void Server::Accept()
{
    acceptor.async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
        if (stopping)
            return;
        if (error) {
            // Out of descriptors or similar: wait a little instead of spinning, then go on accepting.
            Log("accept failed: " + error.message());
            acceptRetryTimer.expires_after(kAcceptRetryDelay);
            acceptRetryTimer.async_wait([this](const std::error_code& waitError) {
                if (!waitError && !stopping)
                    Accept();
            });
            return;
        }
        if (sessions.size() >= config.MaxSessions)
            Sweep();
        if (sessions.size() >= config.MaxSessions) {
            std::error_code ignored;
            socket.close(ignored);
        } else {
            std::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            const auto peer = socket.remote_endpoint(ignored).address().to_string();
            auto session
                = std::make_shared<Session>(TlsStream(std::move(socket), tls), peer, sessionSettings);
            sessions.emplace(session.get(), session);
            session->Start();
        }
        Accept();
    });
}

void Server::ScheduleSweep()
{
    sweepTimer.expires_after(kSweepInterval);
    sweepTimer.async_wait([this](const std::error_code& error) {
        if (error)
            return;
        Sweep();
        if (stopping && sessions.empty()) {
            signals.cancel();
            acceptRetryTimer.cancel();
            return;
        }
        ScheduleSweep();
    });
}

void Server::Sweep()
{
    const auto now = Session::Clock::now();
    for (auto it = sessions.begin(); it != sessions.end();) {
        const auto session = it->second.lock();
        if (!session || session->IsClosed()) {
            it = sessions.erase(it);
            continue;
        }
        if (session->Overdue(now))
            session->Close();
        ++it;
    }
}

void Server::StopOnLoop()
{
    if (stopping)
        return;
    stopping = true;
    Log("stopping");
    std::error_code ignored;
    acceptor.close(ignored);
    signals.cancel();
    for (const auto& [raw, weak] : sessions)
        if (const auto session = weak.lock())
            session->Shutdown();
}

} // namespace korvella
