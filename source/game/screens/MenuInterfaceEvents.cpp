// The menu's input: every click, key and mouse move its items report, turned into mode changes and
// the game's actions (choosing and deleting profiles, starting, resuming, saving and abandoning
// missions, quitting). Nothing is handled while a world loads: the events of that time are lost.
// The name entry and the options screen, which this handler calls, have their own files.
#include "game/screens/MenuInterface.h"

#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

namespace
{
// Keys arrive as the keyboard's scan codes.
constexpr int KeyEscape = 1;
constexpr int KeyReturn = 28;
constexpr int KeySpace = 57;
constexpr int KeyDelete = 211;

constexpr float Wobble = 8.0f;
constexpr float GameMenuButtonInset = 283.0f;
constexpr float GameMenuButtonTop = 16.0f;

cGame* Game()
{
    return cGame::GetGame();
}

// The in-game interface of the world, or null before there is a world.
cGameInterface* InGameInterface()
{
    cGameWorld* world = Game()->GetWorld();
    return world != nullptr ? world->GetInterface() : nullptr;
}

void HideInGameInterface()
{
    if (cGameInterface* ui = InGameInterface())
        ui->SetState(cGameInterface::hs_hidden);
}

bool HasLevel(const cString& name)
{
    return Game()->GetLevelList().Find(name) != nullptr;
}

// In a two-player game the first player's profile is in use for the whole game: the second player
// neither takes nor deletes it.
bool IsFirstPlayersProfile(const cString& stem)
{
    const cProfile* first = Game()->IsTwoPlayer() ? Game()->GetProfile(0) : nullptr;
    return first != nullptr && first->GetFileStem() == stem;
}
} // namespace

void cMenuInterface::OnEvent(cInterfaceObject* sender, int code, int /*userId*/, float a, float /*b*/,
                             cInterfaceObject* /*param*/)
{
    cGame* game = Game();
    if (game == nullptr || game->GetFadeState() == cGame::fs_loading)
        return;
    if (code == InterfaceEvent::Char)
    {
        OnNameCharacter(static_cast<int>(a));
        return;
    }
    if (code == InterfaceEvent::KeyDown)
    {
        OnMenuKey(static_cast<int>(a));
        return;
    }
    if (mode == mm_mainmenu)
    {
        OnMainMenuEvent(sender, code);
        return;
    }
    // The volume bars follow the mouse; everything else takes clicks only.
    if ((mode == mm_options || mode == mm_pause) && (code == InterfaceEvent::Move || code == InterfaceEvent::Down))
    {
        OnVolumeBarEvent(sender, code, a);
        return;
    }
    if (code != InterfaceEvent::Click)
        return;
    switch (mode)
    {
    case mm_hidden:
        // A second press of quit while the screen darkens ends the program at once.
        if (sender == mainButtons[4] && game->GetRequestedFadeState() == cGame::fs_quit)
            game->SetFadeState(cGame::fs_quit);
        break;
    case mm_map:
        OnMapClick(sender);
        break;
    case mm_results:
    case mm_status:
        OnResultsClick(sender);
        break;
    case mm_options:
        OnOptionsClick(sender);
        break;
    case mm_chooseplayer:
        OnChoosePlayerClick(sender);
        break;
    case mm_newplayer:
        OnNewPlayerClick(sender);
        break;
    case mm_ingame:
        OnInGameClick(sender);
        break;
    case mm_pause:
        OnPauseClick(sender);
        break;
    case mm_abortconfirm:
        OnAbortConfirmClick(sender);
        break;
    case mm_startconfirm:
        OnStartConfirmClick(sender);
        break;
    case mm_continueconfirm:
        OnContinueConfirmClick(sender);
        break;
    case mm_deleteconfirm:
        OnDeleteConfirmClick(sender);
        break;
    case mm_help:
        OnHelpClick(sender);
        break;
    default:
        break;
    }
}

void cMenuInterface::OnMenuKey(int key)
{
    if (key == KeyDelete && mode == mm_newplayer)
        OnNameDeleteKey();
    else if (key == KeyEscape || (key == KeySpace && !Game()->IsTwoPlayer()))
        TogglePause();
    else if (key == KeyReturn && mode == mm_newplayer)
        OnNameReturnKey();
}

// Escape (and Space alone at the keyboard) stops and resumes the mission; unlike the continue button
// it leaves the configuration as it is.
void cMenuInterface::TogglePause()
{
    if (mode == mm_ingame)
        SetMode(mm_pause);
    else if (mode == mm_pause)
        SetMode(mm_ingame);
}

void cMenuInterface::OnMainMenuEvent(cInterfaceObject* sender, int code)
{
    if (code == InterfaceEvent::Enter || code == InterfaceEvent::Leave)
    {
        for (int i = 0; i < WobbledButtons; ++i)
        {
            if (sender == mainButtons[i])
                buttonWobble[i] = Wobble;
        }
        return;
    }
    if (code != InterfaceEvent::Click)
        return;
    cGame* game = Game();
    if (sender == mainButtons[0])
    {
        game->SetTwoPlayer(false);
        cProfile* profile = game->GetProfile(0);
        SetMode(profile != nullptr && profile->IsMissionInProgress() ? mm_continueconfirm : mm_map);
    }
    else if (sender == mainButtons[1])
    {
        game->SetTwoPlayer(true);
        SetMode(mm_chooseplayer);
    }
    else if (sender == mainButtons[2])
    {
        SetMode(mm_options);
    }
    else if (sender == mainButtons[3])
    {
        SetMode(mm_status);
        fromMainMenu = true;
    }
    else if (sender == mainButtons[4])
    {
        // The screen darkens and the program ends with the fade; asked again, it ends at once.
        game->SetFadeState(cGame::fs_quit);
    }
    else if (sender == mainButtons[5])
    {
        game->SetTwoPlayer(false);
        SetMode(mm_chooseplayer);
    }
}

void cMenuInterface::OnMapClick(cInterfaceObject* sender)
{
    if (sender == mapMenuButton)
    {
        SetMode(mm_returntomenu);
        return;
    }
    if (sender == mapStatusButton)
    {
        SetMode(mm_status);
        fromMainMenu = false;
        return;
    }
    // The map's own children are the level buttons (with their markers and labels, which send
    // nothing), each named after its level.
    if (sender == nullptr || !mapBackground->GetChildren().Contains(sender))
        return;
    selectedLevel = sender->GetName();
    cProfile* profile = Game()->GetProfile(0);
    if (profile != nullptr && IsListed(profile->GetCompletedLevels(), selectedLevel))
        SetMode(mm_startconfirm);
    else
        StartLevel(selectedLevel);
}

void cMenuInterface::StartLevel(const cString& name)
{
    if (!HasLevel(name))
        return;
    Game()->LoadLevel(name);
    SetMode(mm_ingame);
}

void cMenuInterface::OnResultsClick(cInterfaceObject* sender)
{
    cGame* game = Game();
    // Whatever the page has not yet credited to the profiles is theirs before they are saved or the
    // next mission loads.
    if (mode == mm_results && (sender == statusOkButton || sender == statusAgainButton))
        CreditOutstanding();
    if (sender == statusOkButton)
    {
        if (mode == mm_results)
        {
            if (game->IsTwoPlayer())
            {
                // A two-player mission is never saved; a saved one-player mission of either player stays.
                SaveKeepingMission(game->GetProfile(0));
                SaveKeepingMission(game->GetProfile(1));
            }
            else if (cProfile* profile = game->GetProfile(0))
            {
                // Only the player of this mission is saved, with no mission in progress. A profile
                // that an earlier two-player game left in slot 1 is not this game's: saved here
                // without a mission in progress, it would lose the mission it has saved.
                profile->Save(false);
            }
        }
        SetMode(fromMainMenu ? mm_returntomenu : mm_map);
        const int w = g_renderer != nullptr ? g_renderer->GetGuiWidth() : 0;
        gameMenuButton->SetIPosition(static_cast<float>(w) - GameMenuButtonInset, GameMenuButtonTop);
    }
    else if (sender == statusAgainButton && game->GetLevel() != nullptr)
    {
        game->LoadLevel(game->GetLevel()->GetName());
        SetMode(mm_ingame);
    }
}

void cMenuInterface::OnChoosePlayerClick(cInterfaceObject* sender)
{
    if (sender == nullptr)
        return;
    if (sender == profileBackButton)
    {
        SetMode(mm_mainmenu);
        return;
    }
    if (profileButtonCount < MaxProfileButtons && sender == profileButtons[profileButtonCount])
    {
        SetMode(mm_newplayer);
        return;
    }
    for (int i = 0; i < profileButtonCount; ++i)
    {
        if (sender == profileButtons[i])
        {
            SelectProfile(i);
            return;
        }
        if (sender == deleteButtons[i])
        {
            AskToDeleteProfile(i);
            return;
        }
    }
}

int cMenuInterface::ChoosingSlot()
{
    return Game()->IsTwoPlayer() ? 1 : 0;
}

void cMenuInterface::SelectProfile(int i)
{
    cGame* game = Game();
    if (IsFirstPlayersProfile(profileNames[i]))
        return;
    game->SetProfile(ChoosingSlot(), profileNames[i]);
    if (game->IsTwoPlayer())
    {
        SetMode(mm_map);
        return;
    }
    RebuildWelcomeLine();
    SetMode(mm_mainmenu);
}

void cMenuInterface::AskToDeleteProfile(int i)
{
    cGame* game = Game();
    if (IsFirstPlayersProfile(profileNames[i]))
        return;
    game->SetProfile(ChoosingSlot(), profileNames[i]);
    deleteIndex = i;
    SetMode(mm_deleteconfirm);
}

void cMenuInterface::OnDeleteConfirmClick(cInterfaceObject* sender)
{
    if (sender == yesButton)
        DeleteChosenProfile();
    else if (sender == noButton)
        SetMode(mm_chooseplayer);
}

// The delete button made the profile its slot's current one; the game deletes it with its file and
// empties the slot, and the list is shown again without it. Back stays disabled: the player chooses
// or creates a profile before leaving.
void cMenuInterface::DeleteChosenProfile()
{
    cGame* game = Game();
    cProfile* profile = game->GetProfile(ChoosingSlot());
    if (profile == nullptr || IsFirstPlayersProfile(profile->GetFileStem()))
    {
        SetMode(mm_chooseplayer);
        return;
    }
    const cString stem = profile->GetFileStem();
    game->DeleteProfile(stem);
    RebuildProfileButtons();
    profileBackButton->SetEnabled(false);
    SetMode(mm_chooseplayer);
}

void cMenuInterface::OnNewPlayerClick(cInterfaceObject* sender)
{
    if (sender == createOkButton)
        CreateProfile();
    else if (sender == createBackButton)
        SetMode(mm_chooseplayer);
}

void cMenuInterface::OnInGameClick(cInterfaceObject* sender)
{
    if (sender == gameMenuButton)
        SetMode(mm_pause);
    else if (sender == gameHelpButton)
        SetMode(mm_help);
}

void cMenuInterface::OnPauseClick(cInterfaceObject* sender)
{
    if (sender == gameHelpButton)
    {
        SetMode(mm_help);
    }
    else if (sender == continueButton)
    {
        Game()->WriteConfig();
        SetMode(mm_ingame);
    }
    else if (sender == abortButton)
    {
        SetMode(mm_abortconfirm);
    }
    else if (sender == saveQuitButton)
    {
        SaveAndQuit();
    }
    else if (sender == gameMenuButton)
    {
        SetMode(mm_ingame);
    }
}

// A mission already decided has nothing left to save: its results are shown instead.
void cMenuInterface::SaveAndQuit()
{
    cGame* game = Game();
    game->WriteConfig();
    const cGameInterface* ui = InGameInterface();
    const int state = ui != nullptr ? ui->GetState() : cGameInterface::hs_hidden;
    if (state == cGameInterface::hs_end || state == cGameInterface::hs_over)
    {
        SetMode(mm_results);
        return;
    }
    game->SaveGame();
    SetMode(mm_returntomenu);
    HideInGameInterface();
}

void cMenuInterface::OnAbortConfirmClick(cInterfaceObject* sender)
{
    if (sender == yesButton)
    {
        Game()->WriteConfig();
        fromMainMenu = false;
        SetMode(mm_results);
    }
    else if (sender == noButton || sender == gameMenuButton)
    {
        SetMode(mm_pause);
    }
}

void cMenuInterface::OnStartConfirmClick(cInterfaceObject* sender)
{
    if (sender == yesButton)
        StartLevel(selectedLevel);
    else if (sender == noButton)
        SetMode(mm_map);
}

void cMenuInterface::OnContinueConfirmClick(cInterfaceObject* sender)
{
    if (sender == yesButton)
    {
        if (Game()->LoadSavedGame())
        {
            SetMode(mm_ingame);
            return;
        }
        // Nothing was resumed: the player stays on the campaign map and is told so there.
        mapNotice = "GUI_MISSIONNOTCONTINUED";
        SetMode(mm_map);
    }
    else if (sender == noButton)
    {
        SetMode(mm_map);
    }
}

// The menu's update enables the page buttons only where a page follows; the page stays in range
// also when a click comes from elsewhere.
void cMenuInterface::OnHelpClick(cInterfaceObject* sender)
{
    if (sender == gameMenuButton)
        SetMode(mm_pause);
    else if (sender == helpOkButton)
        SetMode(mm_ingame);
    else if (sender == helpNextButton && helpPage < HelpPages - 1)
        ++helpPage;
    else if (sender == helpPrevButton && helpPage > 0)
        --helpPage;
}
