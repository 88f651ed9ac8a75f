// The machine's amounts as its digit strip writes them.
#include "games/machines/vpoker/VpokerLayout.h"

#include "games/machines/vpoker/VpokerRules.h"

namespace korvella::VpokerLayout
{

namespace
{

constexpr Amount kCent = kAmountUnit / 100;

std::string Cents(Amount cents)
{
    const bool negative = cents < 0;
    const Amount magnitude = negative ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    fraction.insert(0, 2 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

} // namespace

std::string MoneyText(Amount amount)
{
    return "$ " + Cents(amount / kCent);
}

std::string BetText(int betIndex)
{
    const Amount cents = BetAmount(betIndex) / kCent;
    // Whole units show without decimals; below a unit both decimals show.
    return "$ " + (cents % 100 == 0 ? std::to_string(cents / 100) : Cents(cents));
}

} // namespace korvella::VpokerLayout
