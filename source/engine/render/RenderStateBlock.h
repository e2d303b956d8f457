// The thirteen device states a material draws with, in the order materials keep them. The values are
// the device's own numbers (platform/gfx/GfxTypes.h), which material scripts write. A new block holds
// the defaults every material and the renderer start from.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>

struct cRenderStateBlock
{
    std::uint32_t lighting = 0;
    std::uint32_t zEnable = 1;
    std::uint32_t zWriteEnable = 1;
    std::uint32_t alphaBlendEnable = 0;
    std::uint32_t srcBlend = platform::BlendFactor::SrcAlpha;
    std::uint32_t destBlend = platform::BlendFactor::InvSrcAlpha;
    std::uint32_t alphaFunc = platform::CompareFunc::GreaterEqual;
    std::uint32_t alphaRef = 1;
    std::uint32_t alphaTestEnable = 1;
    // The filters, set on samplers 0 and 1.
    std::uint32_t magFilter = platform::TextureFilter::Linear;
    std::uint32_t minFilter = platform::TextureFilter::Linear;
    std::uint32_t mipFilter = platform::TextureFilter::Linear;
    std::uint32_t textureFactor = 0xFFFFFFFFu;
};
