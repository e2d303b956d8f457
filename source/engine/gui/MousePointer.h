// The cursor that the interface draws itself while custom cursors are on: a textured cursor image
// or, until one is given, an arrow drawn from two radial polygons. The interface layer creates it,
// keeps it on top of the other items (key 4000), moves it to the mouse with size 0 x 0, so that its
// models are drawn around the mouse position, and gives it the cursor image of the button state.
#pragma once

#include "engine/gui/InterfaceObject.h"

#include <cstdint>

class cRadialPoly;
class cSprite;

class cMousePointer : public cInterfaceObject
{
public:
    // Drawn at the image's corner: the mouse lies this far into the cursor image.
    static constexpr float ImageLeft = -16.0f;
    static constexpr float ImageTop = -26.0f;
    // The image is drawn this much larger than its picture.
    static constexpr float ImageScale = 1.3f;

    // Type "MOUSEPOINTER", named "MousePointer", key 4000; never hit.
    cMousePointer();

    // The arrow, the ring and the image, each "SYSTEM/blendedgui", attached in their drawing order.
    void LoadResources() override;
    // Shows the cursor image from now on: the texture of that name (loaded when missing) on the
    // image, sized 1.3 times its picture, its corner at (-16, -26) from the mouse.
    void SetTexture(const cString& name);
    // The arrow and the ring rebuilt, and which of them or the image shows.
    void Refresh() override;

    int GetMode() const { return mode; }
    cRadialPoly* GetArrow() const { return arrow; }
    cRadialPoly* GetRing() const { return ring; }
    cSprite* GetImage() const { return image; }

private:
    cRadialPoly* arrow = nullptr;
    cRadialPoly* ring = nullptr;
    std::uint32_t color = 0xFF8080FFu;
    int mode = 0;
    cSprite* image = nullptr;
};
