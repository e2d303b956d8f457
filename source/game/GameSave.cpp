// Saving and resuming a one-player mission. A saved mission is a pair of scripts in the user folder,
// named after the slot-0 profile: the level half and the world half; the profile's mission mark says
// the pair is there. Each half replaces its file whole or not at all, and ends with a closing line
// written last that names the save's number: a half without it was cut short, and two halves that
// name different numbers come from different saves. Before the first half is
// replaced the profile is written without the mark, and the mark comes back only once both halves
// are written, so a save ended at any moment (a kill, a power cut) never leaves the profile offering
// a level half beside the world half of another save.
#include "game/Game.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "game/UserFiles.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "game/replay/ReplaySession.h"
#include "game/world/GameWorld.h"

#include <cstring>

namespace
{

const char UserFolder[] = "@TovinGames\\Moltara\\";
const char LineEnd[] = "\r\n";
// How long a save waits for bug kinds still loading on the job thread.
const int BugKindWaitMs = 5000;

// No bug of the world has a kind job queued or running.
bool AllBugKindsLoaded(void* context)
{
    const cSearchList& children = static_cast<const cGameWorld*>(context)->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        const auto* bug = dynamic_cast<const ceBug*>(static_cast<cModule*>(children.GetAt(i)));
        if (bug != nullptr && bug->HasPendingJobs())
            return false;
    }
    return true;
}

// Rewrites the file at path with the bytes an earlier open of it read.
bool RestoreFile(const cString& path, const cFS_File* previous)
{
    cFS_File* file = g_fileSystem->Open(path);
    file->Free();
    file->Seek(0);
    const bool written = file->WriteFile(previous);
    return g_fileSystem->CloseFile(file) && written;
}

// A level half as SaveGame writes it: the level's light first, and the name of the level it was saved
// from ("OriginalName") among the sample's levels. The world half is checked by its end alone.
bool IsLevelHalf(cFS_File* file, const cSearchList& levels)
{
    static const char Light[] = "setlight 0 ";
    static const char Original[] = "sp \"OriginalName\" \"";
    file->Seek(0);
    if (std::strncmp(file->ReadLine(), Light, sizeof(Light) - 1) != 0)
        return false;
    while (!file->Eof())
    {
        const cString line = file->ReadLine();
        const char* text = line;
        if (std::strncmp(text, Original, sizeof(Original) - 1) != 0)
            continue;
        const cString rest = text + sizeof(Original) - 1;
        const char* quote = std::strchr(rest, '"');
        const cString levelName(rest, quote != nullptr ? static_cast<int>(quote - static_cast<const char*>(rest)) : 0);
        return quote != nullptr && levelName.StrLen() > 0 && levels.Find(levelName) != nullptr;
    }
    return false;
}

} // namespace

const char* cGame::SavedHalfProblem(const cString& path, bool levelHalf, int& number) const
{
    cFS_File* file = g_fileSystem->Open(path);
    const char* problem = nullptr;
    number = 0;
    if (!file->Exists())
    {
        problem = "missing";
    }
    else
    {
        // The closing line is written last: a half cut short by a kill, a full disk or a damaged
        // disk has lost it, also when the cut fell on a line end.
        number = game::SaveNumberOf(file);
        if (number == 0 || (levelHalf && !IsLevelHalf(file, levelList)))
            problem = "damaged";
    }
    g_fileSystem->CloseFile(file);
    return problem;
}

cString cGame::SavedMissionProblem(const cString& stem) const
{
    const char* const halves[2] = {"_level", "_world"};
    int numbers[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
    {
        const cString leaf = stem + halves[i] + ".zsc";
        const char* problem =
            game::IsProfileStem(stem) ? SavedHalfProblem(UserFolder + leaf, i == 0, numbers[i]) : "missing";
        if (problem != nullptr)
            return "The file '" + leaf + "' is " + problem + ".";
    }
    if (numbers[0] != numbers[1])
        return "The files '" + stem + "_level.zsc' and '" + stem + "_world.zsc' come from different saves.";
    return cString();
}

int cGame::NextSaveNumber(const cString& stem) const
{
    int last = 0;
    for (const char* half : {"_level", "_world"})
    {
        cFS_File* file = g_fileSystem->Open(UserFolder + stem + half + ".zsc");
        const int number = file->Exists() ? game::SaveNumberOf(file) : 0;
        g_fileSystem->CloseFile(file);
        if (number > last)
            last = number;
    }
    return last < game::LastSaveNumber ? last + 1 : 1;
}

void cGame::SaveGame()
{
    cProfile* profile = GetProfile(0);
    if (profile == nullptr)
        return;
    if (level == nullptr || !level->IsMissionStarted())
    {
        // A resumed mission still loading or in its intro has not been played on: the pair it came
        // from stays the mission in progress.
        profile->Save(level != nullptr && level->IsFromSave() && profile->IsMissionInProgress());
        return;
    }
    if (replay::cSession* session = replay::cSession::Active())
        session->OnSave();
    const cString stem = profile->GetFileStem();
    if (world == nullptr || !world->IsReady() || pendingLoads > 0)
    {
        KeepSavedMission(profile, profile->IsMissionInProgress(), "A world is being loaded.");
        return;
    }
    // A bug saved before its kind has loaded would come back as a default kind.
    if (!WaitForBugKinds())
    {
        KeepSavedMission(profile, profile->IsMissionInProgress(), "A bug's kind is still loading.");
        return;
    }

    const bool offered = profile->IsMissionInProgress();
    if (offered && !profile->Save(false))
    {
        // The old pair is still whole and still offered.
        Log("Cannot save game. The profile could not be written. The saved mission stays as it was.", 2);
        return;
    }
    // A number neither old half names, so that an old half beside a new one never pairs with it.
    const cString closingLine = game::SaveNumberLine(NextSaveNumber(stem));
    const cString levelPath = UserFolder + stem + "_level.zsc";
    cFS_File* previous = g_fileSystem->Open(levelPath);
    bool saved = SaveLevelHalf(stem, previous, closingLine);
    bool pairWhole = true;
    if (saved && !SaveWorld(stem + "_world", true, closingLine))
    {
        saved = false;
        // The old level half belongs to the old world half: it is put back. Without an old level
        // half there was no whole pair before, and the new one lacks its world half: none is offered.
        if (!previous->Exists())
        {
            pairWhole = false;
        }
        else if (!RestoreFile(levelPath, previous))
        {
            Log("Cannot restore the previous level half of '" + stem + "'.", 2);
            pairWhole = false;
        }
    }
    g_fileSystem->CloseFile(previous);

    if (!saved)
        KeepSavedMission(profile, offered && pairWhole, "The mission files could not be written.");
    else if (profile->Save(true))
        Log("Game saved.", 0);
    else
        Log("Cannot save game. The profile could not be written.", 2);
}

void cGame::KeepSavedMission(cProfile* profile, bool offered, const char* reason)
{
    Log(cString("Cannot save game. ") + reason + " The saved mission stays as it was.", 2);
    profile->Save(offered);
}

bool cGame::SaveLevelHalf(const cString& stem, const cFS_File* previous, const cString& closingLine)
{
    const cString name = stem + "_level";
    if (previous->Exists() && !previous->IsWritable())
    {
        Log("Cannot save level. World '" + name + "' is read only.", 2);
        return false;
    }
    if (!game::WriteTextFile(UserFolder + name + ".zsc", level->GetScript("", false) + LineEnd + closingLine))
    {
        Log("Cannot save level '" + name + "'. The file could not be written.", 2);
        return false;
    }
    return true;
}

bool cGame::WaitForBugKinds() const
{
    return interpreter->WaitUnlocked(jobHandler, &AllBugKindsLoaded, world, BugKindWaitMs);
}

bool cGame::LoadSavedGame()
{
    cProfile* profile = GetProfile(0);
    if (profile == nullptr)
        return false;
    const cString stem = profile->GetFileStem();
    const cString problem = SavedMissionProblem(stem);
    if (problem.StrLen() > 0)
    {
        // Without both halves of one save whole there is nothing to resume: the profile stops
        // offering it.
        Log("Cannot resume the saved mission. " + problem, 2);
        profile->Save(false);
        return false;
    }
    if (replay::cSession* session = replay::cSession::Active())
        session->OnResume(*this);
    cLevel* current = EnsureLevel();
    current->Clear();
    current->Load(stem + "_level", true);
    LoadWorld(stem + "_world", true, true);
    return true;
}
