// A game's test host whose server link is a player's line to a loopback game server. `Host` is the
// quiet host the test starts from (TNullGameHost or a game's own test host); the test still answers
// GetAccount itself, where it checks its table's reckoning against the server's figure.
#pragma once

#include "tests/server/LoopbackGameServer.h"

#include <memory>
#include <optional>
#include <string>

namespace korvella::testing
{

// Commands and replies over a LoopbackLine; the commands are also kept in Sent.
template<class Host> class TLoopbackHost : public Host
{
public:
    bool SendCommand(const std::string& command) override
    {
        this->Sent.push_back(command);
        if (Line && Line->Send(command))
            return true;
        this->Lost = true;
        return false;
    }
    std::string ReadReply() override
    {
        auto reply = Line ? Line->Read() : std::nullopt;
        if (!reply) {
            this->Lost = true;
            return {};
        }
        return *reply;
    }
    // A new line (after a login), with nothing lost on it yet.
    void Connect(std::unique_ptr<TlsTestClient> client)
    {
        Line = std::make_unique<LoopbackLine>(std::move(client));
        this->Lost = false;
    }

    std::unique_ptr<LoopbackLine> Line;
};

} // namespace korvella::testing
