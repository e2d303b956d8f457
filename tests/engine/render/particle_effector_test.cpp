// Particle effectors: emitters turning a rate into whole particles, emitting into every attached
// system, point emitters placing and spreading particles with their own generator, and fields that
// accelerate and drag the particles of dynamic systems.
#include "ParticleTestSupport.h"

#include "engine/render/ParticleField.h"
#include "engine/render/ParticlePointEmitter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The tests run emitters and fields by hand with chosen time steps and read the results straight
// from the arrays of the particle systems. Entry i of the motions belongs to entry i of the
// particles, whose alive flag tells whether the slot is in use. Apply and EmitAll work on the
// attached systems, while Emit fills the one system it is given, attached or not. A new emitter's
// generator starts in the same state as a new cRandom, so its draws can be repeated and compared.
constexpr float Pi = 3.14159265358979f;

// Walks the whole pool, because GetParticles returns the unused slots as well as the live ones.
int LiveCount(cParticleSystem& system)
{
    int live = 0;
    for (const cParticle& p : system.GetParticles())
        live += p.alive ? 1 : 0;
    return live;
}

TEST(ParticleEffectorTest, EmitterCarriesTheFractionAndEmitsEachWholeParticle)
{
    cpsDynamic system;
    system.SetParticleCount(8);
    cpeSimplePointEmitter emitter;
    emitter.Attach(&system);
    // A quarter of a particle per call, exactly.
    emitter.SetRate(16.0f);
    // 16 / 64 is 0.25. Such powers of two add up without rounding, so the accumulator can be
    // compared with EXPECT_EQ.
    const float dt = 1.0f / 64.0f;
    for (int call = 1; call <= 3; ++call)
    {
        emitter.Apply(dt);
        EXPECT_EQ(0, LiveCount(system)) << "call " << call;
        EXPECT_EQ(0.25f * call, emitter.GetAccumulator());
    }
    emitter.Apply(dt);
    // The fourth quarter completes a particle: one is emitted and the accumulator is back at 0.
    // The eight calls that follow are worth two more, which makes 3.
    EXPECT_EQ(1, LiveCount(system));
    EXPECT_EQ(0.0f, emitter.GetAccumulator());
    for (int call = 0; call < 8; ++call)
        emitter.Apply(dt);
    EXPECT_EQ(3, LiveCount(system));

    // A rate beyond any pool emits a bounded burst; a broken one emits nothing.
    cpsDynamic small;
    small.SetParticleCount(4);
    cpeSimplePointEmitter flood;
    flood.Attach(&small);
    // The number owed is far beyond what an integer can hold, so it has to be bounded before it is
    // used as a count. The pool then fills to its 4 slots.
    flood.SetRate(1.0e30f);
    flood.Apply(1.0f);
    EXPECT_EQ(4, LiveCount(small));
    cpeSimplePointEmitter broken;
    broken.Attach(&system);
    broken.SetRate(NAN);
    broken.Apply(1.0f);
    // A NaN that got into the accumulator would stay there through every later addition, so it has
    // to be kept out, not merely emit nothing. The system keeps the 3 particles it had.
    EXPECT_EQ(0.0f, broken.GetAccumulator());
    EXPECT_EQ(3, LiveCount(system));
}

TEST(ParticleEffectorTest, EveryAttachedSystemGetsTheParticlesOnceForEachAttachment)
{
    cpsDynamic first, second;
    first.SetParticleCount(16);
    second.SetParticleCount(16);
    cParticleSystem still;  // not dynamic: nothing is emitted into it
    still.SetParticleCount(4);
    cpeSimplePointEmitter emitter;
    emitter.Attach(&first);
    emitter.Attach(nullptr);
    emitter.Attach(&second);
    emitter.Attach(&still);
    // The null pointer is not counted, but the system that cannot take particles is.
    EXPECT_EQ(3, emitter.GetSystemCount());
    emitter.SetRate(3.0f);
    emitter.Apply(1.0f);
    // The 3 particles due after one second go to each system in full; they are not shared out
    // between them.
    EXPECT_EQ(3, LiveCount(first));
    EXPECT_EQ(3, LiveCount(second));
    EXPECT_EQ(0, LiveCount(still));

    // Attaching a system again adds a second entry, so emitting 2 gives it 4: 3 + 4 = 7, against 3
    // + 2 = 5 for the other.
    emitter.Attach(&first);
    emitter.EmitAll(2);
    EXPECT_EQ(7, LiveCount(first));
    EXPECT_EQ(5, LiveCount(second));

    emitter.ClearSystems();
    emitter.EmitAll(2);
    EXPECT_EQ(0, emitter.GetSystemCount());
    // Detaching the systems leaves the particles already emitted in place.
    EXPECT_EQ(7, LiveCount(first));
}

TEST(ParticleEffectorTest, PointEmitterBuildsEachParticleFromItsSettingsInDrawOrder)
{
    cpsDynamic system;
    system.SetParticleCount(4);
    system.SetLife(4.0f);
    system.SetParticleSpin(0.5f);
    system.SetStartAge(0.1f);
    system.GetTemplate().colour = 0xFF102030u;
    cpeSimplePointEmitter emitter;
    emitter.SetPosition({1, 2, 3}, 10.0f, cpeSimplePointEmitter::SpreadAnyDirection);
    emitter.SetVelocity({5, 0, 0}, 2.0f, cpeSimplePointEmitter::SpreadHorizontal);
    emitter.SetParticleColour(0xFF00FF00u);
    emitter.SetParticleScale(2.0f);
    emitter.Emit(&system, 1);

    // Repeats the emitter's draws: distance, pitch, yaw, speed, turn, life. Each draw moves the
    // generator on, so swapping two changes the values. They stand in separate statements because
    // C++ does not fix the order in which function arguments are evaluated.
    cRandom random;
    const float r = random.Float(10.0f);
    const float pitch = random.Float(Pi) - Pi / 2;
    const float yaw = random.Float(2 * Pi) - Pi;
    const float speed = random.Float(2.0f);
    const float turn = random.Float(2 * Pi) - Pi;
    // The upper bound is the system's life of 4, the lower bound half of it.
    const float life = random.Range(2.0f, 4.0f);

    const cParticle& p = system.GetParticles()[0];
    const cParticleMotion& m = system.GetMotions()[0];
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(0xFF00FF00u, p.baseColour);
    EXPECT_EQ(0xFF102030u, p.colour) << "the rest comes from the template";
    EXPECT_EQ(2.0f, p.scale);
    // The three offsets are r times a vector of length 1, so the particle lies exactly the drawn
    // distance from {1, 2, 3}.
    EXPECT_NEAR(1 + r * std::cos(yaw) * std::cos(pitch), p.position.x, 1e-4f);
    EXPECT_NEAR(2 + r * std::sin(yaw), p.position.y, 1e-4f);
    EXPECT_NEAR(3 - r * std::cos(yaw) * std::sin(pitch), p.position.z, 1e-4f);
    EXPECT_NEAR(5 + speed * std::cos(turn), m.velocity.x, 1e-4f);
    EXPECT_NEAR(speed * std::sin(turn), m.velocity.y, 1e-4f);
    // The horizontal spread adds nothing to z, so the comparison can be exact.
    EXPECT_EQ(0.0f, m.velocity.z);
    EXPECT_FLOAT_EQ(life, m.life);
    EXPECT_EQ(0.5f, m.spin);
    EXPECT_EQ(0.1f, m.age);
    // A draw too many or too few in the emitter would leave the two generators in different
    // states, even if all the values above agreed.
    EXPECT_EQ(random.GetState(), emitter.GetRandom().GetState());
}

TEST(ParticleEffectorTest, SpreadModesPlaceParticlesInASphereADiscOrOnACircle)
{
    const struct
    {
        int mode;
        bool fullLength, horizontal;
    } cases[] = {
        {cpeSimplePointEmitter::SpreadAnyDirection, false, false},
        {cpeSimplePointEmitter::SpreadHorizontal, false, true},
        {cpeSimplePointEmitter::SpreadHorizontalFull, true, true},
    };
    for (const auto& c : cases)
    {
        cpsDynamic system;
        system.SetParticleCount(64);
        cpeSimplePointEmitter emitter;
        emitter.SetPosition({0, 0, 5}, 10.0f, c.mode);
        // 50 fit into the pool of 64, so none is lost, and the 14 unused slots have to be skipped
        // when measuring.
        emitter.Emit(&system, 50);
        // The search starts from the largest allowed distance and from the centre's height, so
        // particles can only move these values inwards or away from the centre.
        float shortest = 10.0f, lowest = 5.0f, highest = 5.0f;
        for (const cParticle& p : system.GetParticles())
        {
            if (!p.alive)
                continue;
            const float length = (p.position - cVector3(0, 0, 5)).Length();
            EXPECT_LE(length, 10.0f + 1e-4f) << "mode " << c.mode;
            shortest = std::min(shortest, length);
            lowest = std::min(lowest, p.position.z);
            highest = std::max(highest, p.position.z);
        }
        EXPECT_EQ(50, LiveCount(system));
        // No length may exceed 10, so a shortest of 10 means that they all lie on the circle.
        if (c.fullLength)
            EXPECT_NEAR(10.0f, shortest, 1e-4f) << "every one exactly 10 away";
        else
            EXPECT_LT(shortest, 9.0f) << "mode " << c.mode;
        if (c.horizontal)
        {
            EXPECT_EQ(5.0f, lowest) << "mode " << c.mode;
            EXPECT_EQ(5.0f, highest) << "mode " << c.mode;
        }
        else
        {
            // The centre is at z = 5, so the particles must reach more than 3 units below and
            // above it. The generator starts from a fixed state, so the result does not vary
            // between runs.
            EXPECT_LT(lowest, 2.0f);
            EXPECT_GT(highest, 8.0f);
        }
    }
}

TEST(ParticleEffectorTest, EmittedLivesLieBetweenHalfAndAllOfTheSystemsLife)
{
    cpsDynamic system;
    system.SetParticleCount(40);
    system.SetLife(3.0f);
    cpeSimplePointEmitter emitter;
    emitter.Emit(&system, 40);
    // The 40 particles fill the pool, so no slot needs to be checked for being alive.
    for (const cParticleMotion& m : system.GetMotions())
    {
        EXPECT_GE(m.life, 1.5f);
        EXPECT_LT(m.life, 3.0f);
    }

    // A system without a life gives particles that never expire.
    cpsDynamic endless;
    endless.SetParticleCount(2);
    emitter.Emit(&endless, 2);
    endless.Update(1000.0f);
    EXPECT_EQ(2, LiveCount(endless));
    EXPECT_EQ(0.0f, endless.GetMotions()[1].life);

    // An empty pool takes nothing and costs the emitter no draws; a count below 1 emits nothing.
    cpsDynamic empty;
    // The emitter has already served two systems, so its state is taken here and compared after
    // the three calls that must not draw.
    const std::uint32_t state = emitter.GetRandom().GetState();
    emitter.Emit(&empty, 5);
    emitter.Emit(&endless, 0);
    emitter.Emit(&endless, -3);
    EXPECT_EQ(state, emitter.GetRandom().GetState());
    EXPECT_EQ(0, empty.GetParticles().GetCount());
}

TEST(ParticleEffectorTest, FieldsAccelerateAndDragTheLiveParticlesOfDynamicSystems)
{
    const struct
    {
        cVector3 acceleration, target;
        float drag, dt;
        int steps;
        cVector3 velocity;
        float tolerance;
    } cases[] = {
        {{0, 0, 15}, {}, 0.0f, 0.1f, 1, {0, 0, 1.5f}, 1e-6f},               // drag off: acceleration only
        {{0, 0, 15}, {}, 0.5f, 0.1f, 1, {0, 0, 1.425f}, 1e-6f},             // accelerated, then 5% dragged
        {{0, 0, 0}, {10, 0, 0}, 0.5f, 0.01f, 140, {5.04f, 0, 0}, 0.02f},    // half way there in 1.4 s
    };
    for (const auto& c : cases)
    {
        cpsDynamic system;
        system.SetParticleCount(2);
        system.AddParticle(ParticleAt(system, 0, 0, 0), cParticleMotion());
        system.AddParticle(ParticleAt(system, 0, 0, 0), cParticleMotion());
        // Both particles start at rest. Switching off the second gives a dead slot whose velocity
        // must still be zero after all the steps.
        system.GetParticles()[1].alive = false;
        cpeField field;
        // The defaults are checked before the case replaces them.
        EXPECT_EQ(15.0f, field.GetAcceleration().z);
        EXPECT_EQ(0.5f, field.GetDrag());
        field.Attach(&system);
        field.SetAcceleration(c.acceleration);
        field.SetTarget(c.target, c.drag);
        for (int i = 0; i < c.steps; ++i)
            field.Apply(c.dt);
        const cVector3& v = system.GetMotions()[0].velocity;
        // In the second case 15 * 0.1 gives 1.5, and a drag of 0.5 * 0.1 takes 5% off: 1.425.
        // Dragging first would leave 1.5. In the third each step closes 0.5% of the gap to the
        // target, so 140 steps give 10 * (1 - 0.995^140), about 5.04.
        EXPECT_NEAR(c.velocity.x, v.x, c.tolerance);
        EXPECT_NEAR(c.velocity.y, v.y, c.tolerance);
        EXPECT_NEAR(c.velocity.z, v.z, c.tolerance);
        EXPECT_TRUE(system.GetMotions()[1].velocity.IsZero()) << "dead particles are left alone";
    }

    // A system that does not move its particles is skipped.
    cParticleSystem still;
    still.SetParticleCount(2);
    // The field keeps its default upward acceleration, so it would have an effect if the system
    // were not skipped.
    cpeField field;
    field.Attach(&still);
    field.Apply(1.0f);
    EXPECT_EQ(0.0f, still.GetParticles()[0].position.z);
}

} // namespace
