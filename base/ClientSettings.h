// The client's own settings: server host and port, web and update hosts, CA bundle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

struct ClientSettings {
    std::string GameServerHost = "localhost";
    std::uint16_t GameServerPort = 1005;
    std::string WebHost = "localhost";
    std::string UpdateFtpHost = "localhost";
    // Certificates the server is checked against; empty until ResolveCaBundle picks one.
    std::string CaBundle;
};

// The settings file, beside the executable.
inline constexpr std::string_view kSettingsFileName = "korvella.ini";
// Debian's bundle of the system's trusted authorities.
inline constexpr std::string_view kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

struct SettingDescription {
    std::string_view Key;
    std::string_view ValueName;
    std::string_view Help;
};

// Every key of the settings file (the same names serve as --key options).
std::span<const SettingDescription> SettingDescriptions();

enum class SettingResult { Applied, UnknownKey, BadValue };

// Checks and applies one key=value; on BadValue `problem` says why and nothing changes.
SettingResult ApplySetting(
    ClientSettings& settings, std::string_view key, std::string_view value, std::string& problem);

// Reads "key = value" lines; blank lines, "#" or ";" comments and "[section]" lines are
// skipped and unknown keys ignored. Returns one message per malformed line or value,
// prefixed "source:line: "; good lines still apply.
std::vector<std::string> ParseSettingsText(
    std::string_view text, std::string_view source, ClientSettings& settings);

// The same for a file; a missing file is no problem and leaves the settings as they are.
std::vector<std::string> LoadSettingsFile(const std::filesystem::path& file, ClientSettings& settings);

// Fills an empty CaBundle: the local development server's authority
// (<programDir>/server-data/ca.pem) when that file exists, else the system bundle.
void ResolveCaBundle(ClientSettings& settings, const std::filesystem::path& programDir);

} // namespace korvella
