// What the server remembers about one connection between its commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvella
{

struct SessionState {
    // The peer's address as text, for the per-address login limit.
    std::string PeerAddress;
    // The build the client announced with "mybuild=", when it did.
    std::optional<std::int64_t> ClientBuild;
    // The account this connection is logged in as; empty until a login is accepted.
    std::optional<std::int64_t> AccountId;
    std::string AccountName;
    // The game the last "start=" chose ("bj", "slot", ...); its commands go to that game.
    std::string ActiveGame;

    bool LoggedIn() const { return AccountId.has_value(); }
};

} // namespace korvella
