// A small battle level on one straight lane, for the tests of saved bugs and saved missions: S0 at
// (0, 0), then w1, w2, w3 60 apart along y, then S1 at (0, -240); two kinds with tiny scripts.
#pragma once

#include "game/support/HeadlessGame.h"

#include <string>

namespace lane_world
{

inline const char* World()
{
    return "SpawnEntity \"S0\" \"START\"\r\nSpawnEntity \"S1\" \"START\"\r\n"
           "SpawnEntity \"w1\" \"WAYPOINT\"\r\nSpawnEntity \"w2\" \"WAYPOINT\"\r\nSpawnEntity \"w3\" \"WAYPOINT\"\r\n"
           "> \"S0\"\r\n\tConnectTo \"w1\"\r\n\tsp \"Direction\" 0 -1 0\r\n\tsp \"Index\" 0\r\n\tsp \"Position\" 0 0 0\r\n"
           "\tsp \"SideID\" 0\r\n\t<\r\n"
           "> \"S1\"\r\n\tsp \"Direction\" 0 1 0\r\n\tsp \"Index\" 0\r\n\tsp \"Position\" 0 -240 0\r\n"
           "\tsp \"SideID\" 1\r\n\t<\r\n"
           "> \"w1\"\r\n\tConnectTo \"w2\"\r\n\tsp \"Position\" 0 -60 0\r\n\t<\r\n"
           "> \"w2\"\r\n\tConnectTo \"w3\"\r\n\tsp \"Position\" 10 -120 0\r\n\t<\r\n"
           "> \"w3\"\r\n\tConnectTo \"S1\"\r\n\tsp \"Position\" 0 -180 0\r\n\t<\r\n";
}

// The level, its world, the kinds and profile0 (unlocking "ant") written into the prepared game.
inline void Write(const cHeadlessGame& headless, const std::string& levelExtra = "")
{
    headless.WriteFile("Scripts/Levels/lane.zsc",
                       "sp \"Type\" \"battle\"\r\nsp \"World\" \"lane\"\r\nsp \"InitialNectar\" 100\r\n"
                       "sp \"PlayerBaseSize\" 100\r\nsp \"EnemyBaseSize\" 10\r\n" +
                           levelExtra);
    headless.WriteFile("Worlds/lane.zsc", World());
    headless.WriteFile("Scripts/Bugs/ant.zsc",
                       "sp \"Mass\" 1\r\nsp \"Radius\" 2\r\nsp \"Speed\" 20\r\nsp \"InitialHealth\" 10\r\n");
    headless.WriteFile("Scripts/Bugs/wasp.zsc",
                       "sp \"Mass\" 1\r\nsp \"Radius\" 3\r\nsp \"Speed\" 30\r\nsp \"InitialHealth\" 25\r\n"
                       "sp \"CanFly\" 1\r\n");
    headless.WriteFile("@profile0.zsc", "UnlockBug \"ant\"\r\n");
}

} // namespace lane_world
