// A light, the entity of type "LIGHT": it carries one light record for the renderer, which the world
// lists for its layer (the renderer lights the scene with the first eight records). A light of a
// world file is directional and shines along the body's direction (the sun, turned by the level); the
// two flash lights of every world become point lights for a short flash at a bug's death or a
// projectile's impact, fading out linearly by themselves over the frames' time.
//
// A light has only the body's properties, no models and no children; its update does not run the
// body's.
#pragma once

#include "engine/render/Light.h"
#include "engine/scene/Body.h"

#include <cstdint>

class ceLight : public cBody
{
public:
    // Type "LIGHT", inactive, one unit above the ground at (0, 0, -1); the record directional along
    // (0, 0, 1), white, intensity 1.
    ceLight();

    // The fade of a running flash (by the frame time), then the record follows the body: a directional
    // light its direction, a point light its place.
    void Update(float step, float frameTime) override;
    cBody* Spawn(const cString& newName) override;

    // A point light at the body's place with these values at once, fading to nothing over seconds; a
    // running flash is replaced. Callers move the light to the event first.
    void Flash(std::uint32_t color, float intensity, float reach, float seconds);

    cLight* GetLightRecord() { return &light; }

private:
    // One frame of the fade; the flash ends, switching the light off, once its time has run out.
    void FadeFlash(float frameTime);
    void PlaceRecord();

    cLight light;
    // A flash runs; kept apart from the timer so that a flash of 0 s ends at the next frame instead
    // of leaving the point light on for good.
    bool flashing = false;
    float flashTimer = 0.0f;
    float flashTime = 0.0f;
    std::uint32_t flashColor = 0xFFFFFFFFu;
    float flashIntensity = 1.0f;
    float flashReach = 300.0f;
};
