// Money amounts: signed 64-bit counts of ten-thousandths of the currency unit.
#pragma once

#include <cstdint>

namespace korvella
{

using Amount = std::int64_t;

// 1.0000 of the currency unit.
inline constexpr Amount kAmountUnit = 10000;

constexpr Amount WholeUnits(std::int64_t units)
{
    return units * kAmountUnit;
}

} // namespace korvella
