// Accepting connections, keeping track of sessions, timeouts and a clean stop.
#include "server/Server.h"

#include <csignal>
#include <iostream>

namespace korvella
{

namespace
{

// The sweep both counts out finished sessions and closes overdue ones, so a session can outlive
// its timeout by up to this interval, and after a stop Run returns up to this long after the last
// session has closed.
constexpr auto kSweepInterval = std::chrono::milliseconds(250);
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);

// Builds the server's TLS context. The options leave only TLS 1.2 and newer, and single_dh_use
// takes a fresh Diffie-Hellman key for each handshake. A certificate or key that cannot be loaded
// throws a std::runtime_error that names the file.
asio::ssl::context MakeTlsContext(const ServerFiles& files)
{
    asio::ssl::context context(asio::ssl::context::tls_server);
    context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2
        | asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1
        | asio::ssl::context::single_dh_use);
    // A peer asking to renegotiate could make us redo handshakes at will; no client of ours needs it.
    SSL_CTX_set_options(context.native_handle(), SSL_OP_NO_RENEGOTIATION);
    // The error_code overloads let a failure become a message naming the path, instead of asio's
    // own exception.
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

// Members are built in their declaration order in Server.h, and this list follows it. store wraps
// backingStore, services refer to store and limiter, and the acceptor, timers and signal set need
// io, so reordering the declarations would hand them objects not yet built. The decoy hash is
// computed once here, at DecoyCost. A HashThreads of 0 still gets one worker thread. The store
// threads hand finished work back through asio::post, so it runs on the loop thread.
Server::Server(ServerConfig chosen)
    : config(std::move(chosen))
    , backingStore(OpenAccountStore(config.Store, config.Files))
    , store(*backingStore, SealedRoundStore::LoadOrCreateKey(config.Files.RoundKey()))
    , limiter(config.LoginLimits)
    , services {store, limiter, config.NewestBuild, PasswordHasher(config.DecoyCost).Hash("decoy"), {}, {}}
    , games(
          store, [this](std::string_view message) { Log(message); }, config.SlotReturn)
    , tls(MakeTlsContext(config.Files))
    , io(1)
    , acceptor(io)
    , signals(io)
    , sweepTimer(io)
    , acceptRetryTimer(io)
    , workers(config.HashThreads == 0 ? 1 : config.HashThreads)
    , storeThreads(
          store, [this](std::string_view message) { Log(message); }, config.StoreBatch,
          [this](std::function<void()> handOn) { asio::post(io, std::move(handOn)); })
    , sessionSettings {dispatcher, workers, storeThreads, config.HandshakeTimeout, config.FirstLineTimeout,
          config.IdleTimeout, config.WriteTimeout, [this](std::string_view message) { Log(message); }}
{
    // services was built with empty Now and Log, because the braced list cannot name
    // this-capturing lambdas in its own member order; they are filled in here.
    services.Now = [] { return LoginLimiter::Clock::now(); };
    services.Log = [this](std::string_view message) { Log(message); };
    // Commands are registered before Run starts accepting, so every session sees the whole
    // dispatcher.
    RegisterCoreCommands(dispatcher, services);
    RegisterGames(dispatcher, games);

    std::error_code error;
    // The error_code overload turns bad address text into our own message instead of an asio
    // exception.
    const auto address = asio::ip::make_address(config.BindAddress, error);
    if (error)
        throw std::runtime_error("invalid bind address \"" + config.BindAddress + "\"");
    const asio::ip::tcp::endpoint endpoint(address, config.Port);
    acceptor.open(endpoint.protocol());
    // reuse_address lets a restarted server bind the port while connections from the last run
    // still linger in TIME_WAIT.
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint, error);
    if (error)
        throw std::runtime_error("cannot listen on " + config.BindAddress + ":" + std::to_string(config.Port)
            + " (" + error.message() + ")");
    acceptor.listen(asio::socket_base::max_listen_connections);
    // With Port 0 the system picks the port; the bound one is read back for Port() and the
    // "listening on" line.
    boundPort = acceptor.local_endpoint().port();
}

Server::~Server()
{
    // Waits for every job already posted to the hashing pool to finish while the rest of the
    // Server still exists; destroying the pool alone would stop it and drop queued jobs.
    workers.join();
}

void Server::Log(std::string_view message) const
{
    // With no Log configured, messages are dropped.
    if (config.Log)
        config.Log(message);
}

void Server::Run(bool handleSignals)
{
    // Signal handling is optional, so embedding code or tests can stop the server through Stop
    // alone.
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
    // A Stop that came before Run is honoured here. Stop's own posted call may also run later, and
    // StopOnLoop ignores the repeat.
    if (stopRequested)
        StopOnLoop();
    // io.run returns only when no work is left: the acceptor closed, the signal wait cancelled,
    // and the sweep no longer rescheduled once every session is gone.
    io.run();
    Log("stopped");
}

void Server::Stop()
{
    stopRequested = true;
    // Only the atomic flag is touched from the caller's thread; the real stop is posted, so it
    // runs on the loop thread that owns the acceptor and the session maps.
    asio::post(io, [this] { StopOnLoop(); });
}

void Server::Accept()
{
    // One accept is outstanding at a time. Each completion starts the next one, either at its end
    // or, after an error, through the retry timer.
    acceptor.async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
        // Closing the acceptor in StopOnLoop completes the pending accept, which must not start
        // another.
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
        std::error_code ignored;
        // The peer's address text keys the per-address session count.
        const auto peer = socket.remote_endpoint(ignored).address().to_string();
        if (HasRoomFor(peer)) {
            // no_delay turns off Nagle's algorithm, so short command replies go out at once.
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            auto session
                = std::make_shared<Session>(TlsStream(std::move(socket), tls), peer, sessionSettings);
            // The map keeps only a weak reference, keyed by raw pointer, so it never keeps a
            // finished session alive.
            sessions.emplace(session.get(), Tracked {session, peer});
            ++sessionsByAddress[peer];
            session->Start();
        } else {
            // A refused connection is closed before any TLS handshake.
            socket.close(ignored);
        }
        Accept();
    });
}

// For example, with MaxSessionsPerAddress 64 and an address holding 64 entries, 2 of them closed:
// full() is true, Sweep counts 2 out, leaving 62, and the second full() admits the connection.
bool Server::HasRoomFor(const std::string& peer)
{
    auto full = [&] {
        const auto found = sessionsByAddress.find(peer);
        return sessions.size() >= config.MaxSessions
            || (found != sessionsByAddress.end() && found->second >= config.MaxSessionsPerAddress);
    };
    // Closed sessions are only counted out by the sweep; before refusing, make sure they are.
    if (full())
        Sweep();
    return !full();
}

void Server::CountOut(const std::string& peer)
{
    const auto found = sessionsByAddress.find(peer);
    // The entry is removed when its count reaches zero, so the map holds only addresses with
    // tracked sessions; an unknown peer is ignored.
    if (found != sessionsByAddress.end() && --found->second == 0)
        sessionsByAddress.erase(found);
}

void Server::ScheduleSweep()
{
    sweepTimer.expires_after(kSweepInterval);
    sweepTimer.async_wait([this](const std::error_code& error) {
        // An error here means the timer was cancelled or destroyed; no sweep follows it.
        if (error)
            return;
        Sweep();
        // Once stopping and every session has been counted out, cancelling the other waits and not
        // rescheduling leaves io.run with no work, so Run returns.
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
        const auto session = it->second.Weak.lock();
        // A session already destroyed, or one that is closed, is counted out using the peer kept
        // in Tracked. erase returns the next iterator, so the loop goes on correctly.
        if (!session || session->IsClosed()) {
            CountOut(it->second.Peer);
            it = sessions.erase(it);
            continue;
        }
        // An overdue session is only closed here; a later sweep finds it closed and removes it.
        if (session->Overdue(now))
            session->Close();
        ++it;
    }
}

void Server::StopOnLoop()
{
    // Reached from Stop's posted call, from Run's check and from the signal handler; only the
    // first call acts.
    if (stopping)
        return;
    stopping = true;
    Log("stopping");
    std::error_code ignored;
    acceptor.close(ignored);
    signals.cancel();
    // Each live session is asked to shut down. As they close, the sweep counts them out and then
    // ends the loop.
    for (const auto& [raw, tracked] : sessions)
        if (const auto session = tracked.Weak.lock())
            session->Shutdown();
}

} // namespace korvella
