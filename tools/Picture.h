// The drawing kit of the texture generator: colours in 0..1, a picture of texels painted with shapes
// given as coverage functions, and tiling noise. Everything is plain arithmetic on doubles, so every
// build draws the same texels.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace art
{

struct Color
{
    double r = 0, g = 0, b = 0, a = 1; // 0..1
};

inline Color Mix(const Color& from, const Color& to, double t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

inline double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// 0 outside, 1 inside, a one-texel ramp across the edge; distance < 0 is inside.
inline double Coverage(double distance)
{
    return Clamp01(0.5 - distance);
}

class Picture
{
public:
    Picture(int width, int height, const Color& fill) : width(width), height(height), texels(size_t(width) * height, fill)
    {
    }

    Color& At(int x, int y) { return texels[size_t(y) * width + x]; }
    const Color& At(int x, int y) const { return texels[size_t(y) * width + x]; }

    // Lays color over every texel by the coverage that shape(x + 0.5, y + 0.5) gives (0..1).
    template <typename tShape>
    void Paint(const Color& color, tShape shape)
    {
        PaintIn(color, 0, 0, width, height, shape);
    }

    // The same, over the texels of columns x0..x1 - 1 and rows y0..y1 - 1 only (clipped to the
    // picture): for shapes known to lie within those bounds.
    template <typename tShape>
    void PaintIn(const Color& color, int x0, int y0, int x1, int y1, tShape shape)
    {
        x0 = x0 < 0 ? 0 : x0;
        y0 = y0 < 0 ? 0 : y0;
        x1 = x1 > width ? width : x1;
        y1 = y1 > height ? height : y1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const double cover = Clamp01(shape(x + 0.5, y + 0.5)) * color.a;
                if (cover <= 0)
                    continue;
                Color& texel = At(x, y);
                const double alpha = cover + texel.a * (1 - cover);
                if (alpha > 0)
                {
                    texel.r = (color.r * cover + texel.r * texel.a * (1 - cover)) / alpha;
                    texel.g = (color.g * cover + texel.g * texel.a * (1 - cover)) / alpha;
                    texel.b = (color.b * cover + texel.b * texel.a * (1 - cover)) / alpha;
                }
                texel.a = alpha;
            }
    }

    const int width;
    const int height;

private:
    std::vector<Color> texels;
};

inline int Byte(double v)
{
    return int(std::lround(Clamp01(v) * 255));
}

// A hash of integer coordinates into 0..1, for noise that tiles with the period given.
inline double Hash(int x, int y, int period, uint32_t seed)
{
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967295.0;
}

// Smooth value noise of the cell size given, tiling every `period` cells.
inline double ValueNoise(double x, double y, double cell, int period, uint32_t seed)
{
    const double fx = x / cell;
    const double fy = y / cell;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const double tx = fx - x0;
    const double ty = fy - y0;
    const double sx = tx * tx * (3 - 2 * tx);
    const double sy = ty * ty * (3 - 2 * ty);
    const double top = Hash(x0, y0, period, seed) * (1 - sx) + Hash(x0 + 1, y0, period, seed) * sx;
    const double bottom = Hash(x0, y0 + 1, period, seed) * (1 - sx) + Hash(x0 + 1, y0 + 1, period, seed) * sx;
    return top * (1 - sy) + bottom * sy;
}

} // namespace art
