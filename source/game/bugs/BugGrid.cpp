// The grid of the bugs: cells, buckets, filing and removal.
#include "game/bugs/BugGrid.h"

#include "base/MemoryManager.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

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

void cBugGrid::File(ceBug* bug, const cVector3& at, int side, int* bucket, int* slot)
{
    const int wanted = BucketOf(Cell(at.x), Cell(at.y));
    if (wanted == *bucket)
    {
        cArray<sPlaced>& placed = buckets[wanted];
        const bool seen = *slot >= 0 && *slot < placed.GetCount() && placed[*slot].bug == bug;
        const int i = seen ? *slot : Find(placed, bug);
        if (i >= 0)
        {
            placed[i].x = at.x;
            placed[i].y = at.y;
            *slot = i;
        }
        return;
    }
    Remove(bug, bucket);
    *slot = buckets[wanted].Add(sPlaced{bug, side, at.x, at.y});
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

namespace
{

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The order of a lane table: by place, a place that is not a number after every other, then by
// address.
bool Before(float percent, const ceBug* bug, const cBugGrid::sOnLane& other)
{
    const bool placed = !std::isnan(percent);
    const bool otherPlaced = !std::isnan(other.percent);
    if (placed != otherPlaced)
        return placed;
    if (placed && percent != other.percent)
        return percent < other.percent;
    return std::less<const ceBug*>()(bug, other.bug);
}

// The first entry of the table that does not come before the bug at that place.
int LowerBound(const cArray<cBugGrid::sOnLane>& table, float percent, const ceBug* bug)
{
    int low = 0;
    int high = table.GetCount();
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (Before(table[middle].percent, table[middle].bug, cBugGrid::sOnLane{percent, const_cast<ceBug*>(bug)}))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

int cBugGrid::FindOnLane(const cArray<sOnLane>& table, float percent, const ceBug* bug)
{
    const int at = LowerBound(table, percent, bug);
    if (at < table.GetCount() && table[at].bug == bug)
        return at;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        if (table[i].bug == bug)
            return i;
    }
    return -1;
}

void cBugGrid::Reorder(cArray<sOnLane>& table, int at)
{
    // Bugs move a little along their links between two filings: the entry is moved by neighbours.
    const sOnLane moved = table[at];
    for (; at > 0 && Before(moved.percent, moved.bug, table[at - 1]); --at)
        table[at] = table[at - 1];
    for (; at + 1 < table.GetCount() && Before(table[at + 1].percent, table[at + 1].bug, moved); ++at)
        table[at] = table[at + 1];
    table[at] = moved;
}

int cBugGrid::CountPlaced(const cArray<sOnLane>& table)
{
    int low = 0;
    int high = table.GetCount();
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (std::isnan(table[middle].percent))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void cBugGrid::FileOnLane(ceBug* bug, int bucket, bool heading, float percent, sLaneFiling* filing)
{
    const bool sameTable = bucket == filing->bucket && heading == filing->heading;
    if (sameTable && (bucket < 0 || SameBits(percent, filing->percent)))
    {
        filing->percent = percent;
        return;
    }
    if (sameTable)
    {
        cArray<sOnLane>& table = laneTables[bucket][heading ? 1 : 0];
        const int at = FindOnLane(table, filing->percent, bug);
        if (at >= 0)
        {
            table[at].percent = percent;
            Reorder(table, at);
            filing->percent = percent;
            return;
        }
    }
    else if (filing->bucket >= 0)
    {
        cArray<sOnLane>& table = laneTables[filing->bucket][filing->heading ? 1 : 0];
        const int at = FindOnLane(table, filing->percent, bug);
        if (at >= 0)
            table.RemoveAt(at);
    }
    if (bucket >= 0)
    {
        cArray<sOnLane>& table = laneTables[bucket][heading ? 1 : 0];
        table.Insert(LowerBound(table, percent, bug), sOnLane{percent, bug});
    }
    filing->bucket = bucket;
    filing->heading = heading;
    filing->percent = percent;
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
    float largest = largestRadius.load(std::memory_order_relaxed);
    while (radius > largest && !largestRadius.compare_exchange_weak(largest, radius, std::memory_order_relaxed))
    {
        // largest now holds what the other thread noted; ours is tried again while it is larger.
    }
}
