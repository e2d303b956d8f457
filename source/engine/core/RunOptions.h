// What one run of the program asks for beyond its configuration: where the data and the user folder
// are, a window mode and size for this run only, the pacing of the frames, whether the intro is
// shown, and a log file. The entry point hands it to the application before the start-up; nothing in
// it is ever written into the configuration file.
#pragma once

#include "base/String.h"

// How this run shows its screen: as the configuration says, or in a window or full screen whatever
// it says.
enum eRunScreenMode
{
    rs_configured,
    rs_window,
    rs_fullscreen
};

struct cRunOptions
{
    cString dataFolder;                      // the folder that holds "Data"; empty: looked for
    cString userFolder;                      // stands for the application-data folder; empty: the usual
    eRunScreenMode screenMode = rs_configured;
    int width = 0;                           // the screen size of this run; 0 by 0: as configured
    int height = 0;
    int fpsLimit = 0;                        // at most this many frames a second; 0: no limit
    bool vsync = false;                      // presents wait for the display's vertical blank
    bool showFps = false;                    // the frames of the last second are logged once a second
    bool skipIntro = false;                  // the game opens at the main menu, without logo and notice
    cString logFile;                         // every console line is appended to it; empty: none

    bool HasScreenSize() const { return width > 0 && height > 0; }
};
