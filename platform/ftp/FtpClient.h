// An FTP client over libcurl for the updater: anonymous or named login, a folder's names, a file's
// size, and binary downloads that resume and give up on a stalled server.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvella::platform
{

struct TFtpLimits {
    std::chrono::milliseconds Connect {std::chrono::seconds(15)};
    // A transfer slower than LowSpeedBytes per second for LowSpeedTime is broken off, so a stalled
    // server leads to a retry instead of a wait without end.
    std::uint32_t LowSpeedBytes = 1;
    std::chrono::seconds LowSpeedTime {30};
};

enum class TFtpOutcome {
    Done,
    Dropped, // the connection broke or stalled: worth a retry
    Refused, // the server refused the request (no such file, no permission)
    LocalFailure, // the file could not be written (the disk is full, ...)
    Aborted, // the progress callback asked to stop
};

class TFtpClient
{
public:
    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient&) = delete;
    TFtpClient& operator=(const TFtpClient&) = delete;

    void SetLimits(const TFtpLimits& limits) { limits_ = limits; }

    // Logs in to `host` ("name" or "name:port"; only letters, digits, "." and "-" in the name).
    bool Connect(
        const std::string& host, const std::string& user, const std::string& password, std::string& error);
    bool Connected() const { return connected_; }
    void Disconnect();

    // The names in `folder` (the server's name list); nothing, with `error`, on failure.
    std::optional<std::vector<std::string>> ListNames(const std::string& folder, std::string& error);
    // The size the server reports for folder/name.
    std::optional<std::uint64_t> FileSize(
        const std::string& folder, const std::string& name, std::string& error);

    // Called with the bytes of the current transfer so far; false stops the transfer.
    using Progress = std::function<bool(std::uint64_t count)>;
    // Downloads folder/name in binary into `file`: from `offset` on, appended after the first
    // `offset` bytes of the file (which is cut there first), or afresh when `offset` is 0.
    TFtpOutcome Download(const std::string& folder, const std::string& name,
        const std::filesystem::path& file, std::uint64_t offset, const Progress& progress,
        std::string& error);

private:
    struct Handle;
    std::string Url(const std::string& folder, const std::string& name) const;
    void Prepare(const std::string& url);
    TFtpOutcome Classify(int code);

    std::unique_ptr<Handle> handle_;
    TFtpLimits limits_;
    std::string base_; // "ftp://host:port"
    std::string user_;
    std::string password_;
    bool connected_ = false;
};

} // namespace korvella::platform
