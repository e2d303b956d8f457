// A flow: a dynamic particle system whose particles take their colour from a gradient and their size
// from a value curve over their life (0 at birth, 1 at the end), fading in after birth and out before
// the end. Smoke, dust and sparks trailing behind bugs and projectiles are flows.
#pragma once

#include "engine/render/Characteristic.h"
#include "engine/render/ColorGradient.h"
#include "engine/render/ParticleDynamic.h"

class cpsFlow : public cpsDynamic
{
public:
    // Gradient 7FFFFFFF to 3F404040, size 1, 2 and 4 at the start, middle and end of life; fading in
    // over 0.5 s and out over 1 s; particles live up to 2 s; the bounds move with the transform.
    cpsFlow();
    ~cpsFlow() override;

    // Colours and sizes every live particle for its age, then moves them as a dynamic system does.
    void Update(float dt) override;

    void SetFade(float in, float out);
    float GetFadeIn() const { return fadeIn; }
    float GetFadeOut() const { return fadeOut; }
    cColorGradient& GetColourGradient() { return colourGradient; }
    cCharacteristic& GetSizeCurve() { return sizeCurve; }

private:
    // The particle's colour and size at its age.
    void Shade(cParticle& particle, const cParticleMotion& motion) const;

    cColorGradient colourGradient;
    cCharacteristic sizeCurve;
    float fadeOut = 1.0f;
    float fadeIn = 0.5f;
};
