// The war commands. Every command loads the account's stored round, applies one step of the round the
// table also follows, and stores the new round with the money it moves in one transaction before any reply
// goes out: a crash loses neither.
//
// Money: "bet=" takes every main and tie bet; "war" takes the raise; "fail" gives back half the main bet
// and the tie winnings at once; when the last decision is made (or the deal leaves none) everything still
// lying on the table is paid in the same transaction. The table's own running balance therefore equals the
// account's at every step, and its "account" query at the end of a round agrees to the cent.
//
// Abandoned rounds: the table never resumes a war round. When the player leaves with decisions pending
// ("exit", a dropped connection, another game started, or a round found on "start=war" after the server
// itself went away), the server settles the round at once with the money already committed: each pending
// war is surrendered (no raise is taken without the player's word) and the rest of the table is paid.
#include "server/WarCommands.h"

#include "games/cards/war/WarProtocol.h"
#include "server/SecureRandom.h"
#include "server/WarRecord.h"

#include <map>
#include <optional>

namespace korvella
{

namespace
{

using Handler = CommandDispatcher::Handler;
using Refusal = std::optional<std::string_view>;

CommandOutcome Lines(std::vector<std::string> lines)
{
    return {std::move(lines), {}, false};
}

CommandOutcome Refuse(std::string_view reply)
{
    return Lines({std::string(reply)});
}

// One command's work on one account's war.
class Table
{
public:
    Table(WarServices& shared, const SessionState& session)
        : services(shared)
        , accountId(*session.AccountId)
    {
    }

    // False when the stored round cannot be read.
    bool Load()
    {
        const StoredRound stored = services.Accounts.LoadRound(accountId, kWarGame);
        loadedVersion = stored.Version;
        if (stored.State.empty())
            return true;
        auto loaded = WarRecord::Load(stored.State);
        if (!loaded) {
            if (services.Log)
                services.Log("war round of account " + std::to_string(accountId) + " cannot be read");
            return false;
        }
        record = std::move(*loaded);
        return true;
    }

    TWarRound& Round() { return record.Round; }
    TCardValue NextCard() { return record.Shoe.Next(random); }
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
    void Reply(std::vector<std::string> more)
    {
        for (std::string& line : more)
            lines.push_back(std::move(line));
    }
    void Move(Amount amount) { delta += amount; }

    // Once no decision is left the table is paid and cleared for the next bets.
    void PayWhenOver()
    {
        if (record.Round.Step() != TWarStep::Over)
            return;
        delta += record.Round.OnTable();
        record.Round.Clear();
    }
    // The player is gone: pending wars are surrendered and the table paid.
    void SettleAbandoned()
    {
        delta += record.Round.SurrenderAll();
        PayWhenOver();
    }

    // Stores the round and the money together, then gives the replies. When the round changed since it was
    // loaded (the same account playing through another server), this command's step is void.
    CommandOutcome Commit(std::string_view reason)
    {
        switch (
            services.Accounts.CommitRound(accountId, kWarGame, loadedVersion, record.Save(), delta, reason)) {
        case AccountStore::ChangeResult::Applied:
            return Lines(std::move(lines));
        case AccountStore::ChangeResult::InsufficientFunds:
            return Refuse(kWarNoMoney);
        case AccountStore::ChangeResult::RoundChanged:
            return Refuse(kWarOutOfTurn);
        case AccountStore::ChangeResult::NoSuchAccount:
            break;
        }
        return Refuse("1:No such account");
    }

private:
    WarServices& services;
    std::int64_t accountId;
    std::int64_t loadedVersion = 0;
    WarRecord record;
    SecureRandom random;
    std::vector<std::string> lines;
    Amount delta = 0;
};

template<typename Work> Handler RoundCommand(WarServices& services, std::string_view reason, Work work)
{
    return [&services, reason, work](SessionState& session, std::string_view argument) {
        Table table(services, session);
        if (!table.Load())
            return Refuse(kWarDamaged);
        if (const Refusal refused = work(table, argument))
            return Refuse(*refused);
        table.PayWhenOver();
        return table.Commit(reason);
    };
}

// Settles whatever round the account left unfinished; no reply.
CommandOutcome SettleLeftRound(WarServices& services, const SessionState& session)
{
    Table table(services, session);
    if (!table.Load() || table.Round().Step() == TWarStep::Betting)
        return {};
    table.SettleAbandoned();
    return table.Commit("war round left");
}

Refusal Bet(Table& table, std::string_view argument)
{
    TWarRound& round = table.Round();
    if (round.Step() != TWarStep::Betting)
        return kWarOutOfTurn;
    const auto bets = ParseWarBetArgument(argument);
    if (!bets || !ValidWarBets(*bets) || !AnyMainBet(*bets))
        return kWarBadValue;
    // The dealer's card first, then one for each box with a bet, in box order.
    table.ReshuffleAtCutCard();
    const TCardValue dealer = table.NextCard();
    std::array<TCardValue, kWarBoxes> cards {};
    for (std::size_t i = 0; i < kWarBoxes; ++i)
        if (bets->Main[i] > 0)
            cards[i] = table.NextCard();
    const auto stake = round.Deal(*bets, dealer, cards);
    if (!stake)
        return kWarBadValue;
    table.Move(-*stake);
    table.Reply(DealReplyLines(round));
    return std::nullopt;
}

Refusal GoToWar(Table& table)
{
    TWarRound& round = table.Round();
    if (round.Step() != TWarStep::Decisions)
        return kWarOutOfTurn;
    const int box = round.Current();
    // The raise must be there before the war card is seen, not paid out of the war's own win.
    if (!table.Affords(WholeUnits(round.Box(box).Main)))
        return kWarNoMoney;
    const bool firstWar = !round.DealerWarDealt();
    std::optional<TCardValue> dealerWar;
    if (firstWar) {
        for (int burnt = 0; burnt < kWarBurntCards; ++burnt)
            table.NextCard();
        dealerWar = table.NextCard();
    }
    const auto raise = round.GoToWar(dealerWar, table.NextCard());
    if (!raise)
        return kWarOutOfTurn;
    table.Move(-*raise);
    table.Reply(WarReplyLines(round, box, firstWar));
    return std::nullopt;
}

Refusal Surrender(Table& table)
{
    const auto refund = table.Round().Surrender();
    if (!refund)
        return kWarOutOfTurn;
    table.Move(*refund);
    table.Reply({std::string(kWarFailReply)});
    return std::nullopt;
}

} // namespace

void RegisterWar(CommandDispatcher& dispatcher, WarServices& services)
{
    const std::string game(kWarGame);
    // The table resumes no round: one still open here was cut off when this server went away.
    dispatcher.RegisterGame(game,
        [&services](SessionState& session, std::string_view) { return SettleLeftRound(services, session); });
    dispatcher.RegisterGameLeave(
        game, [&services](const SessionState& session) { SettleLeftRound(services, session); });

    std::map<std::string, Handler> commands;
    commands[std::string(kWarBetKey)] = RoundCommand(services, "war bet", Bet);
    commands[std::string(kWarGoCommand)]
        = RoundCommand(services, "war raise", [](Table& table, std::string_view) { return GoToWar(table); });
    commands[std::string(kWarFailCommand)] = RoundCommand(
        services, "war surrender", [](Table& table, std::string_view) { return Surrender(table); });
    // A settled round is already cleared; a round waiting for decisions is never thrown away.
    commands[std::string(kWarNewGameCommand)] = [&services](SessionState& session, std::string_view) {
        Table table(services, session);
        if (!table.Load())
            return Refuse(kWarDamaged);
        if (table.Round().Step() != TWarStep::Betting)
            return Refuse(kWarOutOfTurn);
        return CommandOutcome {};
    };
    commands[std::string(kWarExitCommand)]
        = [&services](SessionState& session, std::string_view) { return SettleLeftRound(services, session); };
    for (auto& [key, handler] : commands)
        dispatcher.RegisterGameCommand(game, key, std::move(handler));
}

} // namespace korvella
