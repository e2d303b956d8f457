// Whole numbers from script arguments. Scripts give every number as a float; where the game needs a
// whole one (a medal, a flow, a lane) it takes the float truncated toward zero. Values beyond the
// range of int (or not a number at all) come only from damaged or hostile files, and are pinned to
// the ends of the range (NaN to 0) instead of being left to undefined conversion.
#pragma once

#include <climits>
#include <cstdint>

namespace game
{

inline int TruncateToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// a + b with the wrap of 32-bit two's complement, so counts fed by scripts never overflow undefined.
inline int WrappingAdd(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace game
