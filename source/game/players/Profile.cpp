// The profile module, its file commands, unlock rules and the profile file writer.
#include "game/players/Profile.h"

#include "base/MemoryManager.h"
#include "engine/core/Command.h"
#include "engine/core/Console.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"
#include "game/Game.h"
#include "game/ScriptNumbers.h"
#include "game/UserFiles.h"
#include "game/level/Level.h"

namespace
{

// Keeps a player's record in memory and turns it into a script and back. Load empties the profile
// and runs its file, whose commands arrive in OnCommand and refill the lists, medals and flag;
// Save has GetFileText write those same commands followed by the property lines. Both work on the
// file named by the stem, so Load sets the stem before anything is saved. The unlock and
// completion methods serve the running game as well as the replay of a file, and adding a name
// twice has no effect.
const char LineEnd[] = "\r\n";

// The statistics Reset puts back to 0.
const char* const Statistics[] = {"TotalEssence",     "TotalWins",        "TotalLosses", "TotalWinsMulti",
                                  "TotalLossesMulti", "CurrentWinsMulti", "PlayTime"};

// Adds an entry of that exact name unless the list holds one; true when it was added.
bool AddOnce(cSearchList& list, const cString& name)
{
    // Callers rely on the result to tell a first unlock or win from a repeated one.
    if (list.Find(name) != nullptr)
        return false;
    cSearchable* entry = ZNEW cSearchable();
    entry->SetName(name);
    list.Add(entry);
    return true;
}

// One line per entry, in the list's name order: the command and the name between quotes.
void AppendNameLines(cString& text, const char* command, const cSearchList& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        // For the command UnlockBug and the entry ant the line reads UnlockBug "ant", which
        // OnCommand takes back as argument 0.
        text += command;
        text += " \"";
        text += game::CleanName(list.GetAt(i)->GetName());
        text += "\"";
        text += LineEnd;
    }
}

// Whole part of an argument's number, toward zero.
int Truncated(const cCommand* command, int i)
{
    return game::TruncateToInt(command->GetArg(i)->GetFloat());
}

} // namespace

cProfile::cProfile()
{
    type = "PROFILE";
    RegisterStringProperty("PlayerName", PropertyPlayerName, "");
    RegisterProperty("TotalEssence", PropertyTotalEssence, 0.0f);
    RegisterProperty("TotalWins", PropertyTotalWins, 0.0f);
    RegisterProperty("TotalLosses", PropertyTotalLosses, 0.0f);
    RegisterProperty("TotalWinsMulti", PropertyTotalWinsMulti, 0.0f);
    RegisterProperty("TotalLossesMulti", PropertyTotalLossesMulti, 0.0f);
    RegisterProperty("CurrentWinsMulti", PropertyCurrentWinsMulti, 0.0f);
    RegisterProperty("PlayTime", PropertyPlayTime, 0.0f);
    RegisterProperty("SFXVolume", PropertySFXVolume, 1.0f);
    RegisterProperty("MusicVolume", PropertyMusicVolume, 0.8f);
    RegisterProperty("CustomCursors", PropertyCustomCursors, 1.0f);
    // The commands belong to the type, not to one profile, so a later profile finds them present
    // and adds none. The type must be set before this test.
    if (g_interpreter != nullptr && !g_interpreter->HasCommandsOf(type))
        RegisterCommands();
    // Comes after the registrations because Reset sets the statistics through their property
    // records.
    Reset();
}

cProfile::~cProfile()
{
    Reset();
}

void cProfile::RegisterCommands()
{
    g_interpreter->AddCommand(this, CommandUnlockLevel, "UnlockLevel null");
    g_interpreter->AddCommand(this, CommandUnlockBug, "UnlockBug null");
    g_interpreter->AddCommand(this, CommandCompleteLevel, "CompleteLevel null");
    g_interpreter->AddCommand(this, CommandAddMedal, "AddMedal 0 0");
    g_interpreter->AddCommand(this, CommandMissionInProgress, "MissionInProgress 0");
}

void cProfile::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandUnlockLevel:
        UnlockLevel(command->GetArg(0)->GetText());
        break;
    case CommandUnlockBug:
        UnlockBug(command->GetArg(0)->GetText());
        break;
    case CommandCompleteLevel:
        // False keeps a replayed line to recording the win. With true, every such line would
        // unlock further levels and rewrite the file while it is still being read.
        CompleteLevel(command->GetArg(0)->GetText(), false);
        break;
    case CommandMissionInProgress:
        missionInProgress = command->GetArg(0)->GetFloat() != 0.0f;
        break;
    case CommandAddMedal:
        AddMedal(Truncated(command, 0), Truncated(command, 1));
        break;
    default:
        break;
    }
}

void cProfile::UpdateProperty(cProperty* property)
{
    // Numbers 0 to 10 need no copying, since no member mirrors them. This also stops number 0, the
    // player's name, from reaching the module as its "Name".
    if (property->GetId() > PropertyCustomCursors)
        cModule::UpdateProperty(property);
}

void cProfile::CommitProperty(cProperty* property)
{
    if (property->GetId() > PropertyCustomCursors)
        cModule::CommitProperty(property);
}

cString cProfile::ScriptPath() const
{
    // RunScript takes this path as it is; the calls that open, copy or write the file append
    // ".zsc".
    return "@TovinGames\\Moltara\\" + fileStem;
}

bool cProfile::Load(const cString& stem)
{
    // Checked before Reset, so a refused stem leaves the loaded profile untouched.
    if (!game::AcceptProfileStem(*this, "load", stem))
        return false;
    // The file's lines add to what is there: without emptying first, "AddMedal 3 2" would raise an
    // old count of 2 to 4.
    Reset();
    fileStem = stem;
    SetName(stem);

    cFS_File* file = g_fileSystem->Open(ScriptPath() + ".zsc");
    if (file->Exists())
    {
        // The count covers the whole thread, so only its change during the script tells whether
        // this file warned.
        const int warningsBefore = cConsole::GetThreadWarningCount();
        RunScript(ScriptPath());
        // The file's "UnlockLevel" lines leave nothing marked new.
        ClearNews();
        // GetFileText ends its text with a line end, so a file without one was cut off. An empty
        // file is not taken for a damaged one.
        if (cConsole::GetThreadWarningCount() != warningsBefore || (file->GetSize() > 0 && !game::EndsWithLine(file)))
            KeepDamagedFile(file);
    }
    else
    {
        // ClearNews is not called on this path, so a new player's first levels stay marked new.
        SetDefaults();
        Save(false);
    }
    g_fileSystem->CloseFile(file);
    // Set after the script so that a value from the file does not outlast the load: this count
    // starts over with each one.
    SetProperty("CurrentWinsMulti", 0.0f);
    return true;
}

void cProfile::KeepDamagedFile(cFS_File* file)
{
    // The next save writes only what could be read: the bytes as they were stay beside it.
    const cString copy = game::KeepDamagedCopy(ScriptPath() + ".zsc", file);
    // An empty path means that no copy was made. Either way the load goes on with what could be
    // read.
    if (copy.StrLen() > 0)
        Log("Cannot read profile '" + fileStem + "' whole. Its file is kept as '" + copy + "'.", 2);
    else
        Log("Cannot read profile '" + fileStem + "' whole. Its file could not be kept.", 2);
}

bool cProfile::Save(bool inProgress)
{
    if (!game::AcceptProfileStem(*this, "save", fileStem))
        return false;
    const bool before = missionInProgress;
    // The flag must change before GetFileText runs, because the text's first line is made from it.
    // That is why a failed write has to put the old value back.
    missionInProgress = inProgress;
    if (!game::WriteTextFile(ScriptPath() + ".zsc", GetFileText()))
    {
        // The profile in memory stays as the file on disk has it.
        missionInProgress = before;
        Log("Cannot save profile '" + fileStem + "'. The file could not be written; the previous one stays.", 2);
        return false;
    }
    Log("Profile '" + fileStem + "' = '" + GetStringProperty("PlayerName") + "' saved.", 0);
    return true;
}

cString cProfile::GetFileText()
{
    // The name is kept the way the file gives it back.
    const cString name = GetStringProperty("PlayerName");
    const cString cleanName = game::CleanName(name);
    // Making the text can therefore change the profile: the cleaned name replaces the one in the
    // record, so memory and file agree.
    if (!(cleanName == name))
        SetStringProperty("PlayerName", cleanName);

    cString text = missionInProgress ? "MissionInProgress 1" : "MissionInProgress 0";
    text += LineEnd;
    AppendNameLines(text, "CompleteLevel", completedLevels);
    AppendNameLines(text, "UnlockLevel", unlockedLevels);
    AppendNameLines(text, "UnlockBug", unlockedBugs);
    for (int i = 0; i < MedalCount; ++i)
    {
        // Medals never earned get no line, as Reset already gives them 0. Two medals of kind 3 are
        // written as "AddMedal 3 2".
        if (medalCounts[i] == 0)
            continue;
        text += "AddMedal ";
        text += cString(i, 0);
        text += " ";
        text += cString(medalCounts[i], 0);
        text += LineEnd;
    }
    text += GetScript("", false);
    text += LineEnd;
    return text;
}

void cProfile::Reset()
{
    unlockedBugs.DeleteAll();
    unlockedLevels.DeleteAll();
    completedLevels.DeleteAll();
    newLevels.DeleteAll();
    missionInProgress = false;
    for (const char* statistic : Statistics)
        SetProperty(statistic, 0.0f);
    for (int& count : medalCounts)
        count = 0;
}

void cProfile::SetDefaults()
{
    UnlockBug("ant");
    UnlockBug("bee");
    UnlockBug("littlebeetle");
    UnlockLevel("level_01");
    UnlockLevel("multi_01");
}

void cProfile::UnlockBug(const cString& kind)
{
    AddOnce(unlockedBugs, kind);
}

void cProfile::UnlockLevel(const cString& level)
{
    // Only a first unlock is news; unlocking a level again does not mark it new once more.
    if (AddOnce(unlockedLevels, level))
        AddOnce(newLevels, level);
}

void cProfile::CompleteLevel(const cString& level, bool afterMission)
{
    // The level joins the list before the prerequisites are counted below, so this win counts
    // toward them. Winning it again leaves lastCompletedLevel as it was.
    if (AddOnce(completedLevels, level))
        lastCompletedLevel = level;
    if (!afterMission)
        return;

    cGame* game = cGame::GetGame();
    if (game != nullptr)
    {
        const cSearchList& levels = game->GetLevelList();
        for (int i = 0; i < levels.GetCount(); ++i)
        {
            cLevel* candidate = static_cast<cLevel*>(levels.GetAt(i));
            const cArray<cString*>& prerequisites = candidate->GetPrerequisites();
            int completed = 0;
            for (const cString* prerequisite : prerequisites)
            {
                if (completedLevels.Find(*prerequisite) != nullptr)
                    ++completed;
            }
            // With one of two prerequisites completed the level stays as it is; with two of two it
            // is unlocked. A level without prerequisites would match as 0 of 0, so the first test
            // leaves it out.
            if (completed != 0 && completed == prerequisites.GetCount())
                UnlockLevel(candidate->GetName());
        }
        // The rescued bug comes from the level the game has loaded, not from the level name passed
        // in.
        cLevel* current = game->GetLevel();
        if (current != nullptr && current->IsOfType("rescue"))
            UnlockBug(current->GetStringProperty("RescueBug"));
    }
    // The mission is over, so the saved file no longer offers one to resume. This runs even
    // without a game.
    Save(false);
}

void cProfile::AddMedal(int kind, int count)
{
    // The unsigned comparison checks both ends at once: -1 turns into a huge number and fails just
    // as 10 does.
    if (static_cast<unsigned>(kind) < static_cast<unsigned>(MedalCount))
        medalCounts[kind] = game::WrappingAdd(medalCounts[kind], count);
}

void cProfile::ClearNews()
{
    newLevels.DeleteAll();
    lastCompletedLevel = "";
}

int cProfile::GetMedalCount(int kind) const
{
    return static_cast<unsigned>(kind) < static_cast<unsigned>(MedalCount) ? medalCounts[kind] : 0;
}
