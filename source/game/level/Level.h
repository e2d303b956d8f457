// A level: one mission (or the menu's backdrop) as a module loaded from "Scripts/Levels/" + name. The
// game keeps one per level script for the campaign map and the unlock rules, and one current level
// for the mission being played. In this build a level keeps the values its script stores (its kind
// "Type", its world "World" and its place on the campaign map "MapX", "MapY"); its timeline, hints,
// clock and the computer side's sendings come with the levels' own work.
#pragma once

#include "base/String.h"
#include "engine/core/Module.h"

class cLevel : public cModule
{
public:
    // Type "LEVEL"; "Type" and "World" empty, "MapX" and "MapY" 0.
    cLevel();

    // Runs the level's script on it, unless the level comes from a saved mission (whose own script
    // the save restores).
    void Load(const cString& name, bool fromSave);
    // The level's frame while the mission runs; in this build it only counts the frames.
    void Update(float dt);
    int GetUpdateCount() const { return updates; }

private:
    int updates = 0;
};
