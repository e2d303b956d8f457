// Arithmetic on 32-bit ARGB colours (alpha in bits 24..31, then red, green, blue): the blends, fades
// and disabled or pressed looks that curves, lines and the interface widgets compute. Each channel is
// an 8-bit integer, and the results keep the engine's own rounding (products are shifted by 8, so a
// full channel FF times FF gives FE).
#pragma once

#include <cstdint>

// a + (b - a) x t per channel, with t (held to 0..1) taken in 255ths and the sum shifted by 8.
std::uint32_t LerpColor(std::uint32_t a, std::uint32_t b, float t);
// Red, green and blue pulled three quarters of the way to their grey mean; alpha unchanged.
std::uint32_t GreyColor(std::uint32_t color);
// amount added to red, green and blue, each clamped to 0..255; alpha unchanged.
std::uint32_t BrightenColor(std::uint32_t color, int amount);
// alpha (clamped to 0..255) over the low 24 bits of rgb.
std::uint32_t MakeColor(int alpha, std::uint32_t rgb);
// Channel by channel (a x b) >> 8: how point colours tint a line's bands.
std::uint32_t ModulateColor(std::uint32_t a, std::uint32_t b);
