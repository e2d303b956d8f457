#include "platform/gfx/GfxRules.h"

#include <algorithm>

namespace platform {

int32_t ChoosePresentParams(const cGfxPresentParams& asked, int windowWidth, int windowHeight, uint32_t desktopFormat,
                            cGfxPresentParams* chosen)
{
    *chosen = asked;
    if (chosen->windowed) {
        if (chosen->backBufferFormat == PixelFormat::Unknown)
            chosen->backBufferFormat = desktopFormat;
        if (chosen->backBufferWidth == 0 || chosen->backBufferHeight == 0) {
            chosen->backBufferWidth = uint32_t(std::max(windowWidth, 1));
            chosen->backBufferHeight = uint32_t(std::max(windowHeight, 1));
        }
    } else if (chosen->backBufferWidth == 0 || chosen->backBufferHeight == 0) {
        return GfxResult::InvalidCall;
    }
    const uint32_t color = chosen->backBufferFormat;
    if (color != PixelFormat::A8R8G8B8 && color != PixelFormat::X8R8G8B8)
        return GfxResult::NotAvailable;
    const uint32_t depth = chosen->depthFormat;
    if (chosen->hasDepthBuffer && depth != PixelFormat::D24X8 && depth != PixelFormat::D16)
        return GfxResult::NotAvailable;
    return GfxResult::Ok;
}

bool IsValidBehaviour(uint32_t behaviour)
{
    const uint32_t processing = behaviour & (CreateFlag::SoftwareVertexProcessing |
                                             CreateFlag::HardwareVertexProcessing | CreateFlag::MixedVertexProcessing);
    return processing == CreateFlag::SoftwareVertexProcessing || processing == CreateFlag::HardwareVertexProcessing ||
           processing == CreateFlag::MixedVertexProcessing;
}

bool IsOfferedFilter(uint32_t stage, uint32_t kind)
{
    return stage < 8 && kind >= FilterKind::Mag && kind <= FilterKind::Mip;
}

bool IsOfferedStageState(uint32_t stage, uint32_t state)
{
    return stage < 8 && ((state >= StageState::ColorOp && state <= StageState::AlphaArg2) ||
                         state == StageState::TexCoordIndex || state == StageState::TextureTransformFlags);
}

bool IsOfferedMatrix(uint32_t kind)
{
    return kind == MatrixKind::World || kind == MatrixKind::View || kind == MatrixKind::Projection ||
           (kind >= MatrixKind::Texture0 && kind < MatrixKind::Texture0 + 8);
}

int32_t CheckLight(uint32_t index, const cGfxLight* light)
{
    if (!light || index >= 8 || light->range < 0)
        return GfxResult::InvalidCall;
    if (light->kind == LightKind::Directional) {
        const cGfxVector& d = light->direction;
        return (d.x == 0 && d.y == 0 && d.z == 0) ? GfxResult::InvalidCall : GfxResult::Ok;
    }
    return light->kind == LightKind::Point ? GfxResult::Ok : GfxResult::InvalidCall;
}

cVertexLayout VertexLayoutOf(uint32_t vertexFormat)
{
    cVertexLayout layout;
    const uint32_t known =
        VertexFormat::Xyz | VertexFormat::Normal | VertexFormat::Diffuse | VertexFormat::TexCountMask;
    const uint32_t texCount = (vertexFormat & VertexFormat::TexCountMask) >> VertexFormat::TexCountShift;
    if ((vertexFormat & ~known) || !(vertexFormat & VertexFormat::Xyz) || texCount > 8)
        return layout;
    int offset = 12;
    if (vertexFormat & VertexFormat::Normal) {
        layout.normal = offset;
        offset += 12;
    }
    if (vertexFormat & VertexFormat::Diffuse) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (texCount > 0) {
        layout.texCoords = offset;
        offset += int(texCount) * 8;
    }
    layout.stride = offset;
    layout.valid = true;
    return layout;
}

int32_t CheckDraw(const cVertexLayout& layout, uint32_t primitiveKind, uint32_t vertexCount, const void* indexData,
                  uint32_t indexFormat, const void* vertexData, uint32_t vertexStride)
{
    const bool kindOffered = primitiveKind == PrimitiveKind::TriangleList || primitiveKind == PrimitiveKind::LineList;
    const bool indexFormatOffered = indexFormat == PixelFormat::Index16 || indexFormat == PixelFormat::Index32;
    if (!kindOffered || !indexFormatOffered || !layout.valid || !indexData || !vertexData || vertexCount == 0 ||
        vertexStride < uint32_t(layout.stride))
        return GfxResult::InvalidCall;
    return GfxResult::Ok;
}

uint32_t IndexCountOf(uint32_t primitiveKind, uint32_t primitiveCount)
{
    return primitiveCount * (primitiveKind == PrimitiveKind::LineList ? 2 : 3);
}

uint32_t IndexSizeOf(uint32_t indexFormat)
{
    return indexFormat == PixelFormat::Index32 ? 4 : 2;
}

}  // namespace platform
