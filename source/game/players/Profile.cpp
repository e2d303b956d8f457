// The profile's stored name and its script.
#include "game/players/Profile.h"

namespace
{

// Stored by the profile's script and read back; no field stands behind it yet.
const int PropertyPlayerName = -11;

} // namespace

cProfile::cProfile()
{
    type = "PROFILE";
    RegisterStringProperty("PlayerName", PropertyPlayerName, "");
}

void cProfile::Load(const cString& stem)
{
    RunScript("@TovinGames\\Moltara\\" + stem);
}
