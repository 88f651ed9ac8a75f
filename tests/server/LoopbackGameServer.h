// A game server on a loopback port for the tests that play a game against one over TLS: ours in
// this process, or the independent one written in Python as a child process, both over a private
// folder with its own certificates. Players log in with the password "pw-<name>". Whatever was
// started ends with the object.
#pragma once

#include "base/Amount.h"
#include "server/CertificateAuthority.h"
#include "server/Server.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace korvella
{

// How a test runs our server: on 127.0.0.1 at a port the system picks, over `folder`, with the
// cheapest password hashing.
ServerConfig LoopbackServerConfig(const std::filesystem::path& folder);

class LoopbackGameServer
{
public:
    using Players = std::vector<std::pair<std::string, Amount>>;

    LoopbackGameServer();
    ~LoopbackGameServer();
    LoopbackGameServer(const LoopbackGameServer&) = delete;
    LoopbackGameServer& operator=(const LoopbackGameServer&) = delete;

    // Ours, with an account for each player holding its opening balance. `beforeRun` sees the
    // server before it serves (a test registers a game with stacked decks there).
    void StartOurs(const Players& players, const std::function<void(Server&)>& beforeRun = {});
    // The independent server: `script` with the certificate, the key and `extra` arguments; it
    // prints its port once it listens. False when it printed none.
    bool StartIndependent(const std::string& script, const std::vector<std::string>& extra = {});
    // Stops ours and keeps it, so its accounts can still be read.
    void StopOurs();

    Server* Ours() { return server_.get(); }
    std::uint16_t Port() const { return port_; }
    const std::filesystem::path& Folder() const { return dir_.Path(); }
    std::string CaFile() const { return (dir_.Path() / "ca.pem").string(); }

    // A TLS connection logged in as `name`; nothing, and the reason in `error`, when it could not
    // connect or the login was not welcomed.
    std::unique_ptr<TlsTestClient> LogIn(const std::string& name, std::string& error) const;
    // With ours stopped: whether every stake and payout of the player went through the ledger,
    // which then adds up to the balance; the figures in `error` when not.
    bool LedgerAddsUp(const std::string& name, std::string& error) const;

private:
    TempDir dir_;
    std::unique_ptr<Server> server_;
    std::thread loop_;
    pid_t python_ = 0;
    std::uint16_t port_ = 0;
};

// A logged-in player's line as a game's host uses it: the reply buffer's rule applies (a "0:CH="
// line of one character and an "<END>" line are dropped), a line that is gone stays lost, and
// every line each way is written down for the messages of a failing test.
class LoopbackLine
{
public:
    explicit LoopbackLine(std::unique_ptr<TlsTestClient> client);

    // False when the line is gone.
    bool Send(const std::string& command);
    // The next reply; nothing once the line is gone.
    std::optional<std::string> Read();
    bool Lost() const { return lost_; }
    // The server's balance, asked on the side with "account"; nothing when the reply holds none.
    std::optional<Amount> Account();
    // What went each way since the last call, and forgets it.
    std::string TakeTranscript() { return std::exchange(transcript_, {}); }
    const std::string& Transcript() const { return transcript_; }
    TlsTestClient& Client() { return *client_; }

private:
    std::unique_ptr<TlsTestClient> client_;
    bool lost_ = false;
    std::string transcript_;
};

} // namespace korvella
