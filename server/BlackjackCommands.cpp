// The blackjack commands. Every command loads the account's stored round, applies one step of the round
// machine the client also follows, and stores the new round with the money it moves in one transaction
// before any reply goes out: a crash loses neither, and a restarted server resumes the round.
//
// Replies (card lists are "H<hand>(" + two-character card codes + ")", the dealer is hand 0):
//   start=bj    "0:bj" with no round open, else "2:BJ DBL=<6 flags> [INS=<6 flags>] B1=<bet>..B6=<bet>
//               H1(..)..H6(..) D(<up card>) CH=<current hand>"
//   bets=a:b:c  "0:" + lists of boxes 6, 4, 2 with a bet + "H0(<up card>[<hole card>])"
//   hit/double  "0:H<n>(<the hand's cards>)"
//   split       "0:H<box>(<its new second card>)H<box-1>(<the new hand's second card>)"
//   insurance=  "0:H0([<hole card>])"
//   stand, surrender, newgame, exit: no reply.
// The hole card travels only when it ends the round (a dealer blackjack); until then the client reads the
// empty slot as no card. Whenever a step leaves no decision, the dealer's turn follows at once: "0:CH=0"
// and "0:H0(<hole card><drawn cards>)".
#include "server/BlackjackCommands.h"

#include "games/common/CardList.h"
#include "server/BlackjackRecord.h"
#include "server/SecureRandom.h"

#include <charconv>
#include <map>

namespace korvella
{

namespace
{

using Handler = CommandDispatcher::Handler;

CommandOutcome Lines(std::vector<std::string> lines)
{
    return {std::move(lines), {}, false};
}

std::string HandList(const TBlackjackRound& round, int hand)
{
    return CardListText(hand, round.Hand(hand).Held());
}

// "a:b:c" with each a whole number of digits only.
template<std::size_t N> std::optional<std::array<int, N>> Numbers(std::string_view text, int high)
{
    std::array<int, N> values {};
    for (std::size_t i = 0; i < N; ++i) {
        const auto colon = text.find(':');
        const bool last = i + 1 == N;
        if (last != (colon == std::string_view::npos))
            return std::nullopt;
        const std::string_view part = text.substr(0, colon);
        if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        std::from_chars(part.data(), part.data() + part.size(), values[i]);
        if (values[i] > high)
            return std::nullopt;
        text = last ? std::string_view {} : text.substr(colon + 1);
    }
    return values;
}

// One command's work on one account's blackjack.
class Table
{
public:
    Table(BlackjackServices& shared, const SessionState& session)
        : services(shared)
        , accountId(*session.AccountId)
    {
    }

    // False (with the refusal in Outcome()) when the stored round cannot be read.
    bool Load()
    {
        const StoredRound stored = services.Accounts.LoadRound(accountId, kBlackjackGame);
        loadedVersion = stored.Version;
        if (stored.State.empty())
            return true;
        auto loaded = BlackjackRecord::Load(stored.State);
        if (!loaded) {
            if (services.Log)
                services.Log("blackjack round of account " + std::to_string(accountId) + " cannot be read");
            return false;
        }
        record = std::move(*loaded);
        return true;
    }

    TBlackjackRound& Round() { return record.Round; }
    TBlackjackRound::CardSource Cards()
    {
        return [this] { return record.Shoe.Next(random); };
    }
    // A new round starts from a fresh shuffle once the cut card is out; the new order is stored with it.
    void ReshuffleAtCutCard()
    {
        if (record.Shoe.PastCutCard())
            record.Shoe.Shuffle(random);
    }
    bool Affords(Amount stake)
    {
        const auto balance = services.Accounts.Balance(accountId);
        return balance && *balance >= stake;
    }

    void Reply(std::string line) { lines.push_back(std::move(line)); }
    void Move(Amount amount) { delta += amount; }

    // When no decision is left the dealer plays at once and the round is paid.
    void FinishIfDealer()
    {
        TBlackjackRound& round = record.Round;
        if (round.Step != TRoundStep::DealerTurn)
            return;
        round.PlayDealer(round.DealerCards[1], Cards());
        lines.emplace_back("0:CH=0");
        lines.push_back("0:" + CardListText(0, round.DealerHeld().subspan(1)));
        delta += round.SettlementTotal();
        round.Reset();
    }

    // Stores the round and the money together, then gives the replies. When the round changed since it was
    // loaded (the same account playing through another server), this command's step is void.
    CommandOutcome Commit(std::string_view reason)
    {
        switch (services.Accounts.CommitRound(
            accountId, kBlackjackGame, loadedVersion, record.Save(), delta, reason)) {
        case AccountStore::ChangeResult::Applied:
            return Lines(std::move(lines));
        case AccountStore::ChangeResult::InsufficientFunds:
            return Lines({std::string(kBlackjackNoMoney)});
        case AccountStore::ChangeResult::RoundChanged:
            return Lines({std::string(kBlackjackOutOfTurn)});
        case AccountStore::ChangeResult::NoSuchAccount:
            break;
        }
        return Lines({"1:No such account"});
    }

private:
    BlackjackServices& services;
    std::int64_t accountId;
    std::int64_t loadedVersion = 0;
    BlackjackRecord record;
    SecureRandom random;
    std::vector<std::string> lines;
    Amount delta = 0;
};

CommandOutcome Refuse(std::string_view reply)
{
    return Lines({std::string(reply)});
}

std::string Flags(const TBlackjackRound& round, bool TBlackjackHand::*flag)
{
    std::string text;
    for (int h = 1; h <= kBlackjackHands; ++h)
        text += round.Hand(h).*flag ? '1' : '0';
    return text;
}

// The "2:" line the client restores an unfinished round from. It starts "2:BJ" so that a hand list the
// client looks for and does not find reads as no card.
std::string ResumeLine(const TBlackjackRound& round)
{
    std::string text = "2:BJ DBL=" + Flags(round, &TBlackjackHand::Doubled);
    if (round.InsuranceState == 2)
        text += " INS=" + Flags(round, &TBlackjackHand::Insured);
    for (int h = 1; h <= kBlackjackHands; ++h)
        text += " B" + std::to_string(h) + "=" + std::to_string(round.Hand(h).Bet);
    for (int h = 1; h <= kBlackjackHands; ++h)
        text += " " + HandList(round, h);
    return text + " D(" + CardCode(round.DealerCards[0]) + ") CH=" + std::to_string(round.CurrentHand);
}

template<typename Work> Handler RoundCommand(BlackjackServices& services, std::string_view reason, Work work)
{
    return [&services, reason, work](SessionState& session, std::string_view argument) {
        Table table(services, session);
        if (!table.Load())
            return Refuse(kBlackjackDamaged);
        if (auto refused = work(table, argument))
            return Refuse(*refused);
        table.FinishIfDealer();
        return table.Commit(reason);
    };
}

using Refusal = std::optional<std::string_view>;

Refusal Bets(Table& table, std::string_view argument)
{
    TBlackjackRound& round = table.Round();
    if (round.Step != TRoundStep::Betting)
        return kBlackjackOutOfTurn;
    const auto bets = Numbers<3>(argument, kMaxBoxBet);
    if (!bets || !TBlackjackRound::ValidBets(*bets))
        return kBlackjackBadValue;
    const Amount stake = WholeUnits(TBlackjackRound::BetsTotal(*bets));
    if (!table.Affords(stake))
        return kBlackjackNoMoney;
    table.ReshuffleAtCutCard();
    round.Deal({(*bets)[0], (*bets)[1], (*bets)[2]}, table.Cards());
    table.Move(-stake);

    const bool dealerBlackjack = round.Step == TRoundStep::DealerTurn
        && HandTotals(std::span<const TCardValue>(round.DealerCards.data(), 2)).Total() == kBlackjack;
    std::string reply = "0:";
    for (int box = kBlackjackHands; box >= 2; box -= 2)
        if (round.Hand(box).Bet > 0)
            reply += HandList(round, box);
    reply += "H0(" + CardCode(round.DealerCards[0]) + (dealerBlackjack ? CardCode(round.DealerCards[1]) : "")
        + ")";
    table.Reply(std::move(reply));
    return std::nullopt;
}

Refusal Hit(Table& table, bool doubling)
{
    TBlackjackRound& round = table.Round();
    const int hand = round.CurrentHand;
    if (doubling) {
        if (!round.CanDouble())
            return kBlackjackOutOfTurn;
        const Amount stake = WholeUnits(round.Current().Bet);
        if (!table.Affords(stake))
            return kBlackjackNoMoney;
        round.DoubleDown(table.Cards());
        table.Move(-stake);
    } else if (!round.Hit(table.Cards())) {
        return kBlackjackOutOfTurn;
    }
    table.Reply("0:" + HandList(round, hand));
    return std::nullopt;
}

Refusal Split(Table& table)
{
    TBlackjackRound& round = table.Round();
    if (!round.CanSplit())
        return kBlackjackOutOfTurn;
    const int right = round.CurrentHand;
    const Amount stake = WholeUnits(round.Current().Bet);
    if (!table.Affords(stake))
        return kBlackjackNoMoney;
    round.Split(table.Cards());
    table.Move(-stake);
    table.Reply("0:" + CardListText(right, std::span<const TCardValue>(&round.Hand(right).Cards[1], 1))
        + CardListText(right - 1, std::span<const TCardValue>(&round.Hand(right - 1).Cards[1], 1)));
    return std::nullopt;
}

Refusal Insurance(Table& table, std::string_view argument)
{
    TBlackjackRound& round = table.Round();
    if (round.InsuranceState != 1 || round.Step != TRoundStep::PlayerTurn)
        return kBlackjackOutOfTurn;
    // Hand 6's flag first, then hands 4 and 2.
    const auto flags = Numbers<3>(argument, 1);
    if (!flags)
        return kBlackjackBadValue;
    std::array<bool, kBlackjackHands + 1> insured {};
    insured[6] = (*flags)[0] == 1;
    insured[4] = (*flags)[1] == 1;
    insured[2] = (*flags)[2] == 1;
    Amount stake = 0;
    for (int h = 1; h <= kBlackjackHands; ++h)
        if (insured[static_cast<std::size_t>(h)])
            stake += InsuranceStake(round.Hand(h).Bet);
    if (!table.Affords(stake))
        return kBlackjackNoMoney;
    if (!round.ApplyInsurance(insured))
        return kBlackjackBadValue;
    round.ResolveInsurance(round.DealerCards[1]);
    table.Move(-stake);
    const bool dealerBlackjack = round.Step == TRoundStep::DealerTurn;
    table.Reply("0:H0(" + (dealerBlackjack ? CardCode(round.DealerCards[1]) : std::string()) + ")");
    return std::nullopt;
}

} // namespace

void RegisterBlackjack(CommandDispatcher& dispatcher, BlackjackServices& services)
{
    Handler start = [&services](SessionState& session, std::string_view) {
        Table table(services, session);
        if (!table.Load())
            return Refuse(kBlackjackDamaged);
        if (table.Round().Step == TRoundStep::Betting)
            return Lines({"0:bj"});
        return Lines({ResumeLine(table.Round())});
    };

    const std::string game(kBlackjackGame);
    dispatcher.RegisterGame(game, std::move(start));
    std::map<std::string, Handler> commands;
    commands["bets="] = RoundCommand(services, "blackjack bet", Bets);
    commands["hit"] = RoundCommand(
        services, "blackjack hit", [](Table& table, std::string_view) { return Hit(table, false); });
    commands["double"] = RoundCommand(
        services, "blackjack double", [](Table& table, std::string_view) { return Hit(table, true); });
    commands["split"] = RoundCommand(
        services, "blackjack split", [](Table& table, std::string_view) { return Split(table); });
    commands["insurance="] = RoundCommand(services, "blackjack insurance", Insurance);
    commands["stand"]
        = RoundCommand(services, "blackjack stand", [](Table& table, std::string_view) -> Refusal {
              if (!table.Round().CanDecide())
                  return kBlackjackOutOfTurn;
              table.Round().Stand();
              return std::nullopt;
          });
    commands["surrender"]
        = RoundCommand(services, "blackjack surrender", [](Table& table, std::string_view) -> Refusal {
              const auto refund = table.Round().Surrender();
              if (!refund)
                  return kBlackjackOutOfTurn;
              table.Move(*refund);
              return std::nullopt;
          });
    // A settled round is already cleared; a round in play is never thrown away.
    commands["newgame"] = [&services](SessionState& session, std::string_view) {
        Table table(services, session);
        if (!table.Load())
            return Refuse(kBlackjackDamaged);
        if (table.Round().Step != TRoundStep::Betting)
            return Refuse(kBlackjackOutOfTurn);
        return CommandOutcome {};
    };
    // Leaving the table keeps an unfinished round for the next "start=bj".
    commands["exit"] = [](SessionState&, std::string_view) { return CommandOutcome {}; };
    for (auto& [key, handler] : commands)
        dispatcher.RegisterGameCommand(game, key, std::move(handler));
}

} // namespace korvella
