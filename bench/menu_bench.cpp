// The menu layer's cost per frame in a headless game at W 1600, on the recording device and on GL
// (Mesa, SDL's offscreen driver): a renderer frame with the main menu shown over the menu level (its
// buttons wobbling at first, then settled), the same renderer's frame with the menu taken out of the
// interface layer, and the menu's own update and transform alone. After the run, per device, the
// added time per frame, the ratio menu frame / empty frame and the share of the menu's update and
// transform in the added time are printed; the goal is under 1 ms added per frame.
#include "InterfaceItemBench.h"
#include "MainMenuBench.h"
#include "game/Game.h"

namespace
{
// The main menu over the running menu level at W 1600, every slide over.
cInterfaceObject* StartAtTheMainMenu(cHeadlessGame& headless, bool gl)
{
    StartAtMainMenu(headless, cProfileFixture(), gl);
    return headless.Game().GetMenu();
}
} // namespace

int main(int argc, char** argv)
{
    return interface_item_bench::Run(argc, argv, "Menu", "menu", StartAtTheMainMenu);
}
