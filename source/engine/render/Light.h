// The engine's light record: off, directional or a point light, with a colour and an intensity. The
// game's light entities hold one each; a layer points to an array of them, and the renderer's frame
// turns the records into the device's lights (at most eight) for that layer's drawing.
#pragma once

#include <cstdint>

struct cLight
{
    enum
    {
        Off = 0,
        Directional = 1,
        Point = 2,
    };

    int kind = Off;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    float range = 0.0f;
    std::uint32_t color = 0;
    float intensity = 0.0f;

    void SetOff() { kind = Off; }
    void SetPoint(float x, float y, float z, std::uint32_t argb, float lightIntensity, float lightRange);
    // Shines along (dx, dy, dz), normalised; white.
    void SetDirectional(float dx, float dy, float dz, float lightIntensity);
};
