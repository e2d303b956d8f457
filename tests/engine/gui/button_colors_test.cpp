// Button colours: the derived shades, the framed face by state, the image look's tables and the
// greyed colours of a disabled button.
#include "engine/gui/ButtonColors.h"
#include "engine/render/Color.h"

#include <gtest/gtest.h>

namespace
{

// Checks the colour rules of a button without building one. Shades derives a set of tones from a
// base colour, a text colour and the enabled flag; Face, FrameLabel and ImageLabel then pick from
// that set by the button's state, while Image works from the state, the image mode and an optional
// colour of its own. The expected values name fields of the same set, so a wrong shade shows up in
// the first test and a wrong choice in the others.
cButtonState State(bool hovered, bool pressed, bool checked, bool enabled = true)
{
    // The structure starts with enabled, which is the last parameter here.
    return {enabled, hovered, pressed, checked};
}

TEST(ButtonColorsTest, ShadesScaleTheAlphaByTruncationAndBrightenOrDarken)
{
    // The colour channels are derived apart from the alpha: d1 halves the low byte (FF to 7F), d2
    // quarters it (to 3F), and l1 lifts the zero channels to 80.
    const cButtonShades shades = ButtonColors::Shades(0xFF0000FFu, 0xFFFFFFFFu, true);
    EXPECT_EQ(shades.p1, 0x5F0000FFu); // FF x 96 / 256 = 5F
    EXPECT_EQ(shades.p2, 0xBF0000FFu); // FF x 192 / 256 = BF
    EXPECT_EQ(shades.d1, 0x5F00007Fu);
    EXPECT_EQ(shades.d2, 0x5F00003Fu);
    EXPECT_EQ(shades.l1, 0xBF8080FFu);
    EXPECT_EQ(shades.t1, 0xBFFFFFFFu);
    EXPECT_EQ(shades.t2, 0xBFFFFFFFu);

    // Disabled colours are turned grey first, then darkened by 32, and get the same alpha as the
    // enabled ones.
    const cButtonShades disabled = ButtonColors::Shades(0xFF0000FFu, 0xFFFFFFFFu, false);
    EXPECT_EQ(disabled.p2, MakeColor(0xBF, BrightenColor(GreyColor(0xFF0000FFu), -32)));
    EXPECT_EQ(disabled.t1, MakeColor(0xBF, BrightenColor(GreyColor(0xFFFFFFFFu), -32)));
}

TEST(ButtonColorsTest, TheFaceIsLighterWhileHoveredAndSunkWhileDown)
{
    const cButtonShades s = ButtonColors::Shades(0xFF0000FFu, 0xFFFFFFFFu, true);
    struct Case
    {
        cButtonState state;
        cButtonFace face;
    };
    // Pressed and checked look alike: the two fills swap and the border style goes from 1 to 3.
    // Without the mouse the pair moves one step darker, from p1 and d1 to d1 and d2.
    const Case cases[] = {
        {State(true, false, false), {s.p1, s.d1, 1}},
        {State(true, true, false), {s.d1, s.p1, 3}},
        {State(true, false, true), {s.d1, s.p1, 3}},
        {State(false, false, false), {s.d1, s.d2, 1}},
        {State(false, true, false), {s.d2, s.d1, 3}},
        {State(false, false, true), {s.d2, s.d1, 3}},
    };
    for (const Case& c : cases)
    {
        const cButtonFace face = ButtonColors::Face(s, c.state);
        EXPECT_EQ(face.fill, c.face.fill);
        EXPECT_EQ(face.fill2, c.face.fill2);
        EXPECT_EQ(face.borderStyle, c.face.borderStyle);
    }
    EXPECT_EQ(ButtonColors::FrameLabel(s, State(true, false, false)), s.t2);
    EXPECT_EQ(ButtonColors::FrameLabel(s, State(false, true, false)), s.t1);
}

TEST(ButtonColorsTest, ImageLookTablesByStateAndImageMode)
{
    const cButtonShades s = ButtonColors::Shades(0xFF0000FFu, 0xFFFFFFFFu, true);
    struct Case
    {
        cButtonState state;
        int mode;
        std::uint32_t image;
        std::uint32_t labelTop, labelBottom;
    };
    // Disabled outranks the other flags, though mode 2 keeps the normal label colours. Mode 3 has
    // image colours of its own, and mode 1 changes the idle label.
    const Case cases[] = {
        {State(false, false, false, false), 0, 0x40000000u, 0x40000000u, 0x40000000u},
        {State(true, true, false, false), 0, 0x40000000u, 0x40000000u, 0x40000000u}, // whatever the mouse does
        {State(false, false, false, false), 3, 0xC0000000u, 0x40000000u, 0x40000000u},
        {State(false, false, false, false), 2, 0x40000000u, s.p2, s.t1},
        {State(true, false, false), 0, 0xFFC0C0C0u, s.p2, s.t1},
        {State(true, false, false), 3, 0xFFD0D0D0u, s.p2, s.t1},
        {State(false, false, false), 0, 0xC0808080u, s.d1, s.d1},
        {State(false, false, false), 1, 0xC0808080u, 0x80000000u, 0x80000000u},
        {State(false, false, false), 3, 0xFF909090u, s.d1, s.d1},
        {State(false, true, false), 0, 0xFFFFFFFFu, s.l1, s.t2},
        {State(true, false, true), 0, 0xFFFFFFFFu, s.l1, s.t2},
        {State(false, false, true), 0, 0xFFC0C0C0u, s.l1, s.t2},
        {State(false, false, true), 3, 0xFFFFFFFFu, s.l1, s.t2},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(ButtonColors::Image(c.state, c.mode, 0), c.image);
        const cButtonLabel label = ButtonColors::ImageLabel(s, c.state, c.mode);
        EXPECT_EQ(label.top, c.labelTop);
        EXPECT_EQ(label.bottom, c.labelBottom);
    }
    // A colour other than 0 replaces the table in any state, even disabled; the rows above pass 0
    // to get the table.
    EXPECT_EQ(ButtonColors::Image(State(false, false, false, false), 0, 0xFF00FF00u), 0xFF00FF00u);
    EXPECT_EQ(ButtonColors::Image(State(true, true, true), 3, 0xFF00FF00u), 0xFF00FF00u);
}

} // namespace
