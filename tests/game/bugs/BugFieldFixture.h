// Headless games on one straight lane from side 0's start to side 1's for the bug tests: the start
// in a lane level with the kinds a test writes, and the field of the tests of dying, riding,
// jumping and feedback, with a second start for side 0 and bug kinds whose model has a "Tick" node
// and one-second animations, so that death falls, riding and jumping run on real animation times.
#pragma once

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The game started in the level "lane" of a battle on the world script given, with the bug kinds
// given (class and script), the interface playing.
class BugLaneTest : public testing::Test
{
protected:
    using cKinds = std::vector<std::pair<std::string, std::string>>;

    // After headless.Prepare.
    void StartOnLane(const std::string& worldScript, const cKinds& kinds, const std::string& levelLines = "")
    {
        headless.WriteFile("Scripts/Levels/lane.zsc",
                           "sp \"Type\" \"battle\"\r\nsp \"World\" \"lane\"\r\nsp \"InitialNectar\" 100\r\n"
                           "sp \"PlayerBaseSize\" 100\r\nsp \"EnemyBaseSize\" 10\r\n" +
                               levelLines);
        headless.WriteFile("Worlds/lane.zsc", worldScript);
        for (const auto& kind : kinds)
            headless.WriteFile("Scripts/Bugs/" + kind.first + ".zsc", kind.second);
        headless.WriteFile("@profile0.zsc", profileLines);
        ASSERT_TRUE(headless.Start());
        headless.Game().SetProfile(0, "profile0");
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel lane");
        ASSERT_TRUE(headless.FinishJobs());
        ASSERT_NE(nullptr, headless.Game().GetLevel());
        for (int i = 0; i < 200 && headless.Game().GetFadeState() != cGame::fs_game; ++i)
            headless.RunFrames(1, 0.02f);
        ASSERT_EQ(cGame::fs_game, headless.Game().GetFadeState());
        world->GetInterface()->SetState(cGameInterface::hs_playing);
    }

    // A bug of the kind at the side's first start, its kind loaded at once.
    ceBug* Spawn(const char* kind, int side = 0)
    {
        return world->SpawnBug(kind, side, 0, false, true);
    }

    // Runs frames of 0.02 s until the predicate holds or the time runs out.
    template <class F>
    bool RunUntil(F done, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.02f)
        {
            if (done())
                return true;
            headless.RunFrames(1, 0.02f);
        }
        return done();
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    // The profile the mission is played with: the kinds it unlocks become the player's cards.
    std::string profileLines = "UnlockBug \"ant\"\r\n";
};

class BugFieldTest : public BugLaneTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        // A model of two nodes: the root and the seat of a riding tick above it.
        headless.WriteFile("Models/Bugs/probe.z3dt", "*BONE root\r\n*NEUTRALPOS 0 0 0\r\n*PARENT Scene_Root\r\n"
                                                     "*BONE Tick\r\n*NEUTRALPOS 0 0 6\r\n*PARENT root\r\n");
        headless.WriteFile("Models/Bugs/probe_1s.zant", "*BONE root\r\n*LOCALPOS 0 0 0 0\r\n*LOCALPOS 15 0 0 0\r\n");
        const std::string look = "sp \"Model\" \"Bugs/probe\"\r\nsp \"AnimHurt\" \"Bugs/probe_1s\"\r\n"
                                 "sp \"AnimIdle\" \"Bugs/probe_1s\"\r\nsp \"AnimSpecialMove\" \"Bugs/probe_1s\"\r\n";
        const std::string walker = look + "sp \"Mass\" 1\r\nsp \"Radius\" 2\r\nsp \"Speed\" 20\r\n";
        const std::string hero = look + "sp \"Radius\" 4\r\nsp \"InitialHealth\" 50\r\n";
        const std::string flyer = look + "sp \"Mass\" 1\r\nsp \"Radius\" 2\r\nsp \"CanFly\" 1\r\n";
        StartOnLane(LaneWorld(),
                    {{"ant", walker + "sp \"InitialHealth\" 10\r\n"},
                     {"flyer", flyer},
                     {"wasp", flyer},
                     {"bigbangbug", look + "sp \"Radius\" 2\r\n"},
                     {"tick", look + "sp \"Radius\" 1\r\n"},
                     {"wasphero_tick", hero},
                     {"beetlehero_tick", hero},
                     {"toxichero_tick", hero},
                     {"stag", hero}},
                    "sp \"ObjectiveHint\" \"GUI_WELCOME\"\r\n");
    }

    // S0 (0, 0) -> w1 -> w2 -> w3 -> S1 (0, -240), 60 apart along y; side 0's second start S0b
    // stands 100 aside of S0.
    static std::string LaneWorld()
    {
        return "SpawnEntity \"S0\" \"START\"\r\nSpawnEntity \"S0b\" \"START\"\r\nSpawnEntity \"S1\" \"START\"\r\n"
               "SpawnEntity \"w1\" \"WAYPOINT\"\r\nSpawnEntity \"w2\" \"WAYPOINT\"\r\n"
               "SpawnEntity \"w3\" \"WAYPOINT\"\r\n"
               "> \"S0\"\r\n\tConnectTo \"w1\"\r\n\tsp \"Direction\" 0 -1 0\r\n\tsp \"Index\" 0\r\n"
               "\tsp \"Position\" 0 0 0\r\n\tsp \"SideID\" 0\r\n\t<\r\n"
               "> \"S0b\"\r\n\tConnectTo \"w1\"\r\n\tsp \"Direction\" 0 -1 0\r\n\tsp \"Index\" 1\r\n"
               "\tsp \"Position\" 100 0 0\r\n\tsp \"SideID\" 0\r\n\t<\r\n"
               "> \"S1\"\r\n\tsp \"Direction\" 0 1 0\r\n\tsp \"Index\" 0\r\n\tsp \"Position\" 0 -240 0\r\n"
               "\tsp \"SideID\" 1\r\n\t<\r\n"
               "> \"w1\"\r\n\tConnectTo \"w2\"\r\n\tsp \"Position\" 0 -60 0\r\n\t<\r\n"
               "> \"w2\"\r\n\tConnectTo \"w3\"\r\n\tsp \"Position\" 10 -120 0\r\n\t<\r\n"
               "> \"w3\"\r\n\tConnectTo \"S1\"\r\n\tsp \"Position\" 0 -180 0\r\n\t<\r\n";
    }

    // The first member of "Bugs" of that class other than the one given, or null.
    ceBug* FindBug(const char* className, const ceBug* besides = nullptr) const
    {
        const cSearchList& members = g_interpreter->GetGroup("Bugs")->GetMembers();
        for (int i = 0; i < members.GetCount(); ++i)
        {
            auto* bug = dynamic_cast<ceBug*>(static_cast<cModule*>(members.GetAt(i)));
            if (bug != nullptr && bug != besides && bug->GetBugClass() == className)
                return bug;
        }
        return nullptr;
    }
};
