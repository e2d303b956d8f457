// For the text and console view tests: reading back the glyph quads a layout wrote into a model, and
// text bytes with three-byte glyphs written from their glyph numbers.
#pragma once

#include "engine/gui/TextQuads.h"
#include "engine/render/Model.h"

#include <cstring>
#include <string>
#include <vector>

// Quad k of the model as its four vertices.
struct cReadQuad
{
    cGlyphVertex topLeft, topRight, bottomLeft, bottomRight;
};

inline std::vector<cReadQuad> ReadQuads(cModel& model)
{
    std::vector<cReadQuad> quads(static_cast<size_t>(model.GetVertexCount() / 4));
    if (!quads.empty())
        std::memcpy(quads.data(), model.GetVertexData(), quads.size() * sizeof(cReadQuad));
    return quads;
}

// The cell number a quad samples, from its top-left texture coordinates on a grid of n cells a row.
inline int CellOf(const cReadQuad& quad, int n)
{
    return static_cast<int>(quad.topLeft.v * n + 0.5f) * n + static_cast<int>(quad.topLeft.u * n + 0.5f);
}

// The bytes FF, 80 + (g >> 7), 80 + (g & 7F).
inline std::string LargeGlyph(int glyph)
{
    return std::string{'\xFF', static_cast<char>(0x80 + ((glyph >> 7) & 0x7F)), static_cast<char>(0x80 + (glyph & 0x7F))};
}
