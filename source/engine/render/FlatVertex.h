// The vertex records of the flat model kinds (rectangles, lines, shapes, sprites, radial polygons and
// grids), laid out byte for byte as the model's vertex types 0 and 1, and the largest vertex count
// that one part's 16-bit indices can reach.
#pragma once

#include "engine/render/Model.h"

#include <cstdint>

// Vertex type 0: position and ARGB colour.
struct cColorVertex
{
    float x, y, z;
    std::uint32_t color;
};

// Vertex type 1: position, ARGB colour and texture coordinates.
struct cTexturedVertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};

static_assert(sizeof(cColorVertex) == 16, "vertex type 0 is 16 bytes");
static_assert(sizeof(cTexturedVertex) == 24, "vertex type 1 is 24 bytes");

// Indices are 16-bit: a kind that would need more vertices than this builds nothing.
constexpr int MaxFlatVertices = 65536;

// Sets the model's vertex type, grows its vertices and part 0's indices to the counts given (keeping
// larger capacities) and uses exactly those counts.
inline void SizeFlatModel(cModel& model, int vertexType, int vertexCount, int indexCount)
{
    model.SetVertexType(vertexType);
    model.SetVertexCount(vertexCount, true);
    model.SetIndexCount(0, indexCount, true);
}

// Uses no vertices and no indices of part 0 (the part itself stays).
inline void EmptyFlatModel(cModel& model)
{
    model.SetVertexCount(0, false);
    model.SetIndexCount(0, 0, false);
}

template <typename Vertex>
Vertex* FlatVertices(cModel& model)
{
    return reinterpret_cast<Vertex*>(model.GetVertexData());
}

inline std::uint16_t* FlatIndices(cModel& model)
{
    return reinterpret_cast<std::uint16_t*>(model.GetIndexData(0));
}

// The two triangles of a quad whose vertices 0, 1 (top edge) and 2, 3 (bottom edge) are given in
// reading order: (0, 1, 2) and (3, 2, 1).
inline void WriteQuadIndices(std::uint16_t* indices)
{
    static const std::uint16_t quad[6] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i)
        indices[i] = quad[i];
}
