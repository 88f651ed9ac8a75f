// Where a server's data folder keeps its store, certificates and key.
#pragma once

#include <filesystem>

namespace korvella
{

struct ServerFiles {
    std::filesystem::path Dir;

    std::filesystem::path Store() const { return Dir / "accounts.db"; }
    // The local certificate authority's certificate: the file clients are told to trust.
    std::filesystem::path CaCertificate() const { return Dir / "ca.pem"; }
    // The server's certificate followed by the authority's, as sent in the handshake.
    std::filesystem::path Certificate() const { return Dir / "server.pem"; }
    std::filesystem::path Key() const { return Dir / "server-key.pem"; }
    // The key rounds are sealed with in the store (32 random bytes, owner-only).
    std::filesystem::path RoundKey() const { return Dir / "round-key"; }
    // The server's settings: which store it keeps its accounts in (server/ServerSettings.h).
    std::filesystem::path Settings() const { return Dir / "server.conf"; }
    // Held by the running server so a second one on the same folder stops at once.
    std::filesystem::path Lock() const { return Dir / "server.lock"; }
};

} // namespace korvella
