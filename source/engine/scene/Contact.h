// The record of one contact between two physics entities: filled by a contact test, kept by value in
// the entities' and the physics world's contact lists.
#pragma once

#include "base/Vector3.h"

class cPhysicsEntity;

class cContact
{
public:
    // The party that is not e: b when e is a, else a.
    cPhysicsEntity* GetOther(const cPhysicsEntity* e) const { return a == e ? b : a; }

    // For a test whose normal (not yet of unit length) and depth are written: when the parties touch
    // or overlap (depth >= 0, never NaN), normalises the normal, puts the point at
    // base + normal x (reach - depth / 2) and makes it a hit; otherwise it stays a miss.
    void CompleteWhenTouching(const cVector3& base, float reach)
    {
        if (!(depth >= 0.0f))
            return;
        normal.Normalize();
        point = base + normal * (reach - depth / 2.0f);
        hit = true;
    }

    bool hit = false;
    cPhysicsEntity* a = nullptr; // the entity whose test produced the record
    cPhysicsEntity* b = nullptr; // the other entity
    cVector3 point;              // contact point in world space
    cVector3 normal;             // unit normal from a toward b (zero for coincident centres)
    float depth = 0.0f;          // penetration depth (0 for a line through a plane)
};
