// The bugs of the world filed by where they stand on the ground: a grid of square cells, 32 units
// on a side, kept in a fixed table of buckets (cells far apart may share one). Bugs look for their
// targets here instead of walking every other bug, which a field of a thousand bugs could not afford
// in every frame.
//
// Every bug is filed by Initialize and taken out by its destructor, and filed again whenever it
// moves (its position operations and the end of its own update), so the grid always knows where each
// bug stands. A search gives every bug of the other sides whose filed place lies within the reach
// around a point, some possibly twice (cells far apart share buckets): callers test the exact
// distance from where the bug stands now, and reach a little further than they test. Each place
// keeps the bug's side beside it, noted again when the bug changes sides.
//
// Beside the places, the grid files every bug under the waypoint it walks from, so that the searches
// along a lane visit the bugs of its points and not every bug of the field. Side 1 is filed apart
// from the others, and each heading (a bug's side and whether it returns: the bugs of one heading walk
// a lane the same way) apart from the other, so that a search for the bugs of one side on a lane
// passes the crowd of the other side by. Each table of a waypoint bucket keeps its bugs in the order
// of their places along their links, so that the search along a lane finds the nearest bug of a point
// ahead of a place without visiting the others. A table holds the bugs filed under that waypoint and
// others sharing its bucket: callers compare the bug's waypoint. A bug is filed again whenever its
// place, its heading or its side changes and whenever it is filed by position.
//
// The grid is as global as the group "Bugs" it mirrors. It is changed and read only where the
// module tree is: on the main thread, or on the job thread while no frame runs (a world load).
#pragma once

#include "base/Array.h"
#include "base/Vector3.h"

#include <atomic>
#include <cmath>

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

    // Files the bug of that side at the place, or moves it there; within its bucket only the place it
    // is found at changes. slot is where the bug was last seen in its bucket, looked at first (the
    // removal of another bug may have moved it).
    void File(ceBug* bug, const cVector3& at, int side, int* bucket, int* slot);
    // Takes the bug out of the bucket it is filed in; the bucket becomes -1.
    void Remove(ceBug* bug, int* bucket);
    // Notes the new side of a bug filed at a place, which keeps its turn in the bucket.
    void NoteSide(ceBug* bug, int side, int bucket);
    // Calls visit(bug) for every bug not of that side whose place, as last filed, lies within reach of
    // the point on the ground, in the order of the buckets and their filing.
    template <class F>
    void ForEachEnemyNear(const cVector3& at, float reach, int side, F visit) const
    {
        const sReach around{at.x, at.y, reach * reach};
        const int x0 = Cell(at.x - reach), x1 = Cell(at.x + reach);
        const int y0 = Cell(at.y - reach), y1 = Cell(at.y + reach);
        // A reach wider than the table visits every bucket once instead (counted in 64 bits: a
        // reach of the whole field spans two million cells a side).
        if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) >= BucketCount)
        {
            for (const cArray<sPlaced>& bucket : buckets)
                VisitEnemies(bucket, side, around, visit);
            return;
        }
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                VisitEnemies(buckets[BucketOf(x, y)], side, around, visit);
    }
    // A bug filed under a waypoint with its place along its link. A table orders them by place (a
    // place that is not a number last), equal places by address.
    struct sOnLane
    {
        float percent;
        ceBug* bug;
    };
    // Where a bug is filed under its waypoint: the waypoint bucket (-1 while under none), its heading
    // and its place.
    struct sLaneFiling
    {
        int bucket = -1;
        bool heading = false;
        float percent = 0.0f;
    };
    // The waypoint bucket in which the bugs of that side filed under the waypoint lie; -1 for none.
    static int WaypointBucket(const void* waypoint, int side)
    {
        return waypoint != nullptr ? SideTable(side) * WaypointBucketCount + WaypointBucketOf(waypoint) : -1;
    }
    // The same waypoint bucket in the table of the side (-1 stays -1).
    static int BucketOfSide(int bucket, int side)
    {
        return bucket >= 0 ? SideTable(side) * WaypointBucketCount + bucket % WaypointBucketCount : -1;
    }
    // Files the bug in the waypoint bucket (none for -1) under its heading at its place, or moves it
    // there; nothing when none of them changed.
    void FileOnLane(ceBug* bug, int bucket, bool heading, float percent, sLaneFiling* filing);
    // The bugs of one heading in a waypoint bucket, by place; GetPlacedCount of them first, whose places
    // are numbers.
    const cArray<sOnLane>& GetLaneTable(int bucket, bool heading) const { return laneTables[bucket][heading ? 1 : 0]; }
    static int GetPlacedCount(const cArray<sOnLane>& table)
    {
        // Places that are not numbers come last, and seldom at all.
        const int count = table.GetCount();
        return count == 0 || !std::isnan(table[count - 1].percent) ? count : CountPlaced(table);
    }
    // Calls visit(bug) for every bug filed under the waypoint (and for others sharing its bucket).
    template <class F>
    void ForEachAtWaypoint(const void* waypoint, F visit) const
    {
        if (waypoint == nullptr)
            return;
        for (int side : {0, 1})
        {
            for (const cArray<sOnLane>& table : laneTables[WaypointBucket(waypoint, side)])
            {
                for (const sOnLane& filed : table)
                    visit(filed.bug);
            }
        }
    }
    // A buffer for the points of one walk along a lane, kept so that the searches of a step do not
    // allocate; a walk empties it first and no walk runs inside another.
    cArray<const cBody*>& LanePoints() { return lanePoints; }
    // The largest radius a filed bug has had, for searches that add the other bug's radius. A bug's
    // kind script may set its radius on the job thread while the main thread files other bugs.
    float GetLargestRadius() const { return largestRadius.load(std::memory_order_relaxed); }
    void NoteRadius(float radius);

private:
    static int Cell(float coordinate);
    static int BucketOf(int x, int y);
    static int WaypointBucketOf(const void* waypoint);
    static int SideTable(int side) { return side == 1 ? 1 : 0; }
    // The entries of the table before those whose places are not numbers.
    static int CountPlaced(const cArray<sOnLane>& table);
    // Where the bug filed at that place is in the table; -1 when it is not there.
    static int FindOnLane(const cArray<sOnLane>& table, float percent, const ceBug* bug);
    // Moves the entry at `at` to where its new place belongs.
    static void Reorder(cArray<sOnLane>& table, int at);
    // A bug filed at a place, with its side and where it stood on the ground when last filed: the
    // searches for enemies pass the bugs of their own side, and those out of reach, without reading
    // them.
    struct sPlaced
    {
        ceBug* bug;
        int side;
        float x;
        float y;
    };
    // A search's point on the ground and its squared reach.
    struct sReach
    {
        float x;
        float y;
        float reach2;
    };
    template <class F>
    static void VisitEnemies(const cArray<sPlaced>& bucket, int side, const sReach& around, F visit)
    {
        for (const sPlaced& placed : bucket)
        {
            if (placed.side == side)
                continue;
            const float dx = placed.x - around.x;
            const float dy = placed.y - around.y;
            if (dx * dx + dy * dy <= around.reach2)
                visit(placed.bug);
        }
    }
    // The index of the bug in the bucket, or -1.
    static int Find(const cArray<sPlaced>& bucket, const ceBug* bug);

    cArray<sPlaced> buckets[BucketCount];
    // By waypoint bucket, then heading. A bucket number counts through the buckets of every side but
    // 1 and then those of side 1.
    cArray<sOnLane> laneTables[2 * WaypointBucketCount][2];
    cArray<const cBody*> lanePoints;
    std::atomic<float> largestRadius{0.0f};
};
