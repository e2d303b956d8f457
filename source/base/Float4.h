// Four floats worked on at once (the compiler's vector extension: SSE on x86-64, NEON on ARM). Every
// lane is rounded as the same scalar operation rounds it, so a loop written with these gives bit for
// bit what its scalar form gives, as long as it keeps that form's order of operations.
#pragma once

#include <cmath>
#include <cstring>

typedef float tFloat4 __attribute__((vector_size(16)));
typedef int tInt4 __attribute__((vector_size(16)));

namespace float4
{
// Every lane x (not 0 + x, which would turn -0 into +0).
inline tFloat4 Splat(float x)
{
    return tFloat4{x, x, x, x};
}

// Four floats from memory that need not be aligned.
inline tFloat4 Load(const float* from)
{
    tFloat4 v;
    std::memcpy(&v, from, sizeof(v));
    return v;
}

inline void Store(float* to, tFloat4 v)
{
    std::memcpy(to, &v, sizeof(v));
}

// Three floats, lane 3 zero.
inline tFloat4 Load3(const float* from)
{
    return tFloat4{from[0], from[1], from[2], 0.0f};
}

// Lanes 0 to 2 only: the low pair at once, then lane 2 (a copy of twelve bytes would go through the
// stack).
inline void Store3(float* to, tFloat4 v)
{
    std::memcpy(to, &v, sizeof(float) * 2);
    to[2] = v[2];
}

// x row0 + y row1 + z row2 as ((x row0 + y row1) + z row2), lane by lane: a point or a direction
// times the 3 x 3 part of a row-major matrix, or a row of a matrix product, in the scalar sum's order.
inline tFloat4 WeighRows(float x, float y, float z, tFloat4 row0, tFloat4 row1, tFloat4 row2)
{
    return Splat(x) * row0 + Splat(y) * row1 + Splat(z) * row2;
}

// std::fabs lane by lane: the sign bit cleared, as fabs clears it.
inline tFloat4 Abs(tFloat4 v)
{
    return reinterpret_cast<tFloat4>(reinterpret_cast<tInt4>(v) & tInt4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
}

// std::sqrt lane by lane, correctly rounded as the scalar root is: one instruction for the four lanes
// where the processor has it.
inline tFloat4 SquareRoot(tFloat4 v)
{
#if defined(__SSE__)
    return __builtin_ia32_sqrtps(v);
#else
    return tFloat4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// std::min (low, v) and std::max (high, v) lane by lane, NaN lanes of v included: a lane of v that
// does not compare keeps low's (high's).
inline tFloat4 Min(tFloat4 low, tFloat4 v)
{
    return v < low ? v : low;
}

inline tFloat4 Max(tFloat4 high, tFloat4 v)
{
    return v > high ? v : high;
}
} // namespace float4
