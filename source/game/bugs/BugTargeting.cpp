// The bug's searches for what to attack and its small operations on nectar and hosts. Every search
// walks the group "Bugs" in its own (name) order, so ties go to the first bug by name; bugs whose kind
// has not been taken over yet take no part.
#include "game/bugs/Bug.h"

#include "base/SearchList.h"
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/players/Start.h"
#include "game/bugs/BugGrid.h"
#include "game/bugs/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The squared distance a target must beat while none is chosen is never used: the first passing
// candidate is taken whatever its distance.
const float NoTargetDistance2 = 1000000.0f;
// How far a bug may have moved since it was last filed in the grid: contacts push bugs without
// going through their position operations.
const float GridSlack = 2.0f;
// A returning flyer heads for its side's nearest start within this squared distance.
const float HomeStartDistance2 = 1000000.0f;

float Distance2(const cVector3& a, const cVector3& b)
{
    const cVector3 d = a - b;
    return d.Dot(d);
}

} // namespace

const cSearchList* ceBug::BugList() const
{
    return bugs;
}

ceBug* ceBug::FromModule(cModule* module)
{
    // Compared by hand: this runs for every bug in every frame.
    if (module == nullptr)
        return nullptr;
    const char* type = module->GetType();
    if (type[0] != 'B' || type[1] != 'U' || type[2] != 'G' || type[3] != '\0')
        return nullptr;
    return static_cast<ceBug*>(module);
}

ceBug* ceBug::ReadyBug(const cSearchList* list, int i)
{
    ceBug* bug = FromModule(static_cast<cModule*>(list->GetAt(i)));
    return bug != nullptr && bug->IsInPlay() ? bug : nullptr;
}

bool ceBug::IsTargetable() const
{
    return !IsDying() && state != bs_dying && state != bs_dead && state != bs_trapped && !tickClass;
}

float ceBug::FacingDot(const cBody* other) const
{
    return GetDirection().Dot(other->GetPosition() - GetPosition());
}

float ceBug::DistanceTo(const cPhysicsEntity* other) const
{
    return (other->GetPhysicsPosition() - GetPhysicsPosition()).Length();
}

cVector3 ceBug::LaneDirection() const
{
    if (currentWaypoint == nullptr || nextWaypoint == nullptr)
        return GetDirection();
    cVector3 direction = nextWaypoint->GetPosition() - currentWaypoint->GetPosition();
    direction.Normalize();
    return direction;
}

void ceBug::SetPosition(const cVector3& position)
{
    ceActive::SetPosition(position);
    FileInGrid();
}

void ceBug::SetPositionXYZ(float x, float y, float z)
{
    ceActive::SetPosition(cVector3(x, y, z));
    FileInGrid();
}

void ceBug::FileInGrid()
{
    // Only the members of "Bugs" are searched (Initialize makes a bug one).
    if (bugs == nullptr)
        return;
    cBugGrid& grid = cBugGrid::Get();
    grid.File(this, GetPhysicsPosition(), side, &gridBucket, &gridSlot);
    grid.FileOnLane(this, cBugGrid::WaypointBucket(currentWaypoint, side), secondSide != returning, waypointPercent,
                    &laneFiling);
    grid.NoteRadius(GetRadius());
}

void ceBug::NoteLanePlace()
{
    cBugGrid::Get().FileOnLane(this, laneFiling.bucket, secondSide != returning, waypointPercent, &laneFiling);
}

ceBug* ceBug::FindTarget(float reach, float sight, float minCosine, float airReach) const
{
    if (BugList() == nullptr)
        return nullptr;
    const cVector3 here = GetPhysicsPosition();
    const cVector3 laneDirection = LaneDirection();
    const bool toxic = toxicHeroClass;
    const bool wasp = waspHeroClass;
    ceBug* chosen = nullptr;
    float best = NoTargetDistance2;
    // Only bugs within the farthest of the three reaches can pass; the nearest that passes wins, on
    // equal distances the first in name order (the order of the group "Bugs").
    const cBugGrid& grid = cBugGrid::Get();
    const float largestRadius = grid.GetLargestRadius();
    const float farthest = std::max({GetRadius() + reach + largestRadius, sight, airReach}) + GridSlack;
    const float farthest2 = farthest * farthest;
    grid.ForEachEnemyNear(here, farthest, side, [&](ceBug* candidate) {
        const cVector3 offset = candidate->GetPhysicsPosition() - here;
        const float d2 = offset.Dot(offset);
        // The cells searched reach past the farthest reach; a bug beyond it passes no test below
        // (the slack keeps rounding and a radius grown since the last filing on the safe side).
        if (d2 > farthest2 && candidate->GetRadius() <= largestRadius)
            return;
        if (!candidate->IsInPlay() || candidate->state == bs_trapped || candidate->tickClass)
            return;
        if (chosen != nullptr &&
            (d2 > best || (d2 == best && std::strcmp(candidate->GetName(), chosen->GetName()) >= 0)))
            return;
        // A flyer that has landed, or a walker lifted into the air, is no target.
        if (candidate->flying != candidate->canFly)
            return;
        const bool airTest = d2 < airReach * airReach;
        bool passes;
        if (toxic && !candidate->canFly && airReach > 0.0f)
            passes = airTest;
        else if (wasp)
            passes = airTest;
        else if (candidate->canFly != canFly)
        {
            if (toxic)
                return;
            passes = airTest;
        }
        else
        {
            const float contact = GetRadius() + reach + candidate->GetRadius();
            passes = d2 < contact * contact;
            if (!passes && candidate->IsTargetable() && std::sqrt(d2) < sight)
            {
                cVector3 toward = offset;
                toward.Normalize();
                passes = toward.Dot(laneDirection) > minCosine;
            }
        }
        if (passes)
        {
            chosen = candidate;
            best = d2;
        }
    });
    return chosen;
}

ceBug* ceBug::FindStrongestEnemy(float reach) const
{
    if (BugList() == nullptr)
        return nullptr;
    // The highest initial health within reach wins, on equal health the first in name order: the
    // grid visits the bugs near by in no set order, some twice.
    ceBug* chosen = nullptr;
    cBugGrid::Get().ForEachEnemyNear(GetPhysicsPosition(), reach + GridSlack, side, [&](ceBug* candidate) {
        if (!candidate->IsInPlay() || candidate->canFly || candidate->tickClass)
            return;
        if (chosen != nullptr && !(candidate->initialHealth > chosen->initialHealth) &&
            !(candidate->initialHealth == chosen->initialHealth &&
              std::strcmp(candidate->GetName(), chosen->GetName()) < 0))
            return;
        if (DistanceTo(candidate) < reach)
            chosen = candidate;
    });
    return chosen;
}

bool ceBug::CanPickUpNectar() const
{
    return !IsDying() && carriedNectar == nullptr && canGather && health > 0.0f;
}

void ceBug::PickUpNectar(ceNectar* nectar)
{
    if (!(health > 0.0f))
        return;
    pickUpTime = 0.0f;
    pickUpDuration = 0.5f;
    carriedNectar = nectar;
    if (returning)
        return;
    if (flying)
    {
        // Home from the waypoint after the nearest start of the side, flying back to the start.
        ceStart* home = nullptr;
        float best = HomeStartDistance2;
        const cSearchList& starts = g_interpreter->GetGroup("Starts")->GetMembers();
        for (int i = 0; i < starts.GetCount(); ++i)
        {
            auto* start = dynamic_cast<ceStart*>(static_cast<cModule*>(starts.GetAt(i)));
            if (start == nullptr || start->GetSideId() != side)
                continue;
            const float d2 = Distance2(start->GetPosition(), GetPhysicsPosition());
            if (d2 < best)
            {
                home = start;
                best = d2;
            }
        }
        if (home != nullptr)
        {
            nextWaypoint = home;
            const bool forward = IsGoingForward();
            cBody* after = lanes::LinkCount(home, forward) > 0 ? lanes::Link(home, forward, 0) : nullptr;
            currentWaypoint = after != nullptr ? dynamic_cast<ceWayPoint*>(after) : nullptr;
            if (currentWaypoint != nullptr)
                targetPosition = currentWaypoint->GetPosition();
            state = bs_walk;
        }
    }
    else if (nextWaypoint != nullptr)
    {
        // The way home is chosen afresh from the point the bug was heading for.
        currentWaypoint = nextWaypoint;
        nextWaypoint = nullptr;
    }
    SetReturning(true);
    if (textDuration == 0.0f)
        ShowText(cInterpreter::GetText("GUI_YUMMIE"), 4.0f, 0.0f, 0.0f);
}

void ceBug::DropNectar()
{
    if (carriedNectar == nullptr)
        return;
    carriedNectar->DetachFromFlower();
    carriedNectar = nullptr;
}

void ceBug::RideOn(ceBug* newHost)
{
    state = bs_riding;
    host = newHost;
}
