// The few 4x4 products the GL back end needs. Matrices are row-vector (translation in elements 12..14),
// which is also the memory order glLoadMatrixf expects.
#pragma once

namespace platform {

// out = a x b; out may not alias a or b.
inline void MultiplyMatrix(const float a[16], const float b[16], float out[16])
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = a[row * 4 + 0] * b[0 * 4 + column] + a[row * 4 + 1] * b[1 * 4 + column] +
                                    a[row * 4 + 2] * b[2 * 4 + column] + a[row * 4 + 3] * b[3 * 4 + column];
}

inline void SetIdentityMatrix(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// The point (x, y, z, 1) times m, without the division by w.
inline void TransformPoint(const float m[16], const float in[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = in[0] * m[0 * 4 + i] + in[1] * m[1 * 4 + i] + in[2] * m[2 * 4 + i] + m[3 * 4 + i];
}

}  // namespace platform
