// Amounts as decimal text, strictly: how amounts travel on the wire and how the server reads balances
// typed by an operator.
#pragma once

#include "base/Amount.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

// Reads "-12.5", "1000.00" or "7": an optional minus, digits, and at most four decimals after a ".".
// Anything else, or a value that does not fit, gives nothing: a balance is never rounded on the way in.
std::optional<Amount> ParseAmountText(std::string_view text);

// Writes an amount with "." and at least two decimals ("1000.00", "0.0001", "-3.50").
std::string FormatAmountText(Amount amount);

} // namespace korvella
