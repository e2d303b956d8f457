// A number from a script line as a whole number: truncated toward zero, and held to the int range so
// that no value (a huge one, or not a number) makes the conversion undefined; not a number gives 0.
#pragma once

inline int WholeNumber(float value)
{
    if (value != value)
        return 0;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    if (value >= 2147483648.0f)
        return 2147483647;
    return static_cast<int>(value);
}
