// A TLS server on loopback that tests drive line by line, or answer by a script.
#pragma once

#include "platform/tls/FileDescriptor.h"
#include "tests/platform/tls/TestPki.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace korvella::testing
{

using namespace std::chrono_literals;

// What the peer answers to one received line (raw bytes, line ends included; empty: nothing).
using PeerScript = std::function<std::string(const std::string& line)>;

// One accepted connection. Its own thread reads lines (LF-terminated, a CR before the LF
// dropped) and answers them by the script; the test may also send and read by hand.
class PeerConnection
{
public:
    PeerConnection(platform::FileDescriptor socket, void* ssl, PeerScript script);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    // The next line the client sent, or nothing after `timeout` or once the client left.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = 5s);
    bool Send(std::string_view bytes);
    // Ends the connection with a TLS goodbye.
    void Close();
    // Ends the TCP connection without any TLS goodbye, as a crashed server would.
    void Vanish();
    // Waits until the client has ended the connection.
    bool WaitClosedByClient(std::chrono::milliseconds timeout = 5s);

private:
    void ReadLoop();

    platform::FileDescriptor socket_;
    platform::FileDescriptor wake_;
    void* ssl_; // SSL*, freed on destruction
    PeerScript script_;
    std::mutex sslLock_;
    std::mutex linesLock_;
    std::condition_variable linesChanged_;
    std::deque<std::string> lines_;
    bool ended_ = false;
    std::thread reader_;
};

class ScriptedTlsPeer
{
public:
    // Listens on 127.0.0.1 at `port` (0: a free one) with the given certificate; `maxVersion`
    // 0 allows every TLS version, otherwise it caps the server (for example TLS1_2_VERSION).
    explicit ScriptedTlsPeer(const KeyPair& identity, int maxVersion = 0, std::uint16_t port = 0);
    ~ScriptedTlsPeer();
    ScriptedTlsPeer(const ScriptedTlsPeer&) = delete;
    ScriptedTlsPeer& operator=(const ScriptedTlsPeer&) = delete;

    std::uint16_t Port() const { return port_; }
    // Applies to connections accepted from now on.
    void SetScript(PeerScript script);
    // The next connection whose handshake succeeded, or null after `timeout`.
    std::shared_ptr<PeerConnection> Accept(std::chrono::milliseconds timeout = 5s);
    int HandshakeFailures() const;
    int Accepted() const;

private:
    void AcceptLoop();

    void* context_; // SSL_CTX*
    platform::FileDescriptor listener_;
    platform::FileDescriptor wake_;
    std::uint16_t port_ = 0;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    PeerScript script_;
    std::deque<std::shared_ptr<PeerConnection>> ready_;
    std::vector<std::shared_ptr<PeerConnection>> all_;
    int handshakeFailures_ = 0;
    int accepted_ = 0;
    std::thread acceptor_;
};

} // namespace korvella::testing
