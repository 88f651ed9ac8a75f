// Building and reading video poker's command and reply lines.
#include "games/machines/vpoker/VpokerProtocol.h"

#include "games/common/WireAmount.h"

#include <algorithm>
#include <cctype>

namespace korvella
{

namespace
{

// Replies open their card list with this marker; ReadVpokerCard counts card positions from its
// "H".
constexpr std::string_view kListMarker = "H(";
constexpr std::string_view kResumePrefix = "2:";
constexpr std::string_view kBetKey = "B=";
constexpr std::string_view kWinKey = "W=";
constexpr std::string_view kWinWaiting = "DBL?";
constexpr std::string_view kDoubleWaiting = "DBL!";

// Resume lines are matched in upper case, so lower-case replies parse the same way. The cast
// through unsigned char keeps std::toupper defined for bytes above 127.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// The text after `key` up to the first character not in `allowed`; nothing when the key is missing.
std::optional<std::string_view> Field(std::string_view line, std::string_view key, std::string_view allowed)
{
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = line.substr(at + key.size());
    // find_first_not_of gives npos when every remaining character is allowed, and the min then
    // keeps the whole rest. For example, in "2:VP B=0.10 H(...)" the key "B=" with digits and '.'
    // allowed yields "0.10".
    return rest.substr(0, std::min(rest.size(), rest.find_first_not_of(allowed)));
}

// The resumed bet: the amount after "B=" when it is a step, the lowest step otherwise (a missing
// "B=" means the lowest bet, 0.05).
int ResumedBetIndex(std::string_view line)
{
    const auto text = Field(line, kBetKey, ".0123456789");
    if (!text)
        return 1;
    const auto bet = ParseAmountText(*text);
    // BetIndexOf returns 0 for an amount that is no step, so a parsed but unlisted bet also falls
    // back to index 1.
    const int index = bet ? BetIndexOf(*bet) : 0;
    return index > 0 ? index : 1;
}

} // namespace

std::string VpokerStartCommand()
{
    return "start=" + std::string(kVpokerGame);
}

std::string VpokerBetCommand(int betIndex)
{
    // BetAmount clamps the index to 1..9, so an index out of range sends the nearest end step.
    return "bet=" + FormatAmountText(BetAmount(betIndex));
}

std::string VpokerChangeCommand(const TVpokerHolds& holds)
{
    std::string mask;
    // The mask is the inverse of the holds. For example, {held, no, no, held, held} gives "01100".
    // ParseVpokerChange reads it back the same way.
    for (const bool held : holds)
        mask += held ? '0' : '1';
    return "change=" + mask;
}

std::string VpokerDoubleCommand()
{
    return "double";
}

std::string VpokerHitCommand(int position)
{
    // No range check happens here; the server's ParseVpokerHit accepts only 2..5.
    return "hit=" + std::to_string(position);
}

std::string VpokerTakeCommand()
{
    return "take";
}

std::string VpokerExitCommand()
{
    return "exit";
}

std::optional<TCardValue> ReadVpokerCard(std::string_view reply, int k)
{
    // For k below 1, the subtraction in rankAt would wrap the unsigned index.
    if (k < 1)
        return std::nullopt;
    // Card k's rank character sits 2k characters after the marker's "H"; without the marker the
    // first card starts at the reply's second character, as if the "H" stood before the reply.
    const std::size_t marker = reply.find(kListMarker);
    // Worked example: "0:H(K3T1" has the marker at 2, so card 1 has its rank at 2+1+2-1 = 4 ('K')
    // and its suit at 5 ('3'). Card 2 is read two characters later, at 6.
    const std::size_t rankAt
        = (marker == std::string_view::npos ? 0 : marker + 1) + 2 * static_cast<std::size_t>(k) - 1;
    // The suit character must exist too, so a reply ending right after a rank is refused.
    if (rankAt + 1 >= reply.size())
        return std::nullopt;
    const int rank = RankOfCharacter(reply[rankAt]);
    const char suit = reply[rankAt + 1];
    // The card is built before it is checked, but it is returned only when the rank character is a
    // rank and the suit is '1'..'4'.
    const TCardValue card {static_cast<std::uint8_t>(rank), static_cast<std::uint8_t>(suit - '0')};
    if (rank == 0 || suit < '1' || suit > '4')
        return std::nullopt;
    return card;
}

std::optional<std::vector<TCardValue>> ReadVpokerCards(std::string_view reply, int count)
{
    std::vector<TCardValue> cards;
    // A count of zero or less returns an empty list, not nothing.
    for (int k = 1; k <= count; ++k) {
        const auto card = ReadVpokerCard(reply, k);
        if (!card)
            return std::nullopt;
        cards.push_back(*card);
    }
    return cards;
}

TVpokerStartReply ParseVpokerStart(std::string_view reply)
{
    const std::string line = Upper(reply) + " ";
    // A reply without "2:" (the idle "0:vp", or a refusal) leaves Resume empty and Readable true.
    if (!line.starts_with(kResumePrefix))
        return {};

    TVpokerResume resume;
    resume.BetIndex = ResumedBetIndex(line);
    // '-' is allowed here so that a negative win is still read whole; it then gives HasWin false
    // and Win 0.
    if (const auto win = Field(line, kWinKey, "-.0123456789")) {
        const auto amount = ParseAmountText(*win);
        resume.HasWin = amount.has_value() && *amount >= 0;
        // Shown and paid to whole cents.
        resume.Win = resume.HasWin ? *amount / 100 * 100 : 0;
    }
    int cards = kVpokerCards;
    // "DBL!" is tested first, so a line carrying both markers resumes the double-up. In that case
    // only the dealer card is read.
    if (line.find(kDoubleWaiting) != std::string::npos) {
        resume.Kind = TVpokerResumeKind::DoubleWaiting;
        cards = 1;
    } else if (line.find(kWinWaiting) != std::string::npos) {
        resume.Kind = TVpokerResumeKind::WinWaiting;
    }
    const auto read = ReadVpokerCards(line, cards);
    // When a card cannot be read, nothing is restored and Readable reports it.
    if (!read)
        return {std::nullopt, false};
    // For DoubleWaiting only Cards[0] is filled; the other entries keep their default values.
    std::copy(read->begin(), read->end(), resume.Cards.begin());
    return {resume, true};
}

std::optional<int> ParseVpokerBet(std::string_view argument)
{
    const auto amount = ParseAmountText(argument);
    if (!amount)
        return std::nullopt;
    const int index = BetIndexOf(*amount);
    if (index == 0)
        return std::nullopt;
    return index;
}

std::optional<TVpokerHolds> ParseVpokerChange(std::string_view argument)
{
    // The check is strict: exactly five characters, each '0' or '1'. Inputs such as "0110" or
    // "01a10" are refused.
    if (argument.size() != kVpokerCards || argument.find_first_not_of("01") != std::string_view::npos)
        return std::nullopt;
    TVpokerHolds holds {};
    for (std::size_t i = 0; i < holds.size(); ++i)
        holds[i] = argument[i] == '0';
    return holds;
}

std::optional<int> ParseVpokerHit(std::string_view argument)
{
    // Only one digit from 2 to 5 is accepted; position 1 and longer text are refused.
    if (argument.size() != 1 || argument[0] < '2' || argument[0] > '5')
        return std::nullopt;
    return argument[0] - '0';
}

std::string VpokerCardCodes(std::span<const TCardValue> cards)
{
    std::string codes;
    for (const TCardValue card : cards)
        codes += CardCode(card);
    return codes;
}

std::string VpokerCardsReply(std::span<const TCardValue> cards)
{
    return "0:" + std::string(kListMarker) + VpokerCardCodes(cards) + ")";
}

std::string VpokerTakeReply(Amount win)
{
    return "0:" + std::string(kWinKey) + FormatAmountText(win);
}

std::string VpokerResumeLine(const TVpokerResume& resume)
{
    std::string line = "2:VP " + std::string(kBetKey) + FormatAmountText(BetAmount(resume.BetIndex)) + " ";
    std::span<const TCardValue> cards(resume.Cards);
    switch (resume.Kind) {
    case TVpokerResumeKind::Dealt:
        break;
    case TVpokerResumeKind::WinWaiting:
        line += std::string(kWinWaiting) + " " + std::string(kWinKey) + FormatAmountText(resume.Win) + " ";
        break;
    case TVpokerResumeKind::DoubleWaiting:
        line += std::string(kDoubleWaiting) + " " + std::string(kWinKey) + FormatAmountText(resume.Win) + " ";
        // Only the dealer card is written, matching ParseVpokerStart, which reads one card after
        // "DBL!".
        cards = cards.first(1);
        break;
    }
    // substr(2) drops the "0:" of the cards reply, leaving "H(...)" as the line's last field.
    return line + VpokerCardsReply(cards).substr(2);
}

} // namespace korvella
