// The video poker commands. Each one loads the account's stored hand, applies one step of the round, and
// stores the new hand with the money it moves in one transaction before the reply goes out: a crash loses
// neither, and a restarted server resumes the hand where it stood. The pending win is credited only by
// "take"; until then it rides through any number of double-ups inside the stored hand.
#include "server/VpokerCommands.h"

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

// One deck shuffled from the secure source: every order equally likely, none to be guessed.
TVpokerDeck SecureShuffledDeck()
{
    SecureRandom random;
    const auto ordered = OrderedDecks(1);
    TVpokerDeck deck {};
    std::copy(ordered.begin(), ordered.end(), deck.begin());
    ShuffleCards(deck, random);
    return deck;
}

// One command's work on one account's machine.
class Machine
{
public:
    Machine(VpokerServices& shared, const SessionState& session)
        : services(shared)
        , accountId(*session.AccountId)
    {
    }

    // False when the stored hand cannot be read (reported to the operator, kept for inspection).
    bool Load()
    {
        const StoredRound stored = services.Accounts.LoadRound(accountId, kVpokerGame);
        loadedVersion = stored.Version;
        if (stored.State.empty())
            return true;
        auto loaded = TVpokerRound::Load(stored.State);
        if (!loaded) {
            if (services.Log)
                services.Log("video poker hand of account " + std::to_string(accountId) + " cannot be read");
            return false;
        }
        round = *loaded;
        return true;
    }

    TVpokerRound& Round() { return round; }
    TVpokerDeck Deck() { return services.ShuffledDeck ? services.ShuffledDeck() : SecureShuffledDeck(); }
    bool Affords(Amount stake)
    {
        const auto balance = services.Accounts.Balance(accountId);
        return balance && *balance >= stake;
    }
    void Reply(std::string line) { reply = std::move(line); }
    void Move(Amount amount) { delta += amount; }

    // Stores the hand and the money together, then gives the reply. When the hand changed since it was
    // loaded (the same account playing through another server), this command's step is void.
    CommandOutcome Commit(std::string_view reason)
    {
        switch (services.Accounts.CommitRound(
            accountId, kVpokerGame, loadedVersion, round.Save(), delta, reason)) {
        case AccountStore::ChangeResult::Applied:
            return Lines({std::move(reply)});
        case AccountStore::ChangeResult::InsufficientFunds:
            return Refuse(kVpokerNoMoney);
        case AccountStore::ChangeResult::RoundChanged:
            return Refuse(kVpokerOutOfTurn);
        case AccountStore::ChangeResult::NoSuchAccount:
            break;
        }
        return Refuse("1:No such account");
    }

private:
    VpokerServices& services;
    std::int64_t accountId;
    std::int64_t loadedVersion = 0;
    TVpokerRound round;
    std::string reply;
    Amount delta = 0;
};

template<typename Work> Handler HandCommand(VpokerServices& services, std::string_view reason, Work work)
{
    return [&services, reason, work](SessionState& session, std::string_view argument) {
        Machine machine(services, session);
        if (!machine.Load())
            return Refuse(kVpokerDamaged);
        if (const Refusal refused = work(machine, argument))
            return Refuse(*refused);
        return machine.Commit(reason);
    };
}

Refusal Bet(Machine& machine, std::string_view argument)
{
    if (machine.Round().Stage() != TVpokerStage::Idle)
        return kVpokerOutOfTurn;
    const auto betIndex = ParseVpokerBet(argument);
    if (!betIndex)
        return kVpokerBadValue;
    const Amount stake = BetAmount(*betIndex);
    if (!machine.Affords(stake))
        return kVpokerNoMoney;
    const auto dealt = machine.Round().Deal(*betIndex, machine.Deck());
    machine.Move(-stake);
    machine.Reply(VpokerCardsReply(*dealt));
    return std::nullopt;
}

Refusal Change(Machine& machine, std::string_view argument)
{
    if (machine.Round().Stage() != TVpokerStage::Dealt)
        return kVpokerOutOfTurn;
    const auto holds = ParseVpokerChange(argument);
    if (!holds)
        return kVpokerBadValue;
    const auto replacements = machine.Round().Draw(*holds);
    machine.Reply(VpokerCardsReply(*replacements));
    return std::nullopt;
}

Refusal Double(Machine& machine, std::string_view)
{
    if (machine.Round().Stage() != TVpokerStage::WinWaiting)
        return kVpokerOutOfTurn;
    const auto dealer = machine.Round().StartDouble(machine.Deck());
    machine.Reply(VpokerCardsReply(std::span<const TCardValue>(&*dealer, 1)));
    return std::nullopt;
}

Refusal Hit(Machine& machine, std::string_view argument)
{
    if (machine.Round().Stage() != TVpokerStage::DoubleWaiting)
        return kVpokerOutOfTurn;
    const auto position = ParseVpokerHit(argument);
    if (!position)
        return kVpokerBadValue;
    const auto shown = machine.Round().Pick(*position);
    machine.Reply(VpokerCardsReply(*shown));
    return std::nullopt;
}

Refusal Take(Machine& machine, std::string_view)
{
    const auto win = machine.Round().Take();
    if (!win)
        return kVpokerOutOfTurn;
    machine.Move(*win);
    machine.Reply(VpokerTakeReply(*win));
    return std::nullopt;
}

} // namespace

void RegisterVpoker(CommandDispatcher& dispatcher, VpokerServices& services)
{
    Handler start = [&services](SessionState& session, std::string_view) {
        Machine machine(services, session);
        if (!machine.Load())
            return Refuse(kVpokerDamaged);
        if (machine.Round().Stage() == TVpokerStage::Idle)
            return Lines({std::string(kVpokerIdleReply)});
        return Lines({VpokerResumeLine(machine.Round().Resume())});
    };

    const std::string game(kVpokerGame);
    dispatcher.RegisterGame(game, std::move(start));
    dispatcher.RegisterGameCommand(game, "bet=", HandCommand(services, "video poker bet", Bet));
    dispatcher.RegisterGameCommand(game, "change=", HandCommand(services, "video poker draw", Change));
    dispatcher.RegisterGameCommand(game, "double", HandCommand(services, "video poker double-up", Double));
    dispatcher.RegisterGameCommand(game, "hit=", HandCommand(services, "video poker double-up pick", Hit));
    dispatcher.RegisterGameCommand(game, "take", HandCommand(services, "video poker win", Take));
    // Leaving the machine keeps an unfinished hand for the next "start=vp".
    dispatcher.RegisterGameCommand(
        game, "exit", [](SessionState&, std::string_view) { return CommandOutcome {}; });
}

} // namespace korvella
