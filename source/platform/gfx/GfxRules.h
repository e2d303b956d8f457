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

// The states, filters and matrices a device offers, on eight stages.
bool IsOfferedFilter(uint32_t stage, uint32_t kind);
bool IsOfferedStageState(uint32_t stage, uint32_t state);
bool IsOfferedMatrix(uint32_t kind);

// Eight lights; directional ones need a direction, point ones a range of 0 or more; no spot lights.
int32_t CheckLight(uint32_t index, const cGfxLight* light);

// Byte offsets within a vertex of a supported layout (position first), -1 where a part is absent.
struct cVertexLayout {
    bool valid = false;
    int normal = -1;
    int diffuse = -1;
    int texCoords = -1;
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
