// The shape's polygon and its ear cutting.
#include "engine/render/Shape.h"

#include "engine/render/FlatVertex.h"

// Gathers corner points and, on Rebuild, turns them into vertices and a triangle list. SetPoint
// and ClearPoints touch only the points, so the model keeps its old geometry until then. Rebuild
// numbers the corners in a work list, which each CutEar call shortens by one.
cShape::cShape() = default;

cShape::~cShape()
{
    points.Clear();
    work.Clear();
}

void cShape::SetPoint(int i, float x, float y, float z)
{
    if (i < 0)
        return;
    while (points.GetCount() <= i)
        points.Add(cVector3());
    points[i] = cVector3(x, y, z);
}

void cShape::ClearPoints()
{
    points.SetSize(0);
}

void cShape::CutEar(std::uint16_t* triangle)
{
    const int count = work.GetCount();
    int cut = count - 1;
    for (int j = 0; j < count; ++j)
    {
        const cVector3& corner = points[work[j]];
        const cVector3 a = points[work[j + 1 < count ? j + 1 : 0]] - corner;
        const cVector3 b = points[work[j > 0 ? j - 1 : count - 1]] - corner;
        // Accepts a counterclockwise turn with y up: next (1, 0) and previous (0, 1) give 0 * 0 -
        // 1 * 1 = -1. Zero passes too, so a corner on a straight edge goes as a flat triangle.
        if (a.y * b.x - b.y * a.x <= 0.0f)
        {
            cut = j;
            break;
        }
    }
    triangle[0] = static_cast<std::uint16_t>(work[cut > 0 ? cut - 1 : count - 1]);
    triangle[1] = static_cast<std::uint16_t>(work[cut]);
    triangle[2] = static_cast<std::uint16_t>(work[cut + 1 < count ? cut + 1 : 0]);
    work.RemoveAt(cut);
}

void cShape::Rebuild()
{
    cModel::Rebuild();
    SetVertexType(VertexType::PositionColor);
    const int n = points.GetCount();
    if (n <= 2 || n > MaxFlatVertices)
    {
        EmptyFlatModel(*this);
        return;
    }
    SizeFlatModel(*this, VertexType::PositionColor, n, (n - 2) * 3);
    cColorVertex* vertices = FlatVertices<cColorVertex>(*this);
    for (int i = 0; i < n; ++i)
        vertices[i] = {points[i].x, points[i].y, 0.0f, color};

    work.SetSize(n);
    for (int i = 0; i < n; ++i)
        work[i] = i;
    std::uint16_t* triangle = FlatIndices(*this);
    // Runs n - 2 times, matching the indices sized above; a counterclockwise square gives 3, 0, 1
    // then 3, 1, 2.
    while (work.GetCount() >= 3)
    {
        CutEar(triangle);
        triangle += 3;
    }
    work.SetSize(0);
}
