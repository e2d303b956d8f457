// Laying out a menu text: a paragraph of about 300 bytes with colour codes and a three-byte glyph,
// wrapped at 400 units in a proportional font, against writing the same number of glyph quads at
// fixed places in the same run. The baseline is only the quad writes; the layout also decodes the
// bytes, applies the codes and measures every line for its break and alignment, so the ratio is what
// that costs on top. Items are glyphs.
#include "engine/gui/Font.h"
#include "engine/gui/TextLayout.h"
#include "engine/gui/TextQuads.h"
#include "engine/render/Model.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

std::string Paragraph()
{
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "#Cy#cgGather nectar#C0#c0 from the flowers, \xFF\x81\x85 and launch your bugs along the lanes. ";
    return text;
}

cFont ProportionalFont()
{
    std::vector<unsigned char> metrics(cFont::MetricsBytes);
    for (int glyph = 0; glyph < cFont::GlyphCount; ++glyph)
        metrics[size_t(glyph) * 2] = static_cast<unsigned char>(24 + glyph % 32);
    cFont font;
    font.ReadMetrics(metrics.data(), int(metrics.size()));
    return font;
}

// The paragraph laid out centred within 400 units; returns its glyph count.
int Build(const cFont& font, cModel* model)
{
    static const cString text = Paragraph().c_str();
    cTextStyle style;
    style.alignment = 1;
    cTextFrame frame;
    frame.width = 400.0f;
    return TextLayout::Build(text, &font, style, frame, model).glyphs;
}

void LayOutParagraph(benchmark::State& state)
{
    const cFont font = ProportionalFont();
    cModel model;
    int glyphs = 0;
    for (auto _ : state)
    {
        glyphs = Build(font, &model);
        benchmark::DoNotOptimize(model.GetVertexData());
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}

void WriteQuadsOnly(benchmark::State& state)
{
    cModel model;
    const int glyphs = Build(ProportionalFont(), &model);
    TextQuads::Prepare(&model, glyphs);
    cGlyphQuad quad = {0, 16, 0, 24, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 1.0f / 32};
    for (auto _ : state)
    {
        for (int k = 0; k < glyphs; ++k)
        {
            quad.left = static_cast<float>(k % 40) * 10.0f;
            quad.right = quad.left + 16.0f;
            TextQuads::Write(&model, k, quad);
        }
        TextQuads::Finish(&model, glyphs);
        benchmark::DoNotOptimize(model.GetVertexData());
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}

BENCHMARK(LayOutParagraph);
BENCHMARK(WriteQuadsOnly);

} // namespace
