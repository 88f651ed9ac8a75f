// A blocking TLS line client for tests, with its own time limits so a silent server fails a test instead of
// hanging it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct ssl_ctx_st;
struct ssl_st;

namespace korvella
{

class TlsTestClient
{
public:
    ~TlsTestClient();
    TlsTestClient(const TlsTestClient&) = delete;
    TlsTestClient& operator=(const TlsTestClient&) = delete;

    // Connects to 127.0.0.1:port and completes a handshake that verifies the chain against caFile and the
    // certificate against hostName. Gives nothing (and the reason in error) when any step fails.
    static std::unique_ptr<TlsTestClient> Connect(std::uint16_t port, const std::string& caFile,
        const std::string& hostName = "localhost", std::string* error = nullptr);
    // The same from a chosen loopback source address (127.0.0.2, ...), standing for another machine.
    static std::unique_ptr<TlsTestClient> ConnectFrom(const std::string& source, std::uint16_t port,
        const std::string& caFile, const std::string& hostName = "localhost", std::string* error = nullptr);

    bool SendRaw(std::string_view bytes);
    bool SendLine(std::string_view line) { return SendRaw(std::string(line) + "\r\n"); }
    // The next line without its line end; nothing when the server closed the connection or said nothing
    // within the time limit.
    std::optional<std::string> ReadLine();
    std::string Ask(std::string_view line);
    // True when the server ends the connection within the time limit (any further data is skipped).
    bool WaitForClose();
    // Ends the TCP connection without a TLS goodbye, like a peer that vanishes.
    void Abandon();

private:
    TlsTestClient() = default;

    int fd = -1;
    ssl_ctx_st* context = nullptr;
    ssl_st* ssl = nullptr;
    std::string buffer;
};

} // namespace korvella
