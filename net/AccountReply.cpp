// Exact decimal conversion of balance texts: no binary floating point on the way to money.
#include "net/AccountReply.h"

#include <cstdint>
#include <limits>
#include <string>

namespace korvella
{
namespace
{

// Reply text beyond this many characters is cut off before parsing.
constexpr std::size_t kMaxBalanceText = 100;
// Amounts count ten-thousandths, so "1.5" becomes 15000.
constexpr int kAmountDecimals = 4;
constexpr int kExponentLimit = 1000; // far beyond any amount; keeps the arithmetic bounded

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits "[sign]digits[.digits][e[sign]digits]" into its significant digits and the power of
// ten they are scaled by. False on anything else.
bool SplitDecimal(std::string_view text, bool& negative, std::string& digits, long& exponent)
{
    std::size_t at = 0;
    negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at++] == '-';
    }
    bool anyDigit = false;
    exponent = 0;
    // Integer and fraction digits go into one string, and each fraction digit lowers the exponent:
    // "12.34e1" gives "1234" with exponent -1.
    for (; at < text.size() && IsDigit(text[at]); ++at, anyDigit = true) {
        digits += text[at];
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && IsDigit(text[at]); ++at, anyDigit = true) {
            digits += text[at];
            --exponent;
        }
    }
    // A bare sign or "." fails, while ".5" and "5." are accepted.
    if (!anyDigit) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negativeExponent = text[at++] == '-';
        }
        // "1e" and "1e-" are rejected.
        if (at == text.size() || !IsDigit(text[at])) {
            return false;
        }
        long written = 0;
        for (; at < text.size() && IsDigit(text[at]); ++at) {
            // Clamping keeps the product small: "1e99999" is read as 1e1000 and then fails the
            // 19-digit check.
            written = std::min<long>(written * 10 + (text[at] - '0'), kExponentLimit);
        }
        exponent += negativeExponent ? -written : written;
    }
    // Trailing text such as "12abc" fails the whole parse.
    return at == text.size();
}

} // namespace

std::optional<Amount> ParseBalanceText(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    std::string digits;
    long exponent = 0;
    if (!SplitDecimal(text, negative, digits, exponent)) {
        return std::nullopt;
    }
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    // All-zero input, "-0.00" too, yields 0 without a sign.
    if (firstSignificant == std::string::npos) {
        return Amount {0};
    }
    digits.erase(0, firstSignificant);
    // The amount is digits x 10^(exponent + 4): either more zeros, or digits cut off and rounded.
    const long shift = exponent + kAmountDecimals;
    bool roundUp = false;
    // Cut digits round half to even: "0.00015" keeps "1", drops "5" and rounds to 2 (0.0002),
    // while "0.00025" keeps "2" and stays 2.
    if (shift < 0) {
        const std::size_t cut = static_cast<std::size_t>(-shift);
        const std::size_t keep = digits.size() > cut ? digits.size() - cut : 0;
        // When more digits are cut than exist, zeros are prefixed so dropped[0] is the digit just
        // below the kept precision: "1e-6" gives "01" and rounds to 0.
        const std::string dropped
            = std::string(cut > digits.size() ? cut - digits.size() : 0, '0') + digits.substr(keep);
        digits.erase(keep);
        const bool aboveHalf = dropped[0] > '5'
            || (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
        const bool exactlyHalf = dropped[0] == '5' && !aboveHalf;
        const bool keptOdd = !digits.empty() && (digits.back() - '0') % 2 == 1;
        roundUp = aboveHalf || (exactlyHalf && keptOdd);
    } else {
        // Nineteen decimal digits always fit in 64 bits; a twentieth could overflow.
        if (digits.size() + static_cast<std::size_t>(shift) > 19) {
            return std::nullopt;
        }
        digits.append(static_cast<std::size_t>(shift), '0');
    }
    // Reached when few digits are cut from a long string: 25 digits with a shift of -1 keep 24.
    if (digits.size() > 19) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (const char digit : digits) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    magnitude += roundUp ? 1 : 0;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<Amount>::max());
    // Beyond Amount's maximum the text is refused rather than wrapped.
    if (magnitude > limit) {
        return std::nullopt;
    }
    const auto value = static_cast<Amount>(magnitude);
    return negative ? -value : value;
}

Amount ParseAccountReply(std::string_view reply)
{
    // Text after the first '=' is the balance, or the whole reply when there is none; anything
    // unparseable counts as 0.
    const std::size_t equals = reply.find('=');
    std::string_view text = equals == std::string_view::npos ? reply : reply.substr(equals + 1);
    text = text.substr(0, kMaxBalanceText);
    return ParseBalanceText(text).value_or(0);
}

} // namespace korvella
