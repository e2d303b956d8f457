// Moving, ageing and expiring particles.
#include "engine/render/ParticleDynamic.h"

#include <algorithm>
#include <cstring>

// Keeps a motion record beside each pool slot and uses the pair to age, turn and move particles.
// Index i means the same particle in both arrays, so resizing and adding handle both. Update walks
// the slots only up to the live end.
cpsDynamic::~cpsDynamic()
{
    motions.Clear();
}

void cpsDynamic::SetParticleCount(std::uint16_t n)
{
    const int oldCount = motions.GetCount();
    motions.SetSize(n);
    if (n > oldCount)
        std::memset(static_cast<void*>(&motions[oldCount]), 0,
                    sizeof(cParticleMotion) * static_cast<size_t>(n - oldCount));
    cParticleSystem::SetParticleCount(n);
}

void cpsDynamic::ResetParticles(int from, int to)
{
    const int end = std::min(to, motions.GetCount());
    for (int i = std::max(from, 0); i < end; ++i)
    {
        motions[i].spin = 0.0f;
        motions[i].velocity = cVector3();
    }
    cParticleSystem::ResetParticles(from, to);
}

bool cpsDynamic::AddParticle(const cParticle& particle, const cParticleMotion& motion)
{
    const int i = FindFreeParticle();
    if (i < 0)
        return false;
    particles[i] = particle;
    particles[i].alive = true;
    motions[i] = motion;
    // Filling slot 7 raises the end to at least 8, so that Update reaches it.
    liveEnd = std::max(liveEnd, i + 1);
    return true;
}

void cpsDynamic::Update(float dt)
{
    const int end = std::min(motions.GetCount(), GetLiveEnd());
    int lastLive = -1;
    for (int i = 0; i < end; ++i)
    {
        if (particles[i].alive && Advance(particles[i], motions[i], dt))
            lastLive = i;
    }
    // lastLive is still -1 when no particle survived the step.
    ShrinkLiveEnd(end, lastLive);
    MarkForRebuild();
}
