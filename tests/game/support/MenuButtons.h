// The menu layer's buttons that come from the game's data, as text for the game's tests: the
// campaign-map buttons ("name image" per level) and the profile list (the stem behind each profile
// button, then "<new>" for the new-player button), one line each.
#pragma once

#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "game/screens/MenuInterface.h"
#include "game/support/ItemTreeDump.h"
#include "game/support/MenuAccess.h"

#include <string>

inline std::string MapButtonsOf(cMenuInterface* menu)
{
    std::string lines;
    const cSearchList& children = cMenuAccess::GetMapBackground(menu)->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        auto* button = dynamic_cast<cButton*>(static_cast<cModule*>(children.GetAt(i)));
        if (button != nullptr)
            lines += std::string(static_cast<const char*>(button->GetName())) + " " +
                     item_dump::TextureName(button->GetImage()) + "\n";
    }
    return lines;
}

inline std::string ProfileButtonsOf(cMenuInterface* menu)
{
    std::string lines;
    const int count = cMenuAccess::GetProfileButtonCount(menu);
    for (int slot = 0; slot < count; ++slot)
        lines += std::string(static_cast<const char*>(cMenuAccess::GetProfileName(menu, slot))) + "\n";
    if (count < cMenuInterface::MaxProfileButtons && cMenuAccess::GetProfileButton(menu, count) != nullptr)
        lines += "<new>\n";
    return lines;
}
