// Small linear congruential generator: every draw first steps state = state * 69069 + 1 (mod 2^32).
// Each owner embeds its own; it is not shared between threads.
#pragma once

#include <cstdint>

class cRandom
{
public:
    static constexpr std::uint32_t DefaultState = 0xEA38A250u;

    cRandom() : state(DefaultState) {}

    // Owners that want a different sequence per run seed it, for instance from the tick count.
    void SetState(std::uint32_t newState) { state = newState; }
    std::uint32_t GetState() const { return state; }

    // lo + (hi - lo) * u with u = state / 2^32 in float. The float quotient rounds up to 1 for the
    // topmost states, so the result can equal hi; lo may be greater than hi.
    float Range(float lo, float hi);
    // u * max, with u as above.
    float Float(float max);
    // (state >> 1) mod n. A count below 1 has no valid index and gives 0 (the state still steps).
    int Int(int n);
    // An integer from 3 to n: 3 + state mod (n - 2) on the full state. n of 3 or less gives 3 without
    // stepping the state.
    int IntFrom3(int n);

private:
    void Step() { state = state * 69069u + 1u; }
    float Unit() const { return static_cast<float>(state) * (1.0f / 4294967296.0f); }

    std::uint32_t state;
};
