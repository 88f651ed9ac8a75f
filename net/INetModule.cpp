// The server connection: connecting, keep-alive, reconnection, the reply buffer and its readers.
#include "net/INetModule.h"

#include "net/AccountReply.h"
#include "platform/tls/NetworkStatus.h"

#include <algorithm>
#include <iostream>

namespace korvella
{
namespace
{

constexpr std::uint32_t kImmediateRetryMs = 1;

} // namespace

TInet* Inet = nullptr;

TInet::TInet(InetSettings settings)
    : settings_(std::move(settings))
    , pingTimer_([this] { KeepAlive(); }, settings_.PingInterval)
    , reconnectTimer_([this] { AttemptConnection(); }, settings_.ReconnectInterval)
    , backoff_({.MaxMs = settings_.ReconnectMaxInterval})
{
    OnLine = [this](const std::string& line) { HandleLine(line); };
}

TInet::~TInet()
{
    state_ = InetState::Idle;
    pingTimer_.SetEnabled(false);
    reconnectTimer_.SetEnabled(false);
    if (reader_) {
        reader_->Stop();
    }
    if (client_) {
        client_->Shutdown();
    }
    // The readers never wait on the main thread once stopped, so joining them is prompt.
    reader_.reset();
    stoppedReaders_.clear();
}

bool TInet::SendCommand(const std::string& line)
{
    // Emptied even when nothing can be sent: a line the lost connection left behind must not be
    // read as the answer to a command the server never saw.
    if (line != PingText) {
        replies_.Clear();
    }
    if (state_ != InetState::Connected || !client_) {
        return true;
    }
    // A CR or LF inside the text (a name typed by the player, say) would split it into several
    // commands and put every later reply out of step.
    std::string wire = line;
    std::replace_if(
        wire.begin(), wire.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    wire += "\r\n";
    if (!client_->Write(wire, settings_.ConnectTimeout)) {
        HandleDisconnect();
        return false;
    }
    return true;
}

std::string TInet::ReadReply()
{
    auto& loop = platform::MessageLoop::Instance();
    const std::uint64_t waitingOn = connectionNumber_;
    replyLost_ = false;
    for (;;) {
        loop.ProcessMessages();
        // A new connection's lines answer nothing this caller sent.
        if (connectionNumber_ != waitingOn) {
            break;
        }
        if (auto reply = replies_.TakeReply()) {
            return *reply;
        }
        // Unlike the wait-forever of old, a reply that can no longer come ends the wait, so the
        // caller's failure path (leaving the table) runs instead of a hang.
        if (state_ != InetState::Connected || loop.Terminated()) {
            break;
        }
        loop.WaitMessage();
    }
    replyLost_ = true;
    return {};
}

Amount TInet::GetAccount()
{
    pingTimer_.SetEnabled(false);
    SendCommand("account");
    const Amount amount = ParseAccountReply(ReadReply());
    if (state_ == InetState::Connected && settings_.PingInterval != 0) {
        pingTimer_.SetEnabled(true);
    }
    return amount;
}

void TInet::ConnectNow()
{
    settings_.ReconnectInterval = kImmediateRetryMs;
    reconnectTimer_.SetInterval(kImmediateRetryMs);
    reconnectTimer_.SetEnabled(true);
}

void TInet::Close()
{
    state_ = InetState::Idle;
    // A pending retry must not bring back a connection that was closed on purpose.
    reconnectTimer_.SetEnabled(false);
    if (client_) {
        HandleDisconnect();
    }
}

bool TInet::IsOnline() const
{
    return platform::NonLoopbackInterfaceUp() || platform::ResolvesToLoopback(settings_.Host);
}

void TInet::SetPingInterval(std::uint32_t ms)
{
    settings_.PingInterval = ms;
    if (ms == 0) {
        pingTimer_.SetEnabled(false);
        return;
    }
    pingTimer_.SetInterval(ms);
    if (!pingTimer_.Enabled() && state_ == InetState::Connected) {
        pingTimer_.SetEnabled(true);
    }
}

void TInet::SetReconnectInterval(std::uint32_t ms)
{
    settings_.ReconnectInterval = ms;
    if (ms == 0) {
        reconnectTimer_.SetEnabled(false);
        return;
    }
    reconnectTimer_.SetInterval(ms);
}

void TInet::HandleLine(const std::string& line)
{
    if (line != "pong") {
        replies_.Append(line);
    }
}

void TInet::AttemptConnection()
{
    reconnectTimer_.SetEnabled(false);
    ReapStoppedReaders();
    if (state_ == InetState::Connected) {
        return; // a live connection is never torn down for a new one
    }
    if (!IsOnline()) {
        AttemptFailed(platform::ConnectFailure::NoNetwork, "no network connection");
        return;
    }
    platform::TlsConnectResult result = platform::TlsClientSocket::Connect(
        {settings_.Host, settings_.Port, settings_.ConnectTimeout, settings_.CaBundle});
    if (!result.Socket) {
        AttemptFailed(result.Failure, std::move(result.Error));
        return;
    }
    lastError_.clear();
    lastFailure_ = platform::ConnectFailure::None;
    backoff_.Reset();
    client_ = std::move(result.Socket);
    HandleConnected();
}

void TInet::AttemptFailed(platform::ConnectFailure failure, std::string error)
{
    // Retries keep coming while the server is away: a failure is said once, and again only when it changes.
    if (error != lastError_)
        std::cerr << "korvella: cannot connect to the game server: " << error << "\n";
    lastError_ = std::move(error);
    lastFailure_ = failure;
    // Each failed attempt waits longer before the next, up to a few seconds.
    if (settings_.ReconnectInterval != 0) {
        reconnectTimer_.SetInterval(backoff_.NextDelayMs());
        reconnectTimer_.SetEnabled(true);
    }
    if (OnConnectFailed) {
        OnConnectFailed();
    }
}

void TInet::HandleConnected()
{
    state_ = InetState::Connected;
    ++connectionNumber_;
    replies_.Clear(); // whatever the last connection left answers nothing asked on this one
    reader_ = std::make_unique<TClientHandleThread>(
        client_,
        [this](const std::string& line) {
            if (OnLine) {
                OnLine(line);
            }
        },
        [this] { HandleDisconnect(); });
    if (OnConnect) {
        OnConnect();
    }
    if (settings_.PingInterval != 0 && state_ == InetState::Connected) {
        pingTimer_.SetInterval(settings_.PingInterval);
        pingTimer_.SetEnabled(true);
    }
}

void TInet::HandleDisconnect()
{
    if (!client_) {
        return; // this connection's end was handled already
    }
    reader_->Stop();
    stoppedReaders_.push_back(std::move(reader_));
    client_->Shutdown();
    client_.reset();
    pingTimer_.SetEnabled(false);
    if (state_ == InetState::Connected) {
        state_ = InetState::Lost;
        reconnectTimer_.SetInterval(settings_.ReconnectInterval);
        reconnectTimer_.SetEnabled(settings_.ReconnectInterval != 0);
    }
    if (OnDisconnect) {
        OnDisconnect();
    }
}

void TInet::KeepAlive()
{
    pingTimer_.SetEnabled(false);
    SendCommand(PingText);
    if (state_ == InetState::Connected && settings_.PingInterval != 0) {
        pingTimer_.SetEnabled(true);
    }
}

void TInet::ReapStoppedReaders()
{
    std::erase_if(stoppedReaders_, [](const auto& reader) { return reader->Finished(); });
}

} // namespace korvella
