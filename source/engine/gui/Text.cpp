// The text item: its font binding, its style setters, the layout in Refresh and the colour fade.
#include "engine/gui/Text.h"

#include "engine/gui/Font.h"
#include "engine/gui/Interface.h"
#include "engine/gui/TextQuads.h"
#include "engine/render/Color.h"
#include "engine/render/Model.h"
#include "engine/render/Screen.h"

#include <cstring>

namespace
{
// Equal to the bit: a layout from -0 or from another NaN may place its glyphs differently.
bool SameBits(float a, float b)
{
    // Comparing with == would make a NaN differ from itself, so a text with one in its style or
    // frame would be laid out again on every Refresh.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Compares field by field, since padding bytes in the struct have no defined value. A field added
// to cTextStyle must be added here too, or changing it would leave the old layout in place.
bool SameStyle(const cTextStyle& a, const cTextStyle& b)
{
    return SameBits(a.glyphWidth, b.glyphWidth) && SameBits(a.lineHeight, b.lineHeight) &&
           SameBits(a.spacing, b.spacing) && SameBits(a.lineSpacing, b.lineSpacing) &&
           a.colors.top == b.colors.top && a.colors.bottom == b.colors.bottom && a.alignment == b.alignment &&
           a.proportional == b.proportional;
}

// Needs the same care as SameStyle when cTextFrame gains a field.
bool SameFrame(const cTextFrame& a, const cTextFrame& b)
{
    return SameBits(a.width, b.width) && SameBits(a.origin.x, b.origin.x) && SameBits(a.origin.y, b.origin.y) &&
           SameBits(a.origin.z, b.origin.z) && a.yDown == b.yDown;
}
} // namespace

cText::cText()
{
    type = "TEXT";
    model = ZNEW cModel();
    TextQuads::Prepare(model, 0);
    AddModel(model);
    // The glyph model is this item's resource from the start, so the item deletes it.
    resourcesLoaded = true;
    dirty = true;
}

void cText::SetText(const cString& newText)
{
    if (text == newText)
        return;
    text = newText;
    dirty = true;
}

void cText::SetFont(const cString& fontName)
{
    // Devices that cannot hold large textures get the fonts drawn for small ones.
    const char* suffix = g_maxTextureSize < 2048 ? "_lowres_cn" : "_cn";
    cInterface* layer = cInterface::GetInstance();
    UseFont(layer != nullptr ? layer->GetFont(fontName + suffix, true) : nullptr);
}

void cText::UseFont(cFont* newFont)
{
    if (newFont == font)
        return;
    font = newFont;
    for (int part = 0; part < model->GetPartCount(); ++part)
        model->SetPartTexture(part, 0, font != nullptr ? font->GetTexture() : nullptr);
    model->SetMaterial("SYSTEM/blendedgui");
    dirty = true;
}

void cText::SetColors(std::uint32_t top, std::uint32_t bottom)
{
    // Items that restyle their texts every frame would otherwise lay them out every frame.
    if (style.colors.top == top && style.colors.bottom == bottom)
        return;
    style.colors = {top, bottom};
    dirty = true;
}

// Sets dirty without comparing; when the values are the same as before, IsLaidOut still spares the
// new layout.
void cText::SetStyle(std::uint32_t top, int alignment, float glyphWidth, float lineHeight, float spacing,
                     std::uint32_t bottom, float lineSpacing)
{
    style.colors = {top, bottom};
    style.alignment = alignment;
    style.glyphWidth = glyphWidth;
    style.lineHeight = lineHeight;
    style.spacing = spacing;
    style.lineSpacing = lineSpacing;
    style.proportional = true;
    dirty = true;
}

void cText::FadeColors(std::uint32_t toTop, std::uint32_t toBottom, float duration)
{
    // Starts from the colours as they are now, so a fade begun during another carries on from the
    // shade reached. A duration of 0 starts no fade and leaves the colours alone.
    fadeFrom = style.colors;
    fadeTo = {toTop, toBottom};
    fadeElapsed = 0.0f;
    fadeDuration = duration;
}

void cText::SetCameraFacing()
{
    model->SetCameraFacing(true);
}

void cText::Refresh()
{
    // Gathered anew each time, because SetOrigin changes the origin without setting dirty; the
    // comparison in IsLaidOut then notices it.
    cTextFrame frame;
    frame.width = width;
    frame.origin = origin;
    frame.yDown = yDown;
    if (!IsLaidOut(frame))
    {
        measured = TextLayout::Build(text, font, style, frame, model);
        laidOutValid = true;
        // These copies must be exactly the inputs given to Build, as IsLaidOut judges the model by
        // them.
        laidOutText = text;
        laidOutFont = font;
        laidOutStyle = style;
        laidOutFrame = frame;
    }
    cInterfaceObject::Refresh();
}

bool cText::IsLaidOut(const cTextFrame& frame) const
{
    // The cheap tests come first and the text last. Fonts are compared by pointer, so a change
    // inside the same font object does not cause a new layout.
    return laidOutValid && font == laidOutFont && SameStyle(style, laidOutStyle) && SameFrame(frame, laidOutFrame) &&
           text == laidOutText;
}

void cText::Update(float step, float frameTime)
{
    // Runs first, so the base's update already finds the new colours and flags.
    UpdateFade(step);
    cInterfaceObject::Update(step, frameTime);
}

void cText::UpdateFade(float step)
{
    // A duration of 0 marks that no fade is running, which also keeps the division below from
    // dividing by zero.
    if (fadeDuration == 0.0f)
        return;
    // Repeated on every step, so a text disabled from outside during a fade is enabled again.
    disabled = false;
    fadeElapsed += step;
    // Keeps t from passing 1: with a duration of 0.5 and steps of 0.2, t runs 0.4, 0.8, 1.
    if (fadeElapsed > fadeDuration)
        fadeElapsed = fadeDuration;
    const float t = fadeElapsed / fadeDuration;
    style.colors.top = LerpColor(fadeFrom.top, fadeTo.top, t);
    style.colors.bottom = LerpColor(fadeFrom.bottom, fadeTo.bottom, t);
    if (fadeElapsed >= fadeDuration)
    {
        fadeElapsed = 0.0f;
        fadeDuration = 0.0f;
        // Both alphas have to be 0; a text whose bottom stays partly opaque remains enabled.
        if ((fadeTo.top >> 24) == 0 && (fadeTo.bottom >> 24) == 0)
            disabled = true;
    }
    // The colours are part of the glyph quads, so each step of a fade that changes them needs a
    // new layout.
    dirty = true;
}
