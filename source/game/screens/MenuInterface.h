// The menu layer: the main menu and every screen around it, a top-level item of the interface layer.
// In this build it is the frame that the game drives: it keeps its mode, records the map and profile
// buttons the start-up asks for and the close-request calls it receives, and draws nothing. Its
// screens, buttons and their handling come with the game's screens.
#pragma once

#include "base/String.h"
#include "engine/gui/EventHandler.h"
#include "engine/gui/InterfaceObject.h"

class cProfile;

class cMenuInterface : public cInterfaceObject, public cEventHandler
{
public:
    // The menu modes the game passes.
    enum eMenuMode
    {
        mm_results = 7, // the mission's results page
        mm_hidden = 10  // every panel slid out
    };

    // Named "Menu", type "MENU"; mode 0.
    cMenuInterface();

    // Enters the mode and records it.
    void SetMode(int menuMode);
    int GetMode() const { return mode; }

    // One campaign-map button per level; a level of Type "menu" gets none.
    void AddMapButton(const cString& levelName, const cString& levelType, float mapX, float mapY);
    // One button of the profile list; null makes the button that creates a new profile.
    void AddProfileButton(cProfile* profile);
    // A close request: the running mission or the current profiles are saved.
    void SaveOnQuit();
    // The save-and-quit button is disabled.
    void DisableSaveQuit();

    // What was asked so far, for the game's tests: one line per map button ("name type x y") and
    // per profile button (the profile's name, or "<new>"), each ending in a line feed.
    const cString& GetMapButtons() const { return mapButtons; }
    const cString& GetProfileButtons() const { return profileButtons; }
    int GetSaveOnQuitCount() const { return saveOnQuitCount; }
    int GetDisableSaveQuitCount() const { return disableSaveQuitCount; }
    // Every mode entered, in order, each followed by a line feed.
    const cString& GetModeCalls() const { return modeCalls; }

private:
    int mode = 0;
    cString mapButtons;
    cString profileButtons;
    cString modeCalls;
    int saveOnQuitCount = 0;
    int disableSaveQuitCount = 0;
};
