// The level's preparation of a world loaded for a mission: its light, and for a fresh mission (a
// resumed one finds everything in its world file) what the level places at the start: the rescue
// level's bugs already on their way, its trapped bug and bonus nectar, and in every level the
// nectar drops spread over the lanes.
#include "game/level/Level.h"

#include "engine/core/Interpreter.h"
#include "game/ScriptNumbers.h"
#include "game/bugs/Bug.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/level/Flow.h"
#include "game/players/Start.h"
#include "game/world/GameWorld.h"

namespace
{

// A travelling bug that still overlaps another after this many tests is removed.
constexpr int OverlapTests = 5;
// Heights of placed nectar above the ground (the third axis points down).
constexpr float BonusNectarHeight = -2.5f;
constexpr float PathNectarHeight = -1.5f;
// A script asking for more placements of one kind than this gets this many, so that a typing
// slip cannot hold the load for good.
constexpr float MaxPlacements = 1000.0f;

float CappedCount(float count, cModule* level, const char* what)
{
    if (count <= MaxPlacements)
        return count;
    level->Log(cString("Cannot place ") + what + " " + cString(count, 0, 0) + " times. Placing " +
                   cString(MaxPlacements, 0, 0) + ".",
               2);
    return MaxPlacements;
}

// A waypoint inside a lane (links both ways) on dry ground: starts never are.
bool CarriesPathNectar(const cBody* body)
{
    const auto* waypoint = dynamic_cast<const ceWayPoint*>(body);
    return waypoint != nullptr && waypoint->GetIncomingCount() > 0 && waypoint->GetOutgoingCount() > 0 &&
           !waypoint->IsWater();
}

bool IsWaterWaypoint(const cBody* body)
{
    const auto* waypoint = dynamic_cast<const ceWayPoint*>(body);
    return waypoint != nullptr && waypoint->IsWater();
}

ceWayPoint* WaypointAt(const cSearchList& members, int i)
{
    return dynamic_cast<ceWayPoint*>(static_cast<cModule*>(members.GetAt(i)));
}

bool OverlapsAnotherBug(const ceBug* bug, const cSearchList* bugs)
{
    for (int i = 0; bugs != nullptr && i < bugs->GetCount(); ++i)
    {
        const ceBug* other = cLevel::BugAt(*bugs, i);
        if (other == nullptr || other == bug || !other->IsInPlay())
            continue;
        const cVector3 offset = other->GetPosition() - bug->GetPosition();
        const float reach = other->GetRadius() + bug->GetRadius();
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z < reach * reach)
            return true;
    }
    return false;
}

} // namespace

void cLevel::SetupWorld()
{
    cGameWorld* world = World();
    if (world == nullptr)
        return;
    ApplyLight();
    if (fromSave)
        return;
    if (IsOfType("rescue"))
        PlaceRescueBugs(world);
    PlaceNectarOnPaths(world);
}

void cLevel::PlaceRescueBugs(cGameWorld* world)
{
    for (const cFlow* flow : flows)
    {
        for (const sBugEntry* entry : flow->bugs)
            PlaceRescueEntry(world, *flow, *entry);
    }
}

void cLevel::PlaceRescueEntry(cGameWorld* world, const cFlow& flow, const sBugEntry& entry)
{
    // The weight counts placements: 3 places three, 2.5 places three, 0 or less none.
    const float placements = CappedCount(entry.weight, this, entry.bugClass);
    for (int k = 0; static_cast<float>(k) < placements; ++k)
    {
        const int lane = RandomLane(flow);
        if (lane < 0)
            continue;
        if (entry.bugClass == "nectarbonus")
            PlaceNectarBonus(world, lane);
        else if (entry.bugClass == "trapped")
            world->SpawnBug(GetStringProperty("RescueBug"), 1, lane, true, true);
        else
            PlaceTravellingBug(world, entry.bugClass, lane);
    }
}

void cLevel::PlaceNectarBonus(cGameWorld* world, int lane)
{
    const float dy = 6.0f * random.Float(1.0f) - 3.0f;
    const float dx = 20.0f * random.Float(1.0f) - 10.0f;
    // Two links along the lane from side 1's start: lanes are drawn toward side 1, so its start is
    // reached through incoming links, or outgoing ones when the level runs the lanes the other way.
    const bool reversed = IsReversed();
    auto along = [reversed](const cBody* body) -> cBody* {
        if (body == nullptr)
            return nullptr;
        if (reversed)
            return body->GetOutgoingCount() > 0 ? body->GetOutgoing(0) : nullptr;
        return body->GetIncomingCount() > 0 ? body->GetIncoming(0) : nullptr;
    };
    const cBody* waypoint = along(along(world->FindStart(1, lane)));
    if (waypoint == nullptr)
        return;
    cBody* nectar = world->SpawnEntity("nectar", "NECTAR");
    if (nectar != nullptr)
        nectar->SetPosition(waypoint->GetPosition() + cVector3(dx, dy, BonusNectarHeight));
}

void cLevel::PlaceTravellingBug(cGameWorld* world, const cString& bugClass, int lane)
{
    ceBug* bug = world->SpawnBug(bugClass, 1, lane, false, true);
    if (bug == nullptr)
        return;
    // A travel distance below 3 counts as 3, drawing nothing, like exactly 3.
    bug->AdvanceWaypoints(random.IntFrom3(game::TruncateToInt(GetProperty("TravelDistance"))));
    const cSearchList* bugs = GroupMembers("Bugs");
    for (int test = 1; OverlapsAnotherBug(bug, bugs); ++test)
    {
        if (test == OverlapTests)
        {
            world->DeleteEntity(bug);
            return;
        }
        bug->AdvanceWaypoints(1);
    }
}

void cLevel::PlaceNectarOnPaths(cGameWorld* world)
{
    const cSearchList* waypoints = GroupMembers("WayPoints");
    const int count = waypoints != nullptr ? waypoints->GetCount() : 0;
    if (count == 0 || !(GetProperty("NectarOnPaths") > 0.0f))
        return;
    const float drops = CappedCount(GetProperty("NectarOnPaths"), this, "nectar on the paths");
    // The drops are drawn among the qualifying waypoints until one is found: without any, that
    // search would never end.
    bool anyQualifies = false;
    for (int i = 0; i < count && !anyQualifies; ++i)
        anyQualifies = CarriesPathNectar(WaypointAt(*waypoints, i));
    if (!anyQualifies)
    {
        Log("Cannot place nectar on the paths. No dry waypoint lies inside a lane.", 2);
        return;
    }
    for (int placed = 0; static_cast<float>(placed) < drops; ++placed)
    {
        ceWayPoint* waypoint = nullptr;
        while (!CarriesPathNectar(waypoint))
            waypoint = WaypointAt(*waypoints, count >= 2 ? random.Int(count) : 0);
        const bool incoming = random.Int(100) < 50;
        const int links = incoming ? waypoint->GetIncomingCount() : waypoint->GetOutgoingCount();
        const int link = links >= 2 ? random.Int(links) : 0;
        cBody* neighbour = incoming ? waypoint->GetIncoming(link) : waypoint->GetOutgoing(link);
        cVector3 position = waypoint->GetPosition();
        ceWayPoint* home = waypoint;
        if (!IsWaterWaypoint(neighbour))
        {
            const float u = random.Float(1.0f);
            position = position * (1.0f - u) + neighbour->GetPosition() * u;
            if (u >= 0.5f && dynamic_cast<ceWayPoint*>(neighbour) != nullptr)
                home = static_cast<ceWayPoint*>(neighbour);
        }
        auto* nectar = dynamic_cast<ceNectar*>(world->SpawnEntity("nectar", "NECTAR"));
        if (nectar == nullptr)
            continue;
        nectar->SetPosition(position + cVector3(0.0f, 0.0f, PathNectarHeight));
        nectar->SetWaypoint(home);
    }
}
