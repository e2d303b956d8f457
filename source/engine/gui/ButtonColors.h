// The colours in which a button shows its state. From the button's base colour and label colour
// (made grey and darker when the button is disabled) come the shades of the framed face, the check
// box and the label; an image button tints its image and label from tables chosen by its image mode.
#pragma once

#include <cstdint>

// Which state a button is drawn in.
struct cButtonState
{
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool checked = false;

    bool IsDown() const { return pressed || checked; }
};

// The shades derived from the base colour c1 and the label colour c2: P1 and P2 are c1 with its
// alpha scaled by 96/256 and 192/256, D1 and D2 darker P1, L1 a lighter P2, T1 c2 with its alpha
// scaled by 192/256 and T2 a lighter T1.
struct cButtonShades
{
    std::uint32_t p1, p2, d1, d2, l1, t1, t2;
};

// A panel's fill, second fill and border style.
struct cButtonFace
{
    std::uint32_t fill;
    std::uint32_t fill2;
    int borderStyle;
};

// Top and bottom colour of a label.
struct cButtonLabel
{
    std::uint32_t top;
    std::uint32_t bottom;
};

namespace ButtonColors
{
cButtonShades Shades(std::uint32_t color, std::uint32_t textColor, bool enabled);
// The framed face, and the check box's square: lighter while hovered, sunk (style 3) while down.
cButtonFace Face(const cButtonShades& shades, const cButtonState& state);
// The label of the framed and check box looks: T2 while hovered, else T1.
std::uint32_t FrameLabel(const cButtonShades& shades, const cButtonState& state);
// The image look's image colour: imageColor when it is not 0, else by state and image mode.
std::uint32_t Image(const cButtonState& state, int imageMode, std::uint32_t imageColor);
// The image look's label colours by state and image mode.
cButtonLabel ImageLabel(const cButtonShades& shades, const cButtonState& state, int imageMode);
} // namespace ButtonColors
