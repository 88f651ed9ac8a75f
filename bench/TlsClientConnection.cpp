#include "bench/TlsClientConnection.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <sys/socket.h>

namespace korvella
{

TlsClientContext::TlsClientContext(const std::string& caFile)
    : context(SSL_CTX_new(TLS_client_method()))
{
    // OpenSSL sends with write(): a server that has gone would otherwise end the whole program with SIGPIPE
    // instead of failing one session.
    std::signal(SIGPIPE, SIG_IGN);
    if (!context || SSL_CTX_load_verify_locations(context.get(), caFile.c_str(), nullptr) != 1)
        throw std::runtime_error("cannot load the CA file " + caFile);
    SSL_CTX_set_options(context.get(), SSL_OP_NO_COMPRESSION);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    // A receive takes every record that has arrived; the ones after the first wait in OpenSSL's buffer.
    SSL_CTX_set_read_ahead(context.get(), 1);
}

TlsClientConnection::TlsClientConnection(const TlsClientContext& context, const std::string& host)
    : socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    , ssl(SSL_new(context.Get()))
{
    if (!socket.Valid() || !ssl || SSL_set_fd(ssl.get(), socket.Get()) != 1
        || SSL_set_tlsext_host_name(ssl.get(), host.c_str()) != 1
        || SSL_set1_host(ssl.get(), host.c_str()) != 1)
        socket.Reset();
}

TlsProgress TlsClientConnection::Open(std::uint16_t port)
{
    if (!socket.Valid())
        return TlsProgress::Failed;
    const int noDelay = 1;
    ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            return TlsProgress::Failed;
        tcpConnecting = true;
        return TlsProgress::WantWrite;
    }
    return Handshake();
}

TlsProgress TlsClientConnection::Handshake()
{
    if (tcpConnecting) {
        // Writable: the connection is up or has failed, and the socket's error says which.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return TlsProgress::Failed;
        tcpConnecting = false;
    }
    return Progress(SSL_connect(ssl.get()));
}

TlsProgress TlsClientConnection::Write(std::string_view text)
{
    std::size_t written = 0;
    return Progress(SSL_write_ex(ssl.get(), text.data(), text.size(), &written));
}

TlsProgress TlsClientConnection::Read(std::string& input)
{
    // Records beyond the first that one receive brought sit in OpenSSL's buffer, where the socket's
    // readiness no longer shows them: they are taken now. Only a record not yet whole there costs a receive
    // that finds nothing.
    do {
        std::array<char, 16384> chunk;
        std::size_t size = 0;
        const int result = SSL_read_ex(ssl.get(), chunk.data(), chunk.size(), &size);
        if (result != 1)
            return Progress(result);
        input.append(chunk.data(), size);
    } while (SSL_has_pending(ssl.get()));
    return TlsProgress::Done;
}

TlsProgress TlsClientConnection::Progress(int result) const
{
    if (result == 1)
        return TlsProgress::Done;
    switch (SSL_get_error(ssl.get(), result)) {
    case SSL_ERROR_WANT_READ:
        return TlsProgress::WantRead;
    case SSL_ERROR_WANT_WRITE:
        return TlsProgress::WantWrite;
    default:
        // A failure is the only step that leaves errors queued; cleared here, the queue is empty before
        // every step, as SSL_get_error needs, without clearing it around each record.
        ERR_clear_error();
        return TlsProgress::Failed;
    }
}

} // namespace korvella
