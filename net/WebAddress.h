// Addresses of the casino's web pages, built so that no setting or text can change their shape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvella
{

// A host as a setting may name it: a DNS name or IPv4 address (letters, digits, "-" and "."),
// or an IPv6 address in brackets, optionally followed by ":" and a port of 1..65535.
// Anything else (spaces, "/", "?", "@", quotes, control characters) is refused.
bool IsValidWebHost(std::string_view host);

// Percent-encodes every byte except the unreserved ones (letters, digits, "-", ".", "_", "~").
std::string PercentEncode(std::string_view text);

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// scheme "://" host "/" segment "/" segment ... ["?" key "=" value "&" ...], every segment, key
// and value percent-encoded. Nothing when the scheme is not "http" or "https" or the host is
// not valid.
std::optional<std::string> BuildWebAddress(std::string_view scheme, std::string_view host,
    const std::vector<std::string>& segments, const QueryPairs& query = {});

// The site's folder for an interface language: "ru" for Russian (1), "en" for any other.
std::string LanguageFolder(std::uint8_t language);

// https://host/<language>/register.html, or nothing for an unusable host.
std::optional<std::string> RegistrationAddress(std::string_view host, std::uint8_t language);
// https://host/<language>/password.html, or nothing for an unusable host.
std::optional<std::string> PasswordHelpAddress(std::string_view host, std::uint8_t language);

} // namespace korvella
