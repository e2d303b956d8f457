// The mouse ray, the entity of type "MOUSERAYCAST" that finds what lies under the cursor in the 3D
// world. It is a segment that places itself, every update, along the line of sight through the cursor
// from eye depth 10 to depth 1000; the physics step records its contacts with what its contact-group
// filter admits, and the ray keeps as its hit the contact nearest its near end. Other entities never
// test themselves against the ray. The game's ray ("GameRayCast") looks for bugs and start gizmos,
// the editor's ("SelectRayCast") for editor objects. Both are helpers, never saved with a world.
#pragma once

#include "base/SearchList.h"
#include "base/Vector3.h"
#include "engine/scene/pLine.h"

class cLayer;

class ceMouseRayCast : public cpLine
{
public:
    static constexpr float NearDepth = 10.0f;
    static constexpr float FarDepth = 1000.0f;

    // Type "MOUSERAYCAST", collidable, recording its contacts, not tested by others; no layer.
    ceMouseRayCast();
    // Leaves "Helpers" and lets go of its groups, then goes as a line.
    ~ceMouseRayCast() override;

    // Joins "Helpers", then the physics entities.
    void Initialize() override;
    // Without a layer nothing but the physics update: the hit stays. Otherwise the segment is placed
    // through the cursor and the hit is taken from the contacts of the last physics step.
    void Update(float step, float frameTime) override;
    cBody* Spawn(const cString& newName) override;

    // The render layer whose view is the eye; not owned.
    void SetLayer(cLayer* newLayer) { layer = newLayer; }
    // The cursor in interface units: x from 0 to the interface width, y from 0 to 1200 from the top.
    void SetCursor(float x, float y, float z) { cursor = cVector3(x, y, z); }
    cPhysicsEntity* GetHit() const { return hit; }
    // The entity is about to be deleted: a hit that it is goes until the next placement.
    void ForgetHit(const cBody* entity)
    {
        if (static_cast<const cBody*>(hit) == entity)
            hit = nullptr;
    }
    // From now on only members of the interpreter's group of that name count as hits (with the
    // other groups added); a group added twice changes nothing.
    void AddGroup(const cString& groupName);

    // The eye-space points of the segment through the cursor on a screen of width x height pixels and
    // an interface guiWidth units wide; a screen without size counts as the nominal one.
    static void EyeSegment(const cVector3& cursor, int width, int height, int guiWidth, cVector3& nearPoint,
                           cVector3& farPoint);

private:
    void PlaceThroughCursor();
    void FindNearestHit();
    // With groups to filter on, whether the entity belongs to one of them.
    bool Counts(const cPhysicsEntity* other) const;

    cLayer* layer = nullptr;
    cVector3 cursor;
    cPhysicsEntity* hit = nullptr;
    // Elements are cGroup, owned by the interpreter.
    cSearchList groups;
};
