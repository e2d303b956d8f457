// The particle presets of every loaded world: the six shared particle systems (the glows at hive
// starts, the smoke of burning starts and hits, the smoke trail of projectiles, sparks and the seeds
// blowing in the wind), each held by a particle holder named after it and attached to one of the
// world's force fields. Emitters of starts, bugs and projectiles find them by the holder's name.
#include "game/world/GameWorld.h"

#include "engine/render/Layer.h"
#include "engine/render/ParticleFlow.h"
#include "engine/render/ParticleGrains.h"

#include <cstdint>

namespace
{

const float HalfPi = 1.57079632679f;
const char* const PresetMaterial = "SYSTEM/xblended";
const char* const GlowTexture = "particles/blob_01";
const char* const SmokeTexture = "GUI/gizmos/glow_star_01";
const int WindParticles = 80;

struct cColourPoint
{
    float key;
    std::uint32_t colour;
};

struct cSizePoint
{
    float key;
    float size;
};

// One flow preset; a curve without points keeps the flow's default, a value of 0 keeps its default.
struct cFlowPreset
{
    const char* holder;
    std::uint16_t count;
    const char* texture;
    // The colour points replace the default curve; with `overColours` they are put over it instead,
    // replacing the colours of the default keys 0 and 1.
    bool overColours;
    cColourPoint colours[4];
    int colourCount;
    cSizePoint sizes[3];
    int sizeCount;
    float life;
    float spin;
    float fadeIn;
    float fadeOut;
};

const cFlowPreset FlowPresets[] = {
    {"ps_createglow0", 500, GlowTexture, true, {{0.0f, 0x7F4080FFu}, {1.0f, 0x3F0000FFu}}, 2, {}, 0, 0, 0, 0, 0},
    {"ps_createglow1", 500, GlowTexture, true, {{0.0f, 0x7FFF8040u}, {1.0f, 0x3FFF0000u}}, 2, {}, 0, 0, 0, 0, 0},
    {"ps_holesmoke", 1500, SmokeTexture, false,
     {{0.0f, 0xFFFF8000u}, {0.1f, 0xFF800000u}, {0.3f, 0x5F000000u}, {1.0f, 0x2FC0C0C0u}}, 4,
     {{0.0f, 10.0f}, {0.4f, 20.0f}, {1.0f, 40.0f}}, 3, 3.0f, HalfPi, 0, 0},
    {"ps_projectilesmoke", 1000, SmokeTexture, false, {}, 0, {{0.0f, 10.0f}, {0.2f, 15.0f}, {1.0f, 40.0f}}, 3, 3.0f,
     HalfPi, 0.1f, 2.5f},
    {"ps_spark", 200, SmokeTexture, false,
     {{0.0f, 0x4FFF6000u}, {0.4f, 0x4FFF6000u}, {0.5f, 0xCFFFFF00u}, {1.0f, 0x2FFFFFFFu}}, 4,
     {{0.0f, 2.0f}, {0.3f, 5.0f}, {1.0f, 0.0f}}, 3, 2.5f, 0, 0, 0},
};

// Every part of the system shows the texture on stage 0 with the presets' material.
void Dress(cParticleSystem* system, const char* texture)
{
    system->SetTextureByName(texture, 0);
    for (int part = 0; part < system->GetPartCount(); ++part)
        system->SetPartMaterialByName(part, PresetMaterial);
}

void Shape(cpsFlow* flow, const cFlowPreset& preset)
{
    if (preset.sizeCount > 0)
    {
        flow->GetSizeCurve().Clear();
        for (int i = 0; i < preset.sizeCount; ++i)
            flow->GetSizeCurve().AddValue(preset.sizes[i].key, preset.sizes[i].size);
    }
    if (preset.colourCount > 0)
    {
        if (!preset.overColours)
            flow->GetColourGradient().Clear();
        for (int i = 0; i < preset.colourCount; ++i)
            flow->GetColourGradient().AddColor(preset.colours[i].key, preset.colours[i].colour);
    }
    if (preset.life != 0.0f)
        flow->SetLife(preset.life);
    if (preset.spin != 0.0f)
        flow->SetParticleSpin(preset.spin);
    if (preset.fadeIn != 0.0f)
        flow->SetFade(preset.fadeIn, preset.fadeOut);
}

} // namespace

void cGameWorld::CreateParticlePresets()
{
    // Clear took the world out of its layer; from now on the layer updates and draws it again.
    if (layer != nullptr)
        layer->AddBody(this);

    // Both glows share one field; every other preset has its own.
    cpeField* const flowFields[] = {&glowField, &glowField, &holeSmokeField, &projectileSmokeField, &sparkField};
    static_assert(sizeof(flowFields) / sizeof(flowFields[0]) == sizeof(FlowPresets) / sizeof(FlowPresets[0]),
                  "one field per flow preset");
    for (int i = 0; i < static_cast<int>(sizeof(FlowPresets) / sizeof(FlowPresets[0])); ++i)
    {
        const cFlowPreset& preset = FlowPresets[i];
        cpsFlow* flow = ZNEW cpsFlow();
        flow->SetParticleCount(preset.count);
        AddParticleHolder(preset.holder, flow);
        Dress(flow, preset.texture);
        Shape(flow, preset);
        flowFields[i]->Attach(flow);
    }

    // The seeds in the wind: cell 0 of a 2 x 2 picture, scattered through their box, hidden until the
    // world's "WindParticle" shows them.
    cpsGrains* wind = ZNEW cpsGrains();
    wind->SetParticleCount(WindParticles);
    AddParticleHolder(WindHolderName, wind);
    Dress(wind, "particles/pe_dandelion");
    wind->SetFrameColumns(2);
    wind->SetFrame(0);
    wind->ResetParticles(0, WindParticles);
    windField.Attach(wind);
    wind->SetVisible(false);
}

const cpeField& cGameWorld::GetParticleField(eParticleField which) const
{
    switch (which)
    {
    case FieldGlow: return glowField;
    case FieldHoleSmoke: return holeSmokeField;
    case FieldProjectileSmoke: return projectileSmokeField;
    case FieldSpark: return sparkField;
    default: return windField;
    }
}
