// The planes of a layer's view volume, taken from the columns of view x projection: a point p is
// inside when its clip coordinates (p, 1) x M keep w + x, w - x, w + y, w - y, z and w - z at or
// above 0.
#include "game/editor/ViewVolume.h"

void cViewVolume::Set(const cMatrix4& view, const cMatrix4& projection)
{
    cMatrix4 clip;
    clip.Multiply(view, projection);
    // Column c of the product as the coefficients of one clip coordinate.
    auto column = [&clip](int c, float* out) {
        for (int row = 0; row < 4; ++row)
            out[row] = clip.m[4 * row + c];
    };
    float x[4], y[4], z[4], w[4];
    column(0, x);
    column(1, y);
    column(2, z);
    column(3, w);
    const float signs[6][3] = {
        // factors of x, y, z added to w (the near plane is z alone)
        {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
        {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f},
    };
    planeCount = 0;
    for (int p = 0; p < 6; ++p)
    {
        const float wFactor = p == 4 ? 0.0f : 1.0f;
        float e[4];
        for (int i = 0; i < 4; ++i)
            e[i] = wFactor * w[i] + signs[p][0] * x[i] + signs[p][1] * y[i] + signs[p][2] * z[i];
        const cVector3 normal(e[0], e[1], e[2]);
        const float length = normal.Length();
        // A degenerate plane bounds nothing.
        if (!(length > 0.0f))
            continue;
        planes[planeCount].normal = normal / length;
        planes[planeCount].offset = e[3] / length;
        ++planeCount;
    }
}

bool cViewVolume::Touches(const cVector3& centre, float radius) const
{
    for (int p = 0; p < planeCount; ++p)
    {
        if (planes[p].normal.Dot(centre) + planes[p].offset < -radius)
            return false;
    }
    return true;
}
