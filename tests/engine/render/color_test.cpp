// The ARGB colour functions on the examples that show their rounding: the shift by 8 that turns a
// full channel FF into FE, the grey pull, clamped brightening and the alpha of MakeColor.
#include "engine/render/Color.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

TEST(ColorTest, LerpColorWeighsIn255thsAndShiftsBy8)
{
    const struct
    {
        std::uint32_t a, b;
        float t;
        std::uint32_t result;
    } cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 1.0f, 0xFEFEFEFEu},
        {0xFF000000u, 0xFFFFFFFFu, 0.5f, 0xFE7E7E7Eu}, // w = 127
        {0xFFFFFFFFu, 0x00000000u, 0.0f, 0xFEFEFEFEu},
        {0x80402010u, 0x80402010u, 0.3f, 0x7F3F1F0Fu},
        // Out of range or not a number, the weight stays within 0..1.
        {0xFF000000u, 0xFFFFFFFFu, 3.0f, 0xFEFEFEFEu},
        {0xFF000000u, 0xFFFFFFFFu, -1.0f, 0xFE000000u},
        {0xFF000000u, 0xFFFFFFFFu, std::numeric_limits<float>::quiet_NaN(), 0xFE000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, LerpColor(c.a, c.b, c.t)) << std::hex << c.a << " to " << c.b << " at " << c.t;
}

TEST(ColorTest, GreyBrightenAndMakeColorKeepOrSetAlpha)
{
    EXPECT_EQ(0xFF7E3F3Fu, GreyColor(0xFFFF0000u));
    EXPECT_EQ(0x12FEFEFEu, GreyColor(0x12FFFFFFu)) << "white darkens slightly, alpha stays";

    EXPECT_EQ(0x80FF2030u, BrightenColor(0x80FF1020u, 16));
    EXPECT_EQ(0x80DF0000u, BrightenColor(0x80FF1020u, -32));
    EXPECT_EQ(0x80FFFFFFu, BrightenColor(0x80FF1020u, 255));

    EXPECT_EQ(0x40123456u, MakeColor(0x40, 0xAB123456u));
    EXPECT_EQ(0xFF123456u, MakeColor(300, 0x00123456u)) << "above 255 counts as 255";
    EXPECT_EQ(0x00123456u, MakeColor(0, 0xFF123456u));
}

} // namespace
