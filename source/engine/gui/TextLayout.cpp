// Laying a text out into glyph quads: the walk over the bytes with its inline codes and line breaks,
// the measuring of each line for its break and alignment, and the quads.
#include "engine/gui/TextLayout.h"

#include "engine/gui/Font.h"
#include "engine/gui/TextQuads.h"

#include <algorithm>

namespace
{

// One pass of layout over a text.
class cLayoutPass
{
public:
    // Holds references to the caller's style, frame and font, so a pass must not outlive the call
    // that made it. The bytes are read as unsigned so that values from 0x80 up do not turn
    // negative as glyph numbers.
    cLayoutPass(const cString& text, const cFont& font, const cTextStyle& style, const cTextFrame& frame,
                cModel* model)
        : bytes(reinterpret_cast<const unsigned char*>(static_cast<const char*>(text))),
          length(text.StrLen()),
          font(font),
          style(style),
          frame(frame),
          model(model),
          current(style.colors)
    {
    }

    cTextExtent Run();

private:
    // The pen advance of a glyph.
    float Advance(int glyph) const
    {
        // A glyph using half its cell, with spacing 0.125 and width 16, advances (0.5 + 0.125) *
        // 16 = 10; without proportional it advances 18.
        const float used = style.proportional ? font.GetAdvance(glyph) : 1.0f;
        return (used + style.spacing) * style.glyphWidth;
    }
    // How many glyphs the line starting at `position` takes, and their width.
    int MeasureLine(int position, float* lineWidth) const;
    void StartLine(int position);
    void PlaceGlyph(int glyph);

    const unsigned char* bytes;
    const int length;
    const cFont& font;
    const cTextStyle& style;
    const cTextFrame& frame;
    cModel* model;
    cTextColors current;
    cTextExtent extent;
    int line = 0;
    int glyphsInLine = 0;
    int remaining = 1;
    float penX = 0.0f;
};

// Walks the bytes once, applying codes as they come. Each line is measured ahead by StartLine when
// its first drawable glyph turns up, and `remaining` then counts down to the break.
cTextExtent cLayoutPass::Run()
{
    // Every glyph takes at least one byte, so the byte count is enough room for the quads.
    TextQuads::Prepare(model, std::min(length, TextLayout::MaxGlyphs));
    int position = 0;
    while (position < length && extent.glyphs < TextLayout::MaxGlyphs)
    {
        const unsigned char byte = bytes[position];
        if (byte == TextBytes::CodeStart)
        {
            const eTextCode code = TextBytes::ApplyCode(bytes, length, position, style.colors, &current);
            if (code == eTextCode::Truncated)
                break;
            // After a dropped "#" the next byte goes straight on to be read below and is not
            // tested as a code again, so "##" yields a single "#".
            position += code == eTextCode::Applied ? TextBytes::CodeLength : 1;
            if (code == eTextCode::Applied || position >= length)
                continue;
        }
        const unsigned char next = bytes[position];
        if (next == TextBytes::LineBreak || remaining <= 0)
        {
            ++line;
            glyphsInLine = 0;
            // The new line is not measured yet; a 0 left here would break again at the same byte
            // without end.
            remaining = 1;
            penX = 0.0f;
            // Takes one byte only. A line break right after a full line therefore makes one new
            // line, not two, while a second blank opens the next line.
            if (next == TextBytes::LineBreak || next == TextBytes::Blank)
                ++position;
            continue;
        }
        int glyph = 0;
        const int size = TextBytes::ReadGlyph(bytes, length, position, &glyph);
        if (size == 0)
            break;
        // Glyphs outside the font are skipped without using up `remaining`, just as MeasureLine
        // leaves them out of its count; the two must agree.
        if (cFont::HasGlyph(glyph))
        {
            if (glyphsInLine == 0)
                StartLine(position);
            ++glyphsInLine;
            --remaining;
            PlaceGlyph(glyph);
        }
        position += size;
    }
    TextQuads::Finish(model, extent.glyphs);
    return extent;
}

// Adds up advances until the next glyph would pass the width. With width 40 and advances of 18,
// two glyphs fit and the line width is 36, the spacing after the last glyph included.
int cLayoutPass::MeasureLine(int position, float* lineWidth) const
{
    float sum = 0.0f;
    int count = 0;
    while (position < length)
    {
        const unsigned char byte = bytes[position];
        if (byte == TextBytes::LineBreak)
            break;
        if (byte == TextBytes::CodeStart)
        {
            // Measuring passes over three bytes at a "#", whatever they are.
            position += TextBytes::CodeLength;
            continue;
        }
        int glyph = 0;
        const int size = TextBytes::ReadGlyph(bytes, length, position, &glyph);
        if (size == 0)
            break;
        position += size;
        if (!cFont::HasGlyph(glyph))
            continue;
        const float advance = Advance(glyph);
        // The first glyph is accepted whatever its width, so a narrow item still gets one glyph
        // per line.
        if (count > 0 && sum + advance > frame.width)
            break;
        sum += advance;
        ++count;
    }
    *lineWidth = sum;
    return count;
}

void cLayoutPass::StartLine(int position)
{
    float lineWidth = 0.0f;
    remaining = std::max(MeasureLine(position, &lineWidth), 1);
    // For a line of 36 in a width of 40 the pen starts at 2 when centred and at 4 when aligned
    // right. A glyph wider than the item gives a negative start.
    if (style.alignment == 1)
        penX = (frame.width - lineWidth) * 0.5f;
    else if (style.alignment == 2)
        penX = frame.width - lineWidth;
    else
        penX = 0.0f;
}

void cLayoutPass::PlaceGlyph(int glyph)
{
    const float used = font.GetAdvance(glyph);
    // Shifts the cell left by half its unused part: a glyph using 0.5 of a 16 wide cell starts 4
    // before the pen, so its used middle begins at the pen.
    const float x0 = style.proportional ? penX - 0.5f * (1.0f - used) * style.glyphWidth : penX;
    const float x1 = x0 + style.glyphWidth;
    const float lines = static_cast<float>(line);
    float top = 0.0f;
    float bottom = 0.0f;
    if (frame.yDown)
    {
        top = lines * style.lineHeight * (1.0f + style.lineSpacing) + frame.origin.y;
        bottom = top + style.lineHeight;
    }
    else
    {
        top = frame.origin.y - lines * style.lineHeight + lines * style.lineSpacing * style.lineHeight;
        bottom = top - style.lineHeight;
    }
    const float cell = 1.0f / cFont::CellsPerRow;
    cGlyphQuad quad;
    quad.left = x0 + frame.origin.x;
    quad.right = x1 + frame.origin.x;
    quad.top = top;
    quad.bottom = bottom;
    quad.z = frame.origin.z;
    quad.topColor = current.top;
    quad.bottomColor = current.bottom;
    // The font texture is a square grid numbered row by row: the remainder gives the column and
    // the quotient the row.
    quad.u = static_cast<float>(glyph % cFont::CellsPerRow) * cell;
    quad.v = static_cast<float>(glyph / cFont::CellsPerRow) * cell;
    quad.cell = cell;
    TextQuads::Write(model, extent.glyphs, quad);
    ++extent.glyphs;
    // Measures to the edge of the whole cell, not of the part the glyph uses.
    extent.width = std::max(extent.width, x1 + frame.origin.x);
    extent.height = std::max(extent.height, (lines + 1.0f) * style.lineHeight + frame.origin.y +
                                                lines * style.lineSpacing * style.lineHeight);
    penX += Advance(glyph);
}

} // namespace

namespace TextLayout
{

cTextExtent Build(const cString& text, const cFont* font, const cTextStyle& style, const cTextFrame& frame,
                  cModel* model)
{
    // Emptying the model here removes the glyphs of an earlier font, and the zero extent resets
    // the measured size.
    if (font == nullptr)
    {
        TextQuads::Finish(model, 0);
        return cTextExtent();
    }
    cLayoutPass pass(text, *font, style, frame, model);
    return pass.Run();
}

} // namespace TextLayout
