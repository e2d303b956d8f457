// The radial polygon's rings and the triangles between them.
#include "engine/render/RadialPoly.h"

#include "engine/render/FlatVertex.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float Pi = 3.14159265358979323846f;
}

cRadialPoly::cRadialPoly()
{
    // A virtual call in a constructor stays in this class, so a derived Rebuild does not run here.
    // With no rings this lays down three centre vertices and no indices.
    Rebuild();
}

cRadialPoly::~cRadialPoly()
{
    segments.Clear();
    profile.Clear();
}

void cRadialPoly::SetSegment(int i, float advance, float rotationStep, std::uint32_t ringColor)
{
    if (i < 0)
        return;
    // Setting ring 2 of an empty list adds three zero rings and then overwrites the last; the two
    // before it keep radius 0 and colour 0 until they are set.
    while (segments.GetCount() <= i)
        segments.Add(cRadialSegment{0.0f, 0.0f, 0});
    segments[i] = cRadialSegment{advance, rotationStep, ringColor};
}

void cRadialPoly::SetSides(int n)
{
    sides = n;
    // RingVertex reads one profile point per side, so the profile must follow the side count.
    if (useProfile)
        ResetProfile();
}

void cRadialPoly::ResetProfile()
{
    // A side count past what 16-bit indices reach never builds; its profile need not exist either.
    profile.SetSize(std::min(sides, MaxFlatVertices));
    // Points kept from the old size are cleared too, so the custom shape has to be set again.
    for (cVector3& point : profile)
        point = cVector3();
}

void cRadialPoly::SetProfilePoint(int i, float x, float y, float z)
{
    if (i < 0 || i >= sides)
        return;
    if (!useProfile)
    {
        useProfile = true;
        ResetProfile();
    }
    // The profile is capped at MaxFlatVertices and can be shorter than sides; points past its end
    // are dropped.
    if (i < profile.GetCount())
        profile[i] = cVector3(x, y, z);
}

cVector3 cRadialPoly::RingVertex(int j, float radius, float angle) const
{
    cVector3 position;
    if (useProfile)
    {
        const cVector3 p = profile[j] * radius;
        position = cVector3(p.x * std::cos(angle) - p.y * std::sin(angle), p.x * std::sin(angle) + p.y * std::cos(angle), p.z);
    }
    else
    {
        // With 4 sides, radius r and angle Pi, vertex 0 is at (0, -r) and vertex 1 at (r, 0),
        // before the flip below.
        const float theta = angle + 2.0f * Pi * static_cast<float>(j) / static_cast<float>(sides);
        position = cVector3(-radius * std::sin(theta), radius * std::cos(theta), 0.0f);
    }
    // Flipping after the twist also mirrors the direction in which the rings turn.
    if (!yDown)
        position.y = -position.y;
    return position;
}

void cRadialPoly::Rebuild()
{
    cModel::Rebuild();
    SetVertexType(VertexType::PositionColor);
    const int s = sides;
    const int rings = segments.GetCount();
    // Widened before multiplying, so a huge side count cannot overflow the test. Passing it also
    // means the capped profile holds a point for every side.
    if (s < 1 || static_cast<long long>(rings + 1) * s > MaxFlatVertices)
    {
        EmptyFlatModel(*this);
        return;
    }
    SizeFlatModel(*this, VertexType::PositionColor, (rings + 1) * s, rings * s * 6);

    cColorVertex* vertices = FlatVertices<cColorVertex>(*this);
    // The centre is repeated once per side so that ring * s + j addresses it like any other ring;
    // one triangle of each innermost pair therefore has no area.
    for (int j = 0; j < s; ++j)
        vertices[j] = {0.0f, 0.0f, 0.0f, color};
    // Radius and angle accumulate: advances of 10 and 5 give radii 10 and 15, so changing one ring
    // shifts all those outside it.
    float radius = 0.0f;
    float angle = Pi;
    for (int k = 1; k <= rings; ++k)
    {
        const cRadialSegment& segment = segments[k - 1];
        radius += segment.advance;
        angle += segment.rotationStep;
        for (int j = 0; j < s; ++j)
        {
            const cVector3 p = RingVertex(j, radius, angle);
            vertices[k * s + j] = {p.x, p.y, p.z, segment.color};
        }
    }

    std::uint16_t* indices = FlatIndices(*this);
    for (int ring = 0; ring < rings; ++ring)
    {
        for (int j = 0; j < s; ++j, indices += 6)
        {
            // The last side joins back to vertex 0. With 3 sides, ring 0 and j = 2, the corners a,
            // b, c, d are 5, 2, 0, 3, giving triangles 5 3 2 and 3 0 2.
            const int next = (j + 1) % s;
            const int a = (ring + 1) * s + j;
            const int b = ring * s + j;
            const int c = ring * s + next;
            const int d = (ring + 1) * s + next;
            const int triangles[6] = {a, d, b, d, c, b};
            for (int i = 0; i < 6; ++i)
                indices[i] = static_cast<std::uint16_t>(triangles[i]);
        }
    }
}
