// Probe pixels of a frame read back for drawing tests: the colour at a point and how far two colours
// lie apart, on frames of R, G, B, A bytes, top row first.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <vector>

struct cRgb
{
    int r, g, b;
};

// The pixel (x, y) of a frame `width` pixels wide.
inline cRgb PixelAt(const std::vector<unsigned char>& rgba, int width, int x, int y)
{
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

// The sum of the three channels' differences.
inline int ColourDifference(const cRgb& a, const cRgb& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
