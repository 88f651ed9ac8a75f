// A new game joins with its services above and one line below.
#include "server/Games.h"

namespace korvella
{

GameServices::GameServices(AccountStore& accounts, std::function<void(std::string_view)> log, int slotReturn)
    : Blackjack {accounts, log}
    , Caribbean {accounts, log}
    , Roulette {accounts}
    , Slot(accounts, slotReturn)
    , Vpoker {accounts, log, {}}
    , War {accounts, log}
{
}

void RegisterGames(CommandDispatcher& dispatcher, GameServices& games)
{
    RegisterBlackjack(dispatcher, games.Blackjack);
    RegisterCaribbean(dispatcher, games.Caribbean);
    RegisterRoulette(dispatcher, games.Roulette);
    RegisterSlot(dispatcher, games.Slot);
    RegisterVpoker(dispatcher, games.Vpoker);
    RegisterWar(dispatcher, games.War);
}

} // namespace korvella
