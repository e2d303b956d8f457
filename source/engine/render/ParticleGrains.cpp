// Grains scattered through, wrapped into and faded across their box.
#include "engine/render/ParticleGrains.h"

#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float Pi = 3.14159265358979f;

// value brought into [lo, hi] by whole extents of the box, as if the extent were added or taken away
// until it fits; a far-away value takes one step, not millions. A flat or inverted box holds the value
// at its edge.
float Wrap(float value, float lo, float hi)
{
    if (!(value > hi) && !(value < lo))
        return value;
    const float extent = hi - lo;
    if (!(extent > 0.0f))
        return value > hi ? hi : lo;
    const float r = std::fmod(value - lo, extent);
    if (value > hi)
        return r == 0.0f ? hi : lo + r;
    return r == 0.0f ? lo : std::min(lo + extent + r, hi);
}

} // namespace

cpsGrains::cpsGrains()
{
    cBox box;
    box.Set(cVector3(-300.0f, -200.0f, -300.0f), cVector3(300.0f, 200.0f, 0.0f));
    SetBounds(box);
    moveBounds = true;
}

cpsGrains::~cpsGrains() = default;

void cpsGrains::Scatter(cParticle& p, cParticleMotion& m)
{
    const cBox& box = worldBounds;
    p = particleTemplate;
    const float u1 = random.Float(1.0f);
    const float u2 = random.Float(1.0f);
    const float u3 = random.Float(1.0f);
    p.position = cVector3(box.min.x + u3 * box.SizeX(), box.min.y + u2 * box.SizeY(), box.min.z + u1 * box.SizeZ());
    p.width = p.height = 8.0f + random.Float(7.0f);
    p.alive = true;
    p.colour = 0xFFFFFFFFu;
    p.angle = 0.0f;
    p.frame = static_cast<std::int8_t>(random.Int(4));
    const float v1 = random.Float(1.0f);
    const float v2 = random.Float(1.0f);
    const float v3 = random.Float(1.0f);
    m.velocity = cVector3(8.0f * v3 - 4.0f, 8.0f * v2 - 4.0f, 8.0f * v1 - 4.0f);
    m.spin = random.Float(1.0f) * Pi / 2.0f - Pi / 4.0f;
}

void cpsGrains::ResetParticles(int from, int to)
{
    const int end = std::min({to, particles.GetCount(), motions.GetCount()});
    for (int i = std::max(from, 0); i < end; ++i)
        Scatter(particles[i], motions[i]);
    liveEnd = std::max(liveEnd, end);
    MarkForRebuild();
}

void cpsGrains::Update(float dt)
{
    cpsDynamic::Update(dt);
    const cBox& box = worldBounds;
    const float height = box.SizeZ();
    const int end = std::min(motions.GetCount(), GetLiveEnd());
    for (int i = 0; i < end; ++i)
    {
        cParticle& p = particles[i];
        if (!p.alive)
            continue;
        p.position = cVector3(Wrap(p.position.x, box.min.x, box.max.x), Wrap(p.position.y, box.min.y, box.max.y),
                              Wrap(p.position.z, box.min.z, box.max.z));
        // Opaque at the bottom of the box, clear at its top; a flat box keeps its grains opaque.
        float alpha = 255.0f;
        if (height > 0.0f)
            alpha = 255.0f * (1.0f - (p.position.z - box.min.z) / height);
        p.colour = MakeColor(std::isnan(alpha) ? 255 : static_cast<int>(std::lround(alpha)), p.colour);
        const float u1 = random.Float(1.0f);
        const float u2 = random.Float(1.0f);
        const float u3 = random.Float(1.0f);
        cParticleMotion& m = motions[i];
        m.velocity = m.velocity + cVector3(0.8f * u3 - 0.4f, 0.8f * u2 - 0.4f, 0.8f * u1 - 0.4f);
    }
}
