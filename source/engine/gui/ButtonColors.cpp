// The state colour tables of buttons.
#include "engine/gui/ButtonColors.h"

#include "engine/render/Color.h"

namespace
{

// The colour with its alpha scaled by factor / 256, truncated.
std::uint32_t ScaleAlpha(std::uint32_t color, int factor)
{
    // Alpha 255 becomes 191 with factor 192 (48960 / 256) and 95 with factor 96.
    return MakeColor(static_cast<int>((color >> 24) * static_cast<unsigned>(factor) / 256u), color);
}

} // namespace

namespace ButtonColors
{

cButtonShades Shades(std::uint32_t color, std::uint32_t textColor, bool enabled)
{
    // Greying the two inputs is enough to grey all seven shades, since each of them is derived
    // from these.
    if (!enabled)
    {
        color = BrightenColor(GreyColor(color), -32);
        textColor = BrightenColor(GreyColor(textColor), -32);
    }
    cButtonShades shades;
    shades.p1 = ScaleAlpha(color, 96);
    shades.p2 = ScaleAlpha(color, 192);
    // The dark shades build on p1 and the light one on p2, so both must be set before this point.
    shades.d1 = BrightenColor(shades.p1, -128);
    shades.d2 = BrightenColor(shades.p1, -192);
    shades.l1 = BrightenColor(shades.p2, 128);
    shades.t1 = ScaleAlpha(textColor, 192);
    shades.t2 = BrightenColor(shades.t1, 64);
    return shades;
}

cButtonFace Face(const cButtonShades& shades, const cButtonState& state)
{
    // Being down swaps the two fills of the raised face and changes the border. A disabled button
    // has no case here; it differs only through its greyed shades.
    const bool down = state.IsDown();
    if (state.hovered)
        return down ? cButtonFace{shades.d1, shades.p1, 3} : cButtonFace{shades.p1, shades.d1, 1};
    return down ? cButtonFace{shades.d2, shades.d1, 3} : cButtonFace{shades.d1, shades.d2, 1};
}

std::uint32_t FrameLabel(const cButtonShades& shades, const cButtonState& state)
{
    return state.hovered ? shades.t2 : shades.t1;
}

std::uint32_t Image(const cButtonState& state, int imageMode, std::uint32_t imageColor)
{
    // The tests run in order of priority: a fixed colour beats even the disabled state, then come
    // disabled, pressed, checked and hovered.
    if (imageColor != 0)
        return imageColor;
    const bool bright = imageMode == 3;
    if (!state.enabled)
        return bright ? 0xC0000000u : 0x40000000u;
    if (state.pressed)
        return 0xFFFFFFFFu;
    // The condition is (bright or hovered): a checked image in mode 0 is 0xFFC0C0C0 until hovered,
    // in mode 3 it is white at once.
    if (state.checked)
        return bright || state.hovered ? 0xFFFFFFFFu : 0xFFC0C0C0u;
    if (state.hovered)
        return bright ? 0xFFD0D0D0u : 0xFFC0C0C0u;
    return bright ? 0xFF909090u : 0xC0808080u;
}

cButtonLabel ImageLabel(const cButtonShades& shades, const cButtonState& state, int imageMode)
{
    // Mode 2 takes the same pair as a hovered label, but from shades that Shades has greyed; the
    // other modes use a fixed colour.
    if (!state.enabled)
        return imageMode == 2 ? cButtonLabel{shades.p2, shades.t1} : cButtonLabel{0x40000000u, 0x40000000u};
    if (state.IsDown())
        return {shades.l1, shades.t2};
    if (state.hovered)
        return {shades.p2, shades.t1};
    // Mode 1 differs from the others only in this idle state.
    if (imageMode == 1)
        return {0x80000000u, 0x80000000u};
    return {shades.d1, shades.d1};
}

} // namespace ButtonColors
