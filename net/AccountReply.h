// Reading the server's balance reply as an amount.
#pragma once

#include "base/Amount.h"

#include <optional>
#include <string_view>

namespace korvella
{

// Decimal text with "." as the separator (optional sign, optional exponent, blanks around it
// allowed) as an amount, rounded to four decimals with halves going to the even neighbour.
// Nothing when the text is not such a number or does not fit an amount. The client reads the
// balance this leniently; the wire's own amounts are read strictly by games/common/WireAmount.h.
std::optional<Amount> ParseBalanceText(std::string_view text);

// The balance from an "account" reply: the text after the first "=" (the whole reply when it
// has none), at most 100 characters of it; 0 when that is not a number.
Amount ParseAccountReply(std::string_view reply);

} // namespace korvella
