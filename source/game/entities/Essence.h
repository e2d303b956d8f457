// A mote of essence, the entity of type "ESSENCE": the visible token of the currency earned when an
// enemy bug dies (the players count it). The dying bug places it and launches it toward a point above
// itself; the essence grows in, turns and pulses, flies in a straight line for three seconds while it
// fades out, and kills itself on arrival. Everything runs on the simulation step, so an essence stands
// still while the world is paused. It is never saved.
//
// A physics sphere of radius 7 with the physics entity's other defaults and properties, in the group
// "Essences"; it shows two camera-facing sprites, the essence and its glow.
#pragma once

#include "base/Vector3.h"
#include "engine/scene/pSphere.h"

class cSprite;

class ceEssence : public cpSphere
{
public:
    static constexpr float FlightSeconds = 3.0f;

    // Type "ESSENCE", no sprites until Initialize, not flying.
    ceEssence();

    // The two sprites (owned as models), target size 10, radius 7, the groups "Essences" and
    // "PhysicsEntities".
    void Initialize() override;
    // Growing, turning and pulsing, the flight with its fading, then the physics entity's update.
    void Update(float step, float frameTime) override;
    cBody* Spawn(const cString& newName) override;

    // A fresh flight of three seconds from where the essence is now to target.
    void Launch(const cVector3& target);

    cSprite* GetSprite() const { return sprite; }
    cSprite* GetGlowSprite() const { return glowSprite; }
    float GetSize() const { return size; }
    bool IsFlying() const { return flightTime != 0.0f; }

private:
    static cSprite* MakeSprite(std::uint32_t color, const char* texture);
    void Grow(float step);
    void Fly(float step);

    cSprite* sprite = nullptr;
    cSprite* glowSprite = nullptr;
    float size = 0.0f;
    float targetSize = 0.0f;
    cVector3 flightStart;
    cVector3 flightTarget;
    float flightTime = 0.0f;
    float flightElapsed = 0.0f;
};
