// The bugs of the world filed by where they stand on the ground: a grid of square cells, 32 units
// on a side, kept in a fixed table of buckets (cells far apart may share one). Bugs look for their
// targets here instead of walking every other bug, which a field of a thousand bugs could not afford
// in every frame.
//
// Every bug is filed by Initialize and taken out by its destructor, and filed again whenever it
// moves (its position operations and the end of its own update), so the grid always knows where each
// bug stands. A search gives every bug of the other sides whose filed place lies within the reach
// around a point, some possibly twice and some beyond it (those of the same bucket): callers test the
// exact distance. Each place keeps the bug's side beside it, noted again when the bug changes sides.
//
// Beside the places, the grid files every bug under the waypoint it walks from, so that the searches
// along a lane visit the bugs of its points and not every bug of the field. A search by waypoint
// gives every bug filed under that waypoint and others sharing its bucket: callers compare the
// bug's waypoint. Side 1 is filed apart from the others, so that a search for the bugs of one side
// on a lane passes the crowd of the other side by; a bug changing sides moves with its side.
//
// For each waypoint bucket and heading (a bug's side and whether it returns: the bugs of one heading
// walk a lane the same way) the grid keeps a range that holds every filed bug's place along its
// link. A bug notes its place whenever it or its heading changes and whenever it is filed; a walk of
// the whole bucket makes the range exact again. The search along a lane passes by a point whose
// bugs all lie farther than the nearest found so far.
//
// The grid is as global as the group "Bugs" it mirrors. It is changed and read only where the
// module tree is: on the main thread, or on the job thread while no frame runs (a world load).
#pragma once

#include "base/Array.h"
#include "base/Vector3.h"

#include <limits>

class cBody;
class ceBug;

class cBugGrid
{
public:
    static constexpr float CellSize = 32.0f;
    static constexpr int BucketCount = 4096;
    static constexpr int WaypointBucketCount = 1024;

    // The one grid of the process.
    static cBugGrid& Get();

    // Files the bug of that side at the place, or moves it there; nothing when it stays in its
    // bucket.
    void File(ceBug* bug, const cVector3& at, int side, int* bucket);
    // Takes the bug out of the bucket it is filed in; the bucket becomes -1.
    void Remove(ceBug* bug, int* bucket);
    // Notes the new side of a bug filed at a place, which keeps its turn in the bucket.
    void NoteSide(ceBug* bug, int side, int bucket);
    // Calls visit(bug) for every bug not of that side filed within reach of the point on the ground
    // (and for others sharing their buckets), in the order of the buckets and their filing.
    template <class F>
    void ForEachEnemyNear(const cVector3& at, float reach, int side, F visit) const
    {
        const int x0 = Cell(at.x - reach), x1 = Cell(at.x + reach);
        const int y0 = Cell(at.y - reach), y1 = Cell(at.y + reach);
        // A reach wider than the table visits every bucket once instead (counted in 64 bits: a
        // reach of the whole field spans two million cells a side).
        if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) >= BucketCount)
        {
            for (const cArray<sPlaced>& bucket : buckets)
                VisitEnemies(bucket, side, visit);
            return;
        }
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                VisitEnemies(buckets[BucketOf(x, y)], side, visit);
    }
    // Files the bug of that side under the waypoint (none for null), or moves it there; nothing when
    // it stays in its bucket.
    void FileAtWaypoint(ceBug* bug, const void* waypoint, int side, int* bucket);
    // Moves a bug filed under a waypoint to the table of its new side, under the same waypoint.
    void MoveToSide(ceBug* bug, int side, int* bucket);
    // The places along their links of the bugs of one heading in a waypoint bucket: an empty range
    // (lowest above highest) when there are none.
    struct sLaneRange
    {
        float lowest = std::numeric_limits<float>::infinity();
        float highest = -std::numeric_limits<float>::infinity();
        void Widen(float percent)
        {
            if (percent < lowest)
                lowest = percent;
            if (percent > highest)
                highest = percent;
        }
    };
    // The waypoint bucket in which the bugs of that side filed under the waypoint lie.
    static int WaypointBucket(const void* waypoint, int side)
    {
        return SideTable(side) * WaypointBucketCount + WaypointBucketOf(waypoint);
    }
    // Widens the range of the heading in the bucket (none for -1) to hold the place.
    void NoteLanePlace(int bucket, bool heading, float percent)
    {
        if (bucket >= 0)
            laneRanges[bucket][heading ? 1 : 0].Widen(percent);
    }
    const sLaneRange& GetLaneRange(int bucket, bool heading) const { return laneRanges[bucket][heading ? 1 : 0]; }
    // Calls visit(bug) for every bug of the waypoint bucket, and makes the ranges of its two headings
    // exact: heading(bug) tells a bug's heading and percent(bug) its place along its link.
    template <class F, class H, class P>
    void WalkWaypointBucket(int bucket, F visit, H heading, P percent)
    {
        sLaneRange exact[2];
        const cArray<ceBug*>& bugs = WaypointTable(bucket);
        for (int i = 0; i < bugs.GetCount(); ++i)
        {
            exact[heading(bugs[i]) ? 1 : 0].Widen(percent(bugs[i]));
            visit(bugs[i]);
        }
        laneRanges[bucket][0] = exact[0];
        laneRanges[bucket][1] = exact[1];
    }
    // Calls visit(bug) for every bug filed under the waypoint (and for others sharing its bucket).
    template <class F>
    void ForEachAtWaypoint(const void* waypoint, F visit) const
    {
        if (waypoint == nullptr)
            return;
        for (const cArray<ceBug*>* table : waypointBuckets)
            VisitBucket(table[WaypointBucketOf(waypoint)], visit);
    }
    // A buffer for the points of one walk along a lane, kept so that the searches of a step do not
    // allocate; a walk empties it first and no walk runs inside another.
    cArray<const cBody*>& LanePoints() { return lanePoints; }
    // The largest radius a filed bug has had, for searches that add the other bug's radius.
    float GetLargestRadius() const { return largestRadius; }
    void NoteRadius(float radius);

private:
    static int Cell(float coordinate);
    static int BucketOf(int x, int y);
    static int WaypointBucketOf(const void* waypoint);
    static int SideTable(int side) { return side == 1 ? 1 : 0; }
    // The bugs of a waypoint bucket, counted through both tables.
    cArray<ceBug*>& WaypointTable(int bucket)
    {
        return waypointBuckets[bucket / WaypointBucketCount][bucket % WaypointBucketCount];
    }
    template <class F>
    static void VisitBucket(const cArray<ceBug*>& bucket, F visit)
    {
        for (int i = 0; i < bucket.GetCount(); ++i)
            visit(bucket[i]);
    }
    // A bug filed at a place, with its side: the searches for enemies pass the bugs of their own side
    // without reading them.
    struct sPlaced
    {
        ceBug* bug;
        int side;
    };
    template <class F>
    static void VisitEnemies(const cArray<sPlaced>& bucket, int side, F visit)
    {
        for (const sPlaced& placed : bucket)
        {
            if (placed.side != side)
                visit(placed.bug);
        }
    }
    // The index of the bug in the bucket, or -1.
    static int Find(const cArray<sPlaced>& bucket, const ceBug* bug);

    cArray<sPlaced> buckets[BucketCount];
    // Side 1's table and that of every other side; a bucket number counts through both.
    cArray<ceBug*> waypointBuckets[2][WaypointBucketCount];
    // By waypoint bucket (counted through both tables), then heading.
    sLaneRange laneRanges[2 * WaypointBucketCount][2];
    cArray<const cBody*> lanePoints;
    float largestRadius = 0.0f;
};
