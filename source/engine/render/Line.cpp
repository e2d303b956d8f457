// The line's ribbon: mitred cross-sections per point, band quads per segment, and shading.
#include "engine/render/Line.h"

#include "engine/render/Color.h"
#include "engine/render/FlatVertex.h"

#include <algorithm>

namespace
{

// Turns a point list and two stroke lists into a flat ribbon of triangles, and can grey the points
// by a light. The setters change only the lists; the vertices and indices follow at Rebuild, which
// gets a mitre vector per point from OffsetDirection, lays the cross-section along it with
// WriteCrossSection and joins neighbouring sections with WriteSegment. Shade stores its greys as
// point colours, so they too show only after a later Rebuild.
cVector3 Normalized(cVector3 v)
{
    v.Normalize();
    return v;
}

// Grows the list with filler entries until index i exists.
template <typename T>
void GrowTo(cArray<T>& list, int i, const T& filler)
{
    while (list.GetCount() <= i)
        list.Add(filler);
}

void SetStrokeAt(cArray<cLineStroke>& strokes, int i, float width, std::uint32_t color)
{
    if (i < 0)
        return;
    // Skipped bands get width 0: setting band 2 of an empty list leaves bands 0 and 1 collapsed
    // onto the centre line.
    GrowTo(strokes, i, cLineStroke{0.0f, 0});
    strokes[i] = cLineStroke{width, color};
}

} // namespace

cLine::cLine()
{
    Rebuild();
}

cLine::~cLine()
{
    rightStrokes.Clear();
    leftStrokes.Clear();
    points.Clear();
    pointColors.Clear();
}

void cLine::SetStroke(float width, std::uint32_t color)
{
    SetRightStroke(0, width, color);
}

void cLine::SetLeftStroke(int i, float width, std::uint32_t color)
{
    SetStrokeAt(leftStrokes, i, width, color);
}

void cLine::SetRightStroke(int i, float width, std::uint32_t color)
{
    SetStrokeAt(rightStrokes, i, width, color);
}

void cLine::Clear()
{
    rightStrokes.SetSize(0);
    leftStrokes.SetSize(0);
}

void cLine::SetPoint(int i, float x, float y, float z)
{
    if (i < 0)
        return;
    GrowTo(points, i, cVector3());
    GrowTo(pointColors, i, 0xFFFFFFFFu);
    points[i] = cVector3(x, y, z);
    // Moving a point also whitens it, so a colour has to be set after the position.
    pointColors[i] = 0xFFFFFFFFu;
}

void cLine::SetPointColor(int i, std::uint32_t color)
{
    if (i < 0)
        return;
    GrowTo(pointColors, i, 0xFFFFFFFFu);
    pointColors[i] = color;
}

void cLine::ClearPoints()
{
    points.SetSize(0);
}

// Needs at least one point; Rebuild calls it only with two or more. The normal of the summed
// directions is stretched until its part along the segment's own normal is 1. For (0,0), (1,0),
// (1,1) at i = 1, t is (1,1), m is (-0.707, 0.707) and c is 0.707, giving (-1, 1).
cVector3 cLine::OffsetDirection(int i) const
{
    const int n = points.GetCount();
    const cVector3 toNext = i + 1 < n ? Normalized(points[i + 1] - points[i]) : cVector3();
    const cVector3 fromPrevious = i > 0 ? Normalized(points[i] - points[i - 1]) : cVector3();
    const cVector3 closing = Normalized(points[0] - points[n - 1]);
    cVector3 r;
    cVector3 t;
    if (i == 0)
    {
        r = toNext;
        t = closed ? closing + r : r;
    }
    else if (i == n - 1)
    {
        r = fromPrevious;
        t = closed ? r + closing : r;
    }
    else
    {
        r = toNext;
        t = fromPrevious + r;
    }
    cVector3 m = Normalized(cVector3(-t.y, t.x, t.z));
    const float c = m.Dot(cVector3(-r.y, r.x, r.z));
    // A mitre at right angles to the segment's normal cannot be stretched to fit, and dividing
    // would fail.
    if (c != 0.0f)
        m = m / c;
    return m;
}

void cLine::WriteCrossSection(int i, const cVector3& m, cColorVertex* section) const
{
    const int leftCount = leftStrokes.GetCount();
    const int width = leftCount + 1 + rightStrokes.GetCount();
    const cVector3& p = points[i];
    float s = 0.0f;
    // s starts at the outermost left edge and reaches 0 at the centre. Left widths {1, 2} and
    // right width {3} give s = -3, -1, 0, 3.
    for (const cLineStroke& stroke : leftStrokes)
        s -= stroke.width;
    for (int j = 0; j < width; ++j)
    {
        std::uint32_t color = centreColor;
        if (j < leftCount)
            color = leftStrokes[leftCount - 1 - j].color;
        else if (j > leftCount)
        {
            s += rightStrokes[j - leftCount - 1].width;
            color = rightStrokes[j - leftCount - 1].color;
        }
        section[j] = {p.x - s * m.x, p.y - s * m.y, 0.0f, ModulateColor(color, pointColors[i])};
        // A left vertex is its band's outer edge, so the width is added after writing it; a right
        // one adds its width before.
        if (j < leftCount)
            s += leftStrokes[leftCount - 1 - j].width;
    }
}

// Each band becomes two triangles sharing the diagonal from a's vertex j + 1 to b's vertex j. With
// width 3, a = 0 and b = 1, band 0 gives 3, 0, 1 and 1, 4, 3.
void cLine::WriteSegment(int a, int b, int width, std::uint16_t* indices) const
{
    for (int j = 0; j + 1 < width; ++j)
    {
        const std::uint16_t quad[6] = {
            static_cast<std::uint16_t>(b * width + j), static_cast<std::uint16_t>(a * width + j),
            static_cast<std::uint16_t>(a * width + j + 1), static_cast<std::uint16_t>(a * width + j + 1),
            static_cast<std::uint16_t>(b * width + j + 1), static_cast<std::uint16_t>(b * width + j)};
        std::copy(quad, quad + 6, indices + 6 * j);
    }
}

void cLine::Rebuild()
{
    // Clears needsRebuild even if the line ends up empty below, so SetTransform does not rebuild
    // it again each time.
    cModel::Rebuild();
    const int n = points.GetCount();
    const int width = leftStrokes.GetCount() + 1 + rightStrokes.GetCount();
    const int sections = segmentColors ? 2 * n : n;
    // The product is taken in 64 bits so that it cannot overflow before it is compared with the
    // limit.
    if (n < 2 || static_cast<long long>(width) * sections > MaxFlatVertices)
    {
        EmptyFlatModel(*this);
        return;
    }
    const int segments = closed ? n : n - 1;
    const int bands = width - 1;
    // Four closed points with one stroke need 8 vertices (16 with segment colours) and 6 * 1 * 4 =
    // 24 indices.
    SizeFlatModel(*this, VertexType::PositionColor, width * sections, 6 * bands * segments);

    cColorVertex* vertices = FlatVertices<cColorVertex>(*this);
    for (int i = 0; i < n; ++i)
    {
        cColorVertex* first = vertices + (segmentColors ? 2 * i : i) * width;
        WriteCrossSection(i, OffsetDirection(i), first);
        if (!segmentColors)
            continue;
        // The outgoing end takes this point's colour; the incoming end also the previous point's.
        const std::uint32_t previous = pointColors[i > 0 ? i - 1 : pointColors.GetCount() - 1];
        for (int j = 0; j < width; ++j)
        {
            // The outgoing copy must be made and tinted before first[j] takes the previous point's
            // colour, or both ends would carry it.
            first[width + j] = first[j];
            first[width + j].color = ModulateColor(first[j].color, pointColors[i]);
            first[j].color = ModulateColor(first[j].color, previous);
        }
    }

    std::uint16_t* indices = FlatIndices(*this);
    for (int k = 0; k + 1 < n; ++k)
    {
        // With segment colours, point k owns sections 2k (incoming) and 2k + 1 (outgoing), so
        // segment 0 joins sections 1 and 2.
        const int a = segmentColors ? 2 * k + 1 : k;
        WriteSegment(a, segmentColors ? 2 * k + 2 : k + 1, width, indices + 6 * bands * k);
    }
    if (closed)
    {
        // The closing segment runs from the last cross-section back to the first.
        const int a = segmentColors ? 2 * n - 1 : n - 1;
        std::uint16_t* quad = indices + 6 * bands * (n - 1);
        for (int j = 0; j < bands; ++j, quad += 6)
        {
            // These triangles wind the same way as WriteSegment's but split each quad along the
            // other diagonal.
            const std::uint16_t closing[6] = {static_cast<std::uint16_t>(j), static_cast<std::uint16_t>(a * width + j),
                static_cast<std::uint16_t>(j + 1), static_cast<std::uint16_t>(a * width + j + 1),
                static_cast<std::uint16_t>(j + 1), static_cast<std::uint16_t>(a * width + j)};
            std::copy(closing, closing + 6, quad);
        }
    }
}

void cLine::Shade(float tilt, float lightX, float lightY, float lightZ, bool reverse)
{
    const int n = points.GetCount();
    const cVector3 light = Normalized(cVector3(lightX, lightY, lightZ));
    for (int i = 0; i < n; ++i)
    {
        const cVector3 d = (i + 1 < n ? points[i + 1] : points[0]) - points[i];
        const float sign = reverse ? -1.0f : 1.0f;
        // For a segment along +x with tilt 0 the normal is (0, -1, 0); light direction (0, 1, 0)
        // then gives full white, and black with reverse.
        const cVector3 h = Normalized(Normalized(cVector3(sign * d.y, -sign * d.x, 0.0f)) + cVector3(0.0f, 0.0f, tilt));
        const float lit = -light.Dot(h) * 255.0f;
        // Clamped before packing: a negative value has no unsigned conversion to rely on, and one
        // above 255 would spill into the next channel.
        const std::uint32_t g = lit > 0.0f ? static_cast<std::uint32_t>(std::min(lit, 255.0f)) : 0u;
        SetPointColor(i, 0xFF000000u | g << 16 | g << 8 | g);
    }
}
