// Building and reading blackjack's command and reply lines.
#include "games/cards/blackjack/BlackjackProtocol.h"

#include "games/common/CardList.h"

#include <algorithm>
#include <charconv>

namespace korvella
{

namespace
{

// "a:b:c" with each a whole number of 1..4 digits, none above `high`.
std::optional<std::array<int, 3>> Numbers(std::string_view text, int high)
{
    std::array<int, 3> values {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto colon = text.find(':');
        const bool last = i + 1 == values.size();
        if (last != (colon == std::string_view::npos))
            return std::nullopt;
        const std::string_view part = text.substr(0, colon);
        // Only a part of one to four plain digits gets through, so no sign, no empty part such as
        // "5::1", and no value too large for an int.
        if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        // The result of from_chars goes unchecked because the part is already known to be digits
        // only.
        std::from_chars(part.data(), part.data() + part.size(), values[i]);
        if (values[i] > high)
            return std::nullopt;
        text = last ? std::string_view {} : text.substr(colon + 1);
    }
    return values;
}

std::string HandList(const TBlackjackRound& round, int hand)
{
    return CardListText(hand, round.Hand(hand).Held());
}

// Writes one character per hand from 1 to 6, skipping index 0. For example, doubles on hands 2 and
// 6 give "010001".
std::string Flags(const std::array<bool, kBlackjackHands + 1>& flags)
{
    std::string text;
    for (int h = 1; h <= kBlackjackHands; ++h)
        text += flags[static_cast<std::size_t>(h)] ? '1' : '0';
    return text;
}

// Hand arrays have kBlackjackHands + 1 slots with slot 0 unused, so hand h maps straight to index
// h.
std::size_t Index(int hand)
{
    return static_cast<std::size_t>(hand);
}

} // namespace

bool IsRefusal(std::string_view reply)
{
    return reply.starts_with("1:");
}

std::string BetsCommand(const TBoxBets& bets)
{
    // Bets for boxes 2, 4 and 6, in that order. For example, {10, 0, 25} gives "bets=10:0:25".
    return std::string(kBetsKey) + std::to_string(bets[0]) + ":" + std::to_string(bets[1]) + ":"
        + std::to_string(bets[2]);
}

std::optional<TBoxBets> ParseBetsArgument(std::string_view argument)
{
    // A minus sign fails the digit check, so only values from 0 to kMaxBoxBet get through.
    return Numbers(argument, kMaxBoxBet);
}

std::string InsuranceCommand(const TInsuranceAnswers& answers)
{
    // Each flag is written in the order of TInsuranceAnswers, hand 6 first.
    const auto flag = [](bool insured) { return insured ? "1" : "0"; };
    return std::string(kInsuranceKey) + flag(answers[0]) + ":" + flag(answers[1]) + ":" + flag(answers[2]);
}

std::optional<TInsuranceAnswers> ParseInsuranceArgument(std::string_view argument)
{
    // A high limit of 1 allows only the flags 0 and 1, so "2" is refused.
    const auto flags = Numbers(argument, 1);
    if (!flags)
        return std::nullopt;
    return TInsuranceAnswers {(*flags)[0] == 1, (*flags)[1] == 1, (*flags)[2] == 1};
}

std::string DealReply(const TBlackjackRound& round, bool showHole)
{
    std::string reply = "0:";
    // Boxes are listed from 6 down to 2, leaving out any box with no bet. The client then finds no
    // list for such a box and reads it as no card.
    for (int box = kBlackjackHands; box >= 2; box -= 2)
        if (round.Hand(box).Bet > 0)
            reply += HandList(round, box);
    // The dealer's list always holds the up card. It holds the hole card only when showHole is
    // set.
    return reply + "H0(" + CardCode(round.DealerCards[0]) + (showHole ? CardCode(round.DealerCards[1]) : "")
        + ")";
}

std::string HandReply(const TBlackjackRound& round, int hand)
{
    return "0:" + HandList(round, hand);
}

std::string SplitReply(const TBlackjackRound& round, int box)
{
    // Each list holds just the card at index 1: the card the split drew for that hand. Each hand's
    // first card is already on the table.
    return "0:" + CardListText(box, std::span<const TCardValue>(&round.Hand(box).Cards[1], 1))
        + CardListText(box - 1, std::span<const TCardValue>(&round.Hand(box - 1).Cards[1], 1));
}

std::string InsuranceReply(const TBlackjackRound& round, bool showHole)
{
    // Without the hole card the list is empty, "H0()".
    return "0:H0(" + (showHole ? CardCode(round.DealerCards[1]) : std::string()) + ")";
}

std::array<std::string, 2> DealerReplies(const TBlackjackRound& round)
{
    // The second reply starts at dealer card index 1, so it carries the hole card and every card
    // drawn, but not the up card that was already sent.
    return {"0:CH=0", "0:" + CardListText(0, round.DealerHeld().subspan(1))};
}

TCardsReply::TCardsReply(std::string line)
    : line_(std::move(line))
{
}

TCardValue TCardsReply::Card(int hand, int n) const
{
    return ParseReplyCard(line_, hand, n);
}

TBlackjackResume ResumeOf(const TBlackjackRound& round)
{
    TBlackjackResume resume;
    std::array<bool, kBlackjackHands + 1> insured {};
    for (int h = 1; h <= kBlackjackHands; ++h) {
        const TBlackjackHand& hand = round.Hand(h);
        resume.Bets[Index(h)] = hand.Bet;
        resume.Doubled[Index(h)] = hand.Doubled;
        insured[Index(h)] = hand.Insured;
        resume.Hands[Index(h)].assign(hand.Held().begin(), hand.Held().end());
    }
    // Insured is set only once insurance is Decided. Before then the line has no INS= section, and
    // RoundOf leaves the insurance state at the round's default.
    if (round.InsuranceState == TInsuranceState::Decided)
        resume.Insured = insured;
    resume.DealerUpCard = round.DealerCards[0];
    resume.CurrentHand = round.CurrentHand;
    return resume;
}

std::string ResumeLine(const TBlackjackResume& resume)
{
    std::string text = "2:BJ DBL=" + Flags(resume.Doubled);
    if (resume.Insured)
        text += " INS=" + Flags(*resume.Insured);
    for (int h = 1; h <= kBlackjackHands; ++h)
        text += " B" + std::to_string(h) + "=" + std::to_string(resume.Bets[Index(h)]);
    for (int h = 1; h <= kBlackjackHands; ++h)
        text += " " + CardListText(h, resume.Hands[Index(h)]);
    // CurrentHand stays within 0..6, so CH= carries one digit, the single character
    // ParseResumeLine reads.
    return text + " D(" + CardCode(resume.DealerUpCard) + ") CH=" + std::to_string(resume.CurrentHand);
}

std::optional<TBlackjackResume> ParseResumeLine(std::string_view original)
{
    if (!original.starts_with("2:"))
        return std::nullopt;
    std::string reply(original);
    // Keys and card codes are read from an uppercased copy, so lowercase text matches too.
    std::transform(
        reply.begin(), reply.end(), reply.begin(), [](unsigned char c) { return std::toupper(c); });
    // A flag of hand h is the h-th character after its key.
    const auto flag = [&reply](std::string_view key, int hand) {
        const auto at = reply.find(key);
        // The flag for hand h is the character h - 1 places after the key. A missing key or short
        // text reads as not set. For example, "DBL=010001" gives hand 2 the character at key + 1,
        // which is '1'.
        return at != std::string::npos && at + key.size() + Index(hand) - 1 < reply.size()
            && reply[at + key.size() + Index(hand) - 1] == '1';
    };
    TBlackjackResume resume;
    // It is the presence of INS=, not its flags, that marks insurance as decided.
    const bool insuranceDecided = reply.find("INS=") != std::string::npos;
    std::array<bool, kBlackjackHands + 1> insured {};
    for (int h = 1; h <= kBlackjackHands; ++h) {
        insured[Index(h)] = flag("INS=", h);
        resume.Doubled[Index(h)] = flag("DBL=", h);
        const std::string key = "B" + std::to_string(h) + "=";
        if (const auto at = reply.find(key); at != std::string::npos) {
            const auto end = reply.find(' ', at);
            // The bet runs from "=" to the next space, or to the end of the line. A value that is
            // empty, longer than four characters or not all digits leaves the bet at 0.
            const std::string value
                = reply.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size());
            if (!value.empty() && value.size() <= 4
                && value.find_first_not_of("0123456789") == std::string::npos)
                resume.Bets[Index(h)] = std::stoi(value);
        }
        // A hand's cards run until the first slot that holds no face.
        for (int slot = 1; slot <= kMaxHandCards; ++slot) {
            const TCardValue card = ParseReplyCard(reply, h, slot);
            if (!IsFace(card))
                break;
            resume.Hands[Index(h)].push_back(card);
        }
    }
    if (insuranceDecided)
        resume.Insured = insured;
    // The rank character sits two places after "D(" and the suit character three places after it.
    // A suit outside '1'..'4' becomes 1.
    if (const auto at = reply.find("D("); at != std::string::npos && at + 3 < reply.size()) {
        const int rank = RankOfCharacter(reply[at + 2]);
        const char suit = reply[at + 3];
        resume.DealerUpCard = {static_cast<std::uint8_t>(rank),
            static_cast<std::uint8_t>(suit >= '1' && suit <= '4' ? suit - '0' : 1)};
    }
    if (const auto at = reply.find("CH="); at != std::string::npos && at + 3 < reply.size())
        resume.CurrentHand = std::clamp(reply[at + 3] - '0', 0, kBlackjackHands);
    return resume;
}

TBlackjackRound RoundOf(const TBlackjackResume& resume)
{
    TBlackjackRound round;
    if (resume.Insured)
        round.InsuranceState = TInsuranceState::Decided;
    for (int h = 1; h <= kBlackjackHands; ++h) {
        TBlackjackHand& hand = round.Hand(h);
        hand.Bet = resume.Bets[Index(h)];
        hand.Doubled = resume.Doubled[Index(h)];
        hand.Insured = resume.Insured && (*resume.Insured)[Index(h)];
        const auto& cards = resume.Hands[Index(h)];
        // Resume hands longer than kMaxHandCards are cut to that many cards.
        hand.Count = static_cast<int>(std::min<std::size_t>(cards.size(), kMaxHandCards));
        std::copy_n(cards.begin(), hand.Count, hand.Cards.begin());
        // A bet on a hand left of a box means the box was split.
        if (h % 2 == 1 && hand.Bet > 0)
            hand.Split = round.Hand(h + 1).Split = true;
    }
    round.DealerCards[0] = resume.DealerUpCard;
    // Only the up card is held. The hole card slot stays empty until the dealer's turn or the
    // insurance answer turns it.
    round.DealerCount = 1;
    round.CurrentHand = resume.CurrentHand;
    round.Step = TRoundStep::PlayerTurn;
    return round;
}

} // namespace korvella
