// The spatial hash: cell ranges and names, parents across levels, the choice of level by crowding and
// by the cell limit, neighbour lists through additions, moves and removals, and boxes that no hash
// could file sensibly (huge, NaN) which must neither hang nor crash.
#include "PhysicsTestSupport.h"

#include "engine/scene/HashSection.h"
#include "engine/scene/HashSpace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using HashSpaceTest = PhysicsTest;

cBox Box(cVector3 min, cVector3 max)
{
    cBox box;
    box.Set(min, max);
    return box;
}

// A bounded object whose world box is the given box.
std::unique_ptr<cBoundedObject> Object(const char* name, const cBox& box)
{
    std::unique_ptr<cBoundedObject> object(new cBoundedObject());
    object->SetName(name);
    object->SetLocalBox(box);
    object->UpdateBounds();
    return object;
}

std::vector<std::string> CellNames(const cBoundedObject& object)
{
    return NamesOf(object.GetCells());
}

using tCrowd = std::vector<std::unique_ptr<cBoundedObject>>;

// The object's neighbours by their places in the crowd, for crowds whose names repeat.
std::vector<int> NeighbourPlaces(const cBoundedObject& object, const tCrowd& crowd)
{
    std::vector<int> found;
    for (int n = 0; n < object.GetNeighbours().GetCount(); ++n)
        for (std::size_t k = 0; k < crowd.size(); ++k)
            if (crowd[k].get() == object.GetNeighbours().GetAt(n))
                found.push_back(static_cast<int>(k));
    return found;
}

// Whole numbers below a range, as floats, in a repeatable order: the crowd tests' places and sizes.
class cCrowdRandom
{
public:
    explicit cCrowdRandom(unsigned seed) : seed(seed) {}
    float Next(int range)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 16) % static_cast<unsigned>(range));
    }

private:
    unsigned seed;
};

// Sixty cubes of twenty names (equal names keep creation order) placed within 300 x 300 from the
// corner, each with a twin of the same name, box and place: the walkers filed in one space, the twins
// in the other.
void MakeTwinCrowds(cCrowdRandom& random, float corner, cHashSpace& walkerSpace, tCrowd& walkers,
                    cHashSpace& twinSpace, tCrowd& twins)
{
    for (int i = 0; i < 60; ++i)
    {
        const std::string name = "W" + std::to_string(i % 20);
        const cVector3 at(random.Next(300) + corner, random.Next(300) + corner, 0.0f);
        const float size = 2.0f + random.Next(20);
        for (tCrowd* crowd : {&walkers, &twins})
        {
            crowd->push_back(Object(name.c_str(), Box({0, 0, 0}, {size, size, size})));
            crowd->back()->SetPosition(at);
            crowd->back()->UpdateBounds();
        }
        walkerSpace.AddObject(walkers.back().get());
        twinSpace.AddObject(twins.back().get());
    }
}

// Updates the crowd's objects still there one at a time, in pair order, as a pass of RefileMoved
// goes: the filing a pass of moves must end with.
void UpdateOneAtATimeInPairOrder(cHashSpace& space, const tCrowd& crowd)
{
    std::vector<cBoundedObject*> inPairOrder;
    for (const auto& object : crowd)
        if (object)
            inPairOrder.push_back(object.get());
    std::sort(inPairOrder.begin(), inPairOrder.end(), [](const cBoundedObject* a, const cBoundedObject* b) {
        return cBoundedObject::ComparePairOrder(a, b) < 0;
    });
    for (cBoundedObject* object : inPairOrder)
        space.UpdateObject(object);
}

std::vector<std::string> NeighbourNames(const cBoundedObject& object)
{
    std::vector<std::string> names;
    for (int i = 0; i < object.GetNeighbours().GetCount(); ++i)
        names.push_back(static_cast<const char*>(object.GetNeighbours().GetAt(i)->GetName()));
    return names;
}

struct cRangeCase
{
    const char* what;
    int level;
    cBox box;
    cHashRange range;
};

TEST_F(HashSpaceTest, CellRangesFloorTheBoxAtTheLevelsEdge)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    const cRangeCase cases[] = {
        {"inside one cell", 0, Box({10, 10, 10}, {20, 20, 20}), {0, 0, 0, 0, 0, 0, 1, 0}},
        {"across the origin in x", 0, Box({-10, 0, 0}, {10, 5, 5}), {-1, 0, 0, 0, 0, 0, 2, 0}},
        {"level 2 has edges of 25", 2, Box({-10, 0, 0}, {60, 5, 5}), {-1, 2, 0, 0, 0, 0, 4, 2}},
        {"a face on a cell boundary belongs to the next cell", 0, Box({0, 0, 0}, {100, 0, 0}),
            {0, 1, 0, 0, 0, 0, 2, 0}},
        {"huge bounds are clamped, so the count stays representable", 0, Box({-huge, 0, 0}, {huge, 0, 0}),
            {-1048575, 1048575, 0, 0, 0, 0, 2097151, 0}},
        {"far below the levels a world makes the edge still halves per level", 40, Box({1e-10f, 0, 0}, {2e-10f, 0, 0}),
            {1, 2, 0, 0, 0, 0, 2, 40}},
        {"below zero the cells floor away from it, -0 and whole multiples excepted", 0,
            Box({-200, -0.001f, -0.0f}, {-100.5f, 0, 0}), {-2, -2, -1, 0, 0, 0, 2, 0}},
        {"the outermost cells before the clamp", 0, Box({-104857480, 0, 0}, {104857480, 0, 0}),
            {-1048575, 1048574, 0, 0, 0, 0, 2097150, 0}},
        {"NaN bounds count as cell 0", 0, Box({nan, nan, nan}, {nan, nan, nan}), {0, 0, 0, 0, 0, 0, 1, 0}},
        {"an inverted box touches no cell", 0, Box({50, 0, 0}, {-150, 0, 0}), {0, -2, 0, 0, 0, 0, 0, 0}},
    };
    for (const cRangeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const cHashRange range = cHashSpace::GetCellRange(c.level, 100.0f, c.box);
        EXPECT_TRUE(range == c.range);
        EXPECT_EQ(range.count, c.range.count);
        EXPECT_EQ(range.x0, c.range.x0);
        EXPECT_EQ(range.x1, c.range.x1);
    }
}

TEST_F(HashSpaceTest, CellsAreNamedByLevelAndCoordinatesAndKnowTheirParents)
{
    cHashSpace space;
    EXPECT_EQ(space.GetSection(1, -1, 0, 0, false), nullptr);
    cHashSection* a = space.GetSection(1, -1, 0, 0, true);
    cHashSection* b = space.GetSection(1, 3, 2, 1, true);
    cHashSection* deep = space.GetSection(3, -5, 4, -1, true);
    EXPECT_EQ(std::string(a->GetName()), "1:-1,0,0");
    EXPECT_EQ(std::string(a->GetParent()->GetName()), "0:-1,0,0");
    EXPECT_EQ(std::string(b->GetParent()->GetName()), "0:1,1,0");
    EXPECT_EQ(std::string(deep->GetParent()->GetName()), "2:-3,2,-1");
    EXPECT_EQ(std::string(deep->GetParent()->GetParent()->GetParent()->GetName()), "0:-1,0,-1");
    EXPECT_EQ(deep->GetParent()->GetParent()->GetParent()->GetParent(), nullptr);
    EXPECT_EQ(space.GetSection(0, 1, 1, 0, false), b->GetParent());
    EXPECT_EQ(NamesOf(b->GetParent()->GetChildren()), std::vector<std::string>{"1:3,2,1"});
}

TEST_F(HashSpaceTest, CellsStayFindableAsTheTableGrowsAndAfterClear)
{
    // Cells whose coordinates differ only in sign, in axis or in level, and enough of them to make
    // the table grow several times; every one is found again as the cell that was made.
    cHashSpace space;
    std::vector<cHashSection*> made;
    std::vector<std::vector<int>> keys;
    for (int level = 0; level <= 2; ++level)
        for (int a = -12; a <= 12; ++a)
            for (int b = -12; b <= 12; ++b)
            {
                for (const std::vector<int>& key : {std::vector<int>{level, a, b, 0}, std::vector<int>{level, 0, a, b},
                         std::vector<int>{level, b, 0, a}})
                {
                    if (space.GetSection(key[0], key[1], key[2], key[3], false) != nullptr)
                        continue;
                    made.push_back(space.GetSection(key[0], key[1], key[2], key[3], true));
                    keys.push_back(key);
                }
            }
    ASSERT_GT(made.size(), 2u * cHashSpace::TablePlaces);
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        const std::vector<int>& key = keys[i];
        ASSERT_EQ(space.GetSection(key[0], key[1], key[2], key[3], false), made[i]) << made[i]->GetName();
        ASSERT_EQ(made[i]->GetLevel(), key[0]);
        ASSERT_EQ(made[i]->GetX(), key[1]);
        ASSERT_EQ(made[i]->GetY(), key[2]);
        ASSERT_EQ(made[i]->GetZ(), key[3]);
    }
    EXPECT_EQ(space.GetSection(3, 0, 0, 0, false), nullptr);
    EXPECT_EQ(space.GetSection(0, 13, 0, 0, false), nullptr);

    space.Clear();
    EXPECT_EQ(space.GetSection(0, 1, 1, 0, false), nullptr);
    cHashSection* again = space.GetSection(2, -3, 5, 0, true);
    EXPECT_EQ(space.GetSection(2, -3, 5, 0, false), again);
    EXPECT_EQ(std::string(again->GetParent()->GetName()), "1:-2,2,0");
}

TEST_F(HashSpaceTest, CellNamesWriteEverySignAndWidthOfCoordinate)
{
    struct
    {
        int level, x, y, z;
        const char* name;
    } const cases[] = {
        {0, 0, 0, 0, "0:0,0,0"},
        {24, 10, -10, 9, "24:10,-10,9"},
        {3, 1048575, -1048575, 100000, "3:1048575,-1048575,100000"},
        {0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1, "0:2147483647,-2147483648,-1"},
    };
    for (const auto& c : cases)
    {
        char name[FormatBufferSize];
        cHashSection::FormatName(name, c.level, c.x, c.y, c.z);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(HashSpaceTest, ObjectsGoToTheCoarsestLevelThatIsNotCrowded)
{
    const cBox small = Box({10, 10, 10}, {20, 20, 20});
    struct cCrowdCase
    {
        const char* what;
        int crowd;
        const char* cell;
    } cases[] = {
        {"128 objects in the cell keep a small one at level 0", 128, "0:0,0,0"},
        {"129 send it to level 1", 129, "1:0,0,0"},
    };
    for (const cCrowdCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cHashSpace space;
        std::vector<std::unique_ptr<cBoundedObject>> crowd;
        for (int i = 0; i < c.crowd; ++i)
        {
            crowd.push_back(Object(("Crowd" + std::to_string(i)).c_str(), Box({0, 0, 0}, {99, 99, 99})));
            space.AddObject(crowd.back().get());
        }
        EXPECT_EQ(crowd.back()->GetCells().GetCount(), 1);
        std::unique_ptr<cBoundedObject> object = Object("Small", small);
        space.AddObject(object.get());
        EXPECT_EQ(CellNames(*object), std::vector<std::string>{c.cell});
        // At either level it shares a chain of cells with every object of the crowd.
        EXPECT_EQ(object->GetNeighbours().GetCount(), c.crowd);
        EXPECT_EQ(crowd.front()->GetNeighbours().GetCount(), c.crowd);
    }
}

TEST_F(HashSpaceTest, TheCellLimitKeepsLargeAndLongObjectsCoarse)
{
    cHashSpace space;
    std::vector<std::unique_ptr<cBoundedObject>> crowd;
    for (int i = 0; i < 200; ++i)
    {
        crowd.push_back(Object(("Crowd" + std::to_string(i)).c_str(), Box({0, 0, 0}, {99, 99, 99})));
        space.AddObject(crowd.back().get());
    }
    // Spans 7 cells at level 0 and 12 at level 1: crowded, but stays coarse.
    std::unique_ptr<cBoundedObject> longThin = Object("Long", Box({-10, 10, 10}, {540, 20, 20}));
    space.AddObject(longThin.get());
    EXPECT_EQ(longThin->GetHashRange().level, 0);
    EXPECT_EQ(longThin->GetCells().GetCount(), 7);

    // A large object of 8 level-1 cells may still be refined.
    std::unique_ptr<cBoundedObject> cube = Object("Cube", Box({10, 10, 10}, {90, 90, 90}));
    space.AddObject(cube.get());
    EXPECT_EQ(cube->GetHashRange().level, 1);
    EXPECT_EQ(cube->GetCells().GetCount(), 8);

    // With a cell limit of 4 it may not.
    std::unique_ptr<cBoundedObject> limited = Object("Limited", Box({10, 10, 10}, {90, 90, 90}));
    limited->SetCellLimit(4);
    space.AddObject(limited.get());
    EXPECT_EQ(limited->GetHashRange().level, 0);
}

TEST_F(HashSpaceTest, NeighboursFollowMovesAndRemovals)
{
    cHashSpace space;
    std::unique_ptr<cBoundedObject> a = Object("A", Box({10, 10, 10}, {20, 20, 20}));
    std::unique_ptr<cBoundedObject> b = Object("B", Box({50, 50, 50}, {60, 60, 60}));
    std::unique_ptr<cBoundedObject> c = Object("C", Box({150, 10, 10}, {160, 20, 20}));
    std::unique_ptr<cBoundedObject> wide = Object("Wide", Box({90, 10, 10}, {110, 20, 20}));
    for (cBoundedObject* object : {a.get(), b.get(), c.get(), wide.get()})
        space.AddObject(object);
    EXPECT_EQ(NeighbourNames(*a), (std::vector<std::string>{"B", "Wide"}));
    EXPECT_EQ(NeighbourNames(*c), std::vector<std::string>{"Wide"});
    EXPECT_EQ(NeighbourNames(*wide), (std::vector<std::string>{"A", "B", "C"}));

    // Inside its cell: nothing changes.
    a->SetPosition({30, 30, 30});
    a->UpdateBounds();
    space.UpdateObject(a.get());
    EXPECT_EQ(NeighbourNames(*a), (std::vector<std::string>{"B", "Wide"}));

    // Into the next cell: the lists are rebuilt on both sides.
    a->SetPosition({140, 0, 0});
    a->UpdateBounds();
    space.UpdateObject(a.get());
    EXPECT_EQ(CellNames(*a), std::vector<std::string>{"0:1,0,0"});
    EXPECT_EQ(NeighbourNames(*a), (std::vector<std::string>{"C", "Wide"}));
    EXPECT_EQ(NeighbourNames(*b), std::vector<std::string>{"Wide"});
    EXPECT_EQ(NeighbourNames(*c), (std::vector<std::string>{"A", "Wide"}));

    space.RemoveObject(wide.get());
    EXPECT_EQ(NeighbourNames(*a), std::vector<std::string>{"C"});
    EXPECT_TRUE(NeighbourNames(*b).empty());
    EXPECT_TRUE(NeighbourNames(*wide).empty());
    EXPECT_EQ(wide->GetCells().GetCount(), 0);
    EXPECT_EQ(space.CountObjects(cHashSpace::GetCellRange(0, 100.0f, Box({0, 0, 0}, {199, 0, 0}))), 3);
}

// A crowd walking about (levels split by the threshold, cells crossed every few steps): a space that
// files each moved object again in place ends with the same cells and neighbours, in the same order,
// as one that takes each object that left its range out and adds it anew.
TEST_F(HashSpaceTest, ARefiledCrowdKeepsTheCellsAndNeighboursOfAFreshFiling)
{
    cHashSpace moved;
    cHashSpace fresh;
    moved.SetThreshold(6);
    fresh.SetThreshold(6);
    tCrowd walkers;
    tCrowd twins;
    cCrowdRandom random(12345u);
    MakeTwinCrowds(random, 0.0f, moved, walkers, fresh, twins);
    for (int step = 0; step < 40; ++step)
    {
        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            const cVector3 walk(random.Next(41) - 20.0f, random.Next(41) - 20.0f, 0.0f);
            const cVector3 to = walkers[i]->GetPosition() + walk;
            walkers[i]->SetPosition(to);
            walkers[i]->UpdateBounds();
            moved.UpdateObject(walkers[i].get());
            twins[i]->SetPosition(to);
            twins[i]->UpdateBounds();
            // Filed again, as before, only once it has left the range of its level.
            const cHashRange range = cHashSpace::GetCellRange(twins[i]->GetHashRange().level, fresh.GetCellSize(),
                                                              twins[i]->GetWorldBox());
            if (range != twins[i]->GetHashRange())
            {
                fresh.RemoveObject(twins[i].get());
                fresh.AddObject(twins[i].get());
            }
        }
        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            ASSERT_EQ(CellNames(*walkers[i]), CellNames(*twins[i])) << "walker " << i << " at step " << step;
            ASSERT_EQ(NeighbourPlaces(*walkers[i], walkers), NeighbourPlaces(*twins[i], twins))
                << "walker " << i << " at step " << step;
        }
    }
}

// True when a cell of one object lies on the parent chain of a cell of the other, or the other way.
bool ShareACellChain(const cBoundedObject& a, const cBoundedObject& b)
{
    auto onChainOf = [](const cHashSection* cell, const cHashSection* start) {
        for (const cHashSection* above = start; above != nullptr; above = above->GetParent())
            if (above == cell)
                return true;
        return false;
    };
    for (int i = 0; i < a.GetCells().GetCount(); ++i)
        for (int j = 0; j < b.GetCells().GetCount(); ++j)
        {
            const auto* ca = static_cast<const cHashSection*>(a.GetCells().GetAt(i));
            const auto* cb = static_cast<const cHashSection*>(b.GetCells().GetAt(j));
            if (onChainOf(ca, cb) || onChainOf(cb, ca))
                return true;
        }
    return false;
}

// A large body over a crowd: its list is long, and walkers join and leave it, are renamed (a new
// place in pair order) or deleted and replaced. Every list holds exactly the objects that share a
// chain of cells with its object, in pair order.
TEST_F(HashSpaceTest, LongNeighbourListsFollowACrowdCrossingALargeBody)
{
    cHashSpace space;
    space.SetThreshold(6);
    std::unique_ptr<cBoundedObject> large = Object("Large", Box({0, 0, 0}, {150, 150, 10}));
    large->SetCellLimit(4096);
    space.AddObject(large.get());
    cCrowdRandom random(777u);
    std::vector<std::unique_ptr<cBoundedObject>> walkers;
    int made = 0;
    auto makeWalker = [&]() {
        const std::string name = "W" + std::to_string(made++ % 50); // equal names keep creation order
        walkers.push_back(Object(name.c_str(), Box({0, 0, 0}, {3, 3, 3})));
        walkers.back()->SetPosition(cVector3(random.Next(300), random.Next(300), 0.0f));
        walkers.back()->UpdateBounds();
        space.AddObject(walkers.back().get());
    };
    for (int i = 0; i < 150; ++i)
        makeWalker();
    int longest = 0;
    for (int step = 0; step < 30; ++step)
    {
        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            const cVector3 walk(random.Next(31) - 15.0f, random.Next(31) - 15.0f, 0.0f);
            walkers[i]->SetPosition(walkers[i]->GetPosition() + walk);
            walkers[i]->UpdateBounds();
            space.UpdateObject(walkers[i].get());
        }
        const std::size_t renamed = static_cast<std::size_t>(random.Next(static_cast<int>(walkers.size())));
        walkers[renamed]->SetName(step % 2 == 0 ? "A" : "Z");
        walkers.erase(walkers.begin() + static_cast<long>(random.Next(static_cast<int>(walkers.size()))));
        makeWalker();
        if (step % 3 != 2)
            continue; // several crossings between two looks
        std::vector<const cBoundedObject*> everyone{large.get()};
        for (const auto& walker : walkers)
            everyone.push_back(walker.get());
        for (const cBoundedObject* object : everyone)
        {
            const cBoundedObjectList& neighbours = object->GetNeighbours();
            longest = std::max(longest, neighbours.GetCount());
            for (int n = 1; n < neighbours.GetCount(); ++n)
                ASSERT_LT(cBoundedObject::ComparePairOrder(neighbours.GetAt(n - 1), neighbours.GetAt(n)), 0)
                    << object->GetName() << " at step " << step;
            int expected = 0;
            for (const cBoundedObject* other : everyone)
            {
                if (other == object || !ShareACellChain(*object, *other))
                    continue;
                ++expected;
                ASSERT_TRUE(neighbours.Contains(other)) << object->GetName() << " lacks " << other->GetName()
                                                        << " at step " << step;
            }
            ASSERT_EQ(neighbours.GetCount(), expected) << object->GetName() << " at step " << step;
        }
    }
    // The large body's list is long enough to be searched in pair order rather than walked.
    EXPECT_GT(longest, 64);
}

TEST_F(HashSpaceTest, NeighboursLinkAcrossLevelsThroughTheParentChain)
{
    cHashSpace space;
    space.SetThreshold(1);
    std::unique_ptr<cBoundedObject> first = Object("First", Box({10, 10, 10}, {20, 20, 20}));
    std::unique_ptr<cBoundedObject> second = Object("Second", Box({10, 10, 10}, {20, 20, 20}));
    std::unique_ptr<cBoundedObject> third = Object("Third", Box({60, 60, 60}, {70, 70, 70}));
    space.AddObject(first.get());
    space.AddObject(second.get());
    space.AddObject(third.get());
    EXPECT_EQ(CellNames(*first), std::vector<std::string>{"0:0,0,0"});
    EXPECT_EQ(CellNames(*second), std::vector<std::string>{"0:0,0,0"});
    // Level 0 holds two: the third goes finer and still meets both through the parent cell.
    EXPECT_EQ(CellNames(*third), std::vector<std::string>{"1:1,1,1"});
    EXPECT_EQ(NeighbourNames(*third), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(NeighbourNames(*first), (std::vector<std::string>{"Second", "Third"}));
}

TEST_F(HashSpaceTest, AddingTwiceIsRefusedAndRenamingRefilesTheObject)
{
    cHashSpace space;
    std::unique_ptr<cBoundedObject> a = Object("A", Box({10, 10, 10}, {20, 20, 20}));
    std::unique_ptr<cBoundedObject> b = Object("B", Box({10, 10, 10}, {20, 20, 20}));
    space.AddObject(a.get());
    space.AddObject(b.get());
    space.AddObject(a.get());
    EXPECT_EQ(CountLines("Object already added to HashSpace."), 1);
    EXPECT_EQ(a->GetCells().GetCount(), 1);

    b->SetName("0Before");
    EXPECT_EQ(NeighbourNames(*a), std::vector<std::string>{"0Before"});
    EXPECT_EQ(b->GetCells().GetCount(), 1);
    // Deleting a filed object takes it out of its neighbours' lists.
    b.reset();
    EXPECT_TRUE(NeighbourNames(*a).empty());
}

// Objects note a box that has left their cells themselves, by bounds set when they were filed; a
// bound a step of float to either side of a cell's edge, and next to 0 where the division into cells
// underflows, must be told apart exactly as a full range check tells it.
TEST_F(HashSpaceTest, AMoveIsNotedExactlyAtTheEdgesOfCells)
{
    for (float cellSize : {100.0f, 0.3f, 7e-3f, 3e5f})
    {
        std::vector<float> values = {0.0f, -0.0f, -1e-30f, 1e-30f, -std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::denorm_min()};
        for (int k : {-1000, -2, -1, 1, 2, 1000})
        {
            float v = static_cast<float>(k) * cellSize;
            for (int i = 0; i < 3; ++i)
                v = std::nextafter(v, -HUGE_VALF);
            for (int i = 0; i < 7; ++i, v = std::nextafter(v, HUGE_VALF))
                values.push_back(v);
        }
        // A point moved along one axis at a time, so that no other axis gives the move away.
        auto point = [](int axis, float v) {
            cVector3 p;
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
            return Box(p, p);
        };
        for (int axis = 0; axis < 3; ++axis)
            for (float from : values)
                for (float to : values)
                {
                    cHashSpace space;
                    space.SetCellSize(cellSize);
                    std::unique_ptr<cBoundedObject> object = Object("Mover", point(axis, from));
                    space.AddObject(object.get());
                    object->SetLocalBox(point(axis, to));
                    object->UpdateBounds();
                    space.RefileMoved();
                    const cHashRange expected = cHashSpace::GetCellRange(0, cellSize, object->GetWorldBox());
                    ASSERT_EQ(object->GetHashRange(), expected)
                        << "cell size " << cellSize << ", axis " << axis << ", from " << from << " to " << to;
                }
    }
}

// A crowd walking about and growing and shrinking, with the cell size changed under it: filing only the
// objects that noted a move ends each step with the cells and neighbours that looking at every object
// in pair order gives; an object deleted or taken out while noted leaves nothing behind.
TEST_F(HashSpaceTest, FilingTheNotedMovesMatchesLookingAtEveryObject)
{
    cHashSpace noted;
    cHashSpace everyone;
    tCrowd walkers;
    tCrowd twins;
    cCrowdRandom random(777u);
    MakeTwinCrowds(random, -150.0f, noted, walkers, everyone, twins);
    for (int step = 0; step < 40; ++step)
    {
        if (step == 20)
        {
            noted.SetCellSize(37.0f);
            everyone.SetCellSize(37.0f);
        }
        if (step == 30)
        {
            // Moved out of its cells, then gone before the move is filed.
            walkers[3]->SetPosition(walkers[3]->GetPosition() + cVector3(500, 0, 0));
            walkers[3]->UpdateBounds();
            walkers[3].reset();
            twins[3].reset();
            walkers[4]->SetPosition(walkers[4]->GetPosition() + cVector3(500, 0, 0));
            walkers[4]->UpdateBounds();
            noted.RemoveObject(walkers[4].get());
            everyone.RemoveObject(twins[4].get());
        }
        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            if (!walkers[i])
                continue;
            const cVector3 walk(random.Next(41) - 20.0f, random.Next(41) - 20.0f, 0.0f);
            const cVector3 to = walkers[i]->GetPosition() + walk;
            const float size = 2.0f + random.Next(20);
            for (cBoundedObject* object : {walkers[i].get(), twins[i].get()})
            {
                if (i % 5 == 0)
                    object->SetLocalBox(Box({0, 0, 0}, {size, size, size}));
                object->SetPosition(to);
                object->UpdateBounds();
            }
        }
        noted.RefileMoved();
        UpdateOneAtATimeInPairOrder(everyone, twins);

        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            if (!walkers[i])
                continue;
            ASSERT_EQ(walkers[i]->GetHashRange(), twins[i]->GetHashRange()) << "step " << step << ", walker " << i;
            ASSERT_EQ(CellNames(*walkers[i]), CellNames(*twins[i])) << "step " << step << ", walker " << i;
            ASSERT_EQ(NeighbourPlaces(*walkers[i], walkers), NeighbourPlaces(*twins[i], twins))
                << "step " << step << ", walker " << i;
        }
    }
}

// A stack of objects at one point (filed at the finest level, each a neighbour of all the others)
// breaks up and gathers again, each time in one pass of RefileMoved, while a third of it stays: many
// objects leave and join the same long lists in one pass. Every step ends with the cells and
// neighbours of filing the objects one at a time in pair order.
TEST_F(HashSpaceTest, AStackBreakingUpInOnePassEndsAsFilingOneAtATime)
{
    cHashSpace noted;
    cHashSpace oneByOne;
    noted.SetThreshold(6);
    oneByOne.SetThreshold(6);
    tCrowd walkers;
    tCrowd twins;
    for (int i = 0; i < 150; ++i)
    {
        const std::string name = "S" + std::to_string(i % 40);
        for (tCrowd* crowd : {&walkers, &twins})
        {
            crowd->push_back(Object(name.c_str(), Box({0, 0, 0}, {0, 0, 0})));
            crowd->back()->SetPosition(cVector3(5, 5, 0));
            crowd->back()->UpdateBounds();
        }
        noted.AddObject(walkers.back().get());
        oneByOne.AddObject(twins.back().get());
    }
    ASSERT_EQ(walkers[0]->GetNeighbours().GetCount(), 149);
    cCrowdRandom random(4242u);
    for (int step = 0; step < 6; ++step)
    {
        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            if (i % 3 == 0)
                continue;
            const bool backToTheStack = step % 2 == 1 && i % 2 == 0;
            const cVector3 to = backToTheStack ? cVector3(5, 5, 0) : cVector3(random.Next(200), random.Next(200), 0);
            const float size = random.Next(4);
            for (cBoundedObject* object : {walkers[i].get(), twins[i].get()})
            {
                object->SetLocalBox(Box({0, 0, 0}, {size, size, size}));
                object->SetPosition(to);
                object->UpdateBounds();
            }
        }
        noted.RefileMoved();
        UpdateOneAtATimeInPairOrder(oneByOne, twins);

        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            ASSERT_EQ(walkers[i]->GetHashRange(), twins[i]->GetHashRange()) << "step " << step << ", walker " << i;
            ASSERT_EQ(CellNames(*walkers[i]), CellNames(*twins[i])) << "step " << step << ", walker " << i;
            ASSERT_EQ(NeighbourPlaces(*walkers[i], walkers), NeighbourPlaces(*twins[i], twins))
                << "step " << step << ", walker " << i;
            // Nothing else is left in the list, such as an entry of an object that has left it.
            ASSERT_EQ(walkers[i]->GetNeighbours().GetCount(), twins[i]->GetNeighbours().GetCount())
                << "step " << step << ", walker " << i;
        }
    }
    // What stayed of the stack kept a long list through the passes.
    EXPECT_GT(walkers[0]->GetNeighbours().GetCount(), 64);
}

// A long list keeps marked entries in place until they are dropped: they are no longer held, an
// object marked comes back to its place, and dropping leaves what removing would have, in order.
TEST_F(HashSpaceTest, MarkedEntriesOfALongListAreGoneButKeepTheOrder)
{
    tCrowd crowd;
    cBoundedObjectList list;
    cBoundedObjectList removed;
    for (int i = 0; i < 100; ++i)
    {
        crowd.push_back(Object(("M" + std::to_string(i % 30)).c_str(), Box({0, 0, 0}, {1, 1, 1})));
        list.Add(crowd.back().get());
        removed.Add(crowd.back().get());
    }
    for (int i = 0; i < 100; i += 3)
    {
        EXPECT_TRUE(list.MarkRemoved(crowd[i].get()));
        EXPECT_FALSE(list.MarkRemoved(crowd[i].get()));
        EXPECT_FALSE(list.Contains(crowd[i].get()));
        EXPECT_FALSE(list.Remove(crowd[i].get()));
    }
    EXPECT_TRUE(list.HasMarked());
    EXPECT_TRUE(list.Add(crowd[9].get()));
    EXPECT_FALSE(list.Add(crowd[10].get()));
    EXPECT_TRUE(list.Remove(crowd[10].get()));
    list.DropMarked();
    EXPECT_FALSE(list.HasMarked());
    for (int i = 0; i < 100; i += 3)
        if (i != 9)
            removed.Remove(crowd[i].get());
    removed.Remove(crowd[10].get());
    ASSERT_EQ(list.GetCount(), removed.GetCount());
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list.GetAt(i), removed.GetAt(i)) << i;
}

TEST_F(HashSpaceTest, ObjectsTooLargeToFileAreLeftOutWithoutHanging)
{
    cHashSpace space;
    std::unique_ptr<cBoundedObject> huge = Object("Huge", Box({-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}));
    std::unique_ptr<cBoundedObject> lost = Object("Lost", Box({0, 0, 0}, {0, 0, 0}));
    std::unique_ptr<cBoundedObject> other = Object("Other", Box({0, 0, 0}, {1, 1, 1}));
    lost->SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    lost->UpdateBounds();
    space.AddObject(huge.get());
    space.AddObject(lost.get());
    space.AddObject(other.get());
    EXPECT_EQ(huge->GetCells().GetCount(), 0);
    EXPECT_EQ(CountLines("Object 'Huge' is too large for HashSpace. It is not filed."), 1);
    EXPECT_EQ(NeighbourNames(*lost), std::vector<std::string>{"Other"});

    // Shrunk to a normal size, it is filed at its next update.
    huge->SetLocalBox(Box({0, 0, 0}, {5, 5, 5}));
    huge->UpdateBounds();
    space.UpdateObject(huge.get());
    EXPECT_EQ(NeighbourNames(*huge), (std::vector<std::string>{"Lost", "Other"}));
    space.Clear();
    EXPECT_TRUE(NeighbourNames(*huge).empty());
    EXPECT_EQ(other->GetCells().GetCount(), 0);
}

} // namespace
