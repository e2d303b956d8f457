// The computer side's sendings: the enemy flows with their sending phases and pauses, the air
// defence that answers side 0's flyers, and the single sendings of "sendplayer" and "sendenemy".
// Every draw comes from the level's own generator, in a fixed order per sending, so a seeded level
// sends the same classes along the same lanes every time.
#include "game/level/Level.h"

#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "game/ScriptNumbers.h"
#include "game/bugs/Bug.h"
#include "game/level/Flow.h"
#include "game/world/GameWorld.h"

#include <algorithm>

namespace
{

// The flows stop sending while the computer side has this many bugs on the field.
constexpr int MaxEnemyBugs = 20;
// The air defence answers at most this share of the sendings, in percent.
constexpr float MaxAirDefenseShare = 50.0f;

struct sAirWeight
{
    const char* bugClass;
    float sideZero; // added for a bug of side 0
    float other;    // added for a bug of any other side
    bool arms;      // a side-0 bug of the class arms the air defence
};

const sAirWeight AirWeights[] = {
    {"wildbee", 0.2f, -0.2f, false},
    {"wasp", 0.5f, -0.5f, true},
    {"bomberbee", 1.0f, 0.0f, true},
    {"wasphero", 3.0f, -3.0f, true},
    {"caterpillar", 0.0f, -1.0f, false},
    {"poisonpillar", 0.0f, -2.0f, false},
};

// Rows 2 to 8 of the air-defence table: below `share` percent the first class, else the second.
struct sAirDefenseRow
{
    int share;
    const char* below;
    const char* otherwise;
};

const sAirDefenseRow AirDefenseRows[] = {
    {50, "wasp", "wildbee"},
    {25, "caterpillar", "wasp"},
    {50, "caterpillar", "wasp"},
    {60, "caterpillar", "wasp"},
    {40, "poisonpillar", "wasp"},
    {60, "poisonpillar", "wasp"},
    {80, "poisonpillar", "wasphero"},
};

} // namespace

void cLevel::UpdateFlows(cGameWorld* world, float dt)
{
    for (cFlow* flow : flows)
    {
        if (flow->interval == 0.0f)
            continue;
        if (flow->paused)
        {
            flow->intervalTimer = 0.0f;
            flow->phaseTimer -= dt;
            if (flow->phaseTimer <= 0.0f)
            {
                flow->phaseTimer = flow->activeTime;
                flow->paused = false;
            }
            continue;
        }
        flow->intervalTimer -= dt;
        flow->phaseTimer -= dt;
        // With the field full the timer stays spent, so the sending comes as soon as there is room.
        if (flow->intervalTimer <= 0.0f && world->GetBugCount(1) < MaxEnemyBugs)
        {
            flow->intervalTimer = flow->interval;
            int lane = -1;
            if (const char* bugClass = ChooseSending(*flow, &lane))
                world->SpawnBug(bugClass, 1, lane, false, false);
        }
        if (flow->phaseTimer <= 0.0f)
        {
            flow->paused = true;
            flow->phaseTimer = flow->pauseTime;
        }
    }
}

const char* cLevel::ChooseSending(const cFlow& flow, int* lane)
{
    bool armed = false;
    const float balance = AirBalance(&armed);
    bool airDefense = false;
    const float level = GetProperty("AirDefenseLevel");
    if (armed)
    {
        const float share = std::min(balance * 5.0f * std::min(level, 3.0f), MaxAirDefenseShare);
        airDefense = share > random.Float(100.0f);
    }
    const char* bugClass = nullptr;
    if (airDefense)
    {
        *lane = RandomLane(flow);
        bugClass = AirDefenseClass(game::TruncateToInt(level));
    }
    else if (const sBugEntry* entry = PickWeightedEntry(flow))
    {
        bugClass = entry->bugClass;
        *lane = RandomLane(flow);
    }
    return *lane >= 0 ? bugClass : nullptr;
}

float cLevel::AirBalance(bool* armed) const
{
    float balance = 0.0f;
    *armed = false;
    const cSearchList* bugs = GroupMembers("Bugs");
    for (int i = 0; bugs != nullptr && i < bugs->GetCount(); ++i)
    {
        // A bug whose kind is still loading is not weighed: the job may be writing its class.
        const ceBug* bug = BugAt(*bugs, i);
        if (bug == nullptr || !bug->IsInPlay())
            continue;
        for (const sAirWeight& weight : AirWeights)
        {
            if (!(bug->GetBugClass() == weight.bugClass))
                continue;
            const bool sideZero = bug->GetPlayerID() == 0;
            balance += sideZero ? weight.sideZero : weight.other;
            if (sideZero && weight.arms)
                *armed = true;
        }
    }
    return balance;
}

const char* cLevel::AirDefenseClass(int row)
{
    if (row == 1)
        return "wildbee";
    if (row < 2 || row > 8)
        return nullptr;
    const sAirDefenseRow& entry = AirDefenseRows[row - 2];
    return random.Int(100) < entry.share ? entry.below : entry.otherwise;
}

const sBugEntry* cLevel::PickWeightedEntry(const cFlow& flow)
{
    float total = 0.0f;
    for (const sBugEntry* entry : flow.bugs)
        total += entry->weight;
    const float target = random.Float(total);
    float sum = 0.0f;
    for (const sBugEntry* entry : flow.bugs)
    {
        sum += entry->weight;
        if (sum > target)
            return entry;
    }
    return nullptr;
}

int cLevel::RandomLane(const cFlow& flow)
{
    const int count = flow.lanes.GetCount();
    if (count == 0)
        return -1;
    return flow.lanes[count >= 2 ? random.Int(count) : 0];
}

void cLevel::SendScriptedBug(const cCommand* command, int side)
{
    cGameWorld* world = World();
    if (world == nullptr)
        return;
    const float laneNumber = command->GetArg(1)->GetFloat();
    const int lane = laneNumber < 0.0f ? random.Int(3) : game::TruncateToInt(laneNumber);
    ceBug* bug = world->SpawnBug(command->GetArg(0)->GetText(), side, lane, false, false);
    const cString& textId = command->GetArg(2)->GetText();
    if (bug == nullptr || textId == "null")
        return;
    // The bug halts for a moment once its text shows, and the camera follows it meanwhile.
    bug->ShowText(cInterpreter::GetText(textId), 10.0f, command->GetArg(3)->GetFloat(), 3.0f);
    world->SetSelectedEntity(bug);
}
