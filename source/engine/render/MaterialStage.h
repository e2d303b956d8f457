// One texture stage of a material: how the stage combines its texture with the colour before it,
// which coordinates it reads and its texture matrix. The values are the device's own stage-state
// numbers (platform/gfx/GfxTypes.h). A new stage modulates the texture with the diffuse colour, in
// colour and alpha alike, from coordinate set 0 without a texture transform.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>

struct cMaterialStage
{
    std::uint32_t colorOp = platform::StageOp::Modulate;
    std::uint32_t colorArg1 = platform::StageArg::Diffuse;
    std::uint32_t colorArg2 = platform::StageArg::Texture;
    std::uint32_t alphaOp = platform::StageOp::Modulate;
    std::uint32_t alphaArg1 = platform::StageArg::Diffuse;
    std::uint32_t alphaArg2 = platform::StageArg::Texture;
    std::uint32_t texCoordIndex = 0;
    std::uint32_t textureTransformFlags = platform::TextureTransform::Disable;
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
