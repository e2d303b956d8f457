// A player profile: a player's lasting record (name, unlocked missions and bug kinds, medals,
// statistics, settings), one "profile?.zsc" script in the user folder, named after the file stem.
// In this build a profile keeps the player's name that its script stores; the unlocks, the medals,
// the statistics and writing the file come with the profiles' own work.
#pragma once

#include "base/String.h"
#include "engine/core/Module.h"

class cProfile : public cModule
{
public:
    // Type "PROFILE"; "PlayerName" empty.
    cProfile();

    // Runs "profile" script of the user folder named by the stem on the profile.
    void Load(const cString& stem);
};
