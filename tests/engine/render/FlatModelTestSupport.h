// Reading back what the flat model kinds built: their vertices as records and part 0's indices.
#pragma once

#include "engine/render/FlatVertex.h"

#include <cstdint>
#include <vector>

template <typename Vertex>
std::vector<Vertex> VerticesOf(cModel& model)
{
    const Vertex* vertices = FlatVertices<Vertex>(model);
    return std::vector<Vertex>(vertices, vertices + model.GetVertexCount());
}

inline std::vector<int> IndicesOf(cModel& model)
{
    const std::uint16_t* indices = FlatIndices(model);
    return std::vector<int>(indices, indices + model.GetIndexCount(0));
}
