// A side's player (its hive), the entity of type "PLAYER": "Player0" and "Player1" hold a side's
// nectar, hive and the bug kind card it has chosen to launch next. In this build it is the spawnable
// entity with its chosen card; its hive, nectar and cards come with the players' own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceBugInfo;

class cePlayer : public cBody
{
public:
    // Type "PLAYER", with the body commands; no card chosen.
    cePlayer()
    {
        type = "PLAYER";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<cePlayer>(newName); }

    // The card of the bug kind chosen for the next launch, or null.
    ceBugInfo* GetSelectedBugInfo() const { return selectedBugInfo; }
    void SetSelectedBugInfo(ceBugInfo* card) { selectedBugInfo = card; }

private:
    ceBugInfo* selectedBugInfo = nullptr;
};
