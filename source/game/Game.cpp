// The game application's construction, commands, start-up and shut-down.
#include "game/Game.h"

#include "engine/core/Command.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/gui/ConsoleView.h"
#include "engine/gui/Fader.h"
#include "engine/gui/Interface.h"
#include "game/UserFiles.h"
#include "game/editor/Editor.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Profile.h"
#include "game/replay/ReplaySession.h"
#include "game/screens/LoadScreen.h"
#include "game/screens/MenuInterface.h"
#include "game/world/GameWorld.h"
#include "platform/files/FileIo.h"
#include "platform/os/Thread.h"

namespace
{

// Starts the game up, answers its console commands and shuts it down, while g_game gives other
// code the current cGame. InitApplication makes the load screen, world, menu and editor, fills the
// lists of bug infos, levels and profiles from script files through ForEachScript, then runs a
// start-up script. OnCommand acts on the ids added in RegisterCommands and passes those it does
// not know to cZarn. ShutdownApplication takes the same objects down again.
cGame* g_game = nullptr;

// The file names that the pattern finds, less their extension ".zsc", in the order listed.
template <class Visit>
void ForEachScript(const cString& pattern, Visit visit)
{
    const platform::FolderListing listing = platform::ListFolder(pattern);
    for (const platform::FolderEntry& entry : listing.entries)
    {
        // A name of four characters or fewer has no stem left once the extension is cut off;
        // "ab.zsc" has six and gives "ab".
        if (entry.isFolder || entry.name.size() <= 4)
            continue;
        visit(cString(entry.name.c_str(), static_cast<int>(entry.name.size()) - 4));
    }
}

} // namespace

cGame::cGame()
{
    SetName("Game");
    type = "GAME";
    applicationName = "Moltara";
    g_game = this;
}

cGame::~cGame()
{
    // The engine's shut-down has to run while this is still the game, so that the game's own
    // shut-down deletes what it made; the engine's destructor would reach only its own.
    Shutdown(this);
    highScores.Clear();
    levelList.Clear();
    profileList.Clear();
    bugInfos.Clear();
    // Cleared only while it still points here, so that the end of one game does not unset a game
    // constructed after it.
    if (g_game == this)
        g_game = nullptr;
}

cGame* cGame::GetGame()
{
    return g_game;
}

// An id added here needs its case in OnCommand, or it falls through to cZarn.
void cGame::RegisterCommands()
{
    cZarn::RegisterCommands();
    interpreter->AddCommand(this, CommandLoadWorld, "LoadWorld default");
    interpreter->AddCommand(this, CommandLoadWorldSave, "LoadWorldSave default");
    interpreter->AddCommand(this, CommandSaveWorld, "SaveWorld default");
    interpreter->AddCommand(this, CommandLoadLevel, "LoadLevel default");
    interpreter->AddCommand(this, CommandLastProfile, "LastProfile null");
    interpreter->AddCommand(this, CommandHighScore, "HighScore null null 0");
    interpreter->AddCommand(this, CommandRecordReplay, "RecordReplay null");
}

void cGame::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandLoadWorld:
        LoadWorld(command->GetArg(0)->GetText(), true, false);
        break;
    case CommandLoadWorldSave:
        LoadWorld(command->GetArg(0)->GetText(), true, true);
        break;
    case CommandSaveWorld:
        SaveWorld(command->GetArg(0)->GetText(), false);
        break;
    case CommandLoadLevel:
        LoadLevel(command->GetArg(0)->GetText());
        break;
    case CommandLastProfile:
    case CommandHighScore:
        OnConfigCommand(command);
        break;
    case CommandRecordReplay:
        RecordReplay(command->GetArg(0)->GetText());
        break;
    case CommandQuit:
        // The console's "quit" fades out like a close request, but saves nothing.
        SetFadeState(fs_quit);
        break;
    default:
        cZarn::OnCommand(command);
        break;
    }
}

void cGame::InitApplication()
{
    loadScreen = ZNEW cLoadScreen();
    if (cFader* top = interface->GetTopFader())
    {
        top->SetColor(0xFF000000u);
        top->FadeOut(StartUpFadeSeconds);
    }
    if (consoleView != nullptr)
        consoleView->SetIPosition(ConsoleLeft, 0.0f);

    world = ZNEW cGameWorld();
    AttachChild(world);

    // The menu has to exist before LoadLevels and LoadProfiles run, as both put buttons on it.
    menu = ZNEW cMenuInterface();
    menu->SetActive(true);
    interface->AttachChild(menu);
    interface->AddItem(menu);
    // With the editor present the menu is still made, since the loaders below call it, but it
    // starts hidden and inactive.
    if (IsEditorPresent())
    {
        menu->SetMode(cMenuInterface::mm_hidden);
        menu->SetActive(false);
    }

    editor = ZNEW cEditor();
    editor->SetWorld(world);
    AttachChild(editor);
    interface->SortItems();

    // Saves that a kill or a power cut interrupted leave their temporary files behind.
    fileSystem->RemoveStaleTemporaries("@TovinGames\\Moltara");
    fileSystem->RemoveStaleTemporaries("Worlds");
    LoadBugInfos();
    LoadLevels();
    LoadProfiles();

    platform::Sleep(StartUpPauseMs);
    // Comes after the loaders, so the script starts with the world, menu, editor and lists in
    // place.
    interpreter->RunFile(IsEditorPresent() ? "scripts/initeditor" : "scripts/init", nullptr);
    if (replay::cSession* session = replay::cSession::Active())
        session->Attach(*this);
}

void cGame::LoadBugInfos()
{
    ForEachScript("Data\\Scripts\\BugInfos\\*.zsc", [this](const cString& stem) {
        ceBugInfo* card = ZNEW ceBugInfo();
        card->Load(stem);
        card->SetName(stem);
        bugInfos.Add(card);
    });
}

void cGame::LoadLevels()
{
    ForEachScript("Data\\Scripts\\Levels\\*.zsc", [this](const cString& stem) {
        cLevel* found = ZNEW cLevel();
        // Loaded before the button is added, because the button's type and map position are read
        // from the level's properties.
        found->Load(stem, false);
        found->SetName(stem);
        levelList.Add(found);
        menu->AddMapButton(found->GetStringProperty("Type"), found->GetName(), found->GetProperty("MapX"),
                           found->GetProperty("MapY"));
    });
}

void cGame::LoadProfiles()
{
    // The question mark stands for one character, so "profile1.zsc" is found and gives the stem
    // "profile1".
    ForEachScript(GetUserDataPath() + "\\TovinGames\\Moltara\\profile?.zsc", [this](const cString& stem) {
        // The pattern also finds stray files such as "profileA.zsc", which no profile can be made of.
        if (!game::IsProfileStem(stem))
            return;
        cProfile* profile = ZNEW cProfile();
        profile->Load(stem);
        profile->SetName(stem);
        profileList.Add(profile);
    });
    // Called once after the whole list is filled, and also when no profile was found.
    menu->RebuildProfileButtons();
}

void cGame::AddProfile(cProfile* profile)
{
    // The list takes over the profile: ShutdownApplication deletes it with the others.
    profileList.Add(profile);
}

// Each pointer is set to null after its delete, so a later null check or delete finds nothing left
// to do.
void cGame::ShutdownApplication()
{
    // The replay session is told first, while the level, profiles and world still exist.
    if (replay::cSession* session = replay::cSession::Active())
        session->OnShutdown();
    delete level;
    level = nullptr;
    for (cProfile*& profile : profiles)
    {
        delete profile;
        profile = nullptr;
    }
    highScores.DeleteAll();
    bugInfos.DeleteAll();
    levelList.DeleteAll();
    profileList.DeleteAll();

    if (menu != nullptr)
    {
        // The interface may be gone already. If it is not, the menu must leave both the child list
        // and the item list that InitApplication put it in, or they would keep a pointer to a
        // deleted object.
        if (interface != nullptr)
        {
            interface->RemoveChild(menu);
            interface->RemoveItem(menu);
        }
        delete menu;
        menu = nullptr;
    }
    // The editor goes before the world, because it was given a pointer to the world at start-up.
    if (editor != nullptr)
    {
        RemoveChild(editor);
        delete editor;
        editor = nullptr;
    }
    if (world != nullptr)
    {
        // Destroy runs while the world is still attached to the game and g_game is still set.
        world->Destroy();
        RemoveChild(world);
        delete world;
        world = nullptr;
    }
    delete loadScreen;
    loadScreen = nullptr;
}

cProfile* cGame::GetProfile(int slot) const
{
    // Any slot other than 0 or 1 gives null instead of reading past the array; a valid slot
    // without a profile gives null too.
    return slot == 0 || slot == 1 ? profiles[slot] : nullptr;
}

// Makes an empty level on the first call and returns the same one until it is deleted; the game
// keeps ownership.
cLevel* cGame::EnsureLevel()
{
    if (level == nullptr)
        level = ZNEW cLevel();
    return level;
}

ceBugInfo* cGame::FindBugInfo(const cString& kind) const
{
    // The cast relies on bugInfos holding nothing but ceBugInfo objects, as LoadBugInfos fills it.
    return static_cast<ceBugInfo*>(bugInfos.Find(kind));
}

bool cGame::IsMenuLevel() const
{
    // False during a load even if the current level is a menu. The null check has to come first,
    // as IsOfType is called on the level.
    return level != nullptr && fadeState != fs_loading && level->IsOfType("menu");
}
