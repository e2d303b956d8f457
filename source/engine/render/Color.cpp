// The ARGB colour functions, channel by channel.
#include "engine/render/Color.h"

#include <algorithm>

namespace
{

// Returned as a signed int so that callers can add negative amounts or exceed 255 before packing.
int Channel(std::uint32_t color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFFu);
}

// The mask keeps a value from spilling into neighbouring channels, but it wraps: 260 would become
// 4, so callers clamp first.
std::uint32_t FromChannel(int value, int shift)
{
    return (static_cast<std::uint32_t>(value) & 0xFFu) << shift;
}

} // namespace

std::uint32_t LerpColor(std::uint32_t a, std::uint32_t b, float t)
{
    // Outside 0..1 the weights would push channels past 8 bits (and NaN has no weight at all).
    if (!(t > 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    // Truncated, so t 0.5 gives 127. The weights total 255 but the shift divides by 256, so
    // blending 00 to FF gives 32385 >> 8 = 126, and equal nonzero channels come out one lower.
    const int w = static_cast<int>(t * 255.0f);
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= FromChannel((Channel(a, shift) * (255 - w) + Channel(b, shift) * w) >> 8, shift);
    return result;
}

std::uint32_t GreyColor(std::uint32_t color)
{
    // Pure red FFFF0000 has grey 85 and becomes FF7E3F3F.
    const int grey = (Channel(color, 16) + Channel(color, 8) + Channel(color, 0)) / 3;
    std::uint32_t result = color & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        result |= FromChannel((63 * Channel(color, shift) + 192 * grey) >> 8, shift);
    return result;
}

// A negative amount darkens.
std::uint32_t BrightenColor(std::uint32_t color, int amount)
{
    std::uint32_t result = color & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        result |= FromChannel(std::clamp(Channel(color, shift) + amount, 0, 255), shift);
    return result;
}

// The top byte of rgb is discarded.
std::uint32_t MakeColor(int alpha, std::uint32_t rgb)
{
    return FromChannel(std::clamp(alpha, 0, 255), 24) | (rgb & 0x00FFFFFFu);
}

// Alpha is multiplied too; 80 times 80 gives 40 in hexadecimal.
std::uint32_t ModulateColor(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= FromChannel((Channel(a, shift) * Channel(b, shift)) >> 8, shift);
    return result;
}
