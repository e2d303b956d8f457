// The lanes that bugs walk: chains of waypoints (hive starts among them) joined by body connections.
// A lane is drawn from side 0's start toward side 1's start, each point connected to the next, so
// a point's forward links are its incoming connections and its backward links its outgoing ones.
// Side 1 walks forward and side 0 backward in an ordinary level; a reversed level or a bug carrying
// nectar home turns that round. Every list is name-sorted, so "the first link" is the first by name.
#pragma once

#include "engine/scene/Body.h"
#include "game/entities/WayPoint.h"

namespace lanes
{

// The links of a point in one direction of travel: forward = incoming connections.
inline int LinkCount(const cBody* point, bool forward)
{
    return forward ? point->GetIncomingCount() : point->GetOutgoingCount();
}

inline cBody* Link(const cBody* point, bool forward, int i)
{
    return forward ? point->GetIncoming(i) : point->GetOutgoing(i);
}

// A waypoint (or start) in water: bugs swim there, and nectar never lies there.
inline bool IsWater(const cBody* point)
{
    const ceWayPoint* waypoint = ceWayPoint::FromBody(point);
    return waypoint != nullptr && waypoint->IsWater();
}

} // namespace lanes
