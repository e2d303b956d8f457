// The look of a level's scene as "setlight" gives it: the sun light's colour, strength and direction,
// the fog's colour and start, and the renderer's ambient colour. A level keeps the settings applied
// now and the target of a running transition.
#pragma once

#include <cstdint>

struct sLight
{
    std::uint32_t lightColor = 0xFFFFFFFFu; // ARGB of the world's "Light"
    std::uint32_t fogColor = 0xFF000000u;   // ARGB of the world's fog
    std::uint32_t ambientColor = 0x80808080u;
    float intensity = 1.0f;
    float fogStart = 0.0f;
    // The light's rotation, in degrees.
    float angleX = 60.0f;
    float angleY = 0.0f;
    float angleZ = 30.0f;
};
