// A game's test host whose server link is the client's own connection (TInet) to a server on this
// machine, and the login page's exchange over it. `Host` is the quiet host the test starts from;
// the test still answers GetAccount itself, where it checks its table's reckoning against the
// server's figure.
#pragma once

#include "base/Globals.h"
#include "net/INetModule.h"
#include "tests/net/InetTestFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace korvella::testing
{

// Commands and replies over the client's own connection.
template<class Host> class TInetHost : public Host
{
public:
    explicit TInetHost(std::unique_ptr<TInet>& inet)
        : inet_(inet)
    {
    }
    bool SendCommand(const std::string& command) override { return inet_->SendCommand(command); }
    std::string ReadReply() override { return inet_->ReadReply(); }
    bool ReplyLost() override { return inet_->ReplyLost(); }

protected:
    TInet& Inet() { return *inet_; }

private:
    std::unique_ptr<TInet>& inet_;
};

// The client's connection to a server on this machine whose certificate `caFile` vouches for.
inline std::unique_ptr<TInet> LoopbackInet(std::uint16_t port, const std::string& caFile)
{
    InetSettings settings;
    settings.Host = "localhost";
    settings.Port = port;
    settings.CaBundle = caFile;
    settings.ConnectTimeout = 10000;
    return std::make_unique<TInet>(settings);
}

// What the login page sends once connected, as `name` with the password "pw-<name>"; gives the
// balance the server reports.
inline Amount LogInAsTheLoginPage(TInet& inet, const std::string& name)
{
    using namespace std::chrono_literals;
    EXPECT_TRUE(PumpUntil([&] { return inet.State() == InetState::Connected; }, 20s)) << inet.LastError();
    const auto ask = [&inet](const std::string& command) {
        EXPECT_TRUE(inet.SendCommand(command));
        return inet.ReadReply();
    };
    EXPECT_TRUE(inet.SendCommand("mybuild=" + std::to_string(ClientBuild)));
    EXPECT_TRUE(ask("login=" + name + ":pw-" + name).starts_with("0:"));
    EXPECT_EQ(ask("uname"), "0:" + name);
    EXPECT_EQ(ask("lastbuild"), "0:" + std::to_string(ClientBuild));
    const Amount amount = inet.GetAccount();
    EXPECT_FALSE(inet.ReplyLost());
    return amount;
}

} // namespace korvella::testing
