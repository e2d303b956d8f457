// The layout of a text: its bytes (TextBytes.h) laid out in a bitmap font into one model of glyph
// quads (TextQuads.h), line by line within a width. A line takes as many glyphs as fit in the width,
// at least one, breaking between any two glyphs; a blank or line break at the break is dropped.
// Lines are aligned left, centred or right; a proportional font centres each glyph cell on the part
// of it that the glyph uses and advances by that part plus the spacing.
//
// Glyph numbers outside the font draw nothing and advance 0; at most 16384 glyphs are laid out, the
// most that 16-bit indices reach.
#pragma once

#include "base/String.h"
#include "base/Vector3.h"
#include "engine/gui/TextBytes.h"

class cFont;
class cModel;

// How a text is drawn.
struct cTextStyle
{
    float glyphWidth = 16.0f;   // width of a glyph cell in interface units
    float lineHeight = 24.0f;   // height of a line and of a glyph cell
    float spacing = 0.125f;     // extra advance after each glyph, as a fraction of glyphWidth
    float lineSpacing = 0.0f;   // extra distance per line, as a fraction of lineHeight
    cTextColors colors = {0xFFFFFFFFu, 0xFFFFFFFFu}; // the text's own top and bottom colours
    int alignment = 0;          // 0 left, 1 centred, 2 right
    bool proportional = true;   // the font's advances; false gives every glyph the whole cell
};

// Where a text is laid out.
struct cTextFrame
{
    float width = 0.0f;  // the item's width, within which lines break
    cVector3 origin;     // added to every vertex
    bool yDown = true;   // lines go down in y (the interface); false: up (world labels)
};

// The right and bottom edge of the laid-out glyphs and their number.
struct cTextExtent
{
    float width = 0.0f;
    float height = 0.0f;
    int glyphs = 0;
};

namespace TextLayout
{
constexpr int MaxGlyphs = 16384;

// Lays the text out into the model (grown to the text's length, never shrunk) and sets its counts.
// Without a font the model gets no glyphs.
cTextExtent Build(const cString& text, const cFont* font, const cTextStyle& style, const cTextFrame& frame,
                  cModel* model);
} // namespace TextLayout
