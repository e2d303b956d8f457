// The argument rules both back ends apply, so that the recording device answers as the GL device does.
#pragma once

#include "platform/gfx/GfxTypes.h"

namespace platform {

// Fills in what `asked` leaves open: a windowed back buffer of 0 by 0 takes the window's client size, an
// unknown windowed format the desktop's. Full-screen devices need a size. Only A8R8G8B8 and X8R8G8B8
// back buffers with D24X8 or D16 depth are offered (NotAvailable otherwise).
int32_t ChoosePresentParams(const cGfxPresentParams& asked, int windowWidth, int windowHeight, uint32_t desktopFormat,
                            cGfxPresentParams* chosen);

// Exactly one kind of vertex processing must be asked for.
bool IsValidBehaviour(uint32_t behaviour);

// The states, filters and matrices a device offers, on eight stages, with the values they take: filters
// none, point or linear; stage operations disable, select argument 1 or 2, modulate, modulate 2x and
// blend by factor alpha; arguments diffuse, current, texture and factor; coordinate sets 0..7, or
// sphere-map generation; transform flags disable or two coordinates.
bool IsOfferedFilter(uint32_t stage, uint32_t kind, uint32_t value);
bool IsOfferedStageState(uint32_t stage, uint32_t state, uint32_t value);
bool IsOfferedMatrix(uint32_t kind);

// Textures: A8, X8R8G8B8 or A8R8G8B8, 1..maxSize texels a side, one level, in one of the pool and usage
// pairs offered: managed (plain, or with automatic mipmaps), default (dynamic, or a 32-bit render
// target) and system memory (plain). NotAvailable for an A8 render target, InvalidCall otherwise.
int32_t CheckTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                     uint32_t maxSize);
// Bytes per texel of a texture format CheckTexture accepts.
uint32_t BytesPerPixelOf(uint32_t format);

// Eight lights; directional ones need a direction, point ones a range of 0 or more; no spot lights.
int32_t CheckLight(uint32_t index, const cGfxLight* light);

// Byte offsets within a vertex of a supported layout (position first), -1 where a part is absent.
struct cVertexLayout {
    bool valid = false;
    int normal = -1;
    int diffuse = -1;
    int texCoords = -1;
    uint32_t texCount = 0;  // pairs of texture coordinates
    int stride = 0;
};
cVertexLayout VertexLayoutOf(uint32_t vertexFormat);

// Triangle and line lists with 16- or 32-bit indices, from vertices of a drawable layout.
int32_t CheckDraw(const cVertexLayout& layout, uint32_t primitiveKind, uint32_t vertexCount, const void* indexData,
                  uint32_t indexFormat, const void* vertexData, uint32_t vertexStride);
// Indices a draw of a checked kind reads.
uint32_t IndexCountOf(uint32_t primitiveKind, uint32_t primitiveCount);
// Bytes per index of a checked index format.
uint32_t IndexSizeOf(uint32_t indexFormat);

}  // namespace platform
