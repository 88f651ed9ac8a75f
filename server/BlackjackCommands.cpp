// The blackjack commands. Every command loads the account's stored round, applies one step of the round
// machine the client also follows, and stores the new round with the money it moves in one transaction
// before any reply goes out: a crash loses neither, and a restarted server resumes the round.
//
// The command and reply lines are built and read by games/cards/blackjack/BlackjackProtocol.h.
#include "server/BlackjackCommands.h"

#include "games/cards/blackjack/BlackjackProtocol.h"
#include "server/BlackjackRecord.h"
#include "server/SecureRandom.h"

#include <map>
#include <optional>

namespace korvella
{

namespace
{

using Handler = CommandDispatcher::Handler;

CommandOutcome Lines(std::vector<std::string> lines)
{
    return {std::move(lines), {}, false};
}

void ReportUnreadable(const BlackjackServices& services, std::int64_t accountId)
{
    if (services.Log)
        services.Log("blackjack round of account " + std::to_string(accountId) + " cannot be read");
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
        record = stored.State.empty() ? BlackjackRecord {} : BlackjackRecord::Load(stored.State);
        if (!record) {
            ReportUnreadable(services, accountId);
            return false;
        }
        return true;
    }

    TBlackjackRound& Round() { return record->Round; }
    TBlackjackRound::CardSource Cards()
    {
        return [this] { return record->Shoe.Next(Random()); };
    }
    // A new round starts from a fresh shuffle once the cut card is out; the new order is stored with it.
    void ReshuffleAtCutCard()
    {
        if (record->Shoe.PastCutCard())
            record->Shoe.Shuffle(Random());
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
        TBlackjackRound& round = record->Round;
        if (round.Step != TRoundStep::DealerTurn)
            return;
        round.PlayDealer(round.DealerCards[1], Cards());
        for (auto& line : DealerReplies(round))
            lines.push_back(std::move(line));
        delta += round.SettlementTotal();
        round.Reset();
    }

    // Stores the round and the money together, then gives the replies. When the round changed since it was
    // loaded (the same account playing through another server), this command's step is void.
    CommandOutcome Commit(std::string_view reason)
    {
        switch (services.Accounts.CommitRound(
            accountId, kBlackjackGame, loadedVersion, record->Save(), delta, reason)) {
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
    // Only a shuffle draws: most steps need no random source.
    TRandomSource& Random()
    {
        if (!random)
            random.emplace();
        return *random;
    }

    BlackjackServices& services;
    std::int64_t accountId;
    std::int64_t loadedVersion = 0;
    // Made by Load: a stored record is read as it stands, and only a new one is given a fresh shoe.
    std::optional<BlackjackRecord> record;
    std::optional<SecureRandom> random;
    std::vector<std::string> lines;
    Amount delta = 0;
};

CommandOutcome Refuse(std::string_view reply)
{
    return Lines({std::string(reply)});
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
    const auto bets = ParseBetsArgument(argument);
    if (!bets || !TBlackjackRound::ValidBets(*bets))
        return kBlackjackBadValue;
    const Amount stake = WholeUnits(TBlackjackRound::BetsTotal(*bets));
    if (!table.Affords(stake))
        return kBlackjackNoMoney;
    table.ReshuffleAtCutCard();
    round.Deal(*bets, table.Cards());
    table.Move(-stake);

    const bool dealerBlackjack = round.Step == TRoundStep::DealerTurn
        && HandTotals(std::span<const TCardValue>(round.DealerCards.data(), 2)).Total() == kBlackjack;
    table.Reply(DealReply(round, dealerBlackjack));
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
    table.Reply(HandReply(round, hand));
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
    table.Reply(SplitReply(round, right));
    return std::nullopt;
}

Refusal Insurance(Table& table, std::string_view argument)
{
    TBlackjackRound& round = table.Round();
    if (round.InsuranceState != TInsuranceState::Offered || round.Step != TRoundStep::PlayerTurn)
        return kBlackjackOutOfTurn;
    // Hand 6's flag first, then hands 4 and 2.
    const auto answers = ParseInsuranceArgument(argument);
    if (!answers)
        return kBlackjackBadValue;
    std::array<bool, kBlackjackHands + 1> insured {};
    insured[6] = (*answers)[0];
    insured[4] = (*answers)[1];
    insured[2] = (*answers)[2];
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
    table.Reply(InsuranceReply(round, dealerBlackjack));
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
            return Lines({std::string(kStartReply)});
        return Lines({ResumeLine(ResumeOf(table.Round()))});
    };

    const std::string game(kBlackjackGame);
    dispatcher.RegisterGame(game, std::move(start));
    std::map<std::string, Handler> commands;
    commands[std::string(kBetsKey)] = RoundCommand(services, "blackjack bet", Bets);
    commands[std::string(kHitCommand)] = RoundCommand(
        services, "blackjack hit", [](Table& table, std::string_view) { return Hit(table, false); });
    commands[std::string(kDoubleCommand)] = RoundCommand(
        services, "blackjack double", [](Table& table, std::string_view) { return Hit(table, true); });
    commands[std::string(kSplitCommand)] = RoundCommand(
        services, "blackjack split", [](Table& table, std::string_view) { return Split(table); });
    commands[std::string(kInsuranceKey)] = RoundCommand(services, "blackjack insurance", Insurance);
    commands[std::string(kStandCommand)]
        = RoundCommand(services, "blackjack stand", [](Table& table, std::string_view) -> Refusal {
              if (!table.Round().CanDecide())
                  return kBlackjackOutOfTurn;
              table.Round().Stand();
              return std::nullopt;
          });
    commands[std::string(kSurrenderCommand)]
        = RoundCommand(services, "blackjack surrender", [](Table& table, std::string_view) -> Refusal {
              const auto refund = table.Round().Surrender();
              if (!refund)
                  return kBlackjackOutOfTurn;
              table.Move(*refund);
              return std::nullopt;
          });
    // A settled round is already cleared; a round in play is never thrown away. Only the step is read: the
    // shoe waits for the deal.
    commands[std::string(kNewGameCommand)] = [&services](SessionState& session, std::string_view) {
        const StoredRound stored = services.Accounts.LoadRound(*session.AccountId, kBlackjackGame);
        const auto step = stored.State.empty() ? std::optional(TRoundStep::Betting)
                                               : BlackjackRecord::StepOf(stored.State);
        if (!step) {
            ReportUnreadable(services, *session.AccountId);
            return Refuse(kBlackjackDamaged);
        }
        if (*step != TRoundStep::Betting)
            return Refuse(kBlackjackOutOfTurn);
        return CommandOutcome {};
    };
    // Leaving the table keeps an unfinished round for the next "start=bj".
    commands[std::string(kExitCommand)] = [](SessionState&, std::string_view) { return CommandOutcome {}; };
    for (auto& [key, handler] : commands)
        dispatcher.RegisterGameCommand(game, key, std::move(handler));
}

} // namespace korvella
