// Particles created at a point, spread at random.
#include "engine/render/ParticlePointEmitter.h"

#include "engine/render/ParticleDynamic.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float Pi = 3.14159265358979f;
}

void cpeSimplePointEmitter::SetPosition(const cVector3& p, float spread, int mode)
{
    position = p;
    positionSpread = spread;
    positionMode = mode;
}

void cpeSimplePointEmitter::SetVelocity(const cVector3& v, float spread, int mode)
{
    velocity = v;
    velocitySpread = spread;
    velocityMode = mode;
}

// With pitch 0 the z term vanishes, so both horizontal modes stay in the x-y plane. A mode outside
// the three named ones behaves like SpreadHorizontal.
cVector3 cpeSimplePointEmitter::Spread(float size, int mode)
{
    // Draws run length, pitch, yaw, and a mode skips what it does not need: three draws, two or
    // one for modes 0, 1 and 2. Reordering them changes what a given generator state emits.
    const float r = mode == SpreadHorizontalFull ? size : random.Float(size);
    const float pitch = mode == SpreadAnyDirection ? random.Float(Pi) - Pi / 2.0f : 0.0f;
    const float yaw = random.Float(2.0f * Pi) - Pi;
    // (r, 0, 0) turned by the yaw about z, then by the pitch about y.
    return cVector3(std::cos(yaw) * std::cos(pitch), std::sin(yaw), -std::cos(yaw) * std::sin(pitch)) * r;
}

void cpeSimplePointEmitter::Emit(cParticleSystem* system, int count)
{
    cpsDynamic* dynamic = dynamic_cast<cpsDynamic*>(system);
    // The const overload matters: the other GetParticles would reset the full-pool flag and the
    // live end, so the next walk would visit every slot.
    if (dynamic == nullptr || count <= 0 || std::as_const(*dynamic).GetParticles().GetCount() == 0)
        return;
    const float longest = dynamic->GetLife();
    for (int k = 0; k < count; ++k)
    {
        cParticle p = dynamic->GetTemplate();
        // In a cpsFlow a nonzero base colour replaces the gradient; zero leaves the gradient in
        // charge.
        p.baseColour = particleColour;
        p.scale = particleScale;
        p.position = position;
        cVector3 v = velocity;
        // A zero spread takes no numbers from the generator, so switching one on shifts all later
        // draws.
        if (positionSpread != 0.0f)
            p.position = p.position + Spread(positionSpread, positionMode);
        if (velocitySpread != 0.0f)
            v = v + Spread(velocitySpread, velocityMode);
        cParticleMotion motion;
        motion.life = random.Range(longest / 2.0f, longest);
        motion.spin = dynamic->GetParticleSpin();
        motion.velocity = v;
        motion.age = dynamic->GetStartAge();
        dynamic->AddParticle(p, motion);
    }
}
