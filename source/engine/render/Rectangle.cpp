// The rectangle's quad.
#include "engine/render/Rectangle.h"

#include "engine/render/FlatVertex.h"

cRectangle::cRectangle() = default;

cRectangle::~cRectangle() = default;

void cRectangle::Rebuild()
{
    cModel::Rebuild();
    SetVertexType(VertexType::PositionColorUv);
    // Only an exact 0 on either side empties the model; a negative size still gives a quad, lying
    // on the other side of the origin.
    if (width == 0.0f || height == 0.0f)
    {
        EmptyFlatModel(*this);
        return;
    }
    // Sized before the pointers are fetched, with six indices making two triangles of the four
    // corners. At 200 x 50, corner 3 lies at (200, 50) with texture corner (1, 1).
    SizeFlatModel(*this, VertexType::PositionColorUv, 4, 6);
    cTexturedVertex* vertices = FlatVertices<cTexturedVertex>(*this);
    vertices[0] = {0.0f, 0.0f, 0.0f, colors[0], 0.0f, 0.0f};
    vertices[1] = {width, 0.0f, 0.0f, colors[1], 1.0f, 0.0f};
    vertices[2] = {0.0f, height, 0.0f, colors[2], 0.0f, 1.0f};
    vertices[3] = {width, height, 0.0f, colors[3], 1.0f, 1.0f};
    WriteQuadIndices(FlatIndices(*this));
}

void cRectangle::SetSize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
}

void cRectangle::SetColors(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3)
{
    colors[0] = c0;
    colors[1] = c1;
    colors[2] = c2;
    colors[3] = c3;
}
