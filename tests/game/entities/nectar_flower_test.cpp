// Nectar and flowers in a headless game: the nectar's flight to a lane point and its arc, its
// repeatable choice of that point, its hand-over to the first bug that may take it, and the flowers'
// kinds with their models, nectar bone and first bloom time.
#include "engine/core/Zarn.h"
#include "engine/render/AnimatedObject.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/bugs/Bug.h"
#include "game/entities/Flower.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Every test gets its own headless game and steps entities by hand through Update, so a test
// decides exactly how much time passes and for whom. Flights are driven by the first argument of
// Update, the flower's waiting by the second. In this world up is negative z, so a height of 50
// appears as -50.
class NectarFlowerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // null world.
        ASSERT_TRUE(headless.Prepare());
        // The two kinds share a radius and differ only in "CanGather", so that property alone
        // decides who may take a nectar. Both scripts are written before Start.
        headless.WriteFile("Scripts/Bugs/gatherer.zsc", "sp \"CanGather\" 1\r\nsp \"Radius\" 4\r\n");
        headless.WriteFile("Scripts/Bugs/fighter.zsc", "sp \"Radius\" 4\r\n");
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        world->CreatePrototypes();
    }

    // The cast is unchecked: Entity must be the class, or a base of the class, that the kind
    // string creates, and nothing here catches a wrong pair.
    template <class Entity>
    Entity* Spawn(const char* name, const char* kind, const cVector3& position)
    {
        auto* entity = static_cast<Entity*>(world->SpawnEntity(name, kind));
        entity->SetPosition(position);
        return entity;
    }

    // A waypoint of the lanes, a member of "WayPoints".
    cBody* Point(const char* name, const cVector3& position)
    {
        cBody* point = Spawn<cBody>(name, "WAYPOINT", position);
        // Joins the group only when spawning has not already done so, so the point is not added a
        // second time.
        if (!point->IsInGroup("WayPoints"))
            point->AddToGroup("WayPoints");
        return point;
    }

    ceBug* SpawnBug(const char* name, const char* kind, const cVector3& position)
    {
        ceBug* bug = Spawn<ceBug>(name, "BUG", position);
        bug->SetBugClass(kind, false);
        bug->Update(0.0f, 0.02f);
        return bug;
    }

    // Steps the nectar alone for the simulated seconds.
    static void Fly(ceNectar* nectar, float seconds)
    {
        // The added half rounds to the nearest step count, so 1.1 s gives 110 steps even if the
        // division lands just below 110.
        for (int i = 0; i < static_cast<int>(seconds / 0.01f + 0.5f); ++i)
            nectar->Update(0.01f, 0.0f);
    }

    // The headless game outlives each test body; world is a plain pointer obtained from it and is
    // not deleted here.
    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

// With a single point to choose from, the pick is certain without fixing the generator's state.
TEST_F(NectarFlowerTest, ALyingNectarFliesToItsLanePointInAnArcOfFifty)
{
    // The only point lies 300 away: it counts only in the search's last 500 visits, and still wins.
    Point("Far", {300.0f, 0.0f, 0.0f});
    ceNectar* nectar = Spawn<ceNectar>("nectar", "NECTAR", {0.0f, 0.0f, 0.0f});
    nectar->PickRandomWaypoint();
    ASSERT_EQ(world->FindChild("Far"), static_cast<cBody*>(nectar->GetWaypoint()));
    EXPECT_EQ(2.0f, nectar->GetFlightTime());
    EXPECT_EQ(-2.5f, nectar->GetFlightTarget().z) << "it rests 2.5 above the lane";

    // A hundred steps are half of the 2 s flight. Then x is 300 / 2 = 150, the straight line has
    // gone from 0 to -2.5 / 2 = -1.25, and the arc adds its full 50 upwards, giving z = -51.25.
    Fly(nectar, 1.0f);
    const cVector3 half = nectar->GetPhysicsPosition();
    EXPECT_NEAR(150.0f, half.x, 0.5f);
    EXPECT_NEAR(-1.25f - 50.0f, half.z, 0.1f) << "50 above the line at half time";
    // 2.1 s in total runs past the 2 s flight, leaving room for rounding in the summed steps. The
    // exact comparisons that follow expect the landing to set the target itself, not the sum of
    // small moves.
    Fly(nectar, 1.1f);
    EXPECT_EQ(0.0f, nectar->GetFlightTime());
    EXPECT_EQ(300.0f, nectar->GetPhysicsPosition().x);
    EXPECT_EQ(-2.5f, nectar->GetPhysicsPosition().z);
    EXPECT_NEAR(ceNectar::GrownSize, nectar->GetSize(), 0.5f) << "grown meanwhile";
}

// Both nectars start at one place with one state, so any influence of the name or of the spawn
// order on the choice would show as a difference.
TEST_F(NectarFlowerTest, TheSameGeneratorStateChoosesTheSameSpotOnASegment)
{
    // A closed triangle: A to B runs along y = 0, B to C along x = 50, and C to A along x = y.
    cBody* a = Point("A", {0.0f, 0.0f, 0.0f});
    cBody* b = Point("B", {50.0f, 0.0f, 0.0f});
    cBody* c = Point("C", {50.0f, 50.0f, 0.0f});
    a->ConnectTo(b);
    b->ConnectTo(c);
    c->ConnectTo(a);
    for (std::uint32_t seed : {1u, 77u, 123456u})
    {
        ceNectar* first = Spawn<ceNectar>("nectar", "NECTAR", {10.0f, 10.0f, 0.0f});
        ceNectar* second = Spawn<ceNectar>("nectar", "NECTAR", {10.0f, 10.0f, 0.0f});
        // The state is set just before the pick, so numbers drawn while spawning cannot shift the
        // sequence.
        first->GetRandom().SetState(seed);
        second->GetRandom().SetState(seed);
        first->PickRandomWaypoint();
        second->PickRandomWaypoint();
        EXPECT_EQ(first->GetWaypoint(), second->GetWaypoint()) << seed;
        const cVector3 target = first->GetFlightTarget();
        EXPECT_EQ(target.x, second->GetFlightTarget().x) << seed;
        EXPECT_EQ(target.y, second->GetFlightTarget().y) << seed;
        // On one of the triangle's sides, 2.5 above it.
        EXPECT_EQ(-2.5f, target.z) << seed;
        // One condition for each side. Only the diagonal needs a tolerance, because there x and y
        // are both computed.
        const bool onSide = target.y == 0.0f || target.x == 50.0f || std::fabs(target.x - target.y) < 1e-3f;
        EXPECT_TRUE(onSide) << seed << ": " << target.x << ", " << target.y;
    }
}

// All three bugs stand 2 units from the nectar, well inside their radius of 4, and names and spawn
// order both put the fighter first. It must be passed over for lacking the property, not for being
// out of reach.
TEST_F(NectarFlowerTest, TheFirstTouchingBugThatMayGatherTakesTheNectarAndKeepsIt)
{
    ceNectar* nectar = Spawn<ceNectar>("nectar", "NECTAR", {0.0f, 0.0f, 0.0f});
    ceBug* fighter = SpawnBug("Afighter", "fighter", {2.0f, 0.0f, 0.0f});
    ceBug* gatherer = SpawnBug("Bgatherer", "gatherer", {0.0f, 2.0f, 0.0f});
    ceBug* late = SpawnBug("Cgatherer", "gatherer", {0.0f, -2.0f, 0.0f});
    // The physics step comes before the update, so that the contacts exist when the nectar looks
    // for a taker.
    world->GetPhysicsWorld()->Step();
    nectar->Update(0.01f, 0.01f);
    EXPECT_EQ(gatherer, nectar->GetCarrier());
    EXPECT_EQ(nectar, gatherer->GetCarriedNectar());
    EXPECT_TRUE(gatherer->IsReturning());
    EXPECT_EQ(nullptr, fighter->GetCarriedNectar());

    // The second gatherer still touches the nectar in this round, so only the existing carrier
    // keeps it from being taken.
    world->GetPhysicsWorld()->Step();
    nectar->Update(0.01f, 0.01f);
    EXPECT_EQ(gatherer, nectar->GetCarrier()) << "a carried nectar is never handed on";
    EXPECT_EQ(nullptr, late->GetCarriedNectar());

    // The link is held on both sides, and dropping must clear both.
    gatherer->DropNectar();
    EXPECT_EQ(nullptr, nectar->GetCarrier());
    EXPECT_EQ(nullptr, gatherer->GetCarriedNectar());
}

TEST_F(NectarFlowerTest, TheFlowerTypeChoosesTheModelAndTheFirstBloomComesWithinHalfAPeriod)
{
    struct Case
    {
        float committed;
        int type;
        bool grows;
        float period;
    };
    // 1.7 gives type 1, so the number is truncated; rounding would give 2. Type 0 has no model and
    // no nectar bone but still has a period.
    const Case cases[] = {{1.7f, 1, true, 30.0f}, {2.0f, 2, true, 15.0f}, {3.0f, 3, true, 15.0f}, {0.0f, 0, false, 30.0f}};
    for (const Case& c : cases)
    {
        auto* flower = static_cast<ceFlower*>(world->SpawnEntity("Flower", "FLOWER"));
        EXPECT_EQ(0, flower->GetModelObject()->GetBoneCount()) << "no shape before its kind";
        // A copy taken before the property is set: it draws the same number the flower is about to
        // draw, and leaves the application's generator untouched.
        cRandom expected = *g_app->GetRandom();
        flower->SetProperty("FlowerType", c.committed);
        EXPECT_EQ(c.type, flower->GetFlowerType()) << c.committed;
        EXPECT_EQ(c.grows, flower->GetModelObject()->GetBoneCount() > 0) << c.committed;
        EXPECT_EQ(c.grows, flower->GetNectarBone() != nullptr) << c.committed;
        EXPECT_EQ(c.period, flower->GetRegrowPeriod()) << c.committed;
        // The first bloom: half a period plus a fraction of the other half from the application's generator.
        const float wait = c.period * 0.5f + expected.Float(1.0f) * c.period * 0.5f;
        // The timer counts up to the period, so starting at half or more leaves at most half to
        // wait. With a period of 30 and a fraction of 0.4 it starts at 15 + 6 = 21, and the bloom
        // is 9 s away.
        EXPECT_EQ(wait, flower->GetRegrowTimer()) << c.committed;
        world->DeleteEntity(flower);
    }
}

TEST_F(NectarFlowerTest, ANectarMadeWhileTheFlowerHoldsOneGoesToTheLanes)
{
    Point("Point", {20.0f, 0.0f, 0.0f});
    auto* flower = static_cast<ceFlower*>(world->SpawnEntity("Flower", "FLOWER"));
    flower->SetProperty("FlowerType", 1.0f);
    // Transforms are brought up to date first, because the nectar is made at the bone's place in
    // the world.
    world->UpdateTransform(cMatrix4(), false);
    flower->SpawnNectar();
    ceNectar* held = flower->GetNectar();
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(flower, held->GetFlower());
    EXPECT_EQ(0.0f, held->GetFlightTime());

    // The slot is taken, so the new nectar gets no flower and heads for the only waypoint. It is
    // found by the name "nectar1", which the world gives the second one.
    flower->SpawnNectar();
    EXPECT_EQ(held, flower->GetNectar());
    cBody* other = world->FindChild("nectar1");
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(nullptr, static_cast<ceNectar*>(other)->GetFlower());
    EXPECT_EQ(world->FindChild("Point"), static_cast<cBody*>(static_cast<ceNectar*>(other)->GetWaypoint()));

    held->DetachFromFlower();
    EXPECT_EQ(nullptr, flower->GetNectar()) << "the flower's slot is cleared with the nectar's link";
}

TEST_F(NectarFlowerTest, AFlowerBloomsWhenItsWaitRunsOutAndMakesNectarAtItsMoment)
{
    headless.WriteFile("Scripts/Levels/meadow.zsc", "sp \"Type\" \"battle\"\r\nsp \"World\" \"meadow\"\r\n");
    headless.WriteFile("Worlds/meadow.zsc", "");
    // Loading goes through jobs, so the level can be expected only after FinishJobs.
    cModule::Execute(&headless.Game(), "LoadLevel meadow");
    ASSERT_TRUE(headless.FinishJobs());
    ASSERT_NE(nullptr, headless.Game().GetLevel());

    auto* flower = static_cast<ceFlower*>(world->SpawnEntity("Flower", "FLOWER"));
    flower->SetProperty("FlowerType", 1.0f);
    const float bloomAfter = flower->GetRegrowPeriod() - flower->GetRegrowTimer();
    ASSERT_GT(bloomAfter, 0.0f);
    const float frame = 0.05f;
    float elapsed = 0.0f;
    // Type 1 waits at most 15 s and then 3.3 s for the nectar, so the limit of 40 only ends the
    // loop when no nectar comes at all.
    while (flower->GetNectar() == nullptr && elapsed < 40.0f)
    {
        flower->Update(0.0f, frame);
        // Moves the bones after each update; the next update then makes the nectar where they
        // stood at the end of this frame.
        flower->UpdateTransform(cMatrix4(), false);
        elapsed += frame;
    }
    ASSERT_NE(nullptr, flower->GetNectar());
    // The bloom restarts the animation; the nectar comes when it passes 3.3 s.
    EXPECT_NEAR(bloomAfter + 3.3f, elapsed, 2.0f * frame);
    // Shows that the bloom set the timer back: the bound is 15 + 3.3 + 0.05 = 18.35, while a timer
    // left running would be past 30.
    EXPECT_LT(flower->GetRegrowTimer(), flower->GetRegrowPeriod() * 0.5f + 3.3f + frame);
    const cVector3 bone = flower->GetNectarBone()->GetWorldPosition();
    EXPECT_NEAR(bone.z, flower->GetNectar()->GetPhysicsPosition().z, 0.1f) << "made at the bone, a frame ago";

    // Paused: the timer stands and the held nectar is not moved.
    const float timer = flower->GetRegrowTimer();
    // A zero time step is how a pause reaches the flower.
    flower->Update(0.0f, 0.0f);
    EXPECT_EQ(timer, flower->GetRegrowTimer());
}
