// A headless game with a mission world loaded through "LoadLevel", for the tests of the level's
// run time: three lanes from side 0's starts (y 40) to side 1's (y -180 on lanes 1 and 2, further
// on the long lane 0), lane 1 with a water waypoint, and small bug kinds for every class the level
// sends. After the start the field stays loaded; each case loads its own level script into the
// current level (Reload) and drives the level's frame directly (Step), so that nothing but the
// level decides what happens.
#pragma once

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/Game.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

class cLevelField
{
public:
    static constexpr int LongLane = 0;
    // Inner waypoints of lane 0 and of the other lanes.
    static constexpr int LongLaneWaypoints = 20;
    static constexpr int ShortLaneWaypoints = 4;

    // The waypoint k (1 = next to side 0's start) of a lane: "w<lane>_<k>".
    static std::string Waypoint(int lane, int k) { return "w" + std::to_string(lane) + "_" + std::to_string(k); }

    // The world: per lane S0_i -> w_i_1 -> ... -> w_i_n -> S1_i, 20 units apart.
    static std::string WorldText()
    {
        std::string spawns;
        std::string blocks;
        auto block = [&blocks](const std::string& name, const std::string& link, float x, float y,
                               const std::string& extra) {
            blocks += "> \"" + name + "\"\r\n";
            if (!link.empty())
                blocks += "\tConnectTo \"" + link + "\"\r\n";
            blocks += "\tsp \"Position\" " + std::to_string(x) + " " + std::to_string(y) + " 0\r\n" + extra + "\t<\r\n";
        };
        spawns += "SpawnEntity \"Light\" \"LIGHT\"\r\n";
        for (int lane = 0; lane < 3; ++lane)
        {
            const int n = lane == LongLane ? LongLaneWaypoints : ShortLaneWaypoints;
            const float x = -80.0f + 80.0f * static_cast<float>(lane);
            const std::string s0 = "S0_" + std::to_string(lane);
            const std::string s1 = "S1_" + std::to_string(lane);
            spawns += "SpawnEntity \"" + s0 + "\" \"START\"\r\nSpawnEntity \"" + s1 + "\" \"START\"\r\n";
            const std::string index = "\tsp \"Index\" " + std::to_string(lane) + "\r\n";
            block(s0, Waypoint(lane, 1), x, 40.0f, "\tsp \"Direction\" 0 -1 0\r\n\tsp \"SideID\" 0\r\n" + index);
            block(s1, "", x, 40.0f - 20.0f * static_cast<float>(n + 1),
                  "\tsp \"Direction\" 0 1 0\r\n\tsp \"SideID\" 1\r\n" + index);
            for (int k = 1; k <= n; ++k)
            {
                spawns += "SpawnEntity \"" + Waypoint(lane, k) + "\" \"WAYPOINT\"\r\n";
                const std::string water = lane == 1 && k == 2 ? "\tsp \"Water\" 1\r\n" : "";
                block(Waypoint(lane, k), k < n ? Waypoint(lane, k + 1) : s1, x, 40.0f - 20.0f * static_cast<float>(k),
                      water);
            }
        }
        return spawns + blocks;
    }

    // Makes the data, starts the game (with the profile's text as profile0 when given) and loads the
    // field through "LoadLevel" until the game screen shows and the mission's intro has ended.
    bool Start(const std::string& profileText = "")
    {
        if (!headless.Prepare())
            return false;
        headless.WriteFile("Worlds/levelfield.zsc", WorldText());
        headless.WriteFile("Scripts/Levels/fieldbase.zsc", "sp \"World\" \"levelfield\"\r\nsp \"Type\" \"battle\"\r\n"
                                                          "sp \"PlayerBaseSize\" 100\r\nsp \"EnemyBaseSize\" 10\r\n");
        for (const char* kind : {"ant", "bee", "wasp", "bomberbee", "wildbee", "caterpillar", "poisonpillar",
                                 "wasphero", "spider", "giantwaterbeetle", "stinkbug", "littlebeetle", "toxicbug",
                                 "waterbeetle"})
        {
            headless.WriteFile(std::string("Scripts/Bugs/") + kind + ".zsc",
                               "sp \"Mass\" 1\r\nsp \"Radius\" 2\r\nsp \"Speed\" 20\r\nsp \"InitialHealth\" 10\r\n");
        }
        if (!profileText.empty())
            headless.WriteFile("@profile0.zsc", profileText);
        if (!headless.Start())
            return false;
        if (!profileText.empty())
            headless.Game().SetProfile(0, "profile0");
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel fieldbase");
        if (!headless.FinishJobs())
            return false;
        // The mission's intro ends in the playing state by itself.
        cGameInterface* ui = world->GetInterface();
        for (int i = 0; i < 500 && (headless.Game().GetFadeState() != cGame::fs_game || ui->GetState() != cGameInterface::hs_playing); ++i)
            headless.RunFrames(1, 0.02f);
        level = headless.Game().GetLevel();
        return level != nullptr && ui->GetState() == cGameInterface::hs_playing && world->IsReady();
    }

    // Loads the script as a level of that name into the current level, the field staying; the
    // in-game interface plays (again, when a case ended it). No bugs are left from the case before.
    cLevel* Reload(const std::string& name, const std::string& script)
    {
        DeleteBugs();
        headless.WriteFile("Scripts/Levels/" + name + ".zsc", script);
        level->Load(name.c_str(), false);
        world->GetInterface()->SetState(cGameInterface::hs_playing);
        return level;
    }

    // n frames of the level alone.
    void Step(float dt, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            level->Update(dt);
    }

    // Every bug made since the last call, as "class side lane", in name order; the class is the
    // bug's name without the digits that made it unique (its kind may still be loading).
    std::vector<std::string> NewBugs()
    {
        std::vector<std::string> made;
        const cSearchList& bugs = g_interpreter->GetGroup("Bugs")->GetMembers();
        for (int i = 0; i < bugs.GetCount(); ++i)
        {
            ceBug* bug = cLevel::BugAt(bugs, i);
            const std::string name = static_cast<const char*>(bug->GetName());
            if (!seen.insert(name).second)
                continue;
            const std::string bugClass = name.substr(0, name.find_last_not_of("0123456789") + 1);
            const int lane = static_cast<int>(std::lround((bug->GetPosition().x + 80.0f) / 80.0f));
            made.push_back(bugClass + " " + std::to_string(bug->GetPlayerID()) + " " + std::to_string(lane));
        }
        return made;
    }

    // The bug deleted; a new bug that takes its name counts as new.
    void DeleteBug(ceBug* bug)
    {
        seen.erase(static_cast<const char*>(bug->GetName()));
        world->DeleteEntity(bug);
    }

    // Every bug gone, their kind jobs first (with the world paused, so that no frame sends more).
    void DeleteBugs()
    {
        const bool paused = world->IsPaused();
        world->SetPaused(true);
        headless.FinishJobs();
        world->SetPaused(paused);
        const cSearchList& bugs = g_interpreter->GetGroup("Bugs")->GetMembers();
        while (bugs.GetCount() > 0)
            world->DeleteEntity(cLevel::BugAt(bugs, 0));
        seen.clear();
    }

    // The children of the world of that type.
    std::vector<cBody*> Children(const char* type) const
    {
        std::vector<cBody*> found;
        for (int i = 0; i < world->GetChildren().GetCount(); ++i)
        {
            auto* child = static_cast<cBody*>(world->GetChildren().GetAt(i));
            if (child->GetType() == type)
                found.push_back(child);
        }
        return found;
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cLevel* level = nullptr;

private:
    std::set<std::string> seen;
};
