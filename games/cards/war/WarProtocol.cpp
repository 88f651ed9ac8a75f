// Casino war's command and reply lines.
#include "games/cards/war/WarProtocol.h"

#include <charconv>

namespace korvella
{

namespace
{

// Fields stand at fixed places: the 7th character (index 6) of each line of a pair.
constexpr std::size_t kPairField = 6;
constexpr std::string_view kHandPrefix = "0:HND=";
constexpr std::string_view kCardPrefix = "0:CRD=";
constexpr int kDealer = 0;
constexpr std::size_t kBetDigits = 3;

// Each value is written in full with a colon only between values, so bets 10, 0, 0, 5 and 0 give
// "10:0:0:5:0", the form Numbers reads back.
std::string Joined(const std::array<int, kWarBoxes>& values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? ":" : "") + std::to_string(values[i]);
    return text;
}

// Takes exactly kWarBoxes colon-separated values: every part but the last must end at a colon and
// the last must have none, so "1:2:3:4" and "1:2:3:4:5:6" both fail.
std::optional<std::array<int, kWarBoxes>> Numbers(std::string_view text)
{
    std::array<int, kWarBoxes> values {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool last = i + 1 == values.size();
        const std::size_t colon = text.find(':');
        if (last != (colon == std::string_view::npos))
            return std::nullopt;
        const std::string_view part = text.substr(0, colon);
        // With at most three plain digits a part always fits in an int, so the from_chars result
        // needs no check.
        if (part.empty() || part.size() > kBetDigits
            || part.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        std::from_chars(part.data(), part.data() + part.size(), values[i]);
        text = last ? std::string_view {} : text.substr(colon + 1);
    }
    return values;
}

// The pairs of `lines` by hand; nothing when a pair is unreadable, a hand comes twice or the lines are odd.
std::optional<std::array<std::optional<TCardValue>, kWarBoxes + 1>> Pairs(std::span<const std::string> lines)
{
    // An odd count cannot be split into hand and card lines.
    if (lines.size() % 2 != 0)
        return std::nullopt;
    std::array<std::optional<TCardValue>, kWarBoxes + 1> hands {};
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        // ParseCardPair only accepts hands 0..kWarBoxes, so the index stays inside the array; a
        // second card for the same hand rejects the whole reply.
        const auto pair = ParseCardPair(lines[i], lines[i + 1]);
        if (!pair || hands[static_cast<std::size_t>(pair->Hand)])
            return std::nullopt;
        hands[static_cast<std::size_t>(pair->Hand)] = pair->Card;
    }
    return hands;
}

} // namespace

std::string WarBetCommand(const TWarBets& bets)
{
    return std::string(kWarBetKey) + Joined(bets.Main) + "|" + Joined(bets.Tie);
}

int DealReplyLineCount(const TWarBets& bets)
{
    // One hand for the dealer plus one per box with a main bet, two lines each: bets 10:0:0:5:0
    // expect six lines.
    int hands = 1;
    for (const int main : bets.Main)
        hands += main > 0 ? 1 : 0;
    return 2 * hands;
}

int WarReplyLineCount(bool firstWar)
{
    // The first war also carries the dealer's war card, which later wars in the round reuse.
    return firstWar ? 4 : 2;
}

std::optional<TCardPair> ParseCardPair(std::string_view first, std::string_view second)
{
    // The card line is read at index 6 and index 7, so it must be at least one character longer
    // than the hand line.
    if (first.size() <= kPairField || second.size() <= kPairField + 1)
        return std::nullopt;
    const char hand = first[kPairField];
    if (hand < '0' || hand > '0' + kWarBoxes)
        return std::nullopt;
    // The rank comes from the 7th character and the suit from the 8th as a digit; the IsFace check
    // rejects any pair of characters that does not make a card.
    const TCardValue card {static_cast<std::uint8_t>(RankOfCharacter(second[kPairField])),
        static_cast<std::uint8_t>(second[kPairField + 1] - '0')};
    if (!IsFace(card))
        return std::nullopt;
    return TCardPair {hand - '0', card};
}

std::optional<TWarDealCards> ParseDealReply(std::span<const std::string> lines, const TWarBets& bets)
{
    // The count check comes first, so any extra or missing pair fails before the cards are looked
    // at.
    if (static_cast<int>(lines.size()) != DealReplyLineCount(bets))
        return std::nullopt;
    const auto hands = Pairs(lines);
    if (!hands || !(*hands)[kDealer])
        return std::nullopt;
    TWarDealCards cards;
    cards.Dealer = *(*hands)[kDealer];
    for (std::size_t i = 0; i < kWarBoxes; ++i) {
        const auto& card = (*hands)[i + 1];
        // A box must have a card exactly when it has a main bet; with the count already matching,
        // this also catches a card sent for an unbetted box.
        if ((bets.Main[i] > 0) != card.has_value())
            return std::nullopt;
        cards.Boxes[i] = card.value_or(kNoCard);
    }
    return cards;
}

std::optional<TWarDrawCards> ParseWarReply(std::span<const std::string> lines, int box, bool firstWar)
{
    // The box range is checked before it is used as an index into the hands.
    if (static_cast<int>(lines.size()) != WarReplyLineCount(firstWar) || box < 1 || box > kWarBoxes)
        return std::nullopt;
    const auto hands = Pairs(lines);
    // The dealer's card must be present exactly when this is the round's first war.
    if (!hands || !(*hands)[static_cast<std::size_t>(box)] || (*hands)[kDealer].has_value() != firstWar)
        return std::nullopt;
    return TWarDrawCards {(*hands)[kDealer], *(*hands)[static_cast<std::size_t>(box)]};
}

std::optional<TWarBets> ParseWarBetArgument(std::string_view argument)
{
    // Splits at the first bar; a second bar stays in the tie text and makes Numbers fail.
    const std::size_t bar = argument.find('|');
    if (bar == std::string_view::npos)
        return std::nullopt;
    const auto main = Numbers(argument.substr(0, bar));
    const auto tie = Numbers(argument.substr(bar + 1));
    if (!main || !tie)
        return std::nullopt;
    return TWarBets {*main, *tie};
}

std::vector<std::string> CardPairLines(int hand, TCardValue card)
{
    return {std::string(kHandPrefix) + std::to_string(hand), std::string(kCardPrefix) + CardCode(card)};
}

std::vector<std::string> DealReplyLines(const TWarRound& round)
{
    // Dealer first, then boxes in ascending order, matching the order the header gives for the
    // reply; the table's parser accepts any order anyway.
    std::vector<std::string> lines = CardPairLines(kDealer, round.DealerCard());
    for (int box = 1; box <= kWarBoxes; ++box) {
        // Only boxes with a main bet have a card, the same set DealReplyLineCount counts.
        if (round.Box(box).State == TWarBoxState::Empty)
            continue;
        for (std::string& line : CardPairLines(box, round.Box(box).Card))
            lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> WarReplyLines(const TWarRound& round, int box, bool firstWar)
{
    std::vector<std::string> lines;
    // The dealer's war card is sent only once per round, as ParseWarReply expects.
    if (firstWar)
        lines = CardPairLines(kDealer, round.DealerWarCard());
    for (std::string& line : CardPairLines(box, round.Box(box).WarCard))
        lines.push_back(std::move(line));
    return lines;
}

} // namespace korvella
