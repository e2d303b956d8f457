// The game's application object: the one cZarn of the program "moltara", the module "Game" of type
// "GAME" at the root of the module tree. It owns the game's long-lived objects (the world, the menu
// layer, the load screen, the editor module, the current level and profiles, and the lists of levels,
// profiles and bug kind cards found at start-up), gives the rest of the game access to them, and
// carries the game's script commands.
//
// The engine calls it at five points: RegisterCommands once, InitApplication at the end of start-up
// and after every "reset", UpdateApplication every frame, Quit on a close request, and
// ShutdownApplication at shut-down and at the start of every "reset". Its frame and screen fades are
// in GameFrame.cpp.
//
// The configuration file (config.zsc in the user folder) and the high-score tables of the challenge
// levels are in GameConfig.cpp.
//
// Screen states: code anywhere (a world load on the job thread, a close request, "quit", the menu's
// quit button) only requests a state; the frame moves the reached state toward it through a fade of
// the interface layer, switching while the screen is dark. The job thread reads and writes the fade
// members while the main thread runs frames, so they are atomic.
#pragma once

#include "base/SearchList.h"
#include "engine/core/Zarn.h"

#include <atomic>

class ceBugInfo;
class cEditor;
class cFS_File;
class cGameWorld;
class cLevel;
class cLoadScreen;
class cMenuInterface;
class cProfile;

class cGame : public cZarn
{
public:
    // The five best scores of one level (HighScores.h).
    class cHighScores;

    // The screen states; 2 is never used.
    enum eFadeState
    {
        fs_none = 0,    // nothing shown yet
        fs_game = 1,    // the game screen
        fs_loading = 3, // the load screen
        fs_quit = 4     // quitting
    };

    // The game's commands' numbers.
    enum eGameCommand
    {
        CommandLoadWorld = 0,
        CommandLoadWorldSave = 1,
        CommandSaveWorld = 2,
        CommandLoadLevel = 3,
        CommandLastProfile = 4,
        CommandHighScore = 5,
        CommandRecordReplay = 6
    };

    static constexpr int MaxProfiles = 8;
    // The pause of the start-up before its script runs.
    static constexpr int StartUpPauseMs = 500;
    // Fade lengths in seconds.
    static constexpr float LoadFadeSeconds = 0.7f;
    static constexpr float FrozenFadeSeconds = 0.01f;
    static constexpr float QuitFadeSeconds = 1.0f;
    static constexpr float StartUpFadeSeconds = 2.0f;
    // The console opens right of the column of bug cards down the left edge, so that its input line
    // never lies on a card.
    static constexpr float ConsoleLeft = 152.0f;

    // Module "Game", type "GAME", application name "Moltara"; the lists empty, nothing made yet.
    cGame();
    // Shuts the engine down when that has not happened yet, the game's own shut-down included; the
    // lists are then emptied without deleting (the shut-down deleted their elements).
    ~cGame() override;

    // The game, or null when the application is not a game.
    static cGame* GetGame();

    void OnCommand(cCommand* command) override;
    // Makes the load screen, world, menu layer and editor module, the bug kind cards, levels and
    // profiles found in the data and the user folder, pauses, then runs "scripts/init" (or
    // "scripts/initeditor" inside the external editor).
    void InitApplication() override;
    // Deletes everything InitApplication made, in the reverse order of need.
    void ShutdownApplication() override;
    // The fades; then, only while the game screen is shown, the editor view, the level, the world.
    void UpdateApplication(float dt) override;
    // A close request: the menu saves, then quitting starts (or, when it runs already, ends now).
    void Quit() override;
    // The engine's commands, then the game's seven.
    void RegisterCommands() override;
    // The engine's input points, through the recording or the replay that runs, if any
    // (GameReplay.cpp).
    float TakeFrameStep(float measured) override;
    bool TakeKeys(std::uint8_t* keys, bool read) override;
    bool TakeConsoleLine(const cString& line) override;
    bool TakeEditorLine(const cString& line) override;

    // World loading (GameLoad.cpp). An asynchronous load asked for off the job thread is queued as
    // the job "LoadWorld name" (or "LoadWorldSave name" from a save) and runs there; otherwise the
    // load runs now: the load screen is faded in, the world cleared and its file run on it, the world
    // set up, and after a short pause the game screen asked for again. The wait for the load screen
    // also ends when the application quits or the job thread stops; the load is then given up.
    void LoadWorld(const cString& name, bool async, bool fromSave);
    // Runs "LoadWorld" and "LoadWorldSave" jobs on the job thread.
    void DoJob(cJob* job) override;
    // The level script runs now on the current level (made when there is none); its world is then
    // loaded through the job thread.
    void LoadLevel(const cString& name);
    // Writes the world into "Worlds/" + name + ".zsc" (with a backup of the old file) or, with
    // userFolder, into the user folder. A read-only target is left untouched with a warning; a failed
    // write leaves the old file as it was. True when the file was written. A closing line (a mission
    // save's number) is written last, after every block.
    bool SaveWorld(const cString& name, bool userFolder, const cString& closingLine = cString());
    // The world file's text, as SaveWorld writes it; nectar only with userFolder.
    cString GetWorldScript(bool userFolder) const;

    // The mission in progress (GameSave.cpp), kept as two scripts in the user folder named after the
    // slot-0 profile's stem: "_level" (the current level's script) and "_world" (the world file with
    // its nectar). SaveGame writes the level half, then the world half, each whole or not at all, and
    // only when both are written marks the profile as having a mission in progress; before the
    // mission has started it saves the profile alone. LoadSavedGame runs the level half on the
    // current level (made when there is none) and loads the world half through the job thread; with
    // a half missing, damaged or from another save it clears the profile's mark instead and answers
    // false, so that the caller shows the refusal. Main thread; without a slot-0 profile neither does
    // anything (and LoadSavedGame answers false).
    void SaveGame();
    bool LoadSavedGame();

    // Requests a screen state; while quitting is requested, any request ends the game at once.
    void SetFadeState(int state);
    // The screen state reached.
    int GetFadeState() const { return fadeState; }
    int GetRequestedFadeState() const { return requestedFadeState; }
    // Set for the length of UpdateApplication; a world load waits until it is clear.
    bool IsUpdating() const { return updating; }
    // A world load is queued or running: the world there is on its way out or being rebuilt.
    bool IsWorldLoadPending() const { return pendingLoads > 0; }

    cGameWorld* GetWorld() const { return world; }
    cMenuInterface* GetMenu() const { return menu; }
    cLoadScreen* GetLoadScreen() const { return loadScreen; }
    cEditor* GetEditor() const { return editor; }
    // The current level; null before the first level.
    cLevel* GetLevel() const { return level; }
    // The current level, made first when there is none: the one object every mission, resumed
    // mission and the menu background load into.
    cLevel* EnsureLevel();
    // The current profile of slot 0 or 1, or null.
    cProfile* GetProfile(int slot) const;
    bool IsTwoPlayer() const { return twoPlayer; }
    void SetTwoPlayer(bool on) { twoPlayer = on; }
    // The game-wide card of exactly that kind, or null.
    ceBugInfo* FindBugInfo(const cString& kind) const;
    // Whether the level behind the main menu runs: a current level of Type "menu", not loading.
    bool IsMenuLevel() const;

    // Rewrites the configuration file whole, then gives the slot-0 profile the settings written and
    // saves it.
    void WriteConfig();
    // The text WriteConfig writes.
    cString GetConfigText();
    // Enters the score into the level's table (made when missing) and returns the place, 0 to 4, or 5
    // when it is not placed.
    int AddHighScore(const cString& levelName, const cString& playerName, float score);
    // The score of the slot-0 player in the current level; 5 without either.
    int AddProfileHighScore(float score);
    // Replaces the profile of the slot (0 or 1) by the one of that stem, applies player 0's sound and
    // cursor settings, and rewrites the configuration. A stem that is not "profile" and a number is
    // refused with a warning and changes nothing.
    void SetProfile(int slot, const cString& stem);
    // Deletes the profile of that stem for good: its file and its saved mission's two files in the
    // user folder (a file that cannot be deleted is reported with a warning), its entry in the
    // profile list, and every slot holding it,
    // so that nothing saves it again; the configuration is then rewritten without it.
    void DeleteProfile(const cString& stem);
    // Custom cursors on or off, the system cursor hidden or shown with them.
    void ApplyCustomCursors(bool on);
    // The high-score tables, in name order.
    const cSearchList& GetHighScores() const { return highScores; }

    // The lists found at start-up, in name order.
    const cSearchList& GetLevelList() const { return levelList; }
    const cSearchList& GetProfileList() const { return profileList; }
    // A profile made since start-up joins the list, which owns it from now on.
    void AddProfile(cProfile* profile);
    const cSearchList& GetBugInfos() const { return bugInfos; }

private:
    // The start-up's searches of the data and the user folder.
    void LoadBugInfos();
    void LoadLevels();
    void LoadProfiles();
    // One step of the fade machine.
    void UpdateFade();
    // The halves of a fade on the "MiddleFader" (game and loading) and the "TopFader" (quitting).
    void UpdateLoadFade();
    void UpdateQuitFade();
    float LoadFadeLength() const;
    // A world load's wait for the load screen, with the game's update and the renderer's frame out
    // of the way. False when the application quits or the job thread stops first.
    bool WaitForLoadScreen() const;
    // A save that could not be made: a warning with the reason, and the profile saved with the mark
    // it had before the save (offered).
    void KeepSavedMission(cProfile* profile, bool offered, const char* reason);
    // Deletes one file of a profile, warning when that fails (or when it is missing, unless it may be).
    void RemoveProfileFile(const cString& path, bool mayBeMissing);
    // SaveGame's level half over the file as previous read it; a read-only file is left untouched
    // with a warning. True when written.
    bool SaveLevelHalf(const cString& stem, const cFS_File* previous, const cString& closingLine);
    // What keeps the saved half at path from being resumed, "missing" or "damaged"; null when it is
    // there and whole: it ends with the closing line that names its save's number (given back in
    // number), and a level half also begins with the light and names a level of the game.
    const char* SavedHalfProblem(const cString& path, bool levelHalf, int& number) const;
    // Why the slot-0 profile's saved mission of that stem cannot be resumed, as the end of a
    // sentence; empty when both halves are whole and come from one save.
    cString SavedMissionProblem(const cString& stem) const;
    // The number of the next mission save: one more than either half of the last one names.
    int NextSaveNumber(const cString& stem) const;
    // Waits, bounded and with the interpreter lock given up, until no bug has its kind job queued or
    // running. False when the time ran out.
    bool WaitForBugKinds() const;
    // The free name for a backup of the world file: "#" + name + stamp, then "_1", "_2", ...
    cString FreeBackupPath(const cString& name) const;

    // "HighScore" and "LastProfile".
    void OnConfigCommand(cCommand* command);
    // "RecordReplay name": the next mission recorded into the user folder's "Replays" folder.
    void RecordReplay(const cString& name);
    // The volumes the configuration and player 0's profile keep: the sound manager's while it has a
    // device, otherwise the application's own.
    float KeptSFXVolume() const;
    float KeptMusicVolume() const;

    cSearchList highScores;  // cHighScores, owned
    cSearchList levelList;   // cLevel, owned
    cSearchList profileList; // cProfile, owned
    cSearchList bugInfos;    // ceBugInfo, owned
    cGameWorld* world = nullptr;
    cMenuInterface* menu = nullptr;
    cLoadScreen* loadScreen = nullptr;
    cEditor* editor = nullptr;
    cLevel* level = nullptr;
    cProfile* profiles[2] = {nullptr, nullptr};
    std::atomic<int> fadeState{fs_none};
    std::atomic<int> requestedFadeState{fs_none};
    std::atomic<bool> fadeStarted{false};
    std::atomic<bool> updating{false};
    // World loads queued or running; a save waits for none.
    std::atomic<int> pendingLoads{0};
    bool twoPlayer = false;
};
