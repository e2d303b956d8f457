// The menu states the game's tests start from, reached the way a player reaches them: through the
// menu's own events and modes (as cHeadlessGame::EnterMission starts a mission), never by writing
// the menu's members. Events are ignored while a world loads, so these run with no load under way.
#pragma once

#include "engine/gui/Button.h"
#include "engine/gui/EventHandler.h"
#include "game/screens/MenuInterface.h"
#include "game/support/MenuAccess.h"

#include <string>

namespace menu_routes
{
inline void Click(cMenuInterface* menu, cInterfaceObject* sender)
{
    menu->OnEvent(sender, InterfaceEvent::Click, 0, 0.0f, 0.0f, nullptr);
}

// On the help panel: the page (0 to 5) turned to with the panel's own page buttons.
inline void TurnToHelpPage(cMenuInterface* menu, int page)
{
    for (int i = 0; i < cMenuInterface::HelpPages; ++i)
        Click(menu, cMenuAccess::GetHelpPrevButton(menu));
    for (int i = 0; i < page; ++i)
        Click(menu, cMenuAccess::GetHelpNextButton(menu));
}

// The status page opened from the main menu (whose OK then returns to the main menu) or from the
// campaign map (back to the map). Needs a current profile.
inline void OpenStatusPage(cMenuInterface* menu, bool fromMainMenu)
{
    menu->SetMode(fromMainMenu ? cMenuInterface::mm_mainmenu : cMenuInterface::mm_map);
    Click(menu, fromMainMenu ? static_cast<cInterfaceObject*>(cMenuAccess::GetMainButton(menu, 3))
                             : cMenuAccess::GetMapStatusButton(menu));
}

// On the new-player screen: the characters typed, one event each.
inline void TypeName(cMenuInterface* menu, const std::string& text)
{
    for (char c : text)
        menu->OnNameCharacter(static_cast<unsigned char>(c));
}

// On the new-player screen: the typed name erased with Backspace.
inline void EraseTypedName(cMenuInterface* menu)
{
    constexpr int Backspace = 8;
    while (cMenuAccess::GetNewName(menu).StrLen() > 0)
        menu->OnNameCharacter(Backspace);
}
} // namespace menu_routes
