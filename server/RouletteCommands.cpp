// The roulette commands. A spin is settled the moment it is drawn: the stake and the win move in one store
// transaction together with the record of the spin, before the number goes out. A client that loses the
// connection while its wheel turns finds the settled balance when it comes back.
#include "server/RouletteCommands.h"

#include "games/common/WireAmount.h"
#include "games/machines/roulette/RouletteProtocol.h"
#include "games/machines/roulette/RouletteRules.h"

#include <sodium.h>
#include <stdexcept>

namespace korvella
{

namespace
{

// Tries at storing a spin over the last one before the command is given up as a server error.
constexpr int kCommitAttempts = 3;

CommandOutcome Reply(std::string_view line)
{
    return {{std::string(line)}, {}, false};
}

Amount Winnings(const std::vector<TRouletteBet>& bets, int number)
{
    Amount win = 0;
    for (const TRouletteBet& bet : bets)
        if (BetSpot(bet.Spot).Covers(number))
            win += WholeUnits(WinningAmount(bet.Spot, bet.Amount));
    return win;
}

// The stored record of the last spin: what was bet, what came up, what moved.
std::string SpinRecord(std::string_view list, int number, Amount stake, Amount win)
{
    return "N=" + std::to_string(number) + " bets=" + std::string(list) + " stake=" + FormatAmountText(stake)
        + " win=" + FormatAmountText(win);
}

CommandOutcome Spin(RouletteServices& services, const SessionState& session, std::string_view list)
{
    const auto bets = ParseBetsList(list);
    if (!bets)
        return Reply(kRouletteBadBets);
    const std::int64_t account = *session.AccountId;
    const Amount stake = WholeUnits(BetsTotal(*bets));
    const auto balance = services.Accounts.Balance(account);
    if (!balance || *balance < stake)
        return Reply(kRouletteNoMoney);

    const int number = services.Draw();
    if (!IsRouletteNumber(number))
        throw std::logic_error("the roulette draw gave " + std::to_string(number));
    const Amount win = Winnings(*bets, number);
    const std::string record = SpinRecord(list, number, stake, win);
    // The stored spin is only the last one, for the operator: a spin never depends on it, so when another
    // server wrote one meanwhile this spin is simply stored over it (the money check is in the commit).
    for (int attempt = 0; attempt < kCommitAttempts; ++attempt) {
        const std::int64_t version = services.Accounts.LoadRound(account, kRouletteGame).Version;
        switch (services.Accounts.CommitRound(
            account, kRouletteGame, version, record, win - stake, "roulette spin " + record)) {
        case AccountStore::ChangeResult::Applied:
            return Reply(SpinReply(number));
        case AccountStore::ChangeResult::InsufficientFunds:
            return Reply(kRouletteNoMoney);
        case AccountStore::ChangeResult::RoundChanged:
            continue;
        case AccountStore::ChangeResult::NoSuchAccount:
            return Reply("1:No such account");
        }
    }
    throw std::runtime_error(
        "the roulette spin of account " + std::to_string(account) + " kept being overtaken");
}

} // namespace

int DrawRouletteNumber()
{
    if (sodium_init() < 0)
        throw std::runtime_error("the secure random source is not available");
    return static_cast<int>(randombytes_uniform(kRouletteNumbers));
}

void RegisterRoulette(CommandDispatcher& dispatcher, RouletteServices& services)
{
    const std::string game(kRouletteGame);
    // The client does not read a reply to "start=ar", so none is sent.
    dispatcher.RegisterGame(game, [](SessionState&, std::string_view) { return CommandOutcome {}; });
    dispatcher.RegisterGameCommand(game, std::string(kRouletteBetsKey),
        [&services](SessionState& session, std::string_view list) { return Spin(services, session, list); });
    dispatcher.RegisterGameCommand(game, std::string(kRouletteExitCommand),
        [](SessionState&, std::string_view) { return CommandOutcome {}; });
}

} // namespace korvella
