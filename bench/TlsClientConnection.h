// A TLS client session on a non-blocking loopback socket, driven by the caller's readiness loop: every step
// says what it waits for, and the caller repeats it once the socket is ready for that. OpenSSL works on the
// socket itself (no copies through a BIO pair, no locks), and a read takes whatever has arrived in one
// receive.
#pragma once

#include "platform/tls/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <openssl/ssl.h>
#include <string>
#include <string_view>

namespace korvella
{

// Trust for every session of a run: the deployment's CA file, the peer's certificate verified.
class TlsClientContext
{
public:
    // Throws std::runtime_error naming the file when the CA file cannot be loaded.
    explicit TlsClientContext(const std::string& caFile);

    SSL_CTX* Get() const { return context.get(); }

private:
    struct Free {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };
    std::unique_ptr<SSL_CTX, Free> context;
};

// What a step needs before it can go on.
enum class TlsProgress {
    Done,
    WantRead, // repeat the step once the socket is readable
    WantWrite, // repeat the step once the socket is writable
    Failed, // the connection is refused, broken, closed by the peer, or its certificate rejected
};

class TlsClientConnection
{
public:
    // The server must present a certificate that chains to the context's CA and names host.
    TlsClientConnection(const TlsClientContext& context, const std::string& host);

    // Starts connecting to 127.0.0.1:port and goes on with the handshake as far as it can without waiting.
    TlsProgress Open(std::uint16_t port);
    // Goes on with the TCP connection and the handshake; Done once the session is up.
    TlsProgress Handshake();
    // Sends all of text in one record. Repeat a step that waits with the same text.
    TlsProgress Write(std::string_view text);
    // Appends what has arrived to input (even when the step then fails: the peer may have said its last
    // and closed); call it only when the socket is readable. Done when everything that arrived is taken,
    // WantRead when the last bytes were part of a record.
    TlsProgress Read(std::string& input);

    // -1 when the socket could not be made.
    int Socket() const { return socket.Get(); }

private:
    TlsProgress Progress(int result) const;

    struct Free {
        void operator()(SSL* ssl) const { SSL_free(ssl); }
    };
    // Declared first so the TLS session, which only borrows the socket, goes before it.
    platform::FileDescriptor socket;
    std::unique_ptr<SSL, Free> ssl;
    bool tcpConnecting = false;
};

} // namespace korvella
