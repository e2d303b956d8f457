// What the editor finds under the cursor, when something other than its select ray answers: the
// physics entity hit and where the ray meets a given body. The game never sets one; the editor's
// tests give a stand-in, so that presses and drags can be driven without aiming a real ray.
#pragma once

#include "base/Vector3.h"

class cPhysicsEntity;

class cEditorPicker
{
public:
    virtual ~cEditorPicker() = default;
    // The entity under the cursor, or null.
    virtual cPhysicsEntity* GetHit() const = 0;
    // The point where the ray meets other, or null when it does not.
    virtual const cVector3* FindContact(const cPhysicsEntity* other) const = 0;
};
