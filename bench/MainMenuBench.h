// What the benchmarks of the menu layer share: a headless game brought to the main menu of a player,
// over the running menu level, with every slide of the screen over, on the recording device or on GL.
#pragma once

#include "game/Game.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"

// Starts the headless game, whose data and user folder the caller has prepared, at W 1600 with the
// player of `profile` named by the configuration, on GL when `gl` is set, and runs its frames until
// the main menu stands still.
inline void StartAtMainMenu(cHeadlessGame& headless, const cProfileFixture& profile, bool gl)
{
    headless.UseFrontEnd();
    headless.SetInterfaceWidth(1600);
    headless.AddProfile(profile);
    headless.WriteFile("@config.zsc", "LastProfile " + profile.stem + "\r\n");
    if (gl)
        headless.UseGl();
    headless.Start();
    cGame& game = headless.Game();
    game.GetMenu()->SetMode(cMenuInterface::mm_returntomenu);
    headless.FinishJobs();
    for (int i = 0; i < 500 && game.GetMenu()->GetMode() != cMenuInterface::mm_mainmenu; ++i)
        headless.RunFrames(1, 0.02f);
    headless.RunFrames(120, 0.05f);
}
