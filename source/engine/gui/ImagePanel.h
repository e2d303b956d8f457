// One textured sprite the size of the item, with a colour fade: pictures, icons and backgrounds.
// Given an image, the panel takes the picture's size; a fade to a transparent colour hides it when
// it ends.
#pragma once

#include "engine/gui/InterfaceObject.h"

#include <cstdint>

class cSprite;

class ciImagePanel : public cInterfaceObject
{
public:
    // Type "IMAGEPANEL"; its sprite faces the screen, not the camera, and draws with
    // "SYSTEM/blendedgui".
    ciImagePanel();

    // The sprite fills the item.
    void Refresh() override;
    // The colour fade, then the base's update.
    void Update(float step, float frameTime) override;

    // The texture of that name, loaded when needed, on the sprite; the panel takes its picture's
    // size (0 x 0 for a texture whose file is missing).
    void SetImage(const cString& name);
    void SetColor(std::uint32_t argb);
    // From the sprite's colour now to target over duration seconds.
    void FadeTo(std::uint32_t target, float duration);
    cSprite* GetImage() const { return image; }

private:
    cSprite* image = nullptr;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    std::uint32_t fadeFrom = 0;
    std::uint32_t fadeTo = 0;
};
