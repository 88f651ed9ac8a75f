// server.conf: read line by line, written in one go with owner-only access.
#include "server/ServerSettings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korvella
{

namespace
{

// Strips spaces, tabs and carriage returns from both ends, so a file saved with CRLF endings gives
// the same keys and values; text that is all blank gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "96", "95.5" or "96.25" percent as hundredths of a percent.
std::optional<int> ParsePercent(std::string_view text)
{
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction
        = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Rejects an empty whole part (".5"), more than three whole digits or two decimals, any
    // non-digit, and a trailing dot ("96.").
    if (whole.empty() || whole.size() > 3 || fraction.size() > 2 || !digits(whole) || !digits(fraction)
        || (dot != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    int hundredths = 0;
    // Both parts were checked to be digits, so the conversions succeed, and three digits at most
    // keep the value far from overflow.
    std::from_chars(whole.data(), whole.data() + whole.size(), hundredths);
    hundredths *= 100;
    if (!fraction.empty()) {
        int part = 0;
        std::from_chars(fraction.data(), fraction.data() + fraction.size(), part);
        // A single decimal is tenths: "95.5" gives 95*100 + 5*10 = 9550, while "96.25" gives 9600
        // + 25 = 9625.
        hundredths += fraction.size() == 1 ? part * 10 : part;
    }
    return hundredths;
}

} // namespace

ServerSettings ReadServerSettings(const ServerFiles& files)
{
    ServerSettings settings;
    std::ifstream file(files.Settings());
    // A missing or unreadable file is not an error: the defaults stand.
    if (!file)
        return settings;
    const std::string where = files.Settings().string();
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string_view text = Trimmed(line);
        if (text.empty() || text.front() == '#')
            continue;
        const auto equals = text.find('=');
        // Without '=' both key and value are the whole line; such a line is rejected further down.
        const std::string_view key = Trimmed(text.substr(0, equals));
        const std::string_view value
            = Trimmed(text.substr(equals == std::string_view::npos ? 0 : equals + 1));
        // The range is checked against kLowestSlotReturn and kHighestSlotReturn, and the thrown
        // message names the file and line number.
        if (equals != std::string_view::npos && key == "slot-return") {
            const auto percent = ParsePercent(value);
            if (!percent || *percent < kLowestSlotReturn || *percent > kHighestSlotReturn)
                throw std::runtime_error(where + " line " + std::to_string(number)
                    + ": the slot's target return is a percent from 85.00 to 99.00, such as "
                      "slot-return=96.00");
            settings.SlotReturn = *percent;
            continue;
        }
        // Any other key, or a line with no '=', stops the read with an error instead of being
        // skipped.
        if (equals == std::string_view::npos || key != "store")
            throw std::runtime_error(where + " line " + std::to_string(number)
                + ": expected store=sqlite, store=postgresql://... or slot-return=<percent>");
        const auto store = ParseStoreLocation(value);
        if (!store)
            throw std::runtime_error(where + " line " + std::to_string(number)
                + ": the store is \"sqlite\" or an address starting postgresql://");
        // A repeated store line replaces the earlier one, so the last one wins.
        settings.Store = *store;
    }
    return settings;
}

void WriteServerSettings(const ServerFiles& files, std::string_view storeSetting)
{
    const std::string where = files.Settings().string();
    // The setting is checked before the file is opened, so an invalid one leaves the existing file
    // untouched; the message shows only the text before the first '@'.
    if (!ParseStoreLocation(storeSetting))
        throw std::runtime_error("the store is \"sqlite\" or an address starting postgresql://, not \""
            + std::string(storeSetting.substr(0, storeSetting.find('@'))) + "\"");
    const std::string text
        = "# Where the accounts are kept: sqlite (DIR/accounts.db) or a PostgreSQL address.\n"
          "store="
        + std::string(storeSetting) + "\n";
    // O_TRUNC replaces the whole file with the comment and store line; mode 0600 applies only when
    // the file is created, which is why fchmod follows.
    const int fd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(where + ": cannot write (" + std::strerror(errno) + ")");
    // The && chain stops at the first failing call, so errno comes from that call; a short write
    // counts as a failure, and the descriptor is closed in every case.
    const bool written = ::fchmod(fd, 0600) == 0
        && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written)
        throw std::runtime_error(where + ": cannot write (" + std::strerror(errno) + ")");
}

} // namespace korvella
