// Writing glyph quads into a model's vertex and index arrays.
#include "engine/gui/TextQuads.h"

#include "engine/render/Model.h"

#include <cstring>

namespace TextQuads
{

// Lays out glyph quads in a model so that a whole text is one vertex array and one index list.
// Prepare makes the room, Write fills it slot by slot in whatever order k comes, and Finish sets
// the counts to the quads to draw.
void Prepare(cModel* model, int quads)
{
    model->SetVertexType(VertexType::PositionColorUv);
    // Grown to the room asked for, the counts are put back: what is drawn changes only in Finish.
    const int vertices = model->GetVertexCount();
    const int indices = model->GetIndexCount(0);
    model->SetVertexCount(4 * quads, true);
    model->SetIndexCount(0, 6 * quads, true);
    model->SetVertexCount(vertices, false);
    model->SetIndexCount(0, indices, false);
}

void Write(cModel* model, int k, const cGlyphQuad& quad)
{
    // One cell size serves both directions, so a glyph's texture area is square in u and v
    // whatever the quad's shape.
    const cGlyphVertex corners[4] = {
        {quad.left, quad.top, quad.z, quad.topColor, quad.u, quad.v},
        {quad.right, quad.top, quad.z, quad.topColor, quad.u + quad.cell, quad.v},
        {quad.left, quad.bottom, quad.z, quad.bottomColor, quad.u, quad.v + quad.cell},
        {quad.right, quad.bottom, quad.z, quad.bottomColor, quad.u + quad.cell, quad.v + quad.cell},
    };
    // Nothing checks k against the room: k = 2 writes bytes 192 to 287.
    std::memcpy(model->GetVertexData() + sizeof(corners) * k, corners, sizeof(corners));
    // The last quad, k = 16383, starts at 65532 and ends at 65535; k = 16384 would wrap to 0.
    const std::uint16_t first = static_cast<std::uint16_t>(4 * k);
    // Both triangles share the top right to bottom left edge and wind the same way.
    const std::uint16_t indices[6] = {first,
                                      static_cast<std::uint16_t>(first + 1),
                                      static_cast<std::uint16_t>(first + 2),
                                      static_cast<std::uint16_t>(first + 3),
                                      static_cast<std::uint16_t>(first + 2),
                                      static_cast<std::uint16_t>(first + 1)};
    std::memcpy(model->GetIndexData(0) + sizeof(indices) * k, indices, sizeof(indices));
}

void Finish(cModel* model, int quads)
{
    model->SetVertexCount(4 * quads, false);
    model->SetIndexCount(0, 6 * quads, false);
}

} // namespace TextQuads
