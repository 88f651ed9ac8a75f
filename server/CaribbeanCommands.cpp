// The Caribbean stud commands. Every command loads the account's stored round, applies one step and
// stores the new round with the money it moves in one transaction before the reply goes out: a crash
// loses neither, and a restarted server resumes the round. The line forms are those of the table's
// protocol (games/cards/caribbean/CaribbeanProtocol.h).
#include "server/CaribbeanCommands.h"

#include "games/cards/caribbean/CaribbeanProtocol.h"
#include "server/CaribbeanRecord.h"
#include "server/SecureRandom.h"

#include <algorithm>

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

// One command's work on one account's table.
class Table
{
public:
    Table(CaribbeanServices& shared, const SessionState& session)
        : services(shared)
        , accountId(*session.AccountId)
    {
        record.Deck.Shuffle(random);
    }

    // False when the stored round cannot be read (reported to the operator).
    bool Load()
    {
        const StoredRound stored = services.Accounts.LoadRound(accountId, kCaribbeanGame);
        loadedVersion = stored.Version;
        if (stored.State.empty())
            return true;
        auto loaded = CaribbeanRecord::Load(stored.State);
        if (!loaded) {
            if (services.Log)
                services.Log("caribbean round of account " + std::to_string(accountId) + " cannot be read");
            return false;
        }
        record = std::move(*loaded);
        return true;
    }

    CaribbeanRecord& Round() { return record; }
    TCardValue NextCard() { return record.Deck.Next(random); }
    bool Affords(std::int64_t dollars)
    {
        const auto balance = services.Accounts.Balance(accountId);
        return balance && *balance >= WholeUnits(dollars);
    }
    void Move(std::int64_t dollars) { delta += WholeUnits(dollars); }
    void Reply(std::string line) { lines.push_back(std::move(line)); }

    // The round is over: the next one deals from a fresh shuffle, stored with this one's end.
    void EndRound()
    {
        record = CaribbeanRecord {};
        record.Deck.Shuffle(random);
    }

    // Stores the round and the money together, then gives the reply. When the round changed since it was
    // loaded (the same account playing through another server), this command's step is void.
    CommandOutcome Commit(std::string_view reason)
    {
        switch (services.Accounts.CommitRound(
            accountId, kCaribbeanGame, loadedVersion, record.Save(), delta, reason)) {
        case AccountStore::ChangeResult::Applied:
            return Lines(std::move(lines));
        case AccountStore::ChangeResult::InsufficientFunds:
            return Refuse(kCaribbeanNoMoney);
        case AccountStore::ChangeResult::RoundChanged:
            return Refuse(kCaribbeanOutOfTurn);
        case AccountStore::ChangeResult::NoSuchAccount:
            break;
        }
        return Refuse("1:No such account");
    }

private:
    CaribbeanServices& services;
    std::int64_t accountId;
    std::int64_t loadedVersion = 0;
    SecureRandom random;
    CaribbeanRecord record;
    std::vector<std::string> lines;
    Amount delta = 0;
};

template<typename Work> Handler RoundCommand(CaribbeanServices& services, std::string_view reason, Work work)
{
    return [&services, reason, work](SessionState& session, std::string_view argument) {
        Table table(services, session);
        if (!table.Load())
            return Refuse(kCaribbeanDamaged);
        if (const Refusal refused = work(table, argument))
            return Refuse(*refused);
        return table.Commit(reason);
    };
}

// The deal takes the ante and needs the call (twice the ante) covered as well, so a dealt hand can
// always be called.
Refusal Ante(Table& table, std::string_view argument)
{
    CaribbeanRecord& round = table.Round();
    if (round.InPlay)
        return kCaribbeanOutOfTurn;
    const auto ante = ParseCaribbeanAnte(argument);
    if (!ante)
        return kCaribbeanBadValue;
    if (!table.Affords(3 * std::int64_t {*ante}))
        return kCaribbeanNoMoney;
    round.InPlay = true;
    round.Ante = *ante;
    round.ExchangeCount = 1;
    for (TCardValue& card : round.Player)
        card = table.NextCard();
    for (TCardValue& card : round.Dealer)
        card = table.NextCard();
    table.Move(-*ante);
    table.Reply(CaribbeanDealReply(round.Player, round.Dealer[0]));
    return std::nullopt;
}

Refusal Change(Table& table, std::string_view argument)
{
    CaribbeanRecord& round = table.Round();
    if (!round.InPlay || round.ExchangeCount > kCaribbeanLastExchange)
        return kCaribbeanOutOfTurn;
    const auto chosen = ParseCaribbeanChange(argument);
    if (!chosen)
        return kCaribbeanBadValue;
    const int count = static_cast<int>(std::count(chosen->begin(), chosen->end(), true));
    const std::int64_t cost = ExchangeCost(round.Ante, round.ExchangeCount, count);
    if (!table.Affords(cost + 2 * std::int64_t {round.Ante}))
        return kCaribbeanNoMoney;
    std::vector<TCardValue> fresh;
    for (std::size_t slot = 0; slot < chosen->size(); ++slot)
        if ((*chosen)[slot]) {
            round.Player[slot] = table.NextCard();
            fresh.push_back(round.Player[slot]);
        }
    ++round.ExchangeCount;
    table.Move(-cost);
    table.Reply(CaribbeanExchangeReply(fresh));
    return std::nullopt;
}

// Call and fold both show the dealer's hidden cards and end the round; a call also pays it out.
Refusal Decide(Table& table, bool call)
{
    const CaribbeanRecord round = table.Round();
    if (!round.InPlay)
        return kCaribbeanOutOfTurn;
    if (call) {
        const std::int64_t stake = 2 * std::int64_t {round.Ante};
        if (!table.Affords(stake))
            return kCaribbeanNoMoney;
        table.Move(-stake
            + CaribbeanReturn(EvaluateCaribbean(round.Player), EvaluateCaribbean(round.Dealer), round.Ante));
    }
    table.Reply(CaribbeanRevealReply(std::span<const TCardValue, 4>(round.Dealer.data() + 1, 4)));
    table.EndRound();
    return std::nullopt;
}

} // namespace

void RegisterCaribbean(CommandDispatcher& dispatcher, CaribbeanServices& services)
{
    // Without a secure source the server stops at start-up rather than at the first deal.
    SecureRandom {};
    Handler start = [&services](SessionState& session, std::string_view) {
        Table table(services, session);
        if (!table.Load())
            return Refuse(kCaribbeanDamaged);
        const CaribbeanRecord& round = table.Round();
        if (!round.InPlay)
            return Lines({CaribbeanNoRoundReply()});
        return Lines({CaribbeanResumeReply(round.ExchangeCount, round.Ante, round.Player, round.Dealer[0])});
    };
    const std::string game(kCaribbeanGame);
    dispatcher.RegisterGame(game, std::move(start));
    dispatcher.RegisterGameCommand(game, "ante=", RoundCommand(services, "caribbean ante", Ante));
    dispatcher.RegisterGameCommand(game, "change=", RoundCommand(services, "caribbean exchange", Change));
    dispatcher.RegisterGameCommand(game, "call",
        RoundCommand(services, "caribbean call and payout",
            [](Table& table, std::string_view) { return Decide(table, true); }));
    dispatcher.RegisterGameCommand(game, "fold",
        RoundCommand(
            services, "caribbean fold", [](Table& table, std::string_view) { return Decide(table, false); }));
    // Leaving keeps an unfinished round for the next "start=cp".
    dispatcher.RegisterGameCommand(
        game, "exit", [](SessionState&, std::string_view) { return CommandOutcome {}; });
}

} // namespace korvella
