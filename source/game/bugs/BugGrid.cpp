// The grid of the bugs: cells, buckets, filing and removal.
#include "game/bugs/BugGrid.h"

#include "base/MemoryManager.h"

#include <cstdint>

cBugGrid& cBugGrid::Get()
{
    // Made once and kept to the end of the process: bugs may still be deleted while static objects
    // are destroyed.
    static cBugGrid* grid = ZNEW cBugGrid();
    return *grid;
}

int cBugGrid::Cell(float coordinate)
{
    // The cell size is a power of two, so the product is the exact quotient. Far-off or broken
    // coordinates all land in the outermost cells; within them the floor is taken by truncation,
    // one step down for a negative fraction (filing runs several times a bug in every frame).
    const float cell = coordinate * (1.0f / CellSize);
    if (!(cell > -1000000.0f))
        return -1000000;
    if (cell >= 1000000.0f)
        return 1000000;
    const int truncated = static_cast<int>(cell);
    return static_cast<float>(truncated) > cell ? truncated - 1 : truncated;
}

int cBugGrid::BucketOf(int x, int y)
{
    const std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    return static_cast<int>(h & (BucketCount - 1));
}

void cBugGrid::File(ceBug* bug, const cVector3& at, int side, int* bucket)
{
    const int wanted = BucketOf(Cell(at.x), Cell(at.y));
    if (wanted == *bucket)
        return;
    Remove(bug, bucket);
    buckets[wanted].Add(sPlaced{bug, side});
    *bucket = wanted;
}

int cBugGrid::Find(const cArray<sPlaced>& bucket, const ceBug* bug)
{
    for (int i = bucket.GetCount() - 1; i >= 0; --i)
    {
        if (bucket[i].bug == bug)
            return i;
    }
    return -1;
}

void cBugGrid::NoteSide(ceBug* bug, int side, int bucket)
{
    if (bucket < 0)
        return;
    const int at = Find(buckets[bucket], bug);
    if (at >= 0)
        buckets[bucket][at].side = side;
}

int cBugGrid::WaypointBucketOf(const void* waypoint)
{
    // Bodies lie at least 16 bytes apart: the low bits carry nothing.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(waypoint) >> 4;
    return static_cast<int>((address ^ (address >> 10)) & (WaypointBucketCount - 1));
}

void cBugGrid::FileAtWaypoint(ceBug* bug, const void* waypoint, int side, int* bucket)
{
    const int wanted = waypoint != nullptr ? WaypointBucket(waypoint, side) : -1;
    if (wanted == *bucket)
        return;
    if (*bucket >= 0)
        WaypointTable(*bucket).RemoveAll(bug);
    if (wanted >= 0)
        WaypointTable(wanted).Add(bug);
    *bucket = wanted;
}

void cBugGrid::MoveToSide(ceBug* bug, int side, int* bucket)
{
    if (*bucket < 0)
        return;
    const int wanted = SideTable(side) * WaypointBucketCount + *bucket % WaypointBucketCount;
    if (wanted == *bucket)
        return;
    WaypointTable(*bucket).RemoveAll(bug);
    WaypointTable(wanted).Add(bug);
    *bucket = wanted;
}

void cBugGrid::Remove(ceBug* bug, int* bucket)
{
    if (*bucket >= 0)
    {
        cArray<sPlaced>& placed = buckets[*bucket];
        for (int at = Find(placed, bug); at >= 0; at = Find(placed, bug))
            placed.RemoveAt(at);
    }
    *bucket = -1;
}

void cBugGrid::NoteRadius(float radius)
{
    if (radius > largestRadius)
        largestRadius = radius;
}
