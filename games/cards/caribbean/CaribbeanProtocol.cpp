// Building and reading Caribbean stud's command and reply lines.
#include "games/cards/caribbean/CaribbeanProtocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace korvella
{
namespace
{

// A reply that starts with "1:" refuses the command; a start reply that starts with "2:" restores
// an open round.
constexpr std::string_view kRefusalPrefix = "1:";
constexpr std::string_view kResumePrefix = "2:";
// This is 3, one past the last exchange. ExchangeAllowed refuses a count of 3, so a resumed round
// can report that its exchanges are used up.
constexpr int kLastExchangeCount = kCaribbeanLastExchange + 1;

bool Refused(std::string_view reply)
{
    return reply.starts_with(kRefusalPrefix);
}

// The key may sit anywhere in the reply, as the letter followed by an opening bracket, for example
// "H(". Nothing ties it to the position right after the prefix.
bool HasList(std::string_view reply, char list)
{
    return reply.find(std::string {list, '('}) != std::string_view::npos;
}

std::string Codes(std::span<const TCardValue> cards)
{
    std::string text;
    for (const TCardValue card : cards)
        text += CardCode(card);
    return text;
}

// Slots 2..5 always travel hidden. An up card "K3" gives "D(K3XXXXXXXX)".
std::string DealerList(TCardValue upCard)
{
    std::string text = "D(" + CardCode(upCard);
    for (int i = 2; i <= kCaribbeanCards; ++i)
        text += kCaribbeanHiddenCode;
    return text + ")";
}

// When a list is missing, ParseCaribbeanCard reads from the reply's second character instead.
// Callers check for the lists first where it matters.
TCaribbeanDeal ReadHands(std::string_view reply)
{
    TCaribbeanDeal deal;
    for (int k = 1; k <= kCaribbeanCards; ++k) {
        deal.Player[static_cast<std::size_t>(k - 1)] = ParseCaribbeanCard(reply, 'H', k);
        deal.Dealer[static_cast<std::size_t>(k - 1)] = ParseCaribbeanCard(reply, 'D', k);
    }
    return deal;
}

// The whole number after `key` up to the next space or the end; nothing when absent or not a number.
std::optional<int> Field(std::string_view text, std::string_view key)
{
    // The first occurrence of the key is used. With key "A=", "A=25 H(" gives 25, a bare "A=" at
    // the end gives nothing, and "A=2x" gives nothing because from_chars stops before the end.
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view value = text.substr(at + key.size());
    value = value.substr(0, value.find(' '));
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc {} || end != value.data() + value.size())
        return std::nullopt;
    return number;
}

} // namespace

std::string CaribbeanAnteCommand(int ante)
{
    return "ante=" + std::to_string(ante);
}

std::string CaribbeanChangeCommand(const TCaribbeanChoice& chosen)
{
    // There is one character per slot, in slot order. Exchanging slots 2 and 5 gives
    // "change=01001".
    std::string text = "change=";
    for (const bool flag : chosen)
        text += flag ? '1' : '0';
    return text;
}

TCardValue ParseCaribbeanCard(std::string_view reply, char list, int card)
{
    const std::size_t key = reply.find(std::string {list, '('});
    // Card k lies 2(k-1) characters after the bracket. In "0:H(K3..." the key is at 2, the list
    // starts at 4, and card 3 is read at 8. A card number below 1 reads as card 1.
    const std::size_t start = key == std::string_view::npos ? 1 : key + 2;
    const std::size_t at = start + 2 * static_cast<std::size_t>(std::max(card, 1) - 1);
    // The whole two-character code must fit inside the reply, so a cut-off reply yields backs
    // rather than reading past the end.
    if (reply.size() < at + 2)
        return kCardBack;
    // A suit character outside '1'..'4' becomes suit 0 before IsFace judges the value.
    const TCardValue value {static_cast<std::uint8_t>(RankOfCharacter(reply[at])),
        static_cast<std::uint8_t>(reply[at + 1] >= '1' && reply[at + 1] <= '4' ? reply[at + 1] - '0' : 0)};
    return IsFace(value) ? value : kCardBack;
}

std::optional<TCaribbeanDeal> ParseCaribbeanDealReply(std::string_view reply)
{
    if (Refused(reply) || !HasList(reply, 'H') || !HasList(reply, 'D'))
        return std::nullopt;
    return ReadHands(reply);
}

std::optional<std::vector<TCardValue>> ParseCaribbeanExchangeReply(std::string_view reply, int count)
{
    if (Refused(reply) || !HasList(reply, 'H'))
        return std::nullopt;
    std::vector<TCardValue> cards;
    // The count is clamped to 0..5. A negative count returns an empty list, and no more than five
    // cards are ever read.
    for (int k = 1; k <= std::clamp(count, 0, kCaribbeanCards); ++k)
        cards.push_back(ParseCaribbeanCard(reply, 'H', k));
    return cards;
}

std::optional<std::array<TCardValue, 4>> ParseCaribbeanRevealReply(std::string_view reply)
{
    if (Refused(reply) || !HasList(reply, 'D'))
        return std::nullopt;
    std::array<TCardValue, 4> cards {};
    // Cards 1..4 of the "D(" list fill the dealer's slots 2..5.
    for (int k = 1; k <= 4; ++k)
        cards[static_cast<std::size_t>(k - 1)] = ParseCaribbeanCard(reply, 'D', k);
    return cards;
}

std::optional<TCaribbeanStart> ParseCaribbeanStartReply(std::string_view reply)
{
    if (Refused(reply))
        return std::nullopt;
    // Any other reply that is not a refusal, such as "0:cp", means there is no round to restore.
    if (!reply.starts_with(kResumePrefix))
        return TCaribbeanStart {};
    // The reply is upper-cased so that lower-case keys like "chg=" and "a=" are found too.
    std::string upper(reply);
    std::transform(upper.begin(), upper.end(), upper.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });

    TCaribbeanResume round;
    const auto ante = Field(upper, "A=");
    if (!ante || *ante < 1 || *ante > kCaribbeanMaxAnte)
        return std::nullopt;
    round.Ante = *ante;
    const std::size_t count = upper.find("CHG=");
    // Only the single character after "CHG=" is read, so "CHG=12" reads as 1. A missing key, or
    // nothing after it, counts as 1.
    const char digit = count == std::string::npos || count + 4 >= upper.size() ? '1' : upper[count + 4];
    // A non-digit counts as 1, and a digit is clamped to 1..3. "CHG=0" becomes 1 and "CHG=7"
    // becomes 3.
    round.ExchangeCount = std::isdigit(static_cast<unsigned char>(digit))
        ? std::clamp(digit - '0', 1, kLastExchangeCount)
        : 1;
    round.Cards = ReadHands(upper);
    // Only the dealer's up card is kept. Slots 2..5 are drawn as backs whatever the reply carries.
    for (std::size_t k = 1; k < round.Cards.Dealer.size(); ++k)
        round.Cards.Dealer[k] = kCardBack;
    return TCaribbeanStart {round};
}

std::optional<int> ParseCaribbeanAnte(std::string_view argument)
{
    // At most three plain digits are accepted before the range check. "050" gives 50, "0050" is
    // too long, and "0" and "301" fail the range.
    if (argument.empty() || argument.size() > 3
        || argument.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int ante = 0;
    std::from_chars(argument.data(), argument.data() + argument.size(), ante);
    if (ante < 1 || ante > kCaribbeanMaxAnte)
        return std::nullopt;
    return ante;
}

std::optional<TCaribbeanChoice> ParseCaribbeanChange(std::string_view argument)
{
    // The argument must be exactly five characters of '0' or '1' with at least one '1'. "00000" is
    // refused, since it would exchange nothing.
    if (argument.size() != kCaribbeanCards || argument.find_first_not_of("01") != std::string_view::npos
        || argument.find('1') == std::string_view::npos)
        return std::nullopt;
    TCaribbeanChoice chosen {};
    for (std::size_t i = 0; i < chosen.size(); ++i)
        chosen[i] = argument[i] == '1';
    return chosen;
}

std::string CaribbeanNoRoundReply()
{
    return "0:" + std::string(kCaribbeanGame);
}

std::string CaribbeanDealReply(const TCaribbeanHand& player, TCardValue dealerUpCard)
{
    return "0:H(" + Codes(player) + ") " + DealerList(dealerUpCard);
}

std::string CaribbeanResumeReply(
    int exchangeCount, int ante, const TCaribbeanHand& player, TCardValue dealerUpCard)
{
    // With count 2 and ante 25, the reply reads "2:CP CHG=2 A=25 H(<five codes>) D(<up
    // card>XXXXXXXX)".
    return "2:CP CHG=" + std::to_string(exchangeCount) + " A=" + std::to_string(ante) + " H(" + Codes(player)
        + ") " + DealerList(dealerUpCard);
}

std::string CaribbeanExchangeReply(std::span<const TCardValue> newCards)
{
    return "0:H(" + Codes(newCards) + ")";
}

std::string CaribbeanRevealReply(std::span<const TCardValue, 4> dealerHidden)
{
    return "0:D(" + Codes(dealerHidden) + ")";
}

} // namespace korvella
