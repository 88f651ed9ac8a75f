// A TLS client connection over TCP, built on OpenSSL with non-blocking sockets and poll().
#include "platform/tls/TlsClientSocket.h"

#include "platform/tls/FileDescriptor.h"

#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

namespace korvella::platform
{
namespace
{

using Clock = std::chrono::steady_clock;

struct SslCtxFree {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
struct AddrInfoFree {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};
using SslCtxPtr = std::unique_ptr<SSL_CTX, SslCtxFree>;
using SslPtr = std::unique_ptr<SSL, SslFree>;

// A peer that vanishes would otherwise kill the whole process on the next write.
void IgnoreBrokenPipes()
{
    // SIGPIPE is set to ignored for the whole process, once, on the first Connect. A write to a
    // vanished peer then fails with EPIPE instead.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already past gives 0, so poll returns at once instead of receiving a negative
    // value, which would make it wait forever.
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Waits for `events` on `fd` until the deadline; false on time-out or poll failure.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry {fd, events, 0};
        // Each retry after EINTR recomputes the remaining time, so an interrupted wait still ends
        // at the original deadline. Any readiness, including an error or hang-up event, returns
        // true, and the caller's next call then reports what happened.
        const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

std::string OpenSslErrors()
{
    std::string text;
    // Drains this thread's whole OpenSSL error queue, oldest first, joining the messages with ";
    // ". Later calls therefore start from an empty queue.
    while (const unsigned long code = ERR_get_error()) {
        std::array<char, 256> buffer {};
        ERR_error_string_n(code, buffer.data(), buffer.size());
        if (!text.empty()) {
            text += "; ";
        }
        text += buffer.data();
    }
    return text.empty() ? std::string("unknown TLS error") : text;
}

bool IsIpAddress(const std::string& host)
{
    // The buffer is sized for IPv6 and serves both parse attempts. Only whether one of them
    // succeeds is used.
    std::array<unsigned char, sizeof(in6_addr)> scratch {};
    return inet_pton(AF_INET, host.c_str(), scratch.data()) == 1
        || inet_pton(AF_INET6, host.c_str(), scratch.data()) == 1;
}

// Only refused and timed-out connects get their own category; every other errno becomes Other.
ConnectFailure FailureOfErrno(int code)
{
    if (code == ECONNREFUSED)
        return ConnectFailure::Refused;
    if (code == ETIMEDOUT)
        return ConnectFailure::TimedOut;
    return ConnectFailure::Other;
}

// Opens a TCP connection to the first address of `host` that answers before the deadline.
FileDescriptor ConnectTcp(
    const TlsClientConfig& config, Clock::time_point deadline, std::string& error, ConnectFailure& failure)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(config.Port);
    // The port is passed as a decimal string, so every resolved address already carries it.
    if (const int rc = getaddrinfo(config.Host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = "cannot resolve " + config.Host + ": " + gai_strerror(rc);
        failure = ConnectFailure::Resolve;
        return {};
    }
    const std::unique_ptr<addrinfo, AddrInfoFree> list(found);
    // Error starts as a generic message and gains one reason per failed address, for example
    // "cannot connect to h:443: Connection refused: timed out". It is cleared on success.
    error = "cannot connect to " + config.Host + ":" + port;
    // With several addresses the first failure that says something wins over "other".
    const auto note = [&failure](ConnectFailure what) {
        // Categories are recorded in address order: for Other, Refused, then TimedOut, the result
        // is Refused, because only None or Other may be overwritten.
        if (failure == ConnectFailure::None || failure == ConnectFailure::Other)
            failure = what;
    };
    const auto noteErrno = [&note](int code) { note(FailureOfErrno(code)); };
    for (const addrinfo* at = list.get(); at != nullptr; at = at->ai_next) {
        // The socket is non-blocking so that connect returns EINPROGRESS and the wait can be
        // bounded by the deadline. CLOEXEC keeps it out of child processes.
        FileDescriptor fd(
            ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol));
        // An address whose socket cannot be created is skipped, without adding to the error text
        // or the failure category.
        if (!fd.Valid()) {
            continue;
        }
        if (::connect(fd.Get(), at->ai_addr, at->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                error += std::string(": ") + std::strerror(errno);
                noteErrno(errno);
                continue;
            }
            // All addresses share one deadline. Once it has passed, later addresses get a
            // zero-length wait and are reported as timed out unless connect fails immediately.
            if (!WaitFor(fd.Get(), POLLOUT, deadline)) {
                error += ": timed out";
                note(ConnectFailure::TimedOut);
                continue;
            }
            int soError = 0;
            socklen_t length = sizeof soError;
            // Writability only shows that the connect finished; SO_ERROR tells whether it
            // succeeded. If getsockopt itself fails, errno is used instead.
            if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &soError, &length) != 0 || soError != 0) {
                const int code = soError != 0 ? soError : errno;
                error += std::string(": ") + std::strerror(code);
                noteErrno(code);
                continue;
            }
        }
        // The returned socket stays non-blocking, which the handshake loop and Read's poll-based
        // waiting rely on.
        error.clear();
        failure = ConnectFailure::None;
        return fd;
    }
    // When every address fails, failure can still be None, for example when every socket() call
    // failed. Connect then turns it into Other.
    return {};
}

SslCtxPtr MakeContext(const TlsClientConfig& config, std::string& error)
{
    SslCtxPtr ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx) {
        error = "cannot create a TLS context: " + OpenSslErrors();
        return {};
    }
    // Highest common version: no upper bound; older than 1.2 is refused.
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    // With SSL_VERIFY_PEER and no callback, the handshake fails whenever the server's chain does
    // not verify.
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    // An empty CaBundle loads OpenSSL's default system locations; otherwise only the named file is
    // trusted.
    const bool loaded = config.CaBundle.empty()
        ? SSL_CTX_set_default_verify_paths(ctx.get()) == 1
        : SSL_CTX_load_verify_locations(ctx.get(), config.CaBundle.c_str(), nullptr) == 1;
    if (!loaded) {
        error = "cannot load the trusted certificates "
            + (config.CaBundle.empty() ? std::string("of the system") : "from " + config.CaBundle) + ": "
            + OpenSslErrors();
        return {};
    }
    return ctx;
}

} // namespace

// Members are destroyed in reverse order: the SSL session is freed before its context, and both
// before the socket and eventfd are closed.
struct TlsClientSocket::Impl {
    FileDescriptor Socket;
    FileDescriptor Wake; // eventfd that makes a waiting Read return
    SslCtxPtr Context;
    SslPtr Ssl;
    std::mutex Lock; // held for every call into the TLS session
    std::atomic<bool> Interrupted = false;
};

TlsClientSocket::TlsClientSocket(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl))
{
}

TlsClientSocket::~TlsClientSocket() = default;

TlsConnectResult TlsClientSocket::Connect(const TlsClientConfig& config)
{
    IgnoreBrokenPipes();
    // Clears errors left over on this thread, so OpenSslErrors reports only this attempt's errors.
    ERR_clear_error();
    TlsConnectResult result;
    // The deadline is taken once here and shared by the TCP connect and the TLS handshake that
    // follow.
    const auto deadline = Clock::now() + std::chrono::milliseconds(config.TimeoutMs);
    auto impl = std::make_unique<Impl>();
    impl->Context = MakeContext(config, result.Error);
    if (!impl->Context) {
        result.Failure = ConnectFailure::TrustStore;
        return result;
    }
    impl->Socket = ConnectTcp(config, deadline, result.Error, result.Failure);
    if (!impl->Socket.Valid()) {
        if (result.Failure == ConnectFailure::None)
            result.Failure = ConnectFailure::Other;
        return result;
    }
    // From here on, any setup error below is reported as Other unless the handshake classifies it.
    result.Failure = ConnectFailure::Other; // until the handshake says otherwise
    // The eventfd is non-blocking; Interrupt writes to it to wake a Read waiting in poll.
    impl->Wake.Reset(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    impl->Ssl.reset(SSL_new(impl->Context.get()));
    if (!impl->Wake.Valid() || !impl->Ssl || SSL_set_fd(impl->Ssl.get(), impl->Socket.Get()) != 1) {
        result.Error = "cannot set up TLS for " + config.Host + ": " + OpenSslErrors();
        return result;
    }
    SSL* ssl = impl->Ssl.get();
    SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An IP literal is checked against the certificate's IP entries and sends no SNI. A name sends
    // SNI and is checked against DNS names, with partial-label wildcards such as "f*.example.com"
    // refused.
    const bool named = IsIpAddress(config.Host)
        ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), config.Host.c_str()) == 1
        : SSL_set_tlsext_host_name(ssl, config.Host.c_str()) == 1
            && SSL_set1_host(ssl, config.Host.c_str()) == 1;
    if (!named) {
        result.Error = "cannot check the certificate against host " + config.Host + ": " + OpenSslErrors();
        return result;
    }
    // The handshake runs on the non-blocking socket. Each WANT_READ or WANT_WRITE waits for that
    // direction until the shared deadline, then retries.
    for (;;) {
        const int rc = SSL_connect(ssl);
        if (rc == 1) {
            break;
        }
        const int reason = SSL_get_error(ssl, rc);
        const bool wait = reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE;
        if (wait && WaitFor(impl->Socket.Get(), reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
            continue;
        }
        result.Error = "TLS handshake with " + config.Host + " failed: ";
        // A failed wait means a timeout. Otherwise a verify result other than X509_V_OK means the
        // certificate was rejected (Untrusted). Anything else stays Other, with OpenSSL's queued
        // errors as the text.
        if (wait) {
            result.Error += "timed out";
            result.Failure = ConnectFailure::TimedOut;
        } else if (const long verify = SSL_get_verify_result(ssl); verify != X509_V_OK) {
            result.Error += std::string("certificate rejected: ") + X509_verify_cert_error_string(verify);
            result.Failure = ConnectFailure::Untrusted;
        } else {
            result.Error += OpenSslErrors();
        }
        return result;
    }
    result.Failure = ConnectFailure::None;
    // The constructor is private, so make_unique cannot reach it; plain new is used inside the
    // member instead.
    result.Socket.reset(new TlsClientSocket(std::move(impl)));
    return result;
}

TlsReadStatus TlsClientSocket::Read(std::string& out, std::size_t maxBytes)
{
    // Never more than one 16384-byte chunk per call, so a larger maxBytes still gets at most 16384
    // bytes, and the cast to int cannot overflow.
    std::array<char, 16384> chunk {};
    const int want = static_cast<int>(std::min(maxBytes, chunk.size()));
    for (;;) {
        // Checked on every pass, so once set, every later Read returns Interrupted without
        // touching the session. The eventfd is never drained, so poll would keep waking at once.
        if (impl_->Interrupted) {
            return TlsReadStatus::Interrupted;
        }
        int rc = 0;
        int reason = 0;
        {
            // The lock covers only the SSL call and SSL_get_error, which reads session state a
            // concurrent Write could change. The wait below is outside the lock, so a writer is
            // never held up by an idle reader.
            const std::lock_guard guard(impl_->Lock);
            ERR_clear_error();
            rc = SSL_read(impl_->Ssl.get(), chunk.data(), want);
            reason = SSL_get_error(impl_->Ssl.get(), rc);
        }
        if (rc > 0) {
            out.append(chunk.data(), static_cast<std::size_t>(rc));
            return TlsReadStatus::Data;
        }
        if (reason == SSL_ERROR_ZERO_RETURN) {
            return TlsReadStatus::Closed;
        }
        // A system-call error with no OpenSSL error queued and errno 0 is taken as a TCP close
        // without a TLS close_notify.
        if (reason == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0) {
            return TlsReadStatus::Closed; // the peer closed TCP without saying goodbye
        }
        if (reason != SSL_ERROR_WANT_READ && reason != SSL_ERROR_WANT_WRITE) {
            // Errors caused by another thread's Interrupt and Shutdown are reported as Interrupted
            // rather than Failed.
            return impl_->Interrupted ? TlsReadStatus::Interrupted : TlsReadStatus::Failed;
        }
        // Waits in the direction OpenSSL asked for and on the wake eventfd, with no timeout. Only
        // socket activity, socket errors or Interrupt end the wait.
        std::array<pollfd, 2> waits {{
            {impl_->Socket.Get(), static_cast<short>(reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0},
            {impl_->Wake.Get(), POLLIN, 0},
        }};
        // Which descriptor woke is not checked: the loop retries, and the Interrupted check at the
        // top decides.
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR) {
            return TlsReadStatus::Failed;
        }
    }
}

bool TlsClientSocket::Write(std::string_view data, std::uint32_t timeoutMs)
{
    // The timeout covers the whole Write, not each chunk.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!data.empty()) {
        int rc = 0;
        int reason = 0;
        {
            const std::lock_guard guard(impl_->Lock);
            ERR_clear_error();
            // Each call passes at most 1 MiB (1 << 20) so the length fits in int; data is consumed
            // by whatever count rc reports.
            rc = SSL_write(
                impl_->Ssl.get(), data.data(), static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20)));
            reason = SSL_get_error(impl_->Ssl.get(), rc);
        }
        if (rc > 0) {
            data.remove_prefix(static_cast<std::size_t>(rc));
            continue;
        }
        // Any error other than a wait request, including a closed peer, ends the Write with false.
        if (reason != SSL_ERROR_WANT_READ && reason != SSL_ERROR_WANT_WRITE) {
            return false;
        }
        if (!WaitFor(impl_->Socket.Get(), reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

void TlsClientSocket::Interrupt()
{
    // The flag is set before the eventfd write, so a Read woken by it sees the flag. The write is
    // non-blocking and its result is ignored, because the flag alone stops later Reads.
    impl_->Interrupted = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(impl_->Wake.Get(), &one, sizeof one);
}

void TlsClientSocket::Shutdown()
{
    {
        // Taken under the lock so close_notify does not interleave with a Read or Write. On the
        // non-blocking socket SSL_shutdown returns instead of waiting. The TCP shutdown afterwards
        // makes a Read waiting in poll wake up.
        const std::lock_guard guard(impl_->Lock);
        SSL_shutdown(impl_->Ssl.get()); // one non-blocking try to send close_notify
        ERR_clear_error();
    }
    ::shutdown(impl_->Socket.Get(), SHUT_RDWR);
}

std::string TlsClientSocket::ProtocolVersion() const
{
    // The lock is held because another thread may be using the session at the same moment.
    const std::lock_guard guard(impl_->Lock);
    return SSL_get_version(impl_->Ssl.get());
}

} // namespace korvella::platform
