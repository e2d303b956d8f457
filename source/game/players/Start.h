// A hive start, the entity of type "START": an entrance of a side's hive where its bugs are launched,
// known by its side and its lane number ("Index") on that side. A start is a waypoint, linked to the
// first waypoint of its lane. After a launch it cools down for 2 s (a glow of the side's colour);
// when an enemy bug strikes it, it burns for 10 s (smoke); no bug leaves it meanwhile. Both effects
// leave from a point between the start and its linked waypoint.
#pragma once

#include "engine/render/ParticlePointEmitter.h"
#include "game/entities/WayPoint.h"
#include "game/world/EntitySpawn.h"

class ceStart : public ceWayPoint
{
public:
    static constexpr float CooldownSeconds = 2.0f;
    static constexpr float BurnSeconds = 10.0f;

    // Property numbers, after the waypoint's "Water" (11).
    enum
    {
        PropertySideId = 12,
        PropertyIndex = 13
    };

    // Type "START", with the body commands; side 0, index 0, free.
    ceStart();

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceStart>(newName); }
    // Joins "Starts", then the waypoint's groups.
    void Initialize() override;
    void UpdateProperty(cProperty* property) override;
    // "SideID" swaps 0 and 1 in a reversed level that does not come from a saved mission, so that
    // reading such a level's world file turns its lanes around.
    void CommitProperty(cProperty* property) override;
    // The timers count down by the frame time (only on the calls that carry it) and feed the emitters.
    void Update(float step, float frameTime) override;

    int GetSideId() const { return sideId; }
    int GetIndex() const { return index; }
    void SetSideId(int side) { sideId = side; }
    void SetIndex(int startIndex) { index = startIndex; }
    bool IsWaiting() const { return launchCooldown != 0.0f; }
    bool IsBurning() const { return burnTimer != 0.0f; }
    float GetLaunchCooldown() const { return launchCooldown; }
    float GetBurnTimer() const { return burnTimer; }
    int GetStrikeCount() const { return strikeCount; }
    // Another strike by side 0 during this burning.
    void AddStrike() { ++strikeCount; }

    // The cool-down and its glow after a bug left; nothing for a start without links.
    void OnBugLaunched();
    // Ten seconds of burning, with a burst of smoke; again from the start when burning already.
    void StartBurning();
    cpeSimplePointEmitter* GetLaunchEffect() { return &launchEmitter; }
    cpeSimplePointEmitter* GetBurnEffect() { return &burnEmitter; }

private:
    // The linked body the effects point at: the first outgoing link, else the first incoming; null
    // when the start has none.
    cBody* GetLinkedBody() const;
    // Where and in which direction the effects leave: 0.7 of the way from the link to the start.
    bool GetEmission(cVector3* point, cVector3* direction) const;

    int sideId = 0;
    int index = 0;
    cpeSimplePointEmitter launchEmitter;
    cpeSimplePointEmitter burnEmitter;
    float launchCooldown = 0.0f;
    float burnTimer = 0.0f;
    int strikeCount = 0;
};
