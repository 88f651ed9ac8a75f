// Blackjack's lines on the wire, built and read in this one place by the client's table and the
// server's handler alike.
//
// Commands (client to server):
//   start=bj                       "0:bj" with no round open, else the resume line below
//   bets=<box 2>:<box 4>:<box 6>   whole dollars 0..300 each; the reply lists boxes 6, 4, 2 with a bet,
//                                  then "H0(<up card>[<hole card>])"
//   hit, double                    "0:H<n>(<the hand's cards>)"
//   split                          "0:H<box>(<its new second card>)H<box-1>(<the new hand's second card>)"
//   insurance=<h6>:<h4>:<h2>       one flag (0 or 1) per hand, hand 6 first; "0:H0([<hole card>])"
//   stand, surrender, newgame, exit: no reply.
// Card lists are those of games/common/CardList.h. The hole card travels only when it ends the round (a
// dealer blackjack); until then the client reads the empty slot as no card. Whenever a step leaves no
// decision, the dealer's turn follows at once: "0:CH=0" and "0:H0(<hole card><drawn cards>)". Any reply
// starting "1:" refuses the command.
//
// The resume line, for a round left unfinished:
//   2:BJ DBL=<6 flags> [INS=<6 flags>] B1=<bet> .. B6=<bet> H1(..) .. H6(..) D(<up card>) CH=<hand>
// It starts "2:BJ" so that a hand list the client looks for and does not find reads as no card.
#pragma once

#include "games/cards/blackjack/TBlackjackRound.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

// The game's name in "start=bj" and in the server's store.
inline constexpr std::string_view kBlackjackGame = "bj";

inline constexpr std::string_view kStartReply = "0:bj";
inline constexpr std::string_view kHitCommand = "hit";
inline constexpr std::string_view kDoubleCommand = "double";
inline constexpr std::string_view kSplitCommand = "split";
inline constexpr std::string_view kStandCommand = "stand";
inline constexpr std::string_view kSurrenderCommand = "surrender";
inline constexpr std::string_view kNewGameCommand = "newgame";
inline constexpr std::string_view kExitCommand = "exit";
// The keys of the commands that carry values, as the server's dispatcher matches them.
inline constexpr std::string_view kBetsKey = "bets=";
inline constexpr std::string_view kInsuranceKey = "insurance=";

// Replies that refuse a command; the client treats any "1:" reply as a failure and leaves the table.
inline constexpr std::string_view kBlackjackOutOfTurn = "1:Not allowed now";
inline constexpr std::string_view kBlackjackBadValue = "1:Bad value";
inline constexpr std::string_view kBlackjackNoMoney = "1:Not enough money";
inline constexpr std::string_view kBlackjackDamaged = "1:The round cannot be read";
bool IsRefusal(std::string_view reply);

// The three box bets, boxes 2, 4 and 6.
using TBoxBets = std::array<int, 3>;
// Insurance answers in the wire's order: hands 6, 4 and 2.
using TInsuranceAnswers = std::array<bool, 3>;

// --- Commands: built by the client, read by the server ---------------------------------------------
std::string BetsCommand(const TBoxBets& bets);
// The argument after "bets=": three whole numbers of digits only, none above kMaxBoxBet.
std::optional<TBoxBets> ParseBetsArgument(std::string_view argument);
std::string InsuranceCommand(const TInsuranceAnswers& answers);
// The argument after "insurance=": three flags 0 or 1.
std::optional<TInsuranceAnswers> ParseInsuranceArgument(std::string_view argument);

// --- Card replies: built by the server, read by the client -------------------------------------------
// The deal: boxes 6, 4 and 2 with a bet, then the dealer's up card and, with a dealer blackjack, the hole.
std::string DealReply(const TBlackjackRound& round, bool showHole);
// One hand after a hit or a double.
std::string HandReply(const TBlackjackRound& round, int hand);
// After a split of box `box`: its new second card, then the new hand's.
std::string SplitReply(const TBlackjackRound& round, int box);
// After the insurance answers: the hole card when it ends the round, else an empty list.
std::string InsuranceReply(const TBlackjackRound& round, bool showHole);
// The dealer's turn: "0:CH=0", then the hole card and every card drawn.
std::array<std::string, 2> DealerReplies(const TBlackjackRound& round);

// A card reply as the table reads it: card `n` (1-based) of hand `hand` (0 the dealer). The reading is
// the client's long-standing one (games/common/CardList.h, ParseReplyCard): a card beyond the line is
// the back, the ")" closing a list reads as no card.
class TCardsReply
{
public:
    TCardsReply() = default;
    explicit TCardsReply(std::string line);
    TCardValue Card(int hand, int n) const;

private:
    std::string line_;
};

// --- The resume line: built by the server, read by the client ----------------------------------------
struct TBlackjackResume {
    std::array<int, kBlackjackHands + 1> Bets {}; // [0] unused
    std::array<bool, kBlackjackHands + 1> Doubled {};
    // Present once the insurance round was decided.
    std::optional<std::array<bool, kBlackjackHands + 1>> Insured;
    std::array<std::vector<TCardValue>, kBlackjackHands + 1> Hands {};
    TCardValue DealerUpCard = kNoCard;
    int CurrentHand = 0;

    friend bool operator==(const TBlackjackResume&, const TBlackjackResume&) = default;
};
TBlackjackResume ResumeOf(const TBlackjackRound& round);
std::string ResumeLine(const TBlackjackResume& resume);
// Nothing for a reply that is not a resume line ("0:bj").
std::optional<TBlackjackResume> ParseResumeLine(std::string_view reply);
// The round a resume line stands for: hands played in turn, the dealer's up card shown, the hole waiting.
TBlackjackRound RoundOf(const TBlackjackResume& resume);

} // namespace korvella
