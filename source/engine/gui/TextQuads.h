// The glyph quads that texts and the console view lay out: one textured quad per glyph in a model of
// vertex type position + colour + one texture coordinate set (24 bytes a vertex) with 16-bit indices.
// Quad k uses vertices 4k to 4k + 3 (top left, top right, bottom left, bottom right) and the indices
// 4k, 4k+1, 4k+2 and 4k+3, 4k+2, 4k+1.
#pragma once

#include <cstdint>

class cModel;

struct cGlyphVertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
static_assert(sizeof(cGlyphVertex) == 24, "a glyph vertex is 24 bytes");

// One quad's corners, colours and texture cell.
struct cGlyphQuad
{
    float left, right, top, bottom, z;
    std::uint32_t topColor, bottomColor;
    float u, v, cell; // the cell's top-left texture coordinates and its size
};

namespace TextQuads
{
// A quad needs 4 vertices and 6 indices; 16-bit indices reach 16384 quads.
constexpr int MaxQuads = 16384;

// Sets the model up for glyph quads: vertex type, 16-bit indices, room for `quads` quads in part 0
// (grown, never shrunk); the counts of what is drawn stay as they were.
void Prepare(cModel* model, int quads);
// Writes quad k into the room Prepare made.
void Write(cModel* model, int k, const cGlyphQuad& quad);
// The model's vertex and index counts become those of `quads` quads.
void Finish(cModel* model, int quads);
} // namespace TextQuads
