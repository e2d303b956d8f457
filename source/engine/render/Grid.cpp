// The grid's lines.
#include "engine/render/Grid.h"

#include "engine/render/FlatVertex.h"

#include <algorithm>

// Builds the grid as four equal runs of vertices, one for each end of the two line directions, and
// joins them with index pairs; setters only store values, so a change needs another Rebuild.
cGrid::cGrid()
{
    SetLineList(true);
    Rebuild();
}

cGrid::~cGrid() = default;

// Offsets left of the centre are negative, but only a zero remainder counts, so -10 and 10 both
// match an interval of 5.
std::uint32_t cGrid::LineColor(int offset) const
{
    // Scripts may set any interval; one of 0 or less has no multiples but the centre.
    const bool highlighted = highlightEvery > 0 ? offset % highlightEvery == 0 : offset == 0;
    return highlighted ? colorHighlight : color;
}

void cGrid::Rebuild()
{
    cModel::Rebuild();
    const int n = std::clamp(size, 0, MaxSize);
    const int lines = 2 * n + 1;
    // Two directions of lines with two ends each: size 25 gives 51 lines, so 204 vertices and 204
    // indices.
    SizeFlatModel(*this, VertexType::PositionColor, 4 * lines, 4 * lines);

    const float extent = static_cast<float>(n) * spacing;
    cColorVertex* a = FlatVertices<cColorVertex>(*this);
    cColorVertex* b = a + lines;
    cColorVertex* c = b + lines;
    cColorVertex* d = c + lines;
    for (int i = 0; i < lines; ++i)
    {
        // With the defaults, i = 0 gives -250, i = 25 the centre and i = 50 gives 250.
        const float offset = static_cast<float>(i) * spacing - extent;
        const std::uint32_t lineColor = LineColor(i - n);
        a[i] = {offset, -extent, 0.0f, lineColor};
        b[i] = {offset, extent, 0.0f, lineColor};
        c[i] = {-extent, offset, 0.0f, lineColor};
        d[i] = {extent, offset, 0.0f, lineColor};
    }

    std::uint16_t* indices = FlatIndices(*this);
    for (int i = 0; i < lines; ++i)
    {
        indices[2 * i] = static_cast<std::uint16_t>(i);
        indices[2 * i + 1] = static_cast<std::uint16_t>(lines + i);
        // The second direction fills the later half: with 51 lines, its first pair sits at index
        // 102 and joins vertices 102 and 153.
        indices[2 * lines + 2 * i] = static_cast<std::uint16_t>(2 * lines + i);
        indices[2 * lines + 2 * i + 1] = static_cast<std::uint16_t>(3 * lines + i);
    }
}
