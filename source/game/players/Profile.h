// A player profile: one player's lasting record, the module of type "PROFILE" stored in the user
// folder as "@TovinGames\Moltara\" + stem + ".zsc", the stem being "profile" and a number. It keeps
// the typed player name, statistics over all missions, the sound and cursor settings, the levels
// unlocked and completed, the bug kinds unlocked, how often each medal was earned and whether a saved
// mission waits to be resumed.
//
// The file is a script of the profile's own five commands and "sp" lines, so loading it is running
// it on the profile. Saving rewrites it whole through the file layer's temporary file and rename: a
// save that fails leaves the previous file as it was and says so, and only a save that reached the
// disk logs "saved". The statistics and settings live only in the property objects.
#pragma once

#include "base/SearchList.h"
#include "base/String.h"
#include "engine/core/Module.h"

class cFS_File;

class cProfile : public cModule
{
public:
    static constexpr int MedalCount = 10;

    // Property numbers; 0 is shared with the module's "Name", so a script never renames a profile.
    enum
    {
        PropertyPlayerName = 0,
        PropertyTotalEssence = 1,
        PropertyTotalWins = 2,
        PropertyTotalLosses = 3,
        PropertyTotalWinsMulti = 4,
        PropertyTotalLossesMulti = 5,
        PropertyCurrentWinsMulti = 6,
        PropertyPlayTime = 7,
        PropertySFXVolume = 8,
        PropertyMusicVolume = 9,
        PropertyCustomCursors = 10
    };
    // Script command numbers of type "PROFILE".
    enum
    {
        CommandUnlockLevel = 0,
        CommandUnlockBug = 1,
        CommandCompleteLevel = 2,
        CommandMissionInProgress = 3,
        CommandAddMedal = 4
    };

    // Type "PROFILE", no stem, the eleven properties at their defaults, the commands once per run.
    cProfile();
    ~cProfile() override;

    // The five file commands; other numbers are ignored.
    void OnCommand(cCommand* command) override;
    // The eleven properties live in their records alone; other numbers go to the module.
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;

    // Fills the profile from its file; without a file it takes the defaults and writes the file at
    // once. A stem that is not "profile" and a number is refused with a warning (false): no file is
    // read or written.
    bool Load(const cString& stem);
    // Sets the mission-in-progress flag and rewrites the file whole. False, with a warning and the old
    // file and flag untouched, when the stem is refused or the file cannot be written.
    bool Save(bool missionInProgress);
    // The file's text as Save writes it.
    cString GetFileText();

    // Lists, flag and medals emptied, statistics 0; the name, the settings and the stem stay.
    void Reset();
    // The kinds and levels a new player starts with.
    void SetDefaults();
    void UnlockBug(const cString& kind);
    // A level unlocked for the first time is also marked new for the campaign map.
    void UnlockLevel(const cString& level);
    // Records a won level; after a mission also unlocks the levels whose prerequisites are now all
    // completed and a rescue level's bug, then saves.
    void CompleteLevel(const cString& level, bool afterMission);
    // Medal count `kind` (0 to 9) grows by count; any other kind is ignored.
    void AddMedal(int kind, int count);
    // The campaign map has shown the news.
    void ClearNews();

    bool IsMissionInProgress() const { return missionInProgress; }
    const cString& GetFileStem() const { return fileStem; }
    const cSearchList& GetUnlockedBugs() const { return unlockedBugs; }
    const cSearchList& GetUnlockedLevels() const { return unlockedLevels; }
    const cSearchList& GetCompletedLevels() const { return completedLevels; }
    const cSearchList& GetNewLevels() const { return newLevels; }
    const cString& GetLastCompletedLevel() const { return lastCompletedLevel; }
    int GetMedalCount(int kind) const;

private:
    // The user-folder path of the profile's file without ".zsc".
    cString ScriptPath() const;
    void RegisterCommands();
    // A load that warned, or a file cut off inside a line: the file's bytes are kept beside it before
    // any save replaces them, with a level-2 warning naming the copy.
    void KeepDamagedFile(cFS_File* file);

    cString fileStem;
    cSearchList unlockedBugs;
    cSearchList unlockedLevels;
    cSearchList completedLevels;
    cSearchList newLevels;
    cString lastCompletedLevel;
    bool missionInProgress = false;
    int medalCounts[MedalCount] = {};
};
