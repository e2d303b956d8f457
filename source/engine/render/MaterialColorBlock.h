// The lighting colours of a material, each an ARGB word, and its specular power. The renderer turns
// them into the device's material and ambient colour (cRenderer::SetMaterial).
#pragma once

#include <cstdint>

struct cMaterialColorBlock
{
    std::uint32_t diffuse = 0;
    std::uint32_t ambient = 0;
    std::uint32_t emissive = 0;
    std::uint32_t specular = 0;
    float power = 0.0f;
};
