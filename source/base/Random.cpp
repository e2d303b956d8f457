/*
 * Scales or reduces the stepped state into bounded draws.
 */
#include "base/Random.h"

float cRandom::Range(float lo, float hi)
{
    Step();
    return lo + (hi - lo) * Unit();
}

float cRandom::Float(float max)
{
    Step();
    return Unit() * max;
}

int cRandom::Int(int n)
{
    Step();
    if (n < 1)
        return 0;
    // The shift drops the lowest bit, which flips every step.
    return static_cast<int>((state >> 1) % static_cast<std::uint32_t>(n));
}

int cRandom::IntFrom3(int n)
{
    if (n <= 3)
        return 3;
    Step();
    // For n = 5, remainders 0 to 2 give 3 to 5.
    return 3 + static_cast<int>(state % static_cast<std::uint32_t>(n - 2));
}
