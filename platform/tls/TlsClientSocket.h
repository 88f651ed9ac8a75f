// A TLS client connection over TCP: connect with a time-out, verify the server, read and write bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvella::platform
{

struct TlsClientConfig {
    std::string Host;
    std::uint16_t Port = 0;
    // The whole attempt (name lookup excluded): TCP connect plus TLS handshake.
    std::uint32_t TimeoutMs = 60000;
    // PEM file of trusted roots; empty means the system's trust store.
    std::string CaBundle;
};

class TlsClientSocket;

// Why a connection attempt failed, in the terms a player can act on.
enum class ConnectFailure {
    None,
    NoNetwork, // no network interface is up (told by the caller, not by Connect)
    TrustStore, // the trusted certificates cannot be loaded (a missing or broken CA file)
    Resolve, // the host name is unknown
    Refused, // nothing listens on the port
    TimedOut, // no answer before the time-out
    Untrusted, // the server's certificate does not chain to a trusted root or names another host
    Other, // anything else (unreachable network, a broken handshake)
};

struct TlsConnectResult {
    std::unique_ptr<TlsClientSocket> Socket; // empty when the attempt failed
    std::string Error; // why it failed, naming the host
    ConnectFailure Failure = ConnectFailure::None;
};

enum class TlsReadStatus {
    Data, // bytes were read
    Closed, // the peer ended the connection
    Failed, // the connection broke (reset, protocol error)
    Interrupted, // Interrupt() was called
};

// One reader thread and one writer thread may use a socket at the same time: every TLS call
// is made under the socket's own lock, and waiting for the network happens outside it.
class TlsClientSocket
{
public:
    // Connects and completes the handshake at the highest TLS version both sides offer
    // (never below 1.2). The server must present a certificate that chains to a trusted root
    // and names `config.Host` (a DNS name or an IP address).
    static TlsConnectResult Connect(const TlsClientConfig& config);

    ~TlsClientSocket();
    TlsClientSocket(const TlsClientSocket&) = delete;
    TlsClientSocket& operator=(const TlsClientSocket&) = delete;

    // Waits without limit for bytes from the peer and appends up to `maxBytes` of them to `out`.
    TlsReadStatus Read(std::string& out, std::size_t maxBytes = 16384);

    // Sends all of `data`; false when the connection broke or `timeoutMs` passed first.
    bool Write(std::string_view data, std::uint32_t timeoutMs);

    // From any thread: makes a waiting Read return Interrupted, now and for every later call.
    void Interrupt();

    // Says goodbye to the peer (best effort, never blocks) and shuts the socket down both ways.
    void Shutdown();

    // The negotiated protocol, for example "TLSv1.3".
    std::string ProtocolVersion() const;

private:
    struct Impl;
    explicit TlsClientSocket(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace korvella::platform
