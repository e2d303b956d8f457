// Particle systems: pools that grow, reset and reuse their slots, the quads built from the live
// particles (corners, atlas frames, indices, and no more quads than 16-bit indices can reach), the
// billboard axes, moving bounds, and the dynamic, flow and grain kinds updating their particles.
#include "FlatModelTestSupport.h"
#include "ParticleTestSupport.h"

#include "engine/core/ModuleTestSupport.h"
#include "engine/render/ParticleField.h"
#include "engine/render/ParticleFlow.h"
#include "engine/render/ParticleGrains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

constexpr float Pi = 3.14159265358979f;

// The tolerance is absolute, so it suits the small coordinates used here. From 128 up,
// neighbouring floats lie more than 1e-5 apart and the check becomes an exact match. Failures do
// not end the test, and the label says which vector was wrong.
void ExpectVector(const cVector3& expected, const cVector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

TEST(ParticleSystemTest, PoolGrowsInWholeStepsAndResetsOnlyTheSlotsItGains)
{
    cParticleSystem system;
    system.SetParticleCount(5);
    // This reference is kept across every later change of the count, so the system has to resize
    // this same array object rather than swap in another.
    cArray<cParticle>& pool = system.GetParticles();
    ASSERT_EQ(5, pool.GetCount());
    // Storage is taken in steps of 16 slots: a count of 5 allocates 16, and the count of 17
    // further down allocates 32.
    EXPECT_EQ(16 * static_cast<int>(sizeof(cParticle)), pool.GetAllocatedBytes());
    for (const cParticle& p : pool)
    {
        EXPECT_FALSE(p.alive);
        EXPECT_EQ(-1, p.frame);
        EXPECT_EQ(0u, p.colour);
        EXPECT_EQ(0.0f, p.width);
    }
    EXPECT_TRUE(system.NeedsRebuild());

    // A reset kills and clears a slot but keeps its base colour and scale.
    pool[1] = ParticleAt(system, 1, 2, 3);
    pool[1].baseColour = 0x80112233u;
    pool[1].scale = 3.0f;
    // The range runs far past the five slots, so the reset has to stop at the end of the pool.
    system.ResetParticles(0, 99);
    EXPECT_FALSE(pool[1].alive);
    EXPECT_EQ(0.0f, pool[1].position.x);
    EXPECT_EQ(0x80112233u, pool[1].baseColour);
    EXPECT_EQ(3.0f, pool[1].scale);

    // Shrinking keeps the buffer; growing past it takes another whole step and resets what it gains.
    pool[1].alive = true;
    system.SetParticleCount(2);
    EXPECT_EQ(16 * static_cast<int>(sizeof(cParticle)), pool.GetAllocatedBytes());
    // Slot 1 is the last one below the shrunken count of 2. Marked alive here, it shows that
    // growing leaves kept slots alone, while slots 2 to 4, which existed before the shrink, count
    // as gained again.
    pool[1].alive = true;
    system.SetParticleCount(17);
    EXPECT_EQ(32 * static_cast<int>(sizeof(cParticle)), pool.GetAllocatedBytes());
    EXPECT_TRUE(pool[1].alive) << "below the old count";
    for (int i = 2; i < 17; ++i)
        EXPECT_FALSE(pool[i].alive) << i;
}

TEST(ParticleSystemTest, FreeSlotsAreFoundFromTheCursorAndAFullPoolReplacesTheSlotAfterIt)
{
    cpsDynamic system;
    EXPECT_EQ(-1, system.FindFreeParticle()) << "an empty pool";
    // With no slot to overwrite, adding reports failure instead of replacing something as a full
    // pool does.
    EXPECT_FALSE(system.AddParticle(ParticleAt(system, 0, 0, 0), cParticleMotion()));

    system.SetParticleCount(4);
    cArray<cParticle>& pool = system.GetParticles();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(system.AddParticle(ParticleAt(system, static_cast<float>(i), 0, 0), cParticleMotion()));
    // The cursor rests on the slot filled last, so three adds into an empty pool leave it at 2.
    EXPECT_EQ(2, system.GetCursor());
    pool[0].alive = false;
    // Slot 0 is dead as well, but slot 3 comes first when searching onward from cursor 2. A search
    // from the start of the pool would give 0.
    EXPECT_EQ(3, system.FindFreeParticle()) << "the search goes on from the cursor";
    system.AddParticle(ParticleAt(system, 3, 0, 0), cParticleMotion());
    EXPECT_EQ(0, system.FindFreeParticle()) << "and wraps round to the dead slot";
    system.AddParticle(ParticleAt(system, 10, 0, 0), cParticleMotion());

    // Full at the last rebuild: no search, the slot after the cursor is overwritten, then the next.
    system.Rebuild();
    // The live count is what the rebuild found. At 4 of 4 it tells the next adds that the pool is
    // full. The cursor is at 0 after the last add, so 20 goes to slot 1 and 30 to slot 2.
    ASSERT_EQ(4, system.GetLiveCount());
    system.AddParticle(ParticleAt(system, 20, 0, 0), cParticleMotion());
    system.AddParticle(ParticleAt(system, 30, 0, 0), cParticleMotion());
    EXPECT_EQ(10.0f, pool[0].position.x);
    EXPECT_EQ(20.0f, pool[1].position.x);
    EXPECT_EQ(30.0f, pool[2].position.x);
    // Slot 3 is the one the two overwrites did not reach, so it still holds the particle added
    // before the wrap.
    EXPECT_EQ(3.0f, pool[3].position.x);
}

TEST(ParticleSystemTest, AFullPoolSearchedOnceFindsEverySlotFreedAfterwards)
{
    // A pool filled without a rebuild: every search walks it, and one that found nothing free is
    // not repeated until a slot may have been freed, by any of the ways that free one.
    struct sFreeing
    {
        const char* how;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // each gets the system to change as its argument.
        void (*free)(cpsDynamic& system);
    };
    const sFreeing freeings[] = {
        {"dying in the update",
         [](cpsDynamic& system) {
             // One update of 1.0 takes the particle's age past this life of 0.5, so slot 2 dies
             // inside the update and not by a write from the test.
             system.GetMotions()[2].life = 0.5f;
             system.Update(1.0f);
         }},
        {"a reset", [](cpsDynamic& system) { system.ResetParticles(2, 3); }},
        {"a write to the pool", [](cpsDynamic& system) { system.GetParticles()[2].alive = false; }},
        {"a larger pool", [](cpsDynamic& system) { system.SetParticleCount(5); }},
    };
    for (const sFreeing& freeing : freeings)
    {
        cpsDynamic system;
        system.SetParticleCount(4);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(system.AddParticle(ParticleAt(system, static_cast<float>(i), 0, 0), cParticleMotion()));
        const int full = system.GetCursor();
        // Without a rebuild the search itself has to discover that the pool is full. It then
        // answers with the cursor's own slot, so a result of 0 or more does not by itself mean
        // that the slot is free.
        EXPECT_EQ(full, system.FindFreeParticle()) << freeing.how << ": a full pool gives the cursor's slot";
        EXPECT_EQ(full, system.FindFreeParticle()) << freeing.how << ": and again without a change";
        freeing.free(system);
        const int found = system.FindFreeParticle();
        ASSERT_GE(found, 0) << freeing.how;
        // The check asks for a dead slot, not for slot 2, because the larger pool gains its free
        // slot at index 4 while the other cases free index 2.
        EXPECT_FALSE(system.GetParticles()[found].alive) << freeing.how << ": slot " << found;
    }
}

TEST(ParticleSystemTest, RebuildMakesOneTurnedQuadPerLiveParticleWithItsAtlasFrame)
{
    cParticleSystem system;
    system.SetParticleCount(3);
    system.SetFrameColumns(4);
    // The system's frame serves particles without a frame of their own. Slot 0 is drawn with frame
    // 5, while slot 2 sets frame 2 and that one wins.
    system.SetFrame(5);
    cArray<cParticle>& pool = system.GetParticles();
    pool[0] = ParticleAt(system, 10, 20, 30);
    pool[0].width = 2.0f;
    pool[0].height = 4.0f;
    pool[0].scale = 1.5f;
    pool[0].colour = 0x80FF8040u;
    // pool[1] stays dead and is skipped.
    pool[2] = ParticleAt(system, 0, 0, 0);
    pool[2].width = pool[2].height = 2.0f;
    pool[2].angle = Pi / 2;
    pool[2].frame = 2;
    system.Rebuild();

    EXPECT_FALSE(system.NeedsRebuild());
    EXPECT_EQ(2, system.GetLiveCount());
    const std::vector<cTexturedVertex> vertices = VerticesOf<cTexturedVertex>(system);
    // Two live particles give 8 vertices with no gap for the dead slot, so the quad of pool slot 2
    // starts at vertex 4, not at vertex 8.
    ASSERT_EQ(8u, vertices.size());

    // Corners are quarter turns of (-w/2, h/2) x scale, so differing sides give turned points; frame 5 of
    // a 4 x 4 atlas starts at (0.25, 0.25) and is 0.25 wide.
    const struct
    {
        // Worked through for slot 0: half of 2 x 4 scaled by 1.5 gives the offset (-1.5, 3), so
        // corner 0 is (8.5, 23). A clockwise quarter turn gives (3, 1.5) and corner 1 at (13,
        // 21.5), a counterclockwise one gives corner 2 at (7, 18.5), and corner 3 lies opposite
        // corner 0.
        float x, y, u, v;
    } first[4] = {{8.5f, 23.0f, 0.25f, 0.25f}, {13.0f, 21.5f, 0.5f, 0.25f}, {7.0f, 18.5f, 0.25f, 0.5f},
                  {11.5f, 17.0f, 0.5f, 0.5f}};
    for (int k = 0; k < 4; ++k)
    {
        const cTexturedVertex& vertex = vertices[k];
        EXPECT_FLOAT_EQ(first[k].x, vertex.x) << k;
        EXPECT_FLOAT_EQ(first[k].y, vertex.y) << k;
        EXPECT_FLOAT_EQ(30.0f, vertex.z) << k;
        EXPECT_EQ(0x80FF8040u, vertex.color) << k;
        EXPECT_FLOAT_EQ(first[k].u, vertex.u) << k;
        EXPECT_FLOAT_EQ(first[k].v, vertex.v) << k;
    }
    // Turned a quarter; its own frame 2 starts at (0.5, 0).
    const struct
    {
        // A positive angle turns counterclockwise in x and y: the offset (-1, 1) becomes (-1, -1).
        // The texture coordinates stay with their corners, so the image turns with the quad.
        float x, y, u, v;
    } second[4] = {{-1, -1, 0.5f, 0}, {-1, 1, 0.75f, 0}, {1, -1, 0.5f, 0.25f}, {1, 1, 0.75f, 0.25f}};
    for (int k = 0; k < 4; ++k)
    {
        const cTexturedVertex& vertex = vertices[4 + k];
        // The cosine of a rounded Pi / 2 is not quite 0, so the turned corners get an absolute
        // tolerance.
        EXPECT_NEAR(second[k].x, vertex.x, 1e-6f) << k;
        EXPECT_NEAR(second[k].y, vertex.y, 1e-6f) << k;
        EXPECT_FLOAT_EQ(second[k].u, vertex.u) << k;
        EXPECT_FLOAT_EQ(second[k].v, vertex.v) << k;
    }
    // Each quad is two triangles sharing the edge between corners 1 and 2. The second quad repeats
    // the pattern with 4 added to each index.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5}), IndicesOf(system));

    // Frame -1: the whole texture.
    system.SetFrame(-1);
    // Texture coordinates are written during a rebuild, so a changed frame shows in the vertices
    // only after this call.
    system.Rebuild();
    EXPECT_EQ(1.0f, FlatVertices<cTexturedVertex>(system)[3].u);
    EXPECT_EQ(1.0f, FlatVertices<cTexturedVertex>(system)[3].v);

    // No atlas columns is a 1 x 1 atlas, not a division by zero.
    system.SetFrameColumns(0);
    system.SetFrame(0);
    system.Rebuild();
    EXPECT_EQ(1.0f, FlatVertices<cTexturedVertex>(system)[3].u);
}

// The view test reads the box of the vertex positions: after every rebuild it is that of the corners
// just written, whichever particles live and wherever they went.
TEST(ParticleSystemTest, TheVertexBoxIsThatOfTheCornersOfTheLastRebuild)
{
    cParticleSystem system;
    system.SetParticleCount(4);
    cArray<cParticle>& pool = system.GetParticles();
    for (int i = 0; i < 4; ++i)
    {
        // Position, width and angle differ from slot to slot, so a box taken from the centres, or
        // from corners that were not turned, would not match.
        pool[i] = ParticleAt(system, 3.0f * static_cast<float>(i), -2.0f * static_cast<float>(i), 0.5f);
        pool[i].width = 1.0f + static_cast<float>(i);
        pool[i].height = 2.0f;
        pool[i].angle = 0.3f * static_cast<float>(i);
    }
    const auto expectCornerBox = [&](const char* when) {
        // The box first: a reader that may write the vertices has them scanned again.
        cBox box;
        ASSERT_TRUE(system.GetVertexBounds(box)) << when;
        const std::vector<cTexturedVertex> vertices = VerticesOf<cTexturedVertex>(system);
        ASSERT_FALSE(vertices.empty()) << when;
        cVector3 low(vertices[0].x, vertices[0].y, vertices[0].z);
        cVector3 high = low;
        for (const cTexturedVertex& v : vertices)
        {
            low = cVector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = cVector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        }
        // Exact comparison is right here: both sides are the smallest or largest of the same
        // stored floats, with no arithmetic in between.
        EXPECT_EQ(low.x, box.min.x) << when;
        EXPECT_EQ(low.y, box.min.y) << when;
        EXPECT_EQ(low.z, box.min.z) << when;
        EXPECT_EQ(high.x, box.max.x) << when;
        EXPECT_EQ(high.y, box.max.y) << when;
        EXPECT_EQ(high.z, box.max.z) << when;
    };
    system.Rebuild();
    expectCornerBox("four particles");

    // Slot 3 held the largest x and the lowest y, so its death must shrink the box, while slot 1
    // moving to x = -40 extends it on the other side. A box that only grew from one rebuild to the
    // next would fail.
    pool[3].alive = false;
    pool[1].position = cVector3(-40.0f, 7.0f, 9.0f);
    system.Rebuild();
    expectCornerBox("one moved, one dead");

    for (cParticle& p : pool)
        p.alive = false;
    system.Rebuild();
    cBox box;
    EXPECT_FALSE(system.GetVertexBounds(box)) << "no quad";
}

TEST(ParticleSystemTest, ALargePoolDrawsNoMoreQuadsThanSixteenBitIndicesReach)
{
    // The capture has to exist before the first rebuild, since that is where the warning is
    // logged.
    cConsoleCapture console;
    cParticleSystem system;
    // 20000 quads would need 80000 vertices, but a 16-bit index reaches only 65536 of them, which
    // is 16384 quads.
    system.SetParticleCount(20000);
    for (cParticle& p : system.GetParticles())
        p = ParticleAt(system, 0, 0, 0);
    system.Rebuild();
    system.Rebuild();

    // The live count covers every living particle, including those beyond the drawing limit; only
    // the vertices and indices are cut off.
    EXPECT_EQ(20000, system.GetLiveCount());
    EXPECT_EQ(4 * cParticleSystem::MaxQuads, system.GetVertexCount());
    const std::vector<int> indices = IndicesOf(system);
    ASSERT_EQ(static_cast<std::size_t>(6 * cParticleSystem::MaxQuads), indices.size());
    EXPECT_EQ(65535, *std::max_element(indices.begin(), indices.end()));
    // The last quad is number 16383, so its first index is 4 x 16383 = 65532.
    EXPECT_EQ(4 * cParticleSystem::MaxQuads - 4, indices[6 * cParticleSystem::MaxQuads - 6])
        << "the last quad's indices have not wrapped";

    int warnings = 0;
    // The whole text is compared, so a change of the wording or of the quad limit also has to be
    // made here.
    for (const cLoggedLine& line : console.Lines())
        warnings += line.level == 2 && line.text == "Cannot draw all 20000 particles of a system. Only 16384 are drawn.";
    EXPECT_EQ(1, warnings) << "said once, not every rebuild";
}

TEST(ParticleSystemTest, OrientationNormalisesAndOrthogonalisesTheAxes)
{
    const float h = std::sqrt(0.5f);
    const struct
    {
        // The expected right axis is up x direction, taken without normalising. In the third case
        // up keeps a part along the direction, so right comes out with length h instead of 1. In
        // the first case (0, 1, 1) leans towards the direction; that part is removed and (0, 1, 0)
        // remains. Zero vectors fall back to z for the direction and y for up.
        cVector3 direction, up, wantDirection, wantUp, wantRight;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        // Leaning away from the direction, up is only normalised.
        {{0, 0, 2}, {0, 1, -1}, {0, 0, 1}, {0, h, -h}, {h, 0, 0}},
        {{2, 0, 0}, {0, 3, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    };
    for (const auto& c : cases)
    {
        cParticleSystem system;
        system.SetOrientation(c.direction, c.up);
        ExpectVector(c.wantDirection, system.GetDirection(), "direction");
        ExpectVector(c.wantUp, system.GetUp(), "up");
        ExpectVector(c.wantRight, system.GetRight(), "right");
    }
}

TEST(ParticleSystemTest, AxesFromAMatrixAreTheRowsOfItsInverseRotation)
{
    cMatrix4 matrix;
    matrix.RotateX(0.5f);
    // A translation is added so that the test notices if these elements leak into the axes, which
    // depend on the rotation alone.
    matrix.m[12] = 100.0f;
    matrix.m[13] = 200.0f;
    matrix.m[14] = 300.0f;
    cParticleSystem system;
    system.SetAxesFromMatrix(matrix.m);
    ExpectVector({1, 0, 0}, system.GetRight(), "right");
    ExpectVector({0, std::cos(0.5f), -std::sin(0.5f)}, system.GetUp(), "up");
    ExpectVector({0, std::sin(0.5f), std::cos(0.5f)}, system.GetDirection(), "direction");
}

TEST(ParticleSystemTest, WorldBoundsFollowTheTransformsTranslationOnlyWhenAsked)
{
    cBox box;
    box.Set(cVector3(-1, -1, -1), cVector3(1, 1, 1));
    cMatrix4 parent;
    parent.m[12] = 10.0f;
    parent.m[14] = 5.0f;
    for (bool move : {false, true})
    {
        cParticleSystem system;
        system.SetBounds(box);
        system.SetMoveBounds(move);
        system.SetTransform(parent.m, false);
        // With moving on, the translation (10, 0, 5) shifts the minimum (-1, -1, -1) to (9, -1,
        // 4). The local box must stay as it was set, or repeated transforms would add up.
        ExpectVector(move ? cVector3(9, -1, 4) : cVector3(-1, -1, -1), system.GetWorldBounds().min, "min");
        ExpectVector(move ? cVector3(11, 1, 6) : cVector3(1, 1, 1), system.GetWorldBounds().max, "max");
        ExpectVector({-1, -1, -1}, system.GetLocalBounds().min, "local");
    }
}

TEST(ParticleSystemTest, DynamicParticlesMoveTurnAgeAndDieOnlyAfterAPositiveLife)
{
    cpsDynamic system;
    system.SetParticleCount(3);
    cParticleMotion moving = Motion({1, 2, 3}, 0.0f, 0.0f);
    moving.spin = 2.0f;
    system.AddParticle(ParticleAt(system, 0, 0, 0), moving);
    system.AddParticle(ParticleAt(system, 0, 0, 0), Motion({}, 0.0f, 1.0f));
    cArray<cParticle>& pool = system.GetParticles();

    system.Update(0.5f);
    // Half a second at velocity (1, 2, 3) gives half of each component, and a spin of 2 turns the
    // particle by 1 in the same step.
    ExpectVector({0.5f, 1.0f, 1.5f}, pool[0].position, "moved");
    EXPECT_FLOAT_EQ(1.0f, pool[0].angle);
    EXPECT_TRUE(system.NeedsRebuild());
    system.Update(0.5f);
    // Death needs an age strictly greater than the life: two updates of 0.5 reach exactly 1 and
    // the particle survives, and the next 0.01 ends it.
    EXPECT_TRUE(pool[1].alive) << "age 1 is not past a life of 1";
    system.Update(0.01f);
    EXPECT_FALSE(pool[1].alive);
    for (int i = 0; i < 100; ++i)
        system.Update(1.0f);
    EXPECT_TRUE(pool[0].alive) << "a life of 0 never ends";

    // A reset stops the motion but keeps age and life.
    system.ResetParticles(0, 1);
    const cParticleMotion& m = system.GetMotions()[0];
    EXPECT_TRUE(m.velocity.IsZero());
    EXPECT_EQ(0.0f, m.spin);
    // The age is the sum of all the updates, 0.5 + 0.5 + 0.01 + 100. It keeps counting for a
    // particle whose life of 0 never ends.
    EXPECT_FLOAT_EQ(101.01f, m.age);
    EXPECT_FALSE(pool[0].alive);
}

TEST(ParticleSystemTest, WalksOverThePoolReachAParticleRevivedPastTheLastLiveSlot)
{
    // The pool's walks stop after its last live slot: once every particle has died, a particle that
    // comes back to life further up must still be pushed by a field, shaded, moved and drawn.
    struct sReviving
    {
        const char* how;
        int (*revive)(cpsFlow& flow);
    };
    const sReviving revivings[] = {
        {"added after the cursor",
         [](cpsFlow& flow) {
             flow.AddParticle(ParticleAt(flow, 0, 0, 0), Motion({1, 0, 0}, 0.0f, 10.0f));
             return flow.GetCursor();
         }},
        {"written into the pool",
         [](cpsFlow& flow) {
             // This case writes slot 6 directly, past the three slots used so far and without
             // moving the cursor, so the walks cannot rely on AddParticle to learn of it.
             flow.GetParticles()[6] = ParticleAt(flow, 0, 0, 0);
             flow.GetMotions()[6] = Motion({1, 0, 0}, 0.0f, 10.0f);
             return 6;
         }},
    };
    for (const sReviving& reviving : revivings)
    {
        cpsFlow flow;
        flow.SetParticleCount(8);
        cpeField lift;
        lift.SetAcceleration({0, 0, 10});
        lift.SetTarget({}, 0.0f);
        lift.Attach(&flow);
        for (int i = 0; i < 3; ++i)
            flow.AddParticle(ParticleAt(flow, 0, 0, 0), Motion({}, 0.0f, 0.5f));
        // One second is longer than the life of 0.5 given to the three particles, so all of them
        // die and the rebuild that follows sees an empty pool.
        flow.Update(1.0f);
        flow.Rebuild();
        ASSERT_EQ(0, flow.GetLiveCount()) << reviving.how;

        const int slot = reviving.revive(flow);
        ASSERT_GT(slot, 0) << reviving.how;
        // The field must act before the update: it adds 10 to the z velocity, and the update then
        // moves the particle by (1, 0, 10). In the other order z would still be 0.
        lift.Apply(1.0f);
        flow.Update(1.0f);
        flow.Rebuild();
        // Going through std::as_const picks the const access, so this check reads the slot without
        // asking for a writable pool.
        const cParticle& p = std::as_const(flow).GetParticles()[slot];
        ExpectVector({1, 0, 10}, p.position, reviving.how);
        EXPECT_FLOAT_EQ(1.0f, flow.GetMotions()[slot].age) << reviving.how;
        // The update shades before it ages, so the width belongs to age 0 although the age already
        // reads 1.
        EXPECT_FLOAT_EQ(flow.GetSizeCurve().Evaluate(0.0f), p.width) << reviving.how << ": shaded at its age 0";
        EXPECT_EQ(1, flow.GetLiveCount()) << reviving.how;
        EXPECT_EQ(4, flow.GetVertexCount()) << reviving.how;
    }
}

TEST(ParticleSystemTest, FlowParticlesFadeInAndOutAndGrowOverTheirLife)
{
    const struct
    {
        // The fade-in factor is twice the age, capped at 1, so age 0.25 gives 0.5 and alpha 127.5
        // rounds to 0x80. With no base colour the starting alpha 0x7F gives 63.5, rounded to 0x40.
        // The size goes from 1 at birth to 2 at half the life and 4 at its end, which makes 1.25
        // at an eighth of it.
        float age, life;
        std::uint32_t base, colour;
        float size;
    } cases[] = {
        {0.25f, 2.0f, 0xFF336699u, 0x80336699u, 1.25f},  // fading in: factor 0.5
        {1.0f, 2.0f, 0xFF336699u, 0xFF336699u, 2.0f},    // factor 1
        {1.5f, 2.0f, 0xFF336699u, 0x80336699u, 3.0f},    // fading out: factor 0.5
        {0.0f, 2.0f, 0xFF336699u, 0x00336699u, 1.0f},
        {2.0f, 2.0f, 0xFF336699u, 0x00336699u, 4.0f},
        {3.0f, 2.0f, 0xFF336699u, 0x00336699u, 4.0f},    // older than its life: no alpha below 0
        // Without a life of its own it keeps the look of its start and only fades in, never NaN.
        {1.0f, 0.0f, 0u, 0x7FFFFFFFu, 1.0f},
        {0.25f, 0.0f, 0u, 0x40FFFFFFu, 1.0f},
        {0.0f, 0.0f, 0u, 0x00FFFFFFu, 1.0f},
    };
    for (const auto& c : cases)
    {
        cpsFlow flow;
        flow.SetParticleCount(1);
        cParticle p = ParticleAt(flow, 0, 0, 0);
        p.baseColour = c.base;
        flow.AddParticle(p, Motion({}, c.age, c.life));
        // A step of 0 shades the particle without ageing it, so the colour and size belong to
        // exactly the age in the table.
        flow.Update(0.0f);
        EXPECT_EQ(c.colour, flow.GetParticles()[0].colour) << "age " << c.age << " life " << c.life;
        EXPECT_FLOAT_EQ(c.size, flow.GetParticles()[0].width) << "age " << c.age << " life " << c.life;
        EXPECT_FLOAT_EQ(c.size, flow.GetParticles()[0].height);
    }

    // Without a base colour the gradient colours it.
    cpsFlow flow;
    EXPECT_EQ(2.0f, flow.GetLife());
    flow.SetParticleCount(1);
    flow.AddParticle(ParticleAt(flow, 0, 0, 0), Motion({}, 1.0f, 2.0f));
    flow.Update(0.0f);
    // Age 1 of 2 is the middle of the gradient, and the fade factor is 1 there, so the colour can
    // be compared unscaled. The check after it makes sure that this is not simply the gradient's
    // starting colour.
    EXPECT_EQ(flow.GetColourGradient().Evaluate(0.5f), flow.GetParticles()[0].colour);
    EXPECT_NE(0x7FFFFFFFu, flow.GetParticles()[0].colour);
}

TEST(ParticleSystemTest, GrainsFillTheirBoxDrawingFromTheSystemsGeneratorInOrder)
{
    cpsGrains grains;
    // Setting the count is what fills the new slots with grains; no update runs before they are
    // checked.
    grains.SetParticleCount(2);
    // A default generator starts in the same state as the one inside the system, so the test can
    // replay its draws one by one.
    cRandom random;
    for (int i = 0; i < 2; ++i)
    {
        // Initialisers in one declaration run from left to right, so the order of the draws is
        // fixed. The first draw is used for z and the third for x, and the velocities below follow
        // the same order.
        const float u1 = random.Float(1.0f), u2 = random.Float(1.0f), u3 = random.Float(1.0f);
        // A single draw sets both width and height, so grains are square, with sides between 8 and
        // 15.
        const float size = 8.0f + random.Float(7.0f);
        const int frame = random.Int(4);
        const float v1 = random.Float(1.0f), v2 = random.Float(1.0f), v3 = random.Float(1.0f);
        const float spin = random.Float(1.0f) * Pi / 2.0f - Pi / 4.0f;

        const cParticle& p = grains.GetParticles()[i];
        const cParticleMotion& m = grains.GetMotions()[i];
        EXPECT_TRUE(p.alive);
        EXPECT_EQ(0xFFFFFFFFu, p.colour);
        EXPECT_FLOAT_EQ(-300.0f + u3 * 600.0f, p.position.x);
        EXPECT_FLOAT_EQ(-200.0f + u2 * 400.0f, p.position.y);
        EXPECT_FLOAT_EQ(-300.0f + u1 * 300.0f, p.position.z);
        EXPECT_FLOAT_EQ(size, p.width);
        EXPECT_FLOAT_EQ(size, p.height);
        EXPECT_EQ(frame, p.frame);
        EXPECT_FLOAT_EQ(8.0f * v3 - 4.0f, m.velocity.x);
        EXPECT_FLOAT_EQ(8.0f * v2 - 4.0f, m.velocity.y);
        EXPECT_FLOAT_EQ(8.0f * v1 - 4.0f, m.velocity.z);
        EXPECT_FLOAT_EQ(spin, m.spin);
        EXPECT_EQ(0.0f, m.life);
    }
    // Equal states show that filling two grains took exactly the draws replayed above. One draw
    // more or less would shift every later grain.
    EXPECT_EQ(random.GetState(), grains.GetRandom().GetState());

    // Drifting far for a long time, they never expire and stay in the box.
    for (int i = 0; i < 50; ++i)
        grains.Update(100.0f);
    for (const cParticle& p : grains.GetParticles())
    {
        EXPECT_TRUE(p.alive);
        EXPECT_GE(p.position.x, -300.0f);
        EXPECT_LE(p.position.x, 300.0f);
        EXPECT_GE(p.position.z, -300.0f);
        EXPECT_LE(p.position.z, 0.0f);
    }
}

TEST(ParticleSystemTest, GrainsWrapIntoTheirBoxAndFadeTowardsItsTop)
{
    const struct
    {
        // Wrapping moves a grain by whole box sizes of 600 x 400 x 300: 650 becomes 50, and -950
        // needs two steps to reach 250. Alpha is 255 x -z / 300 at the wrapped position, so z = 10
        // first becomes -290 and then gives 246.5, stored as 0xF7.
        cVector3 at, wrapped;
        std::uint32_t colour;
    } cases[] = {
        {{650, 0, -300}, {50, 0, -300}, 0xFFFFFFFFu},
        {{-950, 0, -300}, {250, 0, -300}, 0xFFFFFFFFu},
        {{300, 450, 0}, {300, 50, 0}, 0x00FFFFFFu},   // on the maximum: stays
        {{-300, -200, 10}, {-300, -200, -290}, 0xF7FFFFFFu},  // 246.5 to the nearest
        {{0, 0, -150}, {0, 0, -150}, 0x80FFFFFFu},     // half way up: 127.5 to the nearest
        {{1.0e30f, 0, -300}, {0, 0, -300}, 0xFFFFFFFFu},  // far away: one step, not a hang
    };
    for (const auto& c : cases)
    {
        cpsGrains grains;
        grains.SetParticleCount(1);
        cParticle& p = grains.GetParticles()[0];
        p.position = c.at;
        grains.GetMotions()[0].velocity = cVector3();
        // A step of 0 moves nothing, yet wrapping, fading and the wander of the velocity still
        // happen, so each can be checked from a known position.
        grains.Update(0.0f);
        // Floats near 1e30 lie much further apart than the box is wide, so no exact landing point
        // can be expected; being inside the box is all that is asked.
        if (c.at.x < 1.0e29f)
            ExpectVector(c.wrapped, p.position, "wrapped");
        EXPECT_GE(p.position.x, -300.0f);
        EXPECT_LE(p.position.x, 300.0f);
        EXPECT_EQ(c.colour, p.colour) << "z " << c.at.z;
        const cVector3& v = grains.GetMotions()[0].velocity;
        EXPECT_LE(std::fabs(v.x), 0.4f) << "the velocity wanders a little each update";
        EXPECT_FALSE(v.IsZero());
    }

    // A flat box holds its grains on its plane, opaque, instead of looping for ever.
    cpsGrains flat;
    cBox box;
    box.Set(cVector3(-10, -10, 0), cVector3(10, 10, 0));
    flat.SetBounds(box);
    flat.SetParticleCount(1);
    // The grain starts 7 above a box with no depth. Wrapping in steps of 0 would bring it no
    // closer, and a fade over that depth would divide by 0.
    flat.GetParticles()[0].position = cVector3(5, 5, 7);
    flat.Update(0.0f);
    EXPECT_EQ(0.0f, flat.GetParticles()[0].position.z);
    // The top byte of a colour is its alpha, so this asks for full opacity.
    EXPECT_EQ(0xFFu, flat.GetParticles()[0].colour >> 24);
}

} // namespace
