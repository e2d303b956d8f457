// A point emitter: creates particles at a point with a velocity, each optionally spread at random
// around its value, with a life between half and all of the system's life. It draws from a generator
// of its own, so two emitters with the same settings emit the same particles.
//
// Spread modes: 0 a random length up to the spread in a random direction (random pitch and yaw);
// 1 a random length in a random horizontal direction; 2 the full spread in a random horizontal
// direction.
#pragma once

#include "base/Random.h"
#include "base/Vector3.h"
#include "engine/render/ParticleEmitter.h"

class cpeSimplePointEmitter : public cpeEmitter
{
public:
    enum
    {
        SpreadAnyDirection = 0,
        SpreadHorizontal = 1,
        SpreadHorizontalFull = 2,
    };

    cpeSimplePointEmitter() = default;

    // count new particles into a dynamic system; nothing for other systems, an empty pool or a count
    // below 1.
    void Emit(cParticleSystem* system, int count) override;

    void SetPosition(const cVector3& p, float spread, int mode);
    void SetVelocity(const cVector3& v, float spread, int mode);
    cRandom& GetRandom() { return random; }

    // A random offset of the given size in the mode's directions, drawn from the emitter's generator.
    cVector3 Spread(float size, int mode);

private:
    cVector3 position;
    cVector3 velocity;
    float positionSpread = 0.0f;
    float velocitySpread = 0.0f;
    cRandom random;
    int velocityMode = SpreadAnyDirection;
    int positionMode = SpreadAnyDirection;
};
