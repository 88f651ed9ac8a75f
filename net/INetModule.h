// TInet: the one TLS line connection to the game server, with keep-alive and reconnection.
#pragma once

#include "base/Amount.h"
#include "net/ClientHandleThread.h"
#include "net/InetSettings.h"
#include "net/ReconnectBackoff.h"
#include "net/ReplyBuffer.h"
#include "platform/core/MessageLoop.h"
#include "platform/tls/TlsClientSocket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvella
{

enum class InetState : std::uint8_t {
    Idle = 0, // never connected, or closed by Close
    Connected = 1, // reader thread and keep-alive running
    Lost = 2, // the connection ended by itself; reconnecting
};

// Lives on the main thread; every member is called there. Game code sends one command with
// SendCommand and takes the next line with ReadReply, which keeps dispatching messages while
// it waits, so handlers can run nested inside it.
class TInet
{
public:
    static constexpr const char* PingText = "ping";

    explicit TInet(InetSettings settings = {});
    ~TInet();
    TInet(const TInet&) = delete;
    TInet& operator=(const TInet&) = delete;

    // Sends `line` and CR LF when connected (nothing otherwise), first emptying the reply
    // buffer unless `line` is the keep-alive. CR and LF inside `line` go out as blanks, so one
    // call is always exactly one line. False only when writing failed: the disconnect
    // handling has run then.
    bool SendCommand(const std::string& line);

    // The next reply line, taken out of the reply buffer. Returns an empty text, and sets
    // ReplyLost(), when no reply can come any more: the connection is not up, it ended during
    // the wait, or it was replaced by a new one. (The server's empty lines never reach the
    // buffer, so an empty reply is never a real one.)
    std::string ReadReply();
    bool ReplyLost() const { return replyLost_; }

    // The balance query: "account", then the amount after the reply's "="; 0 when the reply is
    // not a number (or was lost: see ReplyLost()).
    Amount GetAccount();

    // Makes a connection attempt follow at once; failed attempts are retried with growing waits.
    void ConnectNow();
    // Ends the connection for good: no reconnection follows.
    void Close();
    // True when a network interface other than loopback is up, or the host is this machine.
    bool IsOnline() const;

    InetState State() const { return state_; }
    const InetSettings& Settings() const { return settings_; }
    // Why the latest connection attempt failed; empty (None) after a success.
    const std::string& LastError() const { return lastError_; }
    platform::ConnectFailure LastFailure() const { return lastFailure_; }
    const ReplyBuffer& Replies() const { return replies_; }

    void SetHost(const std::string& host) { settings_.Host = host; }
    void SetPort(std::uint16_t port) { settings_.Port = port; }
    void SetCaBundle(const std::string& caBundle) { settings_.CaBundle = caBundle; }
    void SetConnectTimeout(std::uint32_t ms) { settings_.ConnectTimeout = ms; }
    // 0 stops the keep-alive; another value starts it if it is idle while connected.
    void SetPingInterval(std::uint32_t ms);
    // 0 stops reconnecting.
    void SetReconnectInterval(std::uint32_t ms);

    // The default line handler: every line but "pong" joins the reply buffer.
    void HandleLine(const std::string& line);

    // Events; each may be empty.
    std::function<void()> OnConnect;
    std::function<void()> OnDisconnect;
    // After each failed connection attempt (LastFailure() says why); retries go on meanwhile.
    std::function<void()> OnConnectFailed;
    std::function<void(const std::string& line)> OnLine;

private:
    void AttemptConnection();
    void AttemptFailed(platform::ConnectFailure failure, std::string error);
    void HandleConnected();
    void HandleDisconnect();
    void KeepAlive();
    void ReapStoppedReaders();

    InetSettings settings_;
    InetState state_ = InetState::Idle;
    std::shared_ptr<platform::TlsClientSocket> client_;
    std::unique_ptr<TClientHandleThread> reader_;
    std::vector<std::unique_ptr<TClientHandleThread>> stoppedReaders_;
    ReplyBuffer replies_;
    std::uint64_t connectionNumber_ = 0; // counts connections, so a wait can tell it was replaced
    bool replyLost_ = false;
    std::string lastError_;
    platform::ConnectFailure lastFailure_ = platform::ConnectFailure::None;
    platform::Timer pingTimer_;
    platform::Timer reconnectTimer_;
    ReconnectBackoff backoff_;
};

// The client's connection, created by start-up (app/Startup.cpp); null outside its lifetime.
extern TInet* Inet;

} // namespace korvella
