// Text layout: the inline colour and alpha codes, three-byte glyphs, damaged bytes, line breaks within
// the width, alignment, proportional placement and the measured extents.
#include "TextTestSupport.h"

#include "engine/gui/Font.h"
#include "engine/gui/TextLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

// A font whose every glyph uses half of its cell, except those given.
cFont HalfWidthFont()
{
    std::vector<unsigned char> metrics(cFont::MetricsBytes);
    for (int glyph = 0; glyph < cFont::GlyphCount; ++glyph)
        metrics[size_t(glyph) * 2] = 32;
    cFont font;
    font.ReadMetrics(metrics.data(), int(metrics.size()));
    return font;
}

class TextLayoutTest : public ::testing::Test
{
protected:
    // Fixed pitch: every glyph 10 units wide, no spacing, 20 high.
    cTextExtent Lay(const std::string& text, float width = 1000.0f)
    {
        style.glyphWidth = 10.0f;
        style.lineHeight = 20.0f;
        style.spacing = 0.0f;
        style.proportional = proportional;
        frame.width = width;
        const cTextExtent extent = TextLayout::Build(text.c_str(), &font, style, frame, &model);
        quads = ReadQuads(model);
        return extent;
    }

    // The glyph numbers laid out, in order.
    std::vector<int> Cells() const
    {
        std::vector<int> cells;
        for (const cReadQuad& quad : quads)
            cells.push_back(CellOf(quad, cFont::CellsPerRow));
        return cells;
    }

    // The line of each quad, from its top edge.
    std::vector<int> Lines() const
    {
        std::vector<int> lines;
        for (const cReadQuad& quad : quads)
            lines.push_back(static_cast<int>(quad.topLeft.y / 20.0f + 0.5f));
        return lines;
    }

    cFont font;
    cTextStyle style;
    cTextFrame frame;
    bool proportional = false;
    cModel model;
    std::vector<cReadQuad> quads;
};

TEST_F(TextLayoutTest, ColourAndAlphaCodesSetTheTopsOrBottomsOfTheGlyphsThatFollow)
{
    struct Case
    {
        const char* text;
        std::uint32_t ownTop;
        std::vector<int> glyphs;
        std::uint32_t lastTop;
        std::uint32_t lastBottom;
    };
    const Case cases[] = {
        {"#Crab", 0xFFFFFFFF, {'a', 'b'}, 0xFFFF0000, 0xFFFFFFFF},
        {"#Cra#C0b", 0xFF123456, {'a', 'b'}, 0xFF123456, 0xFFFFFFFF},
        {"#cgab", 0xFFFFFFFF, {'a', 'b'}, 0xFFFFFFFF, 0xFF00FF00},
        {"#Cbx", 0x80FFFFFF, {'x'}, 0x804040FF, 0xFFFFFFFF},     // the alpha stays
        {"#O2x", 0xFFFFFFFF, {'x'}, 0x80FFFFFF, 0xFFFFFFFF},
        {"#o1#O4x", 0x20FFFFFF, {'x'}, 0xFFFFFFFF, 0x40FFFFFF},
        {"#O1#O0x", 0x20FFFFFF, {'x'}, 0x20FFFFFF, 0xFFFFFFFF},  // "0" is the text's own alpha
        {"#O2x", 0x00FFFFFF, {'O', '2', 'x'}, 0x00FFFFFF, 0xFFFFFFFF}, // alpha 0: only "#" dropped
        {"#Czx", 0xFFFFFFFF, {'x'}, 0xFFFFFFFF, 0xFFFFFFFF},     // unknown letter: dropped whole
        {"#O9x", 0xFFFFFFFF, {'x'}, 0xFFFFFFFF, 0xFFFFFFFF},     // unknown digit
        {"#xy", 0xFFFFFFFF, {'x', 'y'}, 0xFFFFFFFF, 0xFFFFFFFF}, // "#" before another byte
        {"##Cr", 0xFFFFFFFF, {'#', 'C', 'r'}, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        style.colors = {c.ownTop, 0xFFFFFFFF};
        Lay(c.text);
        ASSERT_EQ(Cells(), c.glyphs);
        EXPECT_EQ(quads.back().topLeft.color, c.lastTop);
        EXPECT_EQ(quads.back().topRight.color, c.lastTop);
        EXPECT_EQ(quads.back().bottomLeft.color, c.lastBottom);
        EXPECT_EQ(quads.back().bottomRight.color, c.lastBottom);
    }
    style.colors = {0xFFFFFFFF, 0xFFFFFFFF};
    Lay("a#Crb");
    EXPECT_EQ(quads[0].topLeft.color, 0xFFFFFFFFu) << "a code colours only the glyphs after it";
}

TEST_F(TextLayoutTest, ThreeByteGlyphsAndDamagedBytes)
{
    struct Case
    {
        std::string text;
        std::vector<int> glyphs;
        std::vector<float> lefts;
    };
    const Case cases[] = {
        {"\xFF\x81\x85", {133}, {0}},
        {"a" + LargeGlyph(258) + "b", {'a', 258, 'b'}, {0, 10, 20}},
        {"a" + LargeGlyph(1023), {'a', 1023}, {0, 10}},
        // Glyph numbers outside the font draw nothing and take no room.
        {"a" + LargeGlyph(1024) + "b", {'a', 'b'}, {0, 10}},
        {"a\xFF\x01\x01" "b", {'a', 'b'}, {0, 10}},
        // An escape cut off by the end of the text ends it.
        {"ab\xFF\x81", {'a', 'b'}, {0, 10}},
        {"ab\xFF", {'a', 'b'}, {0, 10}},
        {"ab#C", {'a', 'b'}, {0, 10}},
        {"ab#", {'a', 'b'}, {0, 10}},
        {"ab#O", {'a', 'b'}, {0, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Lay(c.text);
        ASSERT_EQ(Cells(), c.glyphs);
        for (size_t i = 0; i < c.lefts.size(); ++i)
            EXPECT_FLOAT_EQ(quads[i].topLeft.x, c.lefts[i]);
    }
    Lay("\xFF\x81\x85");
    EXPECT_FLOAT_EQ(quads[0].topLeft.u, 5.0f / 32);
    EXPECT_FLOAT_EQ(quads[0].topLeft.v, 4.0f / 32);
    EXPECT_FLOAT_EQ(quads[0].bottomRight.u, 6.0f / 32);
    EXPECT_FLOAT_EQ(quads[0].bottomRight.v, 5.0f / 32);
}

TEST_F(TextLayoutTest, AtMost16384GlyphsAreLaidOut)
{
    const cTextExtent extent = Lay(std::string(20000, 'a'), 1e9f);
    EXPECT_EQ(extent.glyphs, TextLayout::MaxGlyphs);
    EXPECT_EQ(model.GetVertexCount(), 4 * TextLayout::MaxGlyphs);
    EXPECT_EQ(model.GetIndexCount(0), 6 * TextLayout::MaxGlyphs);
    const std::uint16_t* indices = reinterpret_cast<const std::uint16_t*>(model.GetIndexData(0));
    EXPECT_EQ(indices[6 * TextLayout::MaxGlyphs - 1], 4 * (TextLayout::MaxGlyphs - 1) + 1);
}

TEST_F(TextLayoutTest, LinesBreakWithinTheWidthAtBlanksOrInsideWords)
{
    struct Case
    {
        const char* text;
        float width;
        std::vector<int> glyphs;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"ab cd", 25, {'a', 'b', 'c', 'd'}, {0, 0, 1, 1}},            // the blank at the break is dropped
        {"abcde", 25, {'a', 'b', 'c', 'd', 'e'}, {0, 0, 1, 1, 2}},   // the word goes on below
        {"abc", 0, {'a', 'b', 'c'}, {0, 1, 2}},                        // width 0: a glyph a line
        {"ab\ncd", 1000, {'a', 'b', 'c', 'd'}, {0, 0, 1, 1}},
        {"ab\n\ncd", 1000, {'a', 'b', 'c', 'd'}, {0, 0, 2, 2}},
        {"ab  cd", 25, {'a', 'b', ' ', 'c', 'd'}, {0, 0, 1, 1, 2}},  // only one blank is dropped
        // Measuring passes over three bytes at "#": "x" and "y" are not counted, so the line runs on.
        {"a#xyzw", 25, {'a', 'x', 'y', 'z', 'w'}, {0, 0, 1, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Lay(c.text, c.width);
        EXPECT_EQ(Cells(), c.glyphs);
        EXPECT_EQ(Lines(), c.lines);
    }
    Lay("ab cd", 25);
    EXPECT_FLOAT_EQ(quads[2].topLeft.x, 0.0f) << "a new line starts at the left edge";
}

TEST_F(TextLayoutTest, AlignmentPlacesThePenAndProportionalGlyphsAreCentredOnTheirCells)
{
    const std::string tenGlyphs(10, 'a');
    for (int alignment : {0, 1, 2})
    {
        style.alignment = alignment;
        Lay(tenGlyphs, 300);
        EXPECT_FLOAT_EQ(quads[0].topLeft.x, alignment * 100.0f) << "alignment " << alignment;
    }

    // Half-width glyphs with a spacing of 0.125: each advances (0.5 + 0.125) x 10 and its cell starts
    // a quarter cell left of the pen.
    font = HalfWidthFont();
    style.proportional = true;
    style.alignment = 1;
    style.spacing = 0.125f;
    style.glyphWidth = 10.0f;
    style.lineHeight = 20.0f;
    frame.width = 100.0f;
    TextLayout::Build("aaaa", &font, style, frame, &model);
    quads = ReadQuads(model);
    ASSERT_EQ(quads.size(), 4u);
    const float pen = (100.0f - 4 * 6.25f) * 0.5f;
    EXPECT_FLOAT_EQ(quads[0].topLeft.x, pen - 2.5f);
    EXPECT_FLOAT_EQ(quads[0].topRight.x, pen + 7.5f);
    EXPECT_FLOAT_EQ(quads[1].topLeft.x, pen + 6.25f - 2.5f);
}

TEST_F(TextLayoutTest, MeasuredExtentsFollowTheOriginAndLinesGoUpForWorldLabels)
{
    frame.origin = cVector3(5.0f, 7.0f, 3.0f);
    style.lineSpacing = 0.5f;
    const cTextExtent extent = Lay("abc\nd");
    EXPECT_FLOAT_EQ(extent.width, 35.0f);
    EXPECT_FLOAT_EQ(extent.height, 2 * 20.0f + 7.0f + 0.5f * 20.0f);
    EXPECT_FLOAT_EQ(quads[3].topLeft.y, 20.0f * 1.5f + 7.0f);
    EXPECT_FLOAT_EQ(quads[3].bottomLeft.y, 20.0f * 1.5f + 7.0f + 20.0f);
    EXPECT_FLOAT_EQ(quads[0].topLeft.z, 3.0f);

    frame.yDown = false;
    Lay("a\nb");
    EXPECT_FLOAT_EQ(quads[0].topLeft.y, 7.0f);
    EXPECT_FLOAT_EQ(quads[0].bottomLeft.y, -13.0f);
    EXPECT_LT(quads[1].topLeft.y, quads[0].topLeft.y) << "the second line lies below the first";
    EXPECT_FLOAT_EQ(quads[1].topLeft.y, 7.0f - 20.0f + 10.0f);
}

TEST_F(TextLayoutTest, WithoutAFontNothingIsLaidOut)
{
    Lay("abc");
    const cTextExtent extent = TextLayout::Build("abc", nullptr, style, frame, &model);
    EXPECT_EQ(extent.glyphs, 0);
    EXPECT_EQ(extent.width, 0.0f);
    EXPECT_EQ(extent.height, 0.0f);
    EXPECT_EQ(model.GetVertexCount(), 0);
    EXPECT_EQ(model.GetIndexCount(0), 0);
}

} // namespace
