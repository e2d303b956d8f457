// A level: one mission, or the living background of the main menu, as a module of type "LEVEL" on
// which the script "Scripts/Levels/" + name runs. The script sets the level's properties (its world,
// objective kind, goals, start values, texts, music, air defence) and fills its dynamic parts with
// commands: the prerequisites that unlock it on the campaign map, the computer side's enemy flows, the
// timeline of script lines with its wait states, the hints and the light settings.
//
// The game keeps one level per level script for the campaign map and the unlock rules, and one
// current level that every mission, resumed mission and the menu background reuse. A fresh load (not
// from a saved mission) starts from the registered property defaults and 25 enemy base points, so a
// reused level carries nothing of the previous mission into the next one; the light records and the
// menu level's timer do carry over.
#pragma once

#include "base/Array.h"
#include "base/Random.h"
#include "base/SearchList.h"
#include "base/String.h"
#include "engine/core/Module.h"
#include "game/level/LevelLight.h"

class cBody;
class cFlow;
class cGameInterface;
class cGameWorld;
class ceBug;
struct sBugEntry;

class cLevel : public cModule
{
public:
    // The timeline's states.
    enum eTimelineState
    {
        ts_start = 0,
        ts_wait = 1,
        ts_waitnectar = 2,
        ts_waitinteraction = 3,
        ts_running = 4
    };

    // Property numbers of those with rules of their own.
    enum
    {
        PropertyIsReversed = 3,
        PropertyDefenseTime = 9,
        PropertyEnemyBaseSize = 11,
        PropertySaveCurrentEnemyHP = 23,
        LastProperty = 51
    };

    // Script command numbers of type "LEVEL".
    enum
    {
        CommandUnlockLevel = 0,
        CommandBugSetup = 1,
        CommandScript = 2,
        CommandSetLanes = 3,
        CommandWait = 4,
        CommandWaitUntilNectar = 5,
        CommandWaitUntilInteraction = 6,
        CommandSendPlayer = 7,
        CommandSendEnemy = 8,
        CommandSetFlow = 9,
        CommandAddHint = 10,
        CommandRemoveHint = 11,
        CommandSetHintFrequency = 12,
        CommandMenuMode = 13,
        CommandSetLight = 14
    };

    static constexpr float DefaultEnemyBasePoints = 25.0f;
    static constexpr float DefaultHintFrequency = 20.0f;
    // Flow numbers come from scripts; a number this high or higher is refused.
    static constexpr int MaxFlows = 256;

    // Type "LEVEL", the commands once per run, the 51 properties at their defaults, then the
    // generator seeded from the tick count.
    cLevel();
    ~cLevel() override;

    void OnCommand(cCommand* command) override;
    // "DefenseTime" reads the mission clock, "Save_CurrentEnemyHP" the enemy base points; the other
    // level properties keep what was stored.
    void UpdateProperty(cProperty* property) override;
    // "DefenseTime" starts the clock half a second above the value; "EnemyBaseSize" and
    // "Save_CurrentEnemyHP" set the enemy base points.
    void CommitProperty(cProperty* property) override;

    // Clears the level and runs its script: "Scripts/Levels/" + name, or from a saved mission the
    // user-folder script of that name. In a two-player game the lanes' direction is tossed afterwards.
    // A name that would reach outside its folder is refused with a warning; the level stays cleared.
    void Load(const cString& levelName, bool fromSave);
    // Everything of one mission forgotten; properties, light records, enemy base points and the menu
    // timer stay.
    void Clear();
    // The level's frame (LevelFrame.cpp): the light transition, the menu level's sendings and the
    // credits roll; then, while the mission is played, the clock, the hints, the enemy flows and one
    // step of the timeline.
    void Update(float dt);
    // A launch by the player ends a wait for one.
    void Interact();
    // The preparation of a freshly loaded world (MissionPreparation.cpp), called by the world's
    // set-up after every load: the light, and for a fresh mission the rescue level's placements and
    // the nectar drops on the paths.
    void SetupWorld();
    // The effective light onto the world's fog, its entity "Light" and the renderer's ambient colour
    // (LevelLight.cpp).
    void ApplyLight();
    // The light now in effect: the current one, or during a transition the mix of the current and
    // the target by the elapsed share.
    sLight GetEffectiveLight() const;

    // The name given to Load (a saved mission gives back its original name). This is the level's own
    // name field, which the game's level list also files the module under.
    const cString& GetName() const { return name; }
    cString GetWorld();
    bool IsReversed();
    // Whether the "Type" property holds exactly that text ("menu", "rescue", "challenge", ...).
    bool IsOfType(const char* levelType) const;
    bool IsMissionStarted() const { return missionStarted; }
    bool IsFromSave() const { return fromSave; }
    bool IsMenuMode() const { return menuMode; }
    const cString& GetCurrentHint() const { return currentHint; }
    float GetEnemyBaseHP() const { return enemyBasePoints; }
    // -1 when "EnemyBaseSize" is 0, else the points / 10 (the share of the enemy base bar).
    float GetEnemyBaseSize();
    // Strikes count only while the points are below 11; the points never go below 0.
    void DamageEnemyBase(float amount);
    // The game's ending (MenuLevel.cpp): the credits roll runs from the next frame on, in place of
    // the mission's own update.
    void StartCredits();
    bool IsCreditsRunning() const { return creditsTimer != 0.0f; }

    // The draws of one sending of the flow: the class (null when nothing is sent) and its lane. The
    // air defence may answer side 0's flyers in place of the flow's own weighted classes.
    const char* ChooseSending(const cFlow& flow, int* lane);

    // Saving (LevelSave.cpp): the level half of a saved mission, a script of the level's own
    // commands (light, timeline, unlocks, hints, flows) followed by the property lines, which running
    // on a cleared level restores. Fills the "Save_" properties from player 0, the in-game interface
    // and its medals first; rows without an indent, the property lines at the indent.
    cString GetScript(const cString& indent, bool recursive) override;

    // "BugSetup" and "SetLanes": the flow list grows to hold the flow first.
    void BugSetup(int flow, const cString& bugClass, float weight);
    void SetLanes(int flow, int lane);

    // What the script stored, for the level's run-time code, its save writer and the tests.
    const cArray<cString*>& GetPrerequisites() const { return prerequisites; }
    const cArray<cString*>& GetScriptLines() const { return scriptLines; }
    const cArray<cFlow*>& GetFlows() const { return flows; }
    const cSearchList& GetHints() const { return hints; }
    const sLight& GetCurrentLight() const { return currentLight; }
    const sLight& GetTargetLight() const { return targetLight; }
    float GetLightDuration() const { return lightDuration; }
    float GetLightElapsed() const { return lightElapsed; }
    int GetWaitState() const { return waitState; }
    float GetWaitAmount() const { return waitAmount; }
    float GetHintFrequency() const { return hintFrequency; }
    float GetHintTimer() const { return hintTimer; }
    float GetMissionClock() const { return missionClock; }
    float GetMenuTimer() const { return menuTimer; }
    cRandom* GetRandom() { return &random; }

    // The members of the interpreter's group of that name, in name order; null without one.
    static const cSearchList* GroupMembers(const char* groupName);
    // Member i of a group as a bug; null for any other module.
    static ceBug* BugAt(const cSearchList& members, int i);

private:
    void RegisterCommands();
    void RegisterProperties();
    // Every level property back to its registered default, without the effects of a commit.
    void ResetProperties();
    // The flow of that number, the list grown to hold it; null, with a warning, for a number below 0
    // or not below MaxFlows.
    cFlow* GrowFlows(int flow);
    void SetFlow(const cCommand* command);
    void AddHint(const cString& identifier);
    void RemoveHint(const cString& identifier);
    void SetLight(const cCommand* command);
    // The "Save_" properties from player 0, the chosen bug buttons and the medals (LevelSave.cpp);
    // what is missing leaves its values as they were.
    void FillSaveProperties();

    // The world the level runs in, or null.
    static cGameWorld* World();

    // Frame parts (LevelFrame.cpp).
    void UpdateMissionClock(float dt);
    void UpdateHints(float dt);
    void UpdateTimeline(float dt);

    // Enemy flows and single sendings (LevelFlows.cpp).
    void UpdateFlows(cGameWorld* world, float dt);
    // The weight of the flyers on the field: side 0's raise it, the others' and the anti-air
    // crawlers lower it; armed when side 0 has a bug that the air defence answers.
    float AirBalance(bool* armed) const;
    // The class the air defence sends from its row of the table; null for a row beyond it.
    const char* AirDefenseClass(int row);
    // The first entry whose running sum of weights passes a weighted draw; null when none does.
    const sBugEntry* PickWeightedEntry(const cFlow& flow);
    // A lane of the flow, drawn when it has two or more; -1 for a flow without lanes.
    int RandomLane(const cFlow& flow);
    // "sendplayer" and "sendenemy".
    void SendScriptedBug(const cCommand* command, int side);

    // Light (LevelLight.cpp): one frame of a running transition.
    void UpdateLight(float dt);

    // Mission preparation (MissionPreparation.cpp).
    void PlaceRescueBugs(cGameWorld* world);
    void PlaceRescueEntry(cGameWorld* world, const cFlow& flow, const sBugEntry& entry);
    void PlaceNectarBonus(cGameWorld* world, int lane);
    void PlaceTravellingBug(cGameWorld* world, const cString& bugClass, int lane);
    void PlaceNectarOnPaths(cGameWorld* world);

    // The menu level and the credits (MenuLevel.cpp).
    void UpdateMenuLevel(float dt);
    void SendMenuBugs(cGameWorld* world);
    void UpdateCredits(float dt);
    void RunCreditsEvent(cGameWorld* world, int event);

    cString name;
    cRandom random;
    sLight currentLight;
    sLight targetLight;
    float lightElapsed = 0.0f;
    float lightDuration = 0.0f;
    float enemyBasePoints = DefaultEnemyBasePoints;
    float menuTimer = 1.0f;
    float missionClock = 0.0f;
    cString currentHint;
    float hintTimer = 0.0f;
    float waitAmount = 0.0f;
    int waitState = ts_start;
    float hintFrequency = DefaultHintFrequency;
    bool menuMode = false;
    bool missionStarted = false;
    bool fromSave = false;
    float creditsTimer = 0.0f;
    cArray<cString*> scriptLines; // owned; the first is the next
    cArray<cFlow*> flows;         // owned, by number
    cSearchList hints;            // owned entries named after the hints' text identifiers
    cArray<cString*> prerequisites; // owned, in script order
    // The "IsReversed" property, registered with the level and kept as long as it.
    cProperty* reversedProperty = nullptr;
    // The "Type" property, kept the same way.
    cProperty* typeProperty = nullptr;
};
