// The level's stored values and its script.
#include "game/level/Level.h"

namespace
{

// Stored by the level's script and read back; no field stands behind them yet, so they take negative
// numbers, which the property code stores without committing.
enum
{
    PropertyType = -11,
    PropertyWorld = -12,
    PropertyMapX = -13,
    PropertyMapY = -14
};

} // namespace

cLevel::cLevel()
{
    type = "LEVEL";
    RegisterStringProperty("Type", PropertyType, "");
    RegisterStringProperty("World", PropertyWorld, "");
    RegisterProperty("MapX", PropertyMapX, 0.0f);
    RegisterProperty("MapY", PropertyMapY, 0.0f);
}

void cLevel::Load(const cString& name, bool fromSave)
{
    if (!fromSave)
        RunScript("Scripts/Levels/" + name);
}

void cLevel::Update(float /*dt*/)
{
    ++updates;
}
