// The scripted loopback TLS server used by the connection tests.
#include "tests/platform/tls/ScriptedTlsPeer.h"

#include <arpa/inet.h>
#include <array>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>

namespace korvella::testing
{
namespace
{

// The header keeps the SSL handle as void*, and this cast restores its OpenSSL type.
SSL* AsSsl(void* ssl)
{
    return static_cast<SSL*>(ssl);
}

// Adding 1 to the eventfd makes it readable. Nothing ever reads it back, so once woken, every
// later WaitSocket on it returns false, which is how the loops are stopped for good.
void Wake(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
}

// Waits for the socket (or the wake descriptor); false when woken or after `timeoutMs`.
bool WaitSocket(int fd, short events, int wakeFd, int timeoutMs)
{
    // Returns true only when poll reports something and the wake descriptor stayed quiet. A
    // timeout (0) or a poll error (-1) gives false, and error flags on the socket alone still give
    // true.
    std::array<pollfd, 2> waits {{{fd, events, 0}, {wakeFd, POLLIN, 0}}};
    const int ready = ::poll(waits.data(), waits.size(), timeoutMs);
    return ready > 0 && waits[1].revents == 0;
}

} // namespace

// Members are built in declaration order and reader_ is declared last, so the thread starts only
// after the socket, eventfd, SSL handle and script exist.
PeerConnection::PeerConnection(platform::FileDescriptor socket, void* ssl, PeerScript script)
    : socket_(std::move(socket))
    , wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    , ssl_(ssl)
    , script_(std::move(script))
    , reader_([this] { ReadLoop(); })
{
}

// The reader must be woken and joined before SSL_free. Otherwise it could still be inside SSL_read
// on a freed handle.
PeerConnection::~PeerConnection()
{
    Wake(wake_.Get());
    reader_.join();
    SSL_free(AsSsl(ssl_));
}

void PeerConnection::ReadLoop()
{
    std::string pending;
    std::array<char, 4096> chunk {};
    for (;;) {
        int rc = 0;
        int reason = 0;
        {
            const std::lock_guard guard(sslLock_);
            // sslLock_ serialises this read with Send and Close from other threads, because they
            // all share one SSL object. ERR_clear_error keeps stale entries from confusing the
            // next SSL_get_error.
            rc = SSL_read(AsSsl(ssl_), chunk.data(), static_cast<int>(chunk.size()));
            reason = SSL_get_error(AsSsl(ssl_), rc);
            ERR_clear_error();
        }
        if (rc > 0) {
            pending.append(chunk.data(), static_cast<std::size_t>(rc));
            // Every complete line is taken out, and a partial tail waits in pending. For example,
            // "AB\r\nC" delivers "AB" and keeps "C".
            for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                {
                    const std::lock_guard guard(linesLock_);
                    lines_.push_back(line);
                }
                linesChanged_.notify_all();
                if (script_) {
                    // The script runs on the reader thread without holding either lock, so the
                    // Send inside it can take sslLock_ itself.
                    if (const std::string answer = script_(line); !answer.empty()) {
                        Send(answer);
                    }
                }
            }
            continue;
        }
        // Only WANT_READ and WANT_WRITE lead to a wait, with no timeout. EOF, a TLS close, any
        // other error or a wake-up ends the loop.
        const bool wait = reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE;
        if (!wait
            || !WaitSocket(
                socket_.Get(), reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, wake_.Get(), -1)) {
            break;
        }
    }
    {
        const std::lock_guard guard(linesLock_);
        // ended_ lets ReadLine and WaitClosedByClient stop waiting once nothing more can arrive.
        ended_ = true;
    }
    linesChanged_.notify_all();
}

std::optional<std::string> PeerConnection::ReadLine(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(linesLock_);
    linesChanged_.wait_for(guard, timeout, [this] { return !lines_.empty() || ended_; });
    // Lines queued before the end are still handed out, one per call. nullopt comes only when the
    // queue is empty, either at timeout or after the end.
    if (lines_.empty()) {
        return std::nullopt;
    }
    std::string line = lines_.front();
    lines_.pop_front();
    return line;
}

bool PeerConnection::Send(std::string_view bytes)
{
    // Only the bytes SSL_write accepted are removed before looping. Each wait for the socket is
    // capped at 5 seconds, and an error, a timeout or a wake-up returns false.
    while (!bytes.empty()) {
        int rc = 0;
        int reason = 0;
        {
            const std::lock_guard guard(sslLock_);
            rc = SSL_write(AsSsl(ssl_), bytes.data(), static_cast<int>(bytes.size()));
            reason = SSL_get_error(AsSsl(ssl_), rc);
            ERR_clear_error();
        }
        if (rc > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(rc));
            continue;
        }
        const bool wait = reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE;
        if (!wait
            || !WaitSocket(
                socket_.Get(), reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, wake_.Get(), 5000)) {
            return false;
        }
    }
    return true;
}

void PeerConnection::Close()
{
    {
        const std::lock_guard guard(sslLock_);
        // SSL_shutdown sends the TLS close notice. Shutting down the socket in both directions
        // then also ends the reader's pending read.
        SSL_shutdown(AsSsl(ssl_));
        ERR_clear_error();
    }
    ::shutdown(socket_.Get(), SHUT_RDWR);
}

void PeerConnection::Vanish()
{
    ::shutdown(socket_.Get(), SHUT_RDWR);
}

bool PeerConnection::WaitClosedByClient(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(linesLock_);
    // True only if the reader saw the connection end before the timeout.
    return linesChanged_.wait_for(guard, timeout, [this] { return ended_; });
}

ScriptedTlsPeer::ScriptedTlsPeer(const KeyPair& identity, int maxVersion, std::uint16_t port)
    : context_(SSL_CTX_new(TLS_server_method()))
    , listener_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    , wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    SSL_CTX* ctx = static_cast<SSL_CTX*>(context_);
    // A missing certificate or key throws, so a broken test fixture fails at construction.
    if (ctx == nullptr || SSL_CTX_use_certificate_chain_file(ctx, identity.CertFile.c_str()) != 1
        || SSL_CTX_use_PrivateKey_file(ctx, identity.KeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("test peer: cannot load " + identity.CertFile);
    }
    if (maxVersion != 0) {
        SSL_CTX_set_max_proto_version(ctx, maxVersion);
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, and getsockname then reads back the one actually
    // bound into port_.
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    const int reuse = 1; // a test may listen again on the port of a peer it just ended
    ::setsockopt(listener_.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_.Get(), 16) != 0
        || ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("test peer: cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    // The accept thread starts only after port_ and the listener are ready.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// Waking and joining the acceptor comes first so no connection is added while the lists are
// cleared. Clearing them drops the peer's references, and a connection a test still holds outlives
// this.
ScriptedTlsPeer::~ScriptedTlsPeer()
{
    Wake(wake_.Get());
    acceptor_.join();
    all_.clear();
    ready_.clear();
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void ScriptedTlsPeer::AcceptLoop()
{
    // Loops until the destructor's wake, accepting one client per round.
    while (WaitSocket(listener_.Get(), POLLIN, wake_.Get(), -1)) {
        platform::FileDescriptor client(
            ::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        // A client that fails to accept is skipped, and listening goes on.
        if (!client.Valid()) {
            continue;
        }
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
        SSL_set_fd(ssl, client.Get());
        bool done = false;
        // The handshake is driven on the non-blocking socket, waiting at most 5 seconds at a time.
        // A wake-up or any other error abandons it as a failure.
        for (;;) {
            const int rc = SSL_accept(ssl);
            if (rc == 1) {
                done = true;
                break;
            }
            const int reason = SSL_get_error(ssl, rc);
            ERR_clear_error();
            const bool wait = reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE;
            if (!wait
                || !WaitSocket(
                    client.Get(), reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, wake_.Get(), 5000)) {
                break;
            }
        }
        // The counters, both lists and script_ are read and written under lock_, so the script
        // copied into a new connection is whatever SetScript last set.
        const std::lock_guard guard(lock_);
        if (!done) {
            SSL_free(ssl);
            ++handshakeFailures_;
        } else {
            // The connection takes over the client descriptor and the SSL handle. all_ keeps it
            // alive for the peer's lifetime, while ready_ holds it until Accept hands it out.
            auto connection = std::make_shared<PeerConnection>(std::move(client), ssl, script_);
            ++accepted_;
            all_.push_back(connection);
            ready_.push_back(connection);
        }
        changed_.notify_all();
    }
}

void ScriptedTlsPeer::SetScript(PeerScript script)
{
    const std::lock_guard guard(lock_);
    script_ = std::move(script);
}

std::shared_ptr<PeerConnection> ScriptedTlsPeer::Accept(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(lock_);
    // Waits up to the timeout for a handed-over connection and returns null if none arrives.
    if (!changed_.wait_for(guard, timeout, [this] { return !ready_.empty(); })) {
        return nullptr;
    }
    auto connection = ready_.front();
    ready_.pop_front();
    return connection;
}

int ScriptedTlsPeer::HandshakeFailures() const
{
    // The accept thread updates this counter, hence the lock.
    const std::lock_guard guard(lock_);
    return handshakeFailures_;
}

int ScriptedTlsPeer::Accepted() const
{
    const std::lock_guard guard(lock_);
    return accepted_;
}

} // namespace korvella::testing
