// The in-game interface's cost per frame in a headless game at W 1600, on the recording device and on
// GL (Mesa, SDL's offscreen driver): a renderer frame of the playing mission with all 64 bug buttons
// holding cards on screen (each refreshes every frame), the same renderer's frame with the interface
// taken out of the interface layer, and the interface's own update and transform alone. After the
// run, per device, the added time per frame, the ratio interface frame / empty frame and the share of
// the interface's update and transform in the added time are printed; the goal is under 1 ms added
// per frame.
#include "InterfaceItemBench.h"
#include "game/Game.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

namespace
{
// A mission in play at W 1600 with every bug button on screen holding a card.
cInterfaceObject* StartInPlay(cHeadlessGame& headless, bool gl)
{
    headless.SetInterfaceWidth(1600);
    if (gl)
        headless.UseGl();
    headless.Start();
    cGame& game = headless.Game();
    cModule::Execute(&game, "LoadLevel level_01");
    headless.FinishJobs();
    for (int i = 0; i < 500 && game.GetFadeState() != cGame::fs_game; ++i)
        headless.RunFrames(1, 0.02f);
    cGameInterface* hud = game.GetWorld()->GetInterface();
    hud->SetState(cGameInterface::hs_playing);
    headless.RunFrames(120, 0.05f);
    ceBugInfo* cards[] = {game.FindBugInfo("ant"), game.FindBugInfo("bee")};
    int n = 0;
    for (int side = 0; side < cGameInterface::Sides; ++side)
    {
        for (int slot = 0; slot < cGameInterface::ChosenSlots + cGameInterface::OfferedSlots; ++slot, ++n)
        {
            ciBugButton* button = slot < cGameInterface::ChosenSlots
                                      ? hud->GetChosenButton(side, slot)
                                      : hud->GetAvailableButton(side, slot - cGameInterface::ChosenSlots);
            button->SetBug(cards[n % 2]);
            button->SetDisabled(false);
            button->SetIPosition(static_cast<float>(16 + 124 * (n % 12)), static_cast<float>(96 + 124 * (n / 12)));
        }
    }
    return hud;
}
} // namespace

int main(int argc, char** argv)
{
    return interface_item_bench::Run(argc, argv, "Interface", "interface", StartInPlay);
}
