// The menu items that depend on the game's data: a campaign-map button per level (with its completed
// marker and label) and the profile list; and saving on a close request, with the pause panel's
// save-and-quit button deciding whether a running mission may be saved.
#include "game/screens/MenuInterface.h"

#include "engine/core/Console.h"
#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "game/Game.h"
#include "game/players/Profile.h"

namespace
{
// Map coordinates are on a grid 1024 units high; the interface is 1200 high.
constexpr float MapScale = 1200.0f / 1024.0f;

struct cMapImage
{
    const char* type;
    const char* image;
};

const cMapImage MapImages[] = {
    {"gather", "GUI/map/map_button_gather"},           {"battle", "GUI/map/map_button_battle"},
    {"defense", "GUI/map/map_button_defense"},         {"rescue", "GUI/map/map_button_rescue"},
    {"multibattle", "GUI/map/map_button_battle"},      {"multirandom", "GUI/map/map_button_random"},
    {"challenge", "GUI/map/map_button_challenge"},
};

// The modes in which a mission runs under the menu: playing, or stopped by the pause panel, the help
// panel or the abort question.
bool IsMissionMode(int mode)
{
    return mode == cMenuInterface::mm_ingame || mode == cMenuInterface::mm_pause ||
           mode == cMenuInterface::mm_help || mode == cMenuInterface::mm_abortconfirm;
}
} // namespace

const char* cMenuInterface::MapButtonImage(const cString& type)
{
    for (const cMapImage& entry : MapImages)
    {
        if (type == entry.type)
            return entry.image;
    }
    return nullptr;
}

void cMenuInterface::AddMapButton(const cString& levelType, const cString& levelName, float mapX, float mapY)
{
    // The level behind the main menu has no place on the map.
    if (levelType == "menu")
        return;
    auto* button = ZNEW cButton();
    button->SetName(levelName);
    button->Setup("", "menufont_01", 1.0f, cButton::LookImage, cButton::TypePush, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f);
    if (const char* image = MapButtonImage(levelType))
        button->SetImage(image);
    button->SetActive(false);
    const float x = mapX * MapScale;
    const float y = mapY * MapScale;
    button->SetIPosition(x, y);
    mapBackground->AttachChild(button);
    button->SetEventHandler(this);
    button->SetEnabled(false);
    button->Refresh();
    // Transparent until the map fades its buttons in.
    button->TintImage(0x00808080u);

    auto* marker = ZNEW ciImagePanel();
    marker->SetImage("GUI/map/map_completed");
    marker->SetName("xcomp_" + levelName);
    marker->SetActive(false);
    marker->SetIPosition(-256.0f, -256.0f);
    mapBackground->AttachChild(marker);

    auto* label = ZNEW cText();
    label->SetFont("menufont_02");
    label->SetText("");
    label->SetStyle(0xCFFFFFC0u, 1, 48.0f, 48.0f, 0.0f, 0xCFFFC080u, -0.3f);
    label->SetRect(x - 77.0f, y + 128.0f, 256.0f, 64.0f);
    label->SetName("ztext_" + levelName);
    label->SetActive(false);
    mapBackground->AttachChild(label);
}

void cMenuInterface::AddProfileButton(cProfile* profile)
{
    const int slot = profileButtonCount;
    // The slot after the last profile holds the new-player button; a full list has room for no more.
    if (slot >= MaxProfileButtons || (profile == nullptr && profileButtons[slot] != nullptr))
    {
        Log("The profile list is full; no button added.", 2);
        return;
    }
    auto* button = ZNEW cButton();
    profileButtons[slot] = button;
    if (profile != nullptr)
    {
        profileNames[slot] = profile->GetName();
        button->Setup(profile->GetStringProperty("PlayerName"), "menufont_01", 32.0f, cButton::LookImage,
                      cButton::TypePush, 0xFF80FF80u, 0xFF00FF00u, -0.05f);
    }
    else
    {
        button->Setup(cInterpreter::GetText("GUI_NEWPLAYER"), "menufont_01", 32.0f, cButton::LookImage,
                      cButton::TypePush, 0xFFFFFF00u, 0xFFCF0000u, 0.0f);
    }
    button->SetImage("GUI/menu/menu_profile_button");
    button->SetIPosition(48.0f, 120.0f + 72.0f * static_cast<float>(slot));
    button->SetTextOffset(cVector3(profile != nullptr ? -10.0f : -2.0f, -12.0f, 0.0f));
    button->SetEventHandler(this);
    profilePanel->AttachChild(button);
    if (profile == nullptr)
        return;

    auto* remove = ZNEW cButton();
    remove->Setup(" ", "menufont_01", 40.0f, cButton::LookImage, cButton::TypePush, 0xFFFFFFFFu, 0xFFFFFFFFu, -0.05f);
    remove->SetImageMode(1);
    remove->SetImage("GUI/menu/menu_delete_button");
    remove->SetIPosition(348.0f, 6.0f);
    remove->SetEventHandler(this);
    button->AttachChild(remove);
    deleteButtons[slot] = remove;
    ++profileButtonCount;
}

void cMenuInterface::ClearProfileButtons()
{
    // The buttons about to go may be under the mouse, pressed or just released.
    if (cInterface* layer = cInterface::GetInstance())
        layer->ClearInputItems();
    const int last = profileButtonCount < MaxProfileButtons ? profileButtonCount : MaxProfileButtons - 1;
    for (int slot = 0; slot <= last; ++slot)
    {
        if (profileButtons[slot] == nullptr)
            continue;
        // A delete button is a child of its profile button and goes with it.
        profilePanel->RemoveChild(profileButtons[slot]);
        delete profileButtons[slot];
        profileButtons[slot] = nullptr;
        deleteButtons[slot] = nullptr;
    }
    profileButtonCount = 0;
}

void cMenuInterface::RebuildProfileButtons()
{
    ClearProfileButtons();
    cGame* game = cGame::GetGame();
    if (game == nullptr)
        return;
    const cSearchList& profiles = game->GetProfileList();
    for (int i = 0; i < profiles.GetCount(); ++i)
        AddProfileButton(static_cast<cProfile*>(profiles.GetAt(i)));
    if (profiles.GetCount() < cGame::MaxProfiles)
        AddProfileButton(nullptr);
}

void cMenuInterface::SaveKeepingMission(cProfile* profile)
{
    if (profile != nullptr)
        profile->Save(profile->IsMissionInProgress());
}

void cMenuInterface::SaveOnQuit()
{
    cGame* game = cGame::GetGame();
    cProfile* first = game != nullptr ? game->GetProfile(0) : nullptr;
    if (first == nullptr)
        return;
    if (mode == mm_results || mode == mm_herochoice)
        CreditOutstanding();
    if (game->IsTwoPlayer())
    {
        // No two-player mission is ever saved; a saved one-player mission of either player stays.
        SaveKeepingMission(first);
        SaveKeepingMission(game->GetProfile(1));
        return;
    }
    // While a world loads the mission has not started: saving it now would drop the saved one.
    const bool loading = game->GetFadeState() == cGame::fs_loading || game->GetRequestedFadeState() == cGame::fs_loading;
    if (!IsMissionMode(mode) || loading)
    {
        SaveKeepingMission(first);
        return;
    }
    if (saveQuitButton->GetEnabled())
        game->SaveGame();
    else
        first->Save(false); // this mission may not be saved, and no older one is left behind it
}

void cMenuInterface::DisableSaveQuit()
{
    // The world of a mission just left runs on until the load of the next one takes it: what
    // happens there switches nothing off for the mission that follows.
    cGame* game = cGame::GetGame();
    if (game != nullptr && game->IsWorldLoadPending())
        return;
    saveQuitButton->SetEnabled(false);
}
