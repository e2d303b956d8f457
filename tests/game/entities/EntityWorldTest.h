// For the entity tests: a headless game whose world has made its prototypes, with entities spawned
// the way world files and the game spawn them, script lines run on a module, and the console's lines
// counted.
#pragma once

#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

class EntityWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        world->CreatePrototypes();
    }

    // A new entity of the class, as the world's "SpawnEntity" makes it.
    template <class Entity>
    Entity* Spawn(const char* name, const char* className)
    {
        return static_cast<Entity*>(world->SpawnEntity(name, className));
    }

    // One script line with the module as its module.
    static void Run(cModule* module, const std::string& line) { cModule::Execute(module, line.c_str()); }

    // How many logged lines hold the text.
    int CountLogged(const std::string& text) const
    {
        const std::vector<std::string> lines = headless.Logged();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};
