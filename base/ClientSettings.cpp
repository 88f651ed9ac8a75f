// Parsing and checking the settings file's key=value lines.
#include "base/ClientSettings.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

namespace korvella
{
namespace
{

// Each key here is also accepted by ParseCommandLine as a --key option and is listed in --help in
// this order, so a key added here also needs a branch in ApplySetting to take effect; the
// continuation lines of a Help text carry their own leading spaces to sit under the help column.
constexpr std::array<SettingDescription, 5> kDescriptions {{
    {"server-host", "HOST", "game server host name or address (default localhost)"},
    {"server-port", "PORT", "game server TLS port (default 1005)"},
    {"web-host", "HOST", "host of the news, help and cashier pages (default localhost)"},
    {"update-host", "HOST[:PORT]",
        "FTP host the updater fetches packages from, port 21 unless named\n"
        "                            (default localhost)"},
    {"ca-file", "FILE",
        "CA certificates the game server is checked against (default:\n"
        "                            server-data/ca.pem beside the executable when present,\n"
        "                            else the system bundle)"},
}};

// Strips spaces, tabs, CR and LF from both ends, so CRLF files parse like LF ones: "  server-port
// = 1005 \r" becomes "server-port = 1005", and a line of only blanks becomes empty.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Removes one pair of quotes only when both ends carry one: "\"abc\"" gives abc, "\"abc" stays as
// it is, and a lone quote character is kept because the size test needs two.
std::string_view Unquote(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Host names and literal addresses, IPv6 in brackets included; nothing that could
// smuggle a second argument or a URL part into whoever uses the host.
bool ValidHost(std::string_view host)
{
    // 253 is the longest DNS name; the character test below accepts ':' and brackets anywhere, so
    // "name:2121" and "[::1]" pass while spaces, slashes, '@', '?' or '/' fail.
    if (host.empty() || host.size() > 253)
        return false;
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
        if (!ok)
            return false;
    }
    return true;
}

// On failure the target keeps its old value and problem quotes the rejected text.
bool SetHost(std::string& target, std::string_view value, std::string& problem)
{
    if (!ValidHost(value)) {
        problem = "\"" + std::string(value) + "\" is not a host name";
        return false;
    }
    target = value;
    return true;
}

} // namespace

std::span<const SettingDescription> SettingDescriptions()
{
    return kDescriptions;
}

SettingResult ApplySetting(
    ClientSettings& settings, std::string_view key, std::string_view value, std::string& problem)
{
    bool ok = true;
    if (key == "server-host") {
        ok = SetHost(settings.GameServerHost, value, problem);
    } else if (key == "web-host") {
        ok = SetHost(settings.WebHost, value, problem);
    } else if (key == "update-host") {
        ok = SetHost(settings.UpdateFtpHost, value, problem);
    } else if (key == "server-port") {
        unsigned port = 0;
        // from_chars into an unsigned rejects a sign, the end check rejects trailing text such as
        // "80x", and the range check rejects 0 and values such as 70000 that fit in unsigned but
        // not in uint16_t.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
        ok = error == std::errc() && end == value.data() + value.size() && port >= 1 && port <= 65535;
        if (ok)
            settings.GameServerPort = static_cast<std::uint16_t>(port);
        else
            problem = "\"" + std::string(value) + "\" is not a port number (1-65535)";
    } else if (key == "ca-file") {
        // Any non-empty name is taken; whether the file exists is not checked here.
        ok = !value.empty();
        if (ok)
            settings.CaBundle = value;
        else
            problem = "the CA file name is empty";
    } else {
        // An unknown key changes nothing and leaves problem untouched.
        return SettingResult::UnknownKey;
    }
    return ok ? SettingResult::Applied : SettingResult::BadValue;
}

std::vector<std::string> ParseSettingsText(
    std::string_view text, std::string_view source, ClientSettings& settings)
{
    std::vector<std::string> problems;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = Trim(text.substr(0, end));
        // The last line needs no newline: when no '\n' remains the whole rest is taken and text
        // becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        // Counted before the skip test, so blank, comment and section lines still advance the
        // number shown in messages.
        ++lineNumber;
        if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[')
            continue;
        const std::string where = std::string(source) + ":" + std::to_string(lineNumber) + ": ";
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            problems.push_back(where + "expected key=value, found \"" + std::string(line) + "\"");
            continue;
        }
        const auto key = Trim(line.substr(0, equals));
        // Trimmed before unquoting, so spaces inside the quotes stay part of the value.
        const auto value = Unquote(Trim(line.substr(equals + 1)));
        std::string problem;
        // Only BadValue is reported: a line with an unknown or empty key is dropped silently, and
        // a later line for the same key overwrites an earlier one.
        if (ApplySetting(settings, key, value, problem) == SettingResult::BadValue)
            problems.push_back(where + std::string(key) + ": " + problem);
    }
    return problems;
}

std::vector<std::string> LoadSettingsFile(const std::filesystem::path& file, ClientSettings& settings)
{
    // Any failure to open, missing file or not, yields no problems; binary mode keeps CR bytes,
    // which Trim then removes line by line.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSettingsText(text.str(), file.string(), settings);
}

void ResolveCaBundle(ClientSettings& settings, const std::filesystem::path& programDir)
{
    if (!settings.CaBundle.empty())
        return;
    // The error_code overload keeps is_regular_file from throwing; any error counts as the file
    // being absent, so the system bundle is chosen.
    std::error_code error;
    const auto local = programDir / "server-data" / "ca.pem";
    settings.CaBundle
        = std::filesystem::is_regular_file(local, error) ? local.string() : std::string(kSystemCaBundle);
}

} // namespace korvella
