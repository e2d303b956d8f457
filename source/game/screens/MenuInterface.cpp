// The menu layer's mode and the record of the buttons and close requests it was given.
#include "game/screens/MenuInterface.h"

#include "game/players/Profile.h"

#include <cstdio>

cMenuInterface::cMenuInterface()
{
    type = "MENU";
    SetName("Menu");
}

void cMenuInterface::SetMode(int menuMode)
{
    mode = menuMode;
    modeCalls += cString(menuMode, 1);
    modeCalls += '\n';
}

void cMenuInterface::AddMapButton(const cString& levelName, const cString& levelType, float mapX, float mapY)
{
    if (levelType == "menu")
        return;
    char place[64];
    std::snprintf(place, sizeof(place), " %g %g", static_cast<double>(mapX), static_cast<double>(mapY));
    mapButtons += levelName;
    mapButtons += " ";
    mapButtons += levelType;
    mapButtons += place;
    mapButtons += '\n';
}

void cMenuInterface::AddProfileButton(cProfile* profile)
{
    profileButtons += profile != nullptr ? static_cast<const char*>(profile->GetName()) : "<new>";
    profileButtons += '\n';
}

void cMenuInterface::SaveOnQuit()
{
    ++saveOnQuitCount;
}

void cMenuInterface::DisableSaveQuit()
{
    ++disableSaveQuitCount;
}
