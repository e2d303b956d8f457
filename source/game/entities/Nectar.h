// A drop of nectar, the entity of type "NECTAR": the gatherers' goods out in the field. It grows on a
// flower, is handed to the first gathering bug that touches it and carried home, or lies at a point
// of the lanes (when its flower held one already, or its carrier died), flying there in a short arc.
// It is a small sphere that only touches bugs, drawn as a turning drop in a pulsing glow.
//
// A nectar is on a flower (its flower set, and that flower's slot pointing back), carried (its
// carrier set) or lying (neither). Whatever gives it a flower or a carrier clears the other links,
// and whatever clears the flower also clears the flower's slot.
#pragma once

#include "base/Random.h"
#include "base/Vector3.h"
#include "engine/scene/pSphere.h"

#include <cstdint>

class cSprite;
class ceBug;
class ceFlower;
class ceWayPoint;

class ceNectar : public cpSphere
{
public:
    static constexpr float Radius = 7.0f;
    static constexpr float GrownSize = 5.0f;
    static constexpr float FlightSeconds = 2.0f;

    // Type "NECTAR", records its contacts, never pushed; its generator seeded from the tick count.
    ceNectar();

    // The sprites, radius 7, the group "Nectars", touching bugs only; then the physics entity's own.
    void Initialize() override;
    // Also where a running flight starts and ends from now on.
    void SetPosition(const cVector3& position) override;
    // The hand-over to a touching bug, the sprites' growth and turning, the flight, the physics step.
    void Update(float step, float frameTime) override;
    cBody* Spawn(const cString& newName) override;

    void SetWaypoint(ceWayPoint* newWaypoint) { waypoint = newWaypoint; }
    ceWayPoint* GetWaypoint() const { return waypoint; }
    ceFlower* GetFlower() const { return flower; }
    ceBug* GetCarrier() const { return carrier; }
    void AttachToFlower(ceFlower* newFlower);
    void DetachFromFlower();
    void GiveToBug(ceBug* bug);
    // Drops the carrier, flower or lane point that is about to be deleted.
    void ForgetEntity(const cBody* entity);
    // Chooses a dry lane point near the nectar and starts a flight to a random spot beside it.
    void PickRandomWaypoint();

    float GetSize() const { return size; }
    float GetFlightTime() const { return flightTime; }
    const cVector3& GetFlightTarget() const { return flightTarget; }
    cRandom& GetRandom() { return random; }
    cSprite* GetDropSprite() const { return dropSprite; }
    cSprite* GetGlowSprite() const { return glowSprite; }

private:
    void HandOver();
    void Grow(float step);
    void Fly(float step);
    // The first touching bug that may take the nectar, or null.
    ceBug* FindTaker() const;

    cSprite* dropSprite = nullptr;
    cSprite* glowSprite = nullptr;
    float size = 0.0f;
    float targetSize = 0.0f;
    cVector3 flightStart;
    cVector3 flightTarget;
    float flightTime = 0.0f;
    float flightElapsed = 0.0f;
    cRandom random;
    ceFlower* flower = nullptr;
    ceBug* carrier = nullptr;
    ceWayPoint* waypoint = nullptr;
};
