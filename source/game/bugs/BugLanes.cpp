// The bug on its lane: which way it walks, the bugs of its side in front of it, how attractive the
// way from a waypoint is, and the placing of a bug further along its lane. Lanes may be cyclic in a
// damaged or hand-made world: every walk here remembers the points it has passed and ends when it
// comes back to one, which leaves the result on an ordinary (acyclic) lane as it is.
#include "game/bugs/Bug.h"

#include "base/Array.h"
#include "base/SearchList.h"
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/Game.h"
#include "game/bugs/BugGrid.h"
#include "game/bugs/Lanes.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/world/GameWorld.h"

#include <algorithm>
#include <cstring>

namespace
{

const float NoGap = 1000.0f;
const float WaterScore = 500.0f;
// The most bugs on one waypoint that its score gathers without walking the whole group.
constexpr int PointCrowd = 64;

cLevel* CurrentLevel()
{
    cGame* game = cGame::GetGame();
    return game != nullptr ? game->GetLevel() : nullptr;
}

bool IsSwimmer(const cString& name)
{
    return name == "waterbeetle" || name == "giantwaterbeetle";
}

ceWayPoint* WaypointOrNull(cBody* link)
{
    return ceWayPoint::FromBody(link);
}

// The order of the group "Bugs": names byte by byte, equal names by address.
bool ComesFirstInGroup(const ceBug* a, const ceBug* b)
{
    const int byName = std::strcmp(a->GetName(), b->GetName());
    return byName != 0 ? byName < 0 : a < b;
}

// The nearest bug of a point along a lane, where a gap rises (or falls) with the place of the bug along
// its link: equal gaps go to the earlier bug in group order.
struct sNearest
{
    ceBug* bug = nullptr;
    float gap = NoGap;
};

// Scans a point's lane table from `from` by `step` (1 or -1) up to `end`, over gaps that rise from
// there on, for the nearest bug that `counts` (the gap of the first one must beat `best`, which a
// point further along never ties).
template <class G, class C>
sNearest NearestOnTable(const cArray<cBugGrid::sOnLane>& table, int from, int end, int step, float best, G gapOf,
                        C counts)
{
    sNearest nearest;
    for (int i = from; i != end; i += step)
    {
        const float gap = gapOf(table[i].percent);
        if (nearest.bug == nullptr ? !(gap < best) : gap != nearest.gap)
            break;
        ceBug* other = table[i].bug;
        if (!counts(other))
            continue;
        if (nearest.bug == nullptr || ComesFirstInGroup(other, nearest.bug))
        {
            nearest.bug = other;
            nearest.gap = gap;
        }
    }
    return nearest;
}

// The first of the first `count` entries of the table for which `holds` is true, where it is false up
// to some entry and true from there on.
template <class P>
int FirstHolding(const cArray<cBugGrid::sOnLane>& table, int count, P holds)
{
    int low = 0;
    int high = count;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (holds(table[middle].percent))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace

bool ceBug::IsGoingForward() const
{
    cLevel* level = CurrentLevel();
    const bool reversed = level != nullptr && level->IsReversed();
    return (secondSide != returning) != reversed;
}

int ceBug::LinkCount(const cBody* waypoint) const
{
    return lanes::LinkCount(waypoint, IsGoingForward());
}

ceWayPoint* ceBug::Link(const cBody* waypoint, int i) const
{
    return WaypointOrNull(lanes::Link(waypoint, IsGoingForward(), i));
}

void ceBug::FindLaneNeighbours(ceBug** ahead, ceBug** oncoming) const
{
    ceBug* foundAhead = nullptr;
    ceBug* foundOncoming = nullptr;
    cLevel* level = CurrentLevel();
    const bool reversed = level != nullptr && level->IsReversed();
    const bool forward = (secondSide != returning) != reversed;
    if (currentWaypoint != nullptr && lanes::LinkCount(currentWaypoint, forward) > 0 && BugList() != nullptr)
    {
        // The points of the lane ahead, up to a fork or the lane's end; step s is points[s].
        cBugGrid& grid = cBugGrid::Get();
        cArray<const cBody*>& points = grid.LanePoints();
        points.SetSize(0);
        for (const cBody* point = currentWaypoint; point != nullptr && points.FindLast(point) < 0;)
        {
            points.Add(point);
            point = lanes::LinkCount(point, forward) > 0 ? WaypointOrNull(lanes::Link(point, forward, 0)) : nullptr;
            if (point != nullptr && lanes::LinkCount(point, forward) != 1)
                point = nullptr;
        }
        float bestAhead = NoGap;
        float bestOncoming = NoGap;
        // The nearest gap wins, on equal gaps the earlier step, then the earlier bug in name order
        // (the order of the group "Bugs"), as a walk of the points one after the other finds them. A
        // point's tables hold its bugs by place: ahead, the gap rises with the place, so the nearest
        // bugs ahead are the first with a gap above 0; oncoming, it falls, so they are the last.
        const bool heading = secondSide != returning;
        for (int s = 0; s < points.GetCount(); ++s)
        {
            const cBody* point = points[s];
            auto counts = [&](const ceBug* other) {
                return other != this && other->currentWaypoint == point && other->side == side && other->IsInPlay();
            };
            const int bucket = cBugGrid::WaypointBucket(point, side);
            const cArray<cBugGrid::sOnLane>& along = grid.GetLaneTable(bucket, heading);
            auto aheadGap = [&](float percent) { return percent + s - waypointPercent; };
            const int alongPlaced = cBugGrid::GetPlacedCount(along);
            const int firstAhead = FirstHolding(along, alongPlaced, [&](float percent) { return aheadGap(percent) > 0.0f; });
            const sNearest nearestAhead = NearestOnTable(along, firstAhead, alongPlaced, 1, bestAhead, aheadGap, counts);
            if (nearestAhead.bug != nullptr)
            {
                foundAhead = nearestAhead.bug;
                bestAhead = nearestAhead.gap;
            }
            const cArray<cBugGrid::sOnLane>& against = grid.GetLaneTable(bucket, !heading);
            auto oncomingGap = [&](float percent) { return s - percent - waypointPercent; };
            const int againstPlaced = cBugGrid::GetPlacedCount(against);
            const int pastOncoming =
                FirstHolding(against, againstPlaced, [&](float percent) { return !(oncomingGap(percent) > 0.0f); });
            const sNearest nearestOncoming =
                NearestOnTable(against, pastOncoming - 1, -1, -1, bestOncoming, oncomingGap, counts);
            if (nearestOncoming.bug != nullptr)
            {
                foundOncoming = nearestOncoming.bug;
                bestOncoming = nearestOncoming.gap;
            }
        }
    }
    if (ahead != nullptr)
        *ahead = foundAhead;
    if (oncoming != nullptr)
        *oncoming = foundOncoming;
}

float ceBug::RateWaypoint(ceWayPoint* waypoint) const
{
    cArray<const cBody*> path;
    return RateLane(waypoint, path);
}

float ceBug::RateLane(ceWayPoint* start, cArray<const cBody*>& path) const
{
    // path holds the points of this walk and of the walks that forked into it.
    const int depth = path.GetCount();
    float score = 0.0f;
    ceWayPoint* point = start;
    for (int k = 1; point != nullptr && path.FindLast(point) < 0; ++k)
    {
        if (point != start && LinkCount(point) != 1)
        {
            // A fork or the lane's end: only a gatherer that has found nothing looks further.
            if (!canGather || score != 0.0f || LinkCount(point) == 0)
                break;
            path.Add(point);
            for (int i = 0; i < LinkCount(point); ++i)
            {
                if (ceWayPoint* branch = Link(point, i))
                    score += RateLane(branch, path);
            }
            break;
        }
        path.Add(point);
        score += ScoreWaypoint(point, k);
        point = LinkCount(point) > 0 ? Link(point, 0) : nullptr;
    }
    path.SetSize(depth);
    return score;
}

float ceBug::PointScore(const ceBug* other, float f) const
{
    if (other->side == side)
        return other->state == bs_trapped && !canGather ? 5.0f : -f;
    return carriedNectar != nullptr ? -2.0f * f : 2.0f * f;
}

float ceBug::ScoreWaypoint(ceWayPoint* point, int k) const
{
    const float f = 1.0f / (1.0f + 0.2f * k);
    float score = 0.0f;
    if (lanes::IsWater(point))
        score += IsSwimmer(className) ? WaterScore : -WaterScore;
    if (CurrentLevel() == nullptr)
        return score;
    if (const cSearchList* list = BugList())
    {
        // The bugs of the point, in group order so that the sum is the one a walk of the group
        // gives; a crowd larger than the buffer is summed by that walk itself.
        ceBug* onPoint[PointCrowd];
        int count = 0;
        bool crowded = false;
        cBugGrid::Get().ForEachAtWaypoint(point, [&](ceBug* other) {
            if (other == this || other->currentWaypoint != point || !other->IsInPlay() || crowded)
                return;
            if (count == PointCrowd)
            {
                crowded = true;
                return;
            }
            int at = count++;
            for (; at > 0 && ComesFirstInGroup(other, onPoint[at - 1]); --at)
                onPoint[at] = onPoint[at - 1];
            onPoint[at] = other;
        });
        if (crowded)
        {
            for (int i = 0; i < list->GetCount(); ++i)
            {
                ceBug* other = ReadyBug(list, i);
                if (other != nullptr && other != this && other->currentWaypoint == point)
                    score += PointScore(other, f);
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
                score += PointScore(onPoint[i], f);
        }
    }
    const cSearchList& nectars = g_interpreter->GetGroup("Nectars")->GetMembers();
    for (int i = 0; i < nectars.GetCount(); ++i)
    {
        auto* nectar = dynamic_cast<ceNectar*>(static_cast<cModule*>(nectars.GetAt(i)));
        if (nectar == nullptr || nectar->GetWaypoint() != point)
            continue;
        if (!canGather)
            score += 0.5f * f;
        else if (carriedNectar == nullptr)
            score += 10.0f * f;
    }
    return score;
}

void ceBug::AdvanceWaypoints(int count)
{
    cArray<const cBody*> passed;
    while (currentWaypoint != nullptr && count != 0 && passed.FindLast(currentWaypoint) < 0)
    {
        passed.Add(currentWaypoint);
        SetPosition(currentWaypoint->GetPosition());
        --count;
        ceWayPoint* next = LinkCount(currentWaypoint) > 0 ? Link(currentWaypoint, 0) : nullptr;
        if (LinkCount(currentWaypoint) >= 2)
        {
            float best = 0.0f;
            for (int i = 0; i < LinkCount(currentWaypoint); ++i)
            {
                ceWayPoint* option = Link(currentWaypoint, i);
                const float score = option != nullptr ? RateWaypoint(option) : 0.0f;
                if (i == 0 || score > best)
                {
                    next = option;
                    best = score;
                }
            }
        }
        nextWaypoint = next;
        // A bug is never placed on one of the last two points of its lane.
        ceWayPoint* afterNext = next != nullptr && LinkCount(next) > 0 ? Link(next, 0) : nullptr;
        if (afterNext == nullptr || LinkCount(afterNext) == 0)
            break;
        cVector3 direction = next->GetPosition() - currentWaypoint->GetPosition();
        direction.Normalize();
        SetTargetDirection(direction);
        SetDirection(direction);
        currentWaypoint = next;
        SetPosition(currentWaypoint->GetPosition());
        nextWaypoint = nullptr;
    }
    if (canFly)
    {
        // A flyer takes to the air where it was placed.
        targetPosition = GetPhysicsPosition();
        targetPosition.z = world != nullptr ? -world->GetFlyHeight() : 0.0f;
        flying = true;
        followPath = false;
        nextWaypoint = nullptr;
        state = bs_walk;
    }
}
