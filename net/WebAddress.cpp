// Checking web hosts and percent-encoding the parts of an address.
#include "net/WebAddress.h"

#include <charconv>

namespace korvella
{

namespace
{

bool IsAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length check keeps from_chars to at most five digits; leading zeros pass, so "080" gives 80,
// while "0", "65536", a sign or a trailing "8a" fail on the range or end test.
bool IsValidPort(std::string_view port)
{
    if (port.empty() || port.size() > 5)
        return false;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return error == std::errc {} && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

// A name, IPv4 address included, may not start with "." or "-", but its later characters are only
// checked to be letters, digits, "-" or ".".
bool IsValidName(std::string_view name)
{
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-')
        return false;
    for (const char c : name)
        if (!IsAsciiAlnum(c) && c != '-' && c != '.')
            return false;
    return true;
}

bool IsValidIpv6(std::string_view address)
{
    if (address.size() < 2)
        return false;
    for (const char c : address)
        if (!IsHexDigit(c) && c != ':' && c != '.')
            return false;
    return true;
}

} // namespace

bool IsValidWebHost(std::string_view host)
{
    std::string_view name = host;
    std::string_view port;
    // Bracketed form: "[::1]:8080" gives "::1" to check and ":8080" as the rest; nothing may
    // follow "]" except an optional port.
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos || !IsValidIpv6(host.substr(1, close - 1)))
            return false;
        const std::string_view rest = host.substr(close + 1);
        if (rest.empty())
            return true;
        return rest.front() == ':' && IsValidPort(rest.substr(1));
    }
    // Unbracketed, the first colon splits name and port: "example.org:443" gives "example.org" and
    // "443"; an unbracketed "::1" leaves an empty name, which is refused.
    if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (!IsValidPort(port))
            return false;
    }
    return IsValidName(name);
}

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            // Taken as unsigned so bytes above 0x7F index the digit table by their own value: a
            // space gives "%20", byte 0xC0 gives "%C0".
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::optional<std::string> BuildWebAddress(std::string_view scheme, std::string_view host,
    const std::vector<std::string>& segments, const QueryPairs& query)
{
    if ((scheme != "http" && scheme != "https") || !IsValidWebHost(host))
        return std::nullopt;
    std::string address = std::string(scheme) + "://" + std::string(host);
    for (const std::string& segment : segments)
        address += "/" + PercentEncode(segment);
    if (segments.empty())
        address += "/";
    // The first pair opens with "?", later ones with "&": pairs a=1 and b=2 append "?a=1&b=2".
    char separator = '?';
    for (const auto& [key, value] : query) {
        address += separator + PercentEncode(key) + "=" + PercentEncode(value);
        separator = '&';
    }
    return address;
}

std::string LanguageFolder(std::uint8_t language)
{
    return language == 1 ? "ru" : "en";
}

std::optional<std::string> RegistrationAddress(std::string_view host, std::uint8_t language)
{
    // Over HTTPS like every other page: a registration form over plain HTTP could be read or rewritten.
    return BuildWebAddress("https", host, {LanguageFolder(language), "register.html"});
}

std::optional<std::string> PasswordHelpAddress(std::string_view host, std::uint8_t language)
{
    return BuildWebAddress("https", host, {LanguageFolder(language), "password.html"});
}

} // namespace korvella
