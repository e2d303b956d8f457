// A mission on the headless game at W 1600 for the in-game interface's tests: a level loaded, the
// game screen reached, and the interface's own frames driven with a step the test chooses.
#pragma once

#include "engine/core/Module.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Each channel within 2 of the expected one: a colour mix ends a little short of its target.
inline bool NearColour(std::uint32_t expected, std::uint32_t actual)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        if (e - a > 2 || a - e > 2)
            return false;
    }
    return true;
}

// level_01 without its timeline: no enemy walks in and the camera follows nobody, so the cinema bars
// stay out and the buy buttons in place. Written as "Scripts/Levels/quiet_01.zsc".
inline void WriteQuietLevel(cHeadlessGame& headless)
{
    headless.WriteFile("Scripts/Levels/quiet_01.zsc",
                       "sp \"World\" \"field_01\"\r\nsp \"Type\" \"battle\"\r\nsp \"NameText\" \"LVL01_NAME\"\r\n"
                       "sp \"Objective\" \"LVL01_OBJ\"\r\nsp \"PlayerBaseSize\" 25\r\nsp \"EnemyBaseSize\" 3\r\n"
                       "sp \"InitialNectar\" 40\r\nBugSetup 0 ant 3\r\nBugSetup 0 bee 1\r\nSetLanes 0 0\r\n");
}

class cMissionFixture : public testing::Test
{
protected:
    static constexpr int W = 1600;

    void SetUp() override
    {
        headless.SetInterfaceWidth(W);
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        hud = world->GetInterface();
    }

    // Runs the line on the game (a script command such as "LoadLevel level_01").
    void Run(const std::string& line) { cModule::Execute(&headless.Game(), line.c_str()); }

    // The line run (unless empty), the loads it queued finished and the game screen reached.
    bool Load(const std::string& line)
    {
        if (!line.empty())
            Run(line);
        if (!headless.FinishJobs())
            return false;
        for (int i = 0; i < 500 && headless.Game().GetFadeState() != cGame::fs_game; ++i)
            headless.RunFrames(1, 0.02f);
        return headless.Game().GetFadeState() == cGame::fs_game && world->IsReady();
    }

    // The intro entered afresh, so that the test's own clock starts with it.
    void RestartIntro()
    {
        hud->SetState(cGameInterface::hs_hidden);
        world->SetPaused(false);
        hud->SetState(cGameInterface::hs_intro);
    }

    // n frames of the interface alone, of dt seconds each.
    void Step(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            hud->Update(dt, dt);
    }

    cLevel* Level() { return headless.Game().GetLevel(); }
    cePlayer* Player(int side) { return world->GetPlayer(side); }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cGameInterface* hud = nullptr;
};
