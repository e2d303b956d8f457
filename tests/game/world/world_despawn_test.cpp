// Despawning the entities the world itself points at, in the sample data's first mission: the world's
// camera and players are refused with a warning; the mouse ray, a start (with its gizmo and a bug
// walking from it) and a particle holder (with the field and the emitters it feeds) go, and nothing
// points at them afterwards. Each case then plays 100 frames and loads the mission again; the
// sanitizer build runs the same table.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/render/ParticleSystem.h"
#include "game/bugs/Bug.h"
#include "game/entities/GameGizmo.h"
#include "game/entities/ParticleHolder.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class WorldDespawnTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        headless.Game().SetProfile(0, "profile0");
        world = headless.Game().GetWorld();
    }

    // The first mission loaded and playing.
    bool PlayMission()
    {
        cModule::Execute(&headless.Game(), "LoadLevel level_01");
        if (!headless.FinishJobs(0.05f))
            return false;
        for (int i = 0; i < 400 && world->GetInterface()->GetState() != cGameInterface::hs_playing; ++i)
            headless.RunFrames(1, 0.05f);
        return world->IsReady() && world->GetInterface()->GetState() == cGameInterface::hs_playing;
    }

    bool Logged(const std::string& line) const
    {
        const std::vector<std::string> lines = headless.Logged();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static int GizmosOf(const cBody* start)
    {
        const cSearchList& gizmos = g_interpreter->GetGroup("GameGizmos")->GetMembers();
        int count = 0;
        for (int i = 0; i < gizmos.GetCount(); ++i)
        {
            if (static_cast<ceGameGizmo*>(gizmos.GetAt(i))->GetTarget() == start)
                ++count;
        }
        return count;
    }

    static bool Holds(const cParticleEffector& effector, const cParticleSystem* system)
    {
        for (int i = 0; i < effector.GetSystemCount(); ++i)
        {
            if (effector.GetSystem(i) == system)
                return true;
        }
        return false;
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(WorldDespawnTest, TheWorldsOwnEntitiesAreRefusedOrLeaveNoReferenceBehind)
{
    struct Case
    {
        const char* name;
        bool refused;
    };
    for (const Case& c : {Case{"Camera", true}, Case{"Player0", true}, Case{"GameRayCast", false}, Case{"S0_0", false},
                          Case{"ps_holesmoke", false}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlayMission());
        // A bug of the player walks from S0_0, which burns, so that the start, its smoke and the bug's
        // emitters are all in use.
        auto* start = static_cast<ceStart*>(world->FindChild("S0_0"));
        ASSERT_NE(nullptr, start);
        ceBug* walker = world->SpawnBug("ant", 0, 0, false, true);
        ASSERT_NE(nullptr, walker);
        start->StartBurning();
        headless.RunFrames(5, 0.05f);
        // Its walk may have taken it past the start already (its kind seeds its choices from the
        // clock): it is sent from the start again, so that it points at it.
        walker->SetWaypoints(start);
        ASSERT_EQ(static_cast<const cBody*>(start), static_cast<const cBody*>(walker->GetCurrentWaypoint()));
        ASSERT_EQ(1, GizmosOf(start));
        cParticleSystem* smoke = world->GetParticleSystem("ps_holesmoke");
        ASSERT_NE(nullptr, smoke);
        ASSERT_TRUE(Holds(*start->GetBurnEffect(), smoke));
        ASSERT_TRUE(Holds(walker->GetSmokeEmitter(), smoke));
        const int gizmos = g_interpreter->GetGroup("GameGizmos")->GetMembers().GetCount();

        cBody* entity = world->FindChild(c.name);
        ASSERT_NE(nullptr, entity);
        cModule::Execute(world, (std::string("DespawnEntity ") + c.name).c_str());

        EXPECT_EQ(c.refused, world->FindChild(c.name) == entity);
        EXPECT_EQ(c.refused, Logged(std::string("Warning: Cannot despawn entity '") + c.name +
                                    "'. The world cannot go on without it."));
        if (!c.refused)
        {
            EXPECT_NE(entity, world->GetCamera());
            EXPECT_NE(entity, world->GetMouseRay());
            EXPECT_EQ(0, GizmosOf(entity));
        }
        if (std::string(c.name) == "S0_0")
        {
            EXPECT_EQ(nullptr, walker->GetCurrentWaypoint());
        }
        if (std::string(c.name) == "ps_holesmoke")
        {
            EXPECT_EQ(0, world->GetParticleField(cGameWorld::FieldHoleSmoke).GetSystemCount());
            EXPECT_FALSE(Holds(*start->GetBurnEffect(), smoke));
            EXPECT_FALSE(Holds(walker->GetSmokeEmitter(), smoke));
        }
        if (c.refused)
        {
            EXPECT_EQ(entity, std::string(c.name) == "Camera" ? world->GetCamera()
                                                                : static_cast<cBody*>(world->GetPlayer(0)));
        }

        EXPECT_TRUE(headless.RunFrames(100, 0.05f));
        const int gizmosLeft = g_interpreter->GetGroup("GameGizmos")->GetMembers().GetCount();
        EXPECT_EQ(std::string(c.name) == "S0_0" ? gizmos - 1 : gizmos, gizmosLeft) << "a start's gizmo goes with it";
    }
    // The last case's world is cleared by a load of its own.
    ASSERT_TRUE(PlayMission());
    EXPECT_NE(nullptr, world->FindChild("ps_holesmoke"));
    EXPECT_NE(nullptr, world->GetMouseRay());
}
