// Colour, size and fades of flow particles over their life.
#include "engine/render/ParticleFlow.h"

#include "engine/render/Color.h"

#include <algorithm>

cpsFlow::cpsFlow()
{
    colourGradient.AddColor(0.0f, 0x7FFFFFFFu);
    colourGradient.AddColor(1.0f, 0x3F404040u);
    sizeCurve.AddValue(0.0f, 1.0f);
    sizeCurve.AddValue(0.5f, 2.0f);
    sizeCurve.AddValue(1.0f, 4.0f);
    life = 2.0f;
    moveBounds = true;
}

cpsFlow::~cpsFlow() = default;

void cpsFlow::SetFade(float in, float out)
{
    fadeIn = in;
    fadeOut = out;
}

inline void cpsFlow::Shade(cParticle& p, const cParticleMotion& m) const
{
    // A particle without a life of its own never ends: it keeps the look of its start and only fades in.
    const bool ends = m.life > 0.0f;
    const float t = ends ? m.age / m.life : 0.0f;
    const std::uint32_t c = p.baseColour != 0 ? p.baseColour : colourGradient.Evaluate(t);
    p.width = p.height = sizeCurve.Evaluate(t);

    float fade = 1.0f;
    if (m.age < fadeIn)
        fade = m.age / fadeIn;
    float out = 1.0f;
    if (ends && m.age > m.life - fadeOut)
        out = (m.life - m.age) / fadeOut;
    // Held to 0..1 (NaN to 0): a particle added older than its life, or with a negative age, gets no
    // alpha outside the channel.
    float factor = std::min(fade, out);
    if (!(factor > 0.0f))
        factor = 0.0f;
    else if (factor > 1.0f)
        factor = 1.0f;
    // Rounded half away from zero as lround does: alpha lies in 0..255, where the sum in double is exact.
    const float alpha = static_cast<float>(c >> 24) * factor;
    p.colour = MakeColor(static_cast<int>(static_cast<double>(alpha) + 0.5), c);
}

void cpsFlow::Update(float dt)
{
    // One pass: each particle is shaded for the age it has, then stepped.
    const int end = std::min(motions.GetCount(), GetLiveEnd());
    int lastLive = -1;
    for (int i = 0; i < end; ++i)
    {
        cParticle& p = particles[i];
        if (!p.alive)
            continue;
        Shade(p, motions[i]);
        if (Advance(p, motions[i], dt))
            lastLive = i;
    }
    ShrinkLiveEnd(end, lastLive);
    MarkForRebuild();
}
