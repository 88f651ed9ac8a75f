// The slot commands. A spin is settled the moment it is drawn: the stake and the win move in one store
// transaction with the record of the spin, before the stops go out, so a client that loses the connection
// while its reels turn finds the settled balance when it comes back.
#include "server/SlotCommands.h"

#include "games/common/WireAmount.h"
#include "games/machines/slot/SlotProtocol.h"
#include "server/SecureRandom.h"

#include <stdexcept>

namespace korvella
{

namespace
{

// Tries at storing a spin over the last one before the command is given up as a server error.
constexpr int kCommitAttempts = 3;

CommandOutcome Reply(std::vector<std::string> lines)
{
    return {std::move(lines), {}, false};
}

CommandOutcome Refuse(std::string_view line)
{
    return Reply({std::string(line)});
}

// The stored record of the last spin: what was bet, where the reels stopped, what moved.
std::string SpinRecord(const TSlotBet& bet, const TSlotStops& stops, Amount stake, Amount win)
{
    return "stops=" + std::to_string(stops[0]) + "," + std::to_string(stops[1]) + ","
        + std::to_string(stops[2])
        + " coin=" + std::to_string(CoinCents[static_cast<std::size_t>(bet.CoinIndex - 1)]) + " lines="
        + std::to_string(bet.Lines) + " stake=" + FormatAmountText(stake) + " win=" + FormatAmountText(win);
}

std::vector<std::string> SpinLines(const TSlotStops& stops, Amount win)
{
    std::vector<std::string> lines;
    for (int reel = 1; reel <= kSlotReels; ++reel)
        lines.push_back(SlotStopLine(reel, stops[static_cast<std::size_t>(reel - 1)]));
    lines.push_back(SlotWinLine(win));
    return lines;
}

CommandOutcome Spin(SlotServices& services, const SessionState& session, std::string_view argument)
{
    const auto bet = ParseSlotBet(argument);
    if (!bet)
        return Refuse(kSlotBadBet);
    const std::int64_t account = *session.AccountId;
    const Amount stake = TotalBet(bet->CoinIndex, bet->Lines);
    const auto balance = services.Accounts.Balance(account);
    if (!balance || *balance < stake)
        return Refuse(kSlotNoMoney);

    const TSlotStops stops = services.Draw();
    if (!AreSlotStops(stops))
        throw std::logic_error("the slot draw gave a stop off the strips");
    const Amount win = WinCoins(stops, bet->Lines) * CoinValue(bet->CoinIndex);
    const std::string record = SpinRecord(*bet, stops, stake, win);
    // The stored spin is only the last one, for the operator: a spin never depends on it, so when another
    // server wrote one meanwhile this spin is simply stored over it (the money check is in the commit).
    for (int attempt = 0; attempt < kCommitAttempts; ++attempt) {
        const std::int64_t version = services.Accounts.LoadRound(account, kSlotGame).Version;
        switch (services.Accounts.CommitRound(
            account, kSlotGame, version, record, win - stake, "slot spin " + record)) {
        case AccountStore::ChangeResult::Applied:
            return Reply(SpinLines(stops, win));
        case AccountStore::ChangeResult::InsufficientFunds:
            return Refuse(kSlotNoMoney);
        case AccountStore::ChangeResult::RoundChanged:
            continue;
        case AccountStore::ChangeResult::NoSuchAccount:
            return Refuse("1:No such account");
        }
    }
    throw std::runtime_error("the slot spin of account " + std::to_string(account) + " kept being overtaken");
}

} // namespace

TSlotStops DrawSlotStops(const TSlotWeights& weights)
{
    SecureRandom source;
    const TUniformDraw uniform = [&source](std::uint32_t n) { return source.Below(n); };
    TSlotStops stops {};
    for (std::size_t reel = 0; reel < stops.size(); ++reel)
        stops[reel] = DrawWeightedStop(weights[reel], uniform);
    return stops;
}

SlotServices::SlotServices(AccountStore& accounts, int targetReturn)
    : Accounts(accounts)
    , Weights(ChooseSlotWeights(targetReturn))
    , Draw([this] { return DrawSlotStops(Weights); })
{
}

void RegisterSlot(CommandDispatcher& dispatcher, SlotServices& services)
{
    const std::string game(kSlotGame);
    dispatcher.RegisterGame(game, [](SessionState&, std::string_view) { return Reply({SlotStartReply()}); });
    dispatcher.RegisterGameCommand(
        game, std::string(kSlotBetKey), [&services](SessionState& session, std::string_view argument) {
            return Spin(services, session, argument);
        });
    // "stop=slot" arrives as the key "stop=" with the game's name as its value.
    dispatcher.RegisterGameCommand(game, "stop=", [](SessionState&, std::string_view argument) {
        return argument == kSlotGame ? Reply({SlotStopReply()}) : Refuse(kSlotBadBet);
    });
}

} // namespace korvella
