/*
 * Decides from the arguments alone which calls a device accepts, and derives the sizes and offsets
 * drawing needs; no state is kept between calls. For a draw, VertexLayoutOf comes first, CheckDraw
 * then judges its result, and IndexCountOf and IndexSizeOf rely on that check having passed.
 * CheckTexture uses the 0 from BytesPerPixelOf as its sign of an unknown format.
 */
#include "platform/gfx/GfxRules.h"

#include <algorithm>

namespace platform {

int32_t ChoosePresentParams(const cGfxPresentParams& asked, int windowWidth, int windowHeight, uint32_t desktopFormat,
                            cGfxPresentParams* chosen)
{
    *chosen = asked;
    // Only the copy is edited from here on. It may hold filled-in values even when a later check
    // fails, so the result code decides whether it counts.
    if (chosen->windowed) {
        if (chosen->backBufferFormat == PixelFormat::Unknown)
            chosen->backBufferFormat = desktopFormat;
        // One side of 0 replaces both: 800 by 0 in a 1024 by 768 window becomes 1024 by 768. The
        // max calls keep a window without client area from giving an empty back buffer.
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
    // The depth format is ignored when no depth buffer is asked for.
    if (chosen->hasDepthBuffer && depth != PixelFormat::D24X8 && depth != PixelFormat::D16)
        return GfxResult::NotAvailable;
    return GfxResult::Ok;
}

bool IsValidBehaviour(uint32_t behaviour)
{
    const uint32_t processing = behaviour & (CreateFlag::SoftwareVertexProcessing |
                                             CreateFlag::HardwareVertexProcessing | CreateFlag::MixedVertexProcessing);
    // Comparing the masked bits with each single flag refuses none of them as well as two or three
    // together. Other behaviour bits are masked off and do not affect the answer.
    return processing == CreateFlag::SoftwareVertexProcessing || processing == CreateFlag::HardwareVertexProcessing ||
           processing == CreateFlag::MixedVertexProcessing;
}

bool IsOfferedFilter(uint32_t stage, uint32_t kind, uint32_t value)
{
    // The range tests lean on the numbering in GfxTypes.h: a new kind between Mag and Mip, or a
    // new filter value below Linear, would be accepted here without further change.
    return stage < 8 && kind >= FilterKind::Mag && kind <= FilterKind::Mip && value <= TextureFilter::Linear;
}

namespace {

bool IsOfferedStageOp(uint32_t op)
{
    return (op >= StageOp::Disable && op <= StageOp::Modulate2x) || op == StageOp::BlendFactorAlpha;
}

}  // namespace

bool IsOfferedStageState(uint32_t stage, uint32_t state, uint32_t value)
{
    if (stage >= 8)
        return false;
    switch (state) {
    case StageState::ColorOp:
    case StageState::AlphaOp: return IsOfferedStageOp(value);
    case StageState::ColorArg1:
    case StageState::ColorArg2:
    case StageState::AlphaArg1:
    case StageState::AlphaArg2: return value <= StageArg::TFactor;
    case StageState::TexCoordIndex: {
        // The low 16 bits name the coordinate set and the high 16 the way coordinates are
        // generated, so each half is tested apart. Set 3 with SphereMap passes; set 8 fails with
        // or without it.
        const uint32_t generation = value & ~0xFFFFu;
        return (value & 0xFFFFu) < 8 && (generation == 0 || generation == TexCoordIndex::SphereMap);
    }
    case StageState::TextureTransformFlags:
        return value == TextureTransform::Disable || value == TextureTransform::Count2;
    default: return false;
    }
}

bool IsOfferedMatrix(uint32_t kind)
{
    // The texture matrices are eight consecutive kinds, one for each stage, ending at Texture0 +
    // 7.
    return kind == MatrixKind::World || kind == MatrixKind::View || kind == MatrixKind::Projection ||
           (kind >= MatrixKind::Texture0 && kind < MatrixKind::Texture0 + 8);
}

int32_t CheckTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                     uint32_t maxSize)
{
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || levels != 1 || BytesPerPixelOf(format) == 0)
        return GfxResult::InvalidCall;
    switch (pool) {
    case MemoryPool::Managed:
        // Usage is compared as a whole value, not bit by bit, so an extra usage flag beside an
        // offered one makes the call invalid.
        return usage == 0 || usage == TextureUsage::AutoGenMipmap ? GfxResult::Ok : GfxResult::InvalidCall;
    case MemoryPool::Default:
        if (usage == TextureUsage::RenderTarget)
            return format == PixelFormat::A8 ? GfxResult::NotAvailable : GfxResult::Ok;
        return usage == TextureUsage::Dynamic ? GfxResult::Ok : GfxResult::InvalidCall;
    case MemoryPool::SystemMem: return usage == 0 ? GfxResult::Ok : GfxResult::InvalidCall;
    default: return GfxResult::InvalidCall;
    }
}

uint32_t BytesPerPixelOf(uint32_t format)
{
    switch (format) {
    case PixelFormat::A8: return 1;
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8: return 4;
    default: return 0;
    }
}

int32_t CheckLight(uint32_t index, const cGfxLight* light)
{
    // The range is tested before the kind is looked at, so a negative range refuses a directional
    // light too.
    if (!light || index >= 8 || light->range < 0)
        return GfxResult::InvalidCall;
    if (light->kind == LightKind::Directional) {
        // Only an exact zero vector is refused; the direction need not have unit length.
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
    // The layout goes back with valid still false and a stride of 0, which CheckDraw turns into
    // InvalidCall.
    if ((vertexFormat & ~known) || !(vertexFormat & VertexFormat::Xyz) || texCount > 8)
        return layout;
    // Position takes the first 12 bytes and the other parts follow in a fixed order, each moving
    // the offset on. With a normal, a diffuse colour and two coordinate pairs, they start at 12,
    // 24 and 28, and the stride is 44.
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
        layout.texCount = texCount;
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
    // A stride larger than the layout is accepted, so vertices may carry extra bytes after the
    // parts drawn.
    if (!kindOffered || !indexFormatOffered || !layout.valid || !indexData || !vertexData || vertexCount == 0 ||
        vertexStride < uint32_t(layout.stride))
        return GfxResult::InvalidCall;
    return GfxResult::Ok;
}

uint32_t IndexCountOf(uint32_t primitiveKind, uint32_t primitiveCount)
{
    // Any kind but LineList counts as triangles, so the kind must be checked first. Ten lines read
    // 20 indices, ten triangles 30.
    return primitiveCount * (primitiveKind == PrimitiveKind::LineList ? 2 : 3);
}

uint32_t IndexSizeOf(uint32_t indexFormat)
{
    return indexFormat == PixelFormat::Index32 ? 4 : 2;
}

}  // namespace platform
