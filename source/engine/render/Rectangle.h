// A rectangle: one textured quad from (0, 0) to (width, height) at z = 0 with a colour per corner,
// the flat area of panels, faders, buttons and the load screen. The setters only store; callers
// rebuild, directly or by marking the model.
#pragma once

#include "engine/render/Model.h"

#include <cstdint>

class cRectangle : public cModel
{
public:
    // Size 0 x 0 and four white corners.
    cRectangle();
    ~cRectangle() override;

    // The quad: corners 0 (0, 0), 1 (width, 0), 2 (0, height), 3 (width, height), each with its colour
    // and texture corner; a width or height of 0 empties the model.
    void Rebuild() override;

    void SetSize(float newWidth, float newHeight);
    // The corner colours in vertex order.
    void SetColors(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3);
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }

private:
    std::uint32_t colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    float width = 0.0f;
    float height = 0.0f;
};
