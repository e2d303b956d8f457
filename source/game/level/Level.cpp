// The level module: its properties, the vocabulary of level scripts, and loading.
#include "game/level/Level.h"

#include "base/MemoryManager.h"
#include "engine/core/Command.h"
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"
#include "game/Game.h"
#include "game/ScriptNumbers.h"
#include "game/TickSource.h"
#include "game/UserFiles.h"
#include "game/bugs/Bug.h"
#include "game/level/Flow.h"

namespace
{

// Turns a level script into the state of one mission. Two tables list the properties and commands
// a script may use, and the constructor registers them. Load clears the module, resets the
// properties for a fresh mission and runs the script, whose lines arrive through OnCommand and
// CommitProperty and fill the owned lists, the wait state and the enemy base points. The mission
// clock and those points live in plain fields, which UpdateProperty and CommitProperty carry to
// and from their properties. IsReversed and IsOfType read pointers cached at registration, so
// registration has to come first.
struct sPropertyDefinition
{
    int id;
    const char* name;
    bool isText;
    float value;
};

// In the order of registration; texts default to "", numbers to `value`.
const sPropertyDefinition Properties[] = {
    {1, "World", true, 0},
    {2, "NameText", true, 0},
    {14, "Objective", true, 0},
    {3, "IsReversed", false, 0},
    {4, "MapX", false, 0},
    {5, "MapY", false, 0},
    {6, "Type", true, 0},
    {7, "GoalNectar", false, 0},
    {8, "RescueBug", true, 0},
    {9, "DefenseTime", false, 0},
    {10, "PlayerBaseSize", false, 0},
    {11, "EnemyBaseSize", false, 0},
    {12, "InitialNectar", false, 0},
    {13, "NectarOnPaths", false, 0},
    {15, "AirDefenseLevel", false, 1},
    {16, "TravelDistance", false, 15},
    {17, "ObjectiveHint", true, 0},
    {18, "Description", true, 0},
    {19, "WinText", true, 0},
    {20, "LoseText", true, 0},
    {21, "Music", true, 0},
    {22, "OriginalName", true, 0},
    {23, "Save_CurrentEnemyHP", false, 0},
    {24, "Save_PlayerNectar", false, 0},
    {25, "Save_PlayerEssence", false, 0},
    {26, "Save_PlayerHP", false, 0},
    {27, "Save_TotalGatheredNectar", false, 0},
    {28, "Save_TotalBattlesWon", false, 0},
    {29, "Save_AirBattlesWon", false, 0},
    {30, "Save_Bombed", false, 0},
    {31, "Save_WinsInRow", false, 0},
    {32, "Save_ReachedWithoutBattle", false, 0},
    {33, "Save_BugsCreated", false, 0},
    {34, "Save_BugsLost", false, 0},
    {35, "Save_Bug0", true, 0},
    {36, "Save_Bug1", true, 0},
    {37, "Save_Bug2", true, 0},
    {38, "Save_Bug3", true, 0},
    {39, "Save_Bug4", true, 0},
    {40, "Save_Bug5", true, 0},
    {41, "Save_Bug6", true, 0},
    {42, "Save_Bug7", true, 0},
    {43, "Save_BugTime0", false, 0},
    {44, "Save_BugTime1", false, 0},
    {45, "Save_BugTime2", false, 0},
    {46, "Save_BugTime3", false, 0},
    {47, "Save_BugTime4", false, 0},
    {48, "Save_BugTime5", false, 0},
    {49, "Save_BugTime6", false, 0},
    {50, "Save_BugTime7", false, 0},
    {51, "Save_MedalState", false, 0},
};

// The position in this table is the command number that OnCommand switches on, so the order must
// match the Command enum: "setlight" stands at index 14, CommandSetLight. A row inserted in the
// middle shifts all later ones. The words after a name are argument defaults.
const char* const Commands[] = {
    "UnlockLevel null",
    "BugSetup 0 null 0",
    "Script null",
    "SetLanes 0 0",
    "wait 1",
    "waituntilnectar 1",
    "waituntilinteraction",
    "sendplayer ant 0 null 6",
    "sendenemy ant 0 null 6",
    "setflow",
    "addhint null null",
    "removehint null",
    "sethintfreq 20",
    "menumode 1",
    "setlight 0 ff000000 80808080 ffffffff 1 60 0 30 0",
};

template <class T>
void DeleteElements(cArray<T*>& array)
{
    for (T* element : array)
        delete element;
    // Emptying the array keeps a later Clear, or the destructor after it, from deleting the same
    // elements twice.
    array.SetSize(0);
}

// The lists own their strings and free them in DeleteElements, so a command's argument has to be
// copied to the heap before it is stored.
cString* CopyOf(const cString& text)
{
    return ZNEW cString(text);
}

} // namespace

cLevel::cLevel()
{
    type = "LEVEL";
    // The type is set above because this check asks by it. Later levels find the commands present
    // and skip the registration.
    if (g_interpreter != nullptr && !g_interpreter->HasCommandsOf(type))
        RegisterCommands();
    RegisterProperties();
    random.SetState(game::GetTickCount());
}

cLevel::~cLevel()
{
    Clear();
}

void cLevel::RegisterCommands()
{
    for (int i = 0; i < static_cast<int>(sizeof(Commands) / sizeof(Commands[0])); ++i)
        g_interpreter->AddCommand(this, i, Commands[i]);
}

void cLevel::RegisterProperties()
{
    for (const sPropertyDefinition& definition : Properties)
    {
        if (definition.isText)
            RegisterStringProperty(definition.name, definition.id, "");
        else
            RegisterProperty(definition.name, definition.id, definition.value);
    }
    // The id -1 lies outside 1 to LastProperty, so updates and commits of this property go to
    // cModule. It is not in the table either, so ResetProperties leaves it alone.
    RegisterProperty(game::SaveNumberProperty, -1, 0.0f);
    LockProperty(game::SaveNumberProperty);
    reversedProperty = FindProperty("IsReversed");
    typeProperty = FindProperty("Type");
}

// Writes into the property objects directly, so CommitProperty does not run and the mission clock
// and enemy base points keep their values; Load sets the points itself. Each table row must have
// been registered, as the lookup result is used unchecked.
void cLevel::ResetProperties()
{
    for (const sPropertyDefinition& definition : Properties)
    {
        cProperty* property = FindProperty(definition.name);
        if (definition.isText)
        {
            property->SetText("");
            continue;
        }
        // A value list grown by a script (the medal states) keeps its length, at 0.
        for (int i = 1; i < property->GetValueCount(); ++i)
            property->SetValue(0.0f, i);
        property->SetValue(definition.value, 0);
    }
}

void cLevel::OnCommand(cCommand* command)
{
    auto text = [command](int i) { return command->GetArg(i)->GetText(); };
    auto number = [command](int i) { return command->GetArg(i)->GetFloat(); };
    switch (command->GetId())
    {
    case CommandUnlockLevel:
        prerequisites.Add(CopyOf(text(0)));
        break;
    case CommandBugSetup:
        BugSetup(game::TruncateToInt(number(0)), text(1), number(2));
        break;
    case CommandScript:
        scriptLines.Add(CopyOf(text(0)));
        break;
    case CommandSetLanes:
        SetLanes(game::TruncateToInt(number(0)), game::TruncateToInt(number(1)));
        break;
    // The wait commands only record what to wait for; a second one replaces the first. The
    // interaction wait leaves the old amount in place, as it has no use for one.
    case CommandWait:
        waitState = ts_wait;
        waitAmount = number(0);
        break;
    case CommandWaitUntilNectar:
        waitState = ts_waitnectar;
        waitAmount = number(0);
        break;
    case CommandWaitUntilInteraction:
        waitState = ts_waitinteraction;
        break;
    case CommandSendPlayer:
        SendScriptedBug(command, 0);
        break;
    case CommandSendEnemy:
        SendScriptedBug(command, 1);
        break;
    case CommandSetFlow:
        SetFlow(command);
        break;
    case CommandAddHint:
        AddHint(text(0));
        break;
    case CommandRemoveHint:
        RemoveHint(text(0));
        break;
    case CommandSetHintFrequency:
        hintFrequency = number(0);
        break;
    case CommandMenuMode:
        menuMode = number(0) != 0.0f;
        break;
    case CommandSetLight:
        SetLight(command);
        break;
    default:
        break;
    }
}

// "EnemyBaseSize" is deliberately not refreshed from the points: it keeps the value last set while
// damage lowers them, and GetEnemyBaseSize relies on that to tell whether the level has a base
// size at all.
void cLevel::UpdateProperty(cProperty* property)
{
    const int id = property->GetId();
    if (id == PropertyDefenseTime)
        property->SetValue(missionClock, 0);
    else if (id == PropertySaveCurrentEnemyHP)
        property->SetValue(enemyBasePoints, 0);
    else if (id < 1 || id > LastProperty)
        cModule::UpdateProperty(property);
}

void cLevel::CommitProperty(cProperty* property)
{
    const int id = property->GetId();
    const float value = property->GetValue(0);
    // Committing 90 sets the clock to 90.5, and UpdateProperty then reports 90.5.
    if (id == PropertyDefenseTime)
        missionClock = value + 0.5f;
    else if (id == PropertyEnemyBaseSize || id == PropertySaveCurrentEnemyHP)
        enemyBasePoints = value;
    else if (id < 1 || id > LastProperty)
        cModule::CommitProperty(property);
}

void cLevel::Load(const cString& levelName, bool loadFromSave)
{
    // A refused name leaves the level as it was.
    if (!game::AcceptFolderName(*this, "load", "level", levelName))
        return;
    Clear();
    hintFrequency = DefaultHintFrequency;
    menuMode = false;
    name = levelName;
    fromSave = loadFromSave;

    // A saved script runs without a property reset, so a property it does not mention keeps its
    // previous value.
    if (fromSave)
    {
        RunScript("@TovinGames\\Moltara\\" + levelName);
        // The save's file name is not the level's name, which the script has just restored in this
        // property.
        name = GetStringProperty("OriginalName");
    }
    else
    {
        ResetProperties();
        // Must precede the script, whose "EnemyBaseSize" line replaces these 25 points; afterwards
        // it would undo that.
        enemyBasePoints = DefaultEnemyBasePoints;
        RunScript("Scripts/Levels/" + levelName);
        SetStringProperty("OriginalName", levelName);
    }

    cGame* game = cGame::GetGame();
    if (game != nullptr && game->IsTwoPlayer())
    {
        // Tossed after the script, so it overrides any direction the script or save has set.
        SetProperty("IsReversed", random.Int(100) < 50 ? 1.0f : 0.0f);
    }
    missionStarted = false;
}

void cLevel::Clear()
{
    // Restarts the random sequence, so the draws after a Load, its lane toss included, follow from
    // this seed.
    random.SetState(game::GetTickCount());
    lightElapsed = 0.0f;
    lightDuration = 0.0f;
    missionClock = 0.0f;
    currentHint = "";
    hintTimer = 0.0f;
    waitAmount = 0.0f;
    waitState = ts_start;
    hintFrequency = DefaultHintFrequency;
    menuMode = false;
    missionStarted = false;
    fromSave = false;
    creditsTimer = 0.0f;
    DeleteElements(scriptLines);
    DeleteElements(flows);
    hints.DeleteAll();
    DeleteElements(prerequisites);
}

cString cLevel::GetWorld()
{
    return GetStringProperty("World");
}

bool cLevel::IsReversed()
{
    // Every bug asks at each step of its lane walks: the property is read where it is kept, not looked
    // up by name (it is stored as set, with nothing to refresh).
    return reversedProperty->GetValue(0) != 0.0f;
}

bool cLevel::IsOfType(const char* levelType) const
{
    // Asked by bugs and the game at every step: compared where it is kept, without a copy.
    return typeProperty->GetText() == levelType;
}

// The stored size decides whether there is a value, the remaining points decide its amount. With a
// nonzero size and 25 points the result is 2.5; a script that never sets the size gets -1 although
// its points stand at 25.
float cLevel::GetEnemyBaseSize()
{
    if (GetProperty("EnemyBaseSize") == 0.0f)
        return -1.0f;
    return enemyBasePoints / 10.0f;
}

void cLevel::DamageEnemyBase(float amount)
{
    // At 11 points or more a strike has no effect, so the default 25 never shrinks. From 10
    // points, a strike of 4 leaves 6 and one of 12 ends at 0.
    if (enemyBasePoints >= 11.0f)
        return;
    enemyBasePoints -= amount;
    if (enemyBasePoints < 0.0f)
        enemyBasePoints = 0.0f;
}

cFlow* cLevel::GrowFlows(int flow)
{
    if (flow < 0 || flow >= MaxFlows)
    {
        Log("Cannot use flow " + cString(flow, 0) + ". Flows are numbered from 0 to " + cString(MaxFlows - 1, 0) +
                ".",
            2);
        return nullptr;
    }
    // Fills the gaps as well: flow 3 on an empty list creates flows 0 to 3. The index thus equals
    // the flow number and no entry is null; the fillers stay off with interval 0.
    while (flows.GetCount() <= flow)
        flows.Add(ZNEW cFlow());
    return flows[flow];
}

void cLevel::BugSetup(int flow, const cString& bugClass, float weight)
{
    if (cFlow* target = GrowFlows(flow))
        target->AddBug(bugClass, weight);
}

void cLevel::SetLanes(int flow, int lane)
{
    if (cFlow* target = GrowFlows(flow))
        target->AddLane(lane);
}

void cLevel::SetFlow(const cCommand* command)
{
    // "setflow" has no defaults: a line that leaves any of its four numbers out is not a timing.
    if (command->GetArgCount() < 4)
    {
        Log("Cannot set flow. \"setflow\" takes a flow, an interval, an active time and a pause time.", 2);
        return;
    }
    const int flow = game::TruncateToInt(command->GetArg(0)->GetFloat());
    // Unlike "BugSetup" and "SetLanes", this does not grow the list: a flow that neither has
    // created yet is skipped without a warning, so "setflow" has to follow them in the script.
    if (flow < 0 || flow >= flows.GetCount())
        return;
    flows[flow]->SetTiming(command->GetArg(1)->GetFloat(), command->GetArg(2)->GetFloat(),
                           command->GetArg(3)->GetFloat());
}

void cLevel::AddHint(const cString& identifier)
{
    // "null" is the default argument of a bare "addhint". Neither it nor a duplicate adds an
    // entry, but both still shorten the timer below.
    if (!(identifier == "null") && hints.Find(identifier) == nullptr)
    {
        cSearchable* entry = ZNEW cSearchable();
        entry->SetName(identifier);
        hints.Add(entry);
    }
    // Only ever shortens the wait: 20 becomes 5, while 3 stays 3.
    if (hintTimer > 5.0f)
        hintTimer = 5.0f;
}

void cLevel::RemoveHint(const cString& identifier)
{
    cSearchable* entry = hints.Find(identifier);
    if (entry == nullptr)
        return;
    // The current hint is kept as display text, not as an identifier, so the identifier is
    // translated before comparing.
    if (cInterpreter::GetText(identifier) == currentHint)
        hintTimer = 0.0f;
    // Taken out of the list first, so that the list never holds a deleted entry.
    hints.Remove(entry);
    delete entry;
}

cGameWorld* cLevel::World()
{
    cGame* game = cGame::GetGame();
    return game != nullptr ? game->GetWorld() : nullptr;
}

const cSearchList* cLevel::GroupMembers(const char* groupName)
{
    cGroup* group = g_interpreter != nullptr ? g_interpreter->GetGroup(groupName) : nullptr;
    // Points into the group itself, not at a copy, so the list can change as members join or
    // leave.
    return group != nullptr ? &group->GetMembers() : nullptr;
}

ceBug* cLevel::BugAt(const cSearchList& members, int i)
{
    // The cast assumes a list of modules, as in a group; the level's hint list holds plain
    // cSearchable entries and must not be passed here.
    return ceBug::FromModule(static_cast<cModule*>(members.GetAt(i)));
}
