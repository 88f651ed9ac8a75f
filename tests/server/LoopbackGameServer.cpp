// The loopback game server of the client tests, and the player's line over it.
#include "tests/server/LoopbackGameServer.h"

#include "games/common/WireAmount.h"
#include "server/PasswordHasher.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace korvella
{

ServerConfig LoopbackServerConfig(const std::filesystem::path& folder)
{
    ServerConfig config;
    config.Files = ServerFiles {folder};
    config.BindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port; the port actually bound is read back through
    // Server::Port in StartOurs.
    config.Port = 0;
    config.DecoyCost = PasswordHasher::MinimumCost();
    return config;
}

LoopbackGameServer::LoopbackGameServer()
{
    // The certificates are made here so that both servers find them in the same private folder:
    // StartIndependent passes the certificate and key paths on, and CaFile points clients at
    // ca.pem there.
    CertificateAuthority::CreateLocal(ServerFiles {dir_.Path()});
}

LoopbackGameServer::~LoopbackGameServer()
{
    // Ours is stopped first; a child is only signalled when fork gave a positive pid, and waitpid
    // then reaps it.
    StopOurs();
    if (python_ > 0) {
        kill(python_, SIGTERM);
        waitpid(python_, nullptr, 0);
    }
}

void LoopbackGameServer::StartOurs(const Players& players, const std::function<void(Server&)>& beforeRun)
{
    server_ = std::make_unique<Server>(LoopbackServerConfig(dir_.Path()));
    // Each password is "pw-" plus the name, which is exactly what LogIn sends.
    const PasswordHasher hasher(PasswordHasher::MinimumCost());
    for (const auto& [name, opening] : players)
        server_->Accounts().CreateAccount(name, hasher.Hash("pw-" + name), opening);
    if (beforeRun)
        beforeRun(*server_);
    // The port is taken before the loop thread starts, so Port() is valid as soon as StartOurs
    // returns.
    port_ = server_->Port();
    // The loop keeps running on its own thread until StopOurs calls Stop and joins it.
    loop_ = std::thread([this] { server_->Run(false); });
}

bool LoopbackGameServer::StartIndependent(const std::string& script, const std::vector<std::string>& extra)
{
    std::vector<std::string> arguments {"python3", script, ServerFiles {dir_.Path()}.Certificate().string(),
        ServerFiles {dir_.Path()}.Key().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // The argv pointers point into `arguments`, which stays alive in the child after fork until
    // execvp copies it.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        return false;
    // In the child, stdout goes to the pipe. If execvp returns, _exit(127) ends the child without
    // running the parent's destructors.
    python_ = fork();
    if (python_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execvp("python3", argv.data());
        _exit(127);
    }
    // The parent closes its write end so that read sees end of file if the child exits without
    // printing a line.
    close(out[1]);
    std::string line;
    char c = 0;
    // Bytes are read one at a time up to the first newline. For example, "54321\n" gives the line
    // "54321" and port 54321.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    if (line.empty())
        return false;
    port_ = static_cast<std::uint16_t>(std::stoi(line));
    return true;
}

void LoopbackGameServer::StopOurs()
{
    // Returns here before any start and on a second call. server_ is kept, so its accounts stay
    // readable.
    if (!loop_.joinable())
        return;
    server_->Stop();
    loop_.join();
}

std::unique_ptr<TlsTestClient> LoopbackGameServer::LogIn(const std::string& name, std::string& error) const
{
    auto client = TlsTestClient::Connect(port_, CaFile(), "localhost", &error);
    if (!client)
        return nullptr;
    const std::string welcome = client->Ask("login=" + name + ":pw-" + name);
    if (welcome != "0:Welcome") {
        error = "the login of " + name + " was answered \"" + welcome + "\"";
        return nullptr;
    }
    return client;
}

bool LoopbackGameServer::LedgerAddsUp(const std::string& name, std::string& error) const
{
    // With no server started the account is empty, and the error names the player.
    const auto account = server_ ? server_->Accounts().FindAccount(name) : std::nullopt;
    if (!account) {
        error = "no account " + name;
        return false;
    }
    const Amount ledger = server_->Accounts().LedgerTotal(account->Id);
    if (ledger == account->Balance)
        return true;
    error = name + ": ledger " + FormatAmountText(ledger) + ", balance " + FormatAmountText(account->Balance);
    return false;
}

LoopbackLine::LoopbackLine(std::unique_ptr<TlsTestClient> client)
    : client_(std::move(client))
{
}

bool LoopbackLine::Send(const std::string& command)
{
    transcript_ += "> " + command + "\n";
    // The command is recorded even when the line is already lost, so the transcript shows what the
    // test tried; nothing more is sent once lost.
    if (!lost_ && !client_->SendLine(command))
        lost_ = true;
    return !lost_;
}

std::optional<std::string> LoopbackLine::Read()
{
    while (!lost_) {
        auto line = client_->ReadLine();
        if (!line)
            break;
        transcript_ += "< " + *line + "\n";
        // "0:CH=x" (six characters) is dropped, while "0:CH=xy" is returned. Dropped lines are
        // still in the transcript.
        if ((line->starts_with("0:CH=") && line->size() == 6) || *line == "<END>")
            continue;
        return line;
    }
    // Once a read fails, the line is marked lost and stays lost.
    lost_ = true;
    return std::nullopt;
}

std::optional<Amount> LoopbackLine::Account()
{
    if (lost_)
        return std::nullopt;
    const std::string reply = client_->Ask("account");
    // An empty reply is taken as the line being gone.
    if (reply.empty()) {
        lost_ = true;
        return std::nullopt;
    }
    // The amount is whatever follows the first '='. For "0:account=970.00" it parses "970.00";
    // with no '=', an empty view is parsed.
    const auto equals = reply.find('=');
    return ParseAmountText(
        equals == std::string::npos ? std::string_view() : std::string_view(reply).substr(equals + 1));
}

} // namespace korvella
