// The world's particle presets in a headless world: every load makes the same six holders with their
// systems, counts, textures, curves and fields; the holders come and go with Clear; the wind's seeds
// stay hidden until "WindParticle" shows them.
#include "engine/render/Layer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleFlow.h"
#include "engine/render/ParticleGrains.h"
#include "engine/render/Texture.h"
#include "game/entities/ParticleHolder.h"

#include "EntityWorldTest.h"

namespace
{

using ParticlePresetTest = EntityWorldTest;

const float HalfPi = 1.57079632679f;

// One row states what a preset must produce. The texture is expected on every part of the system,
// and the field is the one the system must be attached to.
struct cPresetCase
{
    const char* holder;
    // True expects a cpsGrains, false a cpsFlow.
    bool grains;
    int count;
    const char* texture;
    cGameWorld::eParticleField field;
};

// The complete set of presets. Both glows share one field, which is why that field is expected to
// hold two systems and the others one. A preset added to the world needs a row here and a new
// total in the test below.
const cPresetCase Presets[] = {
    {"ps_createglow0", false, 500, "particles/blob_01", cGameWorld::FieldGlow},
    {"ps_createglow1", false, 500, "particles/blob_01", cGameWorld::FieldGlow},
    {"ps_holesmoke", false, 1500, "GUI/gizmos/glow_star_01", cGameWorld::FieldHoleSmoke},
    {"ps_projectilesmoke", false, 1000, "GUI/gizmos/glow_star_01", cGameWorld::FieldProjectileSmoke},
    {"ps_spark", false, 200, "GUI/gizmos/glow_star_01", cGameWorld::FieldSpark},
    {"ps_windobject0", true, 80, "particles/pe_dandelion", cGameWorld::FieldWind},
};

// Searches by pointer instead of assuming an index, since a field may hold several systems in an
// order the tests do not fix.
bool Attached(const cpeField& field, const cParticleSystem* system)
{
    for (int i = 0; i < field.GetSystemCount(); ++i)
    {
        if (field.GetSystem(i) == system)
            return true;
    }
    return false;
}

// Gives null when the holder's system is not a flow, as with "ps_windobject0". Callers use the
// result unchecked, so they must name a flow holder.
cpsFlow* Flow(cGameWorld* world, const char* holder)
{
    return dynamic_cast<cpsFlow*>(world->GetParticleSystem(holder));
}

} // namespace

// The second round repeats every check after a Clear, so anything left over from the first would
// show up as a doubled count.
TEST_F(ParticlePresetTest, EveryLoadMakesTheSameSixHolders)
{
    for (int load = 0; load < 2; ++load)
    {
        // Needed before each load: without it the second round would find twelve holders instead
        // of six.
        world->Clear();
        world->CreateParticlePresets();
        // Only the holders, under their own names: the world is empty when they are made.
        ASSERT_EQ(6, world->GetChildren().GetCount()) << "load " << load;
        // The layer lists the world alone; the holders are reached through the world and are not
        // entered in the layer themselves.
        EXPECT_EQ(1, world->GetLayer()->GetBodyCount());
        EXPECT_EQ(world, world->GetLayer()->GetBody(0));
        for (const cPresetCase& c : Presets)
        {
            auto* holder = static_cast<ceParticleHolder*>(world->FindChild(c.holder));
            ASSERT_NE(nullptr, holder) << c.holder;
            EXPECT_TRUE(holder->IsInGroup("ParticleHolders")) << c.holder;
            cParticleSystem* system = holder->GetParticleSystem();
            ASSERT_NE(nullptr, system) << c.holder;
            // Tested in both directions, so a system that is neither grains nor flow fails as
            // well.
            EXPECT_EQ(c.grains, dynamic_cast<cpsGrains*>(system) != nullptr) << c.holder;
            EXPECT_EQ(!c.grains, dynamic_cast<cpsFlow*>(system) != nullptr) << c.holder;
            EXPECT_EQ(c.count, system->GetParticles().GetCount()) << c.holder;
            EXPECT_EQ(holder, system->GetOwner()) << c.holder;
            for (int part = 0; part < system->GetPartCount(); ++part)
            {
                // Fatal, because the next check reads the texture's name through this pointer.
                ASSERT_NE(nullptr, system->GetPartTexture(part, 0)) << c.holder;
                EXPECT_STREQ(c.texture, system->GetPartTexture(part, 0)->GetName()) << c.holder;
                EXPECT_STREQ("SYSTEM/xblended", system->GetPartMaterial(part)->GetName()) << c.holder;
            }
            EXPECT_TRUE(Attached(world->GetParticleField(c.field), system)) << c.holder;
            // The std::string makes this a comparison of text; two plain character pointers would
            // be compared by address.
            EXPECT_EQ(c.holder != std::string("ps_windobject0"), system->IsVisible()) << c.holder;
        }
        // On the second load this would be 4 if Clear had left the first pair attached.
        EXPECT_EQ(2, world->GetParticleField(cGameWorld::FieldGlow).GetSystemCount());
        for (auto field : {cGameWorld::FieldHoleSmoke, cGameWorld::FieldProjectileSmoke, cGameWorld::FieldSpark,
                           cGameWorld::FieldWind})
            EXPECT_EQ(1, world->GetParticleField(field).GetSystemCount());
    }

    // A "SpawnEntity" line naming a holder adds one more, with no system.
    Run(world, "SpawnEntity ps_extra PARTICLEHOLDER");
    // Six presets and the one just spawned. The system belongs to the preset, not to the holder
    // class, so the extra holder has none.
    EXPECT_EQ(7, world->GetChildren().GetCount());
    EXPECT_EQ(nullptr, world->GetParticleSystem("ps_extra"));

    // Clear lets go of them all, fields included.
    world->Clear();
    EXPECT_EQ(0, world->GetChildren().GetCount());
    EXPECT_EQ(0, world->GetParticleField(cGameWorld::FieldGlow).GetSystemCount());
}

// Curves are sampled at chosen keys between 0 and 1, colours as exact integers and sizes with
// floating-point tolerance.
TEST_F(ParticlePresetTest, TheFlowsTakeTheirCurvesAndLives)
{
    world->CreateParticlePresets();
    struct ColourCase
    {
        const char* holder;
        float key;
        std::uint32_t colour;
    };
    // The spark has the same colour at 0.2 and 0.4 and another at 0.5, which pins down a flat
    // stretch followed by a quick change.
    const ColourCase colours[] = {
        {"ps_createglow0", 0.0f, 0x7F4080FFu}, {"ps_createglow0", 1.0f, 0x3F0000FFu},
        {"ps_createglow1", 0.0f, 0x7FFF8040u}, {"ps_createglow1", 1.0f, 0x3FFF0000u},
        {"ps_holesmoke", 0.1f, 0xFF800000u},   {"ps_holesmoke", 1.0f, 0x2FC0C0C0u},
        {"ps_projectilesmoke", 0.0f, 0x7FFFFFFFu}, {"ps_projectilesmoke", 1.0f, 0x3F404040u},
        {"ps_spark", 0.2f, 0x4FFF6000u},       {"ps_spark", 0.4f, 0x4FFF6000u},
        {"ps_spark", 0.5f, 0xCFFFFF00u},       {"ps_spark", 1.0f, 0x2FFFFFFFu},
    };
    for (const ColourCase& c : colours)
        EXPECT_EQ(c.colour, Flow(world, c.holder)->GetColourGradient().Evaluate(c.key)) << c.holder << " " << c.key;
    // In between, the glow is blended channel by channel.
    const std::uint32_t between = Flow(world, "ps_createglow0")->GetColourGradient().Evaluate(0.5f);
    // At key 0.5 the top byte must lie strictly between its ends, 0x3F (63) and 0x7F (127). A
    // gradient that jumped from one key to the next would return one of the ends and fail.
    EXPECT_GT((between >> 24) & 0xFF, 0x3Fu);
    EXPECT_LT((between >> 24) & 0xFF, 0x7Fu);

    struct SizeCase
    {
        const char* holder;
        float key;
        float size;
    };
    const SizeCase sizes[] = {
        {"ps_createglow0", 0.5f, 2.0f},    {"ps_holesmoke", 0.0f, 10.0f}, {"ps_holesmoke", 0.4f, 20.0f},
        {"ps_projectilesmoke", 0.2f, 15.0f}, {"ps_projectilesmoke", 1.0f, 40.0f}, {"ps_spark", 0.3f, 5.0f},
        {"ps_spark", 1.0f, 0.0f},
    };
    for (const SizeCase& c : sizes)
        EXPECT_FLOAT_EQ(c.size, Flow(world, c.holder)->GetSizeCurve().Evaluate(c.key)) << c.holder << " " << c.key;

    struct LifeCase
    {
        const char* holder;
        float life, spin, fadeIn, fadeOut;
    };
    // In each row the two fades fit together inside the life: for the projectile smoke 0.1 + 2.5 =
    // 2.6 of 3.0. The second glow stands for the pair here.
    const LifeCase lives[] = {
        {"ps_createglow1", 2.0f, 0.0f, 0.5f, 1.0f},     {"ps_holesmoke", 3.0f, HalfPi, 0.5f, 1.0f},
        {"ps_projectilesmoke", 3.0f, HalfPi, 0.1f, 2.5f}, {"ps_spark", 2.5f, 0.0f, 0.5f, 1.0f},
    };
    for (const LifeCase& c : lives)
    {
        const cpsFlow* flow = Flow(world, c.holder);
        EXPECT_FLOAT_EQ(c.life, flow->GetLife()) << c.holder;
        EXPECT_FLOAT_EQ(c.spin, flow->GetParticleSpin()) << c.holder;
        EXPECT_FLOAT_EQ(c.fadeIn, flow->GetFadeIn()) << c.holder;
        EXPECT_FLOAT_EQ(c.fadeOut, flow->GetFadeOut()) << c.holder;
    }
}

// Visibility and life are separate: the seeds already exist while hidden, so showing them needs no
// time to fill the box.
TEST_F(ParticlePresetTest, TheWindSeedsShowOnlyWhenTheWorldAsksForThem)
{
    world->CreateParticlePresets();
    cParticleSystem* wind = world->GetParticleSystem("ps_windobject0");
    ASSERT_NE(nullptr, wind);
    EXPECT_FALSE(wind->IsVisible());
    // Scattered through the box at once.
    int alive = 0;
    // Counted before any update, so all 80 must have been made alive by the preset itself.
    for (const cParticle& particle : wind->GetParticles())
        alive += particle.alive ? 1 : 0;
    EXPECT_EQ(80, alive);

    // A texture name shows the seeds and a plain 0 hides them again, both through the same
    // property.
    Run(world, "sp WindParticle particles/pe_dandelion");
    EXPECT_TRUE(wind->IsVisible());
    Run(world, "sp WindParticle 0");
    EXPECT_FALSE(wind->IsVisible());
}
