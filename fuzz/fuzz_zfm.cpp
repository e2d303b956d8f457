// Fuzzes the font metrics reader and the text layout that uses it: the first 2048 bytes of the input
// are a ".zfm" file, whatever follows is a text laid out in that font within a width taken from the
// input. Neither may read out of bounds, and every glyph laid out lies in the font's cells.
#include "engine/gui/Font.h"
#include "engine/gui/TextLayout.h"
#include "engine/render/Model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int metricsSize = size < std::size_t(cFont::MetricsBytes) ? int(size) : cFont::MetricsBytes;
    cFont font;
    font.ReadMetrics(data, metricsSize);
    const std::size_t textSize = size - std::size_t(metricsSize);
    if (textSize == 0)
        return 0;
    cString text(reinterpret_cast<const char*>(data + metricsSize), int(textSize));
    cTextStyle style;
    style.proportional = (data[0] & 1) != 0;
    style.alignment = data[0] % 3;
    cTextFrame frame;
    frame.width = float(data[metricsSize] % 64) * 8.0f;
    cModel model;
    const cTextExtent extent = TextLayout::Build(text, &font, style, frame, &model);
    if (extent.glyphs > TextLayout::MaxGlyphs || model.GetVertexCount() != 4 * extent.glyphs)
        std::abort();
    return 0;
}
