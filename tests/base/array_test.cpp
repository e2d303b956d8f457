// Arrays: growth in fixed steps, index -1, raw-byte search, and the two exchange sorts whose treatment
// of equal keys the layer and interface orders depend on.
#include "base/Array.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace
{

std::vector<int> Contents(const cArray<int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

TEST(ArrayTest, GrowsInStepsOfSixteenElements)
{
    cArray<int> array;
    EXPECT_EQ(0, array.GetAllocatedBytes());
    EXPECT_EQ(nullptr, array.GetData());

    EXPECT_EQ(0, array.Add(10));
    EXPECT_EQ(64, array.GetAllocatedBytes());
    for (int i = 1; i < 16; ++i)
        array.Add(i);
    EXPECT_EQ(64, array.GetAllocatedBytes());
    EXPECT_EQ(16, array.Add(16));
    EXPECT_EQ(128, array.GetAllocatedBytes());
    for (int i = 17; i < 32; ++i)
        array.Add(i);
    array.Add(32);
    EXPECT_EQ(192, array.GetAllocatedBytes());

    // Removal never gives memory back; Clear does, and the next Add allocates again.
    while (array.GetCount() > 0)
        array.RemoveAt(-1);
    EXPECT_EQ(192, array.GetAllocatedBytes());
    array.Clear();
    EXPECT_EQ(0, array.GetAllocatedBytes());
    EXPECT_EQ(nullptr, array.GetData());
    array.Add(1);
    EXPECT_EQ(64, array.GetAllocatedBytes());

    cArray<double> wide;
    wide.SetSize(17);
    EXPECT_EQ(32 * 8, wide.GetAllocatedBytes());
}

TEST(ArrayTest, SetSizeKeepsTheBuffer)
{
    cArray<int> array;
    array.SetSize(5);
    EXPECT_EQ(5, array.GetCount());
    EXPECT_EQ(64, array.GetAllocatedBytes());
    array.SetSize(3);
    EXPECT_EQ(3, array.GetCount());
    EXPECT_EQ(64, array.GetAllocatedBytes());
    array.SetSize(0);
    EXPECT_EQ(64, array.GetAllocatedBytes());
}

TEST(ArrayTest, MinusOneIsTheEndOrTheLastElement)
{
    cArray<int> array;
    array.Insert(-1, 1);
    array.Insert(-1, 2);
    array.Insert(0, 0);
    array.Insert(2, 9);
    EXPECT_EQ((std::vector<int>{0, 1, 9, 2}), Contents(array));
    array.RemoveAt(-1);
    EXPECT_EQ((std::vector<int>{0, 1, 9}), Contents(array));
    array.RemoveAt(0);
    EXPECT_EQ((std::vector<int>{1, 9}), Contents(array));

    // An element of the array itself is copied before the buffer moves.
    cArray<int> full;
    for (int i = 0; i < 16; ++i)
        full.Add(i);
    full.Add(full[3]);
    full.Insert(0, full[15]);
    EXPECT_EQ(3, full[17]);
    EXPECT_EQ(15, full[0]);
}

TEST(ArrayTest, FindLastAndRemoveAllCompareBytes)
{
    struct Pair
    {
        int a;
        int b;
    };
    cArray<Pair> pairs;
    pairs.Add({1, 2});
    pairs.Add({1, 3});
    pairs.Add({1, 2});
    EXPECT_EQ(2, pairs.FindLast({1, 2}));
    EXPECT_EQ(1, pairs.FindLast({1, 3}));
    EXPECT_EQ(-1, pairs.FindLast({2, 1}));

    cArray<int> array;
    EXPECT_EQ(-1, array.FindLast(7));
    EXPECT_EQ(0, array.RemoveAll(7));
    for (int value : {5, 7, 6, 8, 7, 9})
        array.Add(value);
    EXPECT_EQ(4, array.FindLast(7));
    EXPECT_EQ(2, array.RemoveAll(7));
    EXPECT_EQ((std::vector<int>{5, 6, 8, 9}), Contents(array));
}

// Elements with a vtable in front of their sortable part, as modules and layers have.
class cKeyed : public cSearchable
{
public:
    cKeyed(const char* label, int key) { name = label; SetKey(key); }
    cKeyed(const char* label, float key, bool useFloat)
    {
        name = label;
        floatKey = key;
        useFloatKey = useFloat;
    }
};

std::string Order(const cArray<cKeyed*>& array)
{
    std::string order;
    for (const cKeyed* element : array)
        order += static_cast<const char*>(element->GetName());
    return order;
}

TEST(ArraySortTest, IntegerKeysInBothOrders)
{
    struct Case
    {
        std::vector<int> keys; // element i is named 'a' + i
        const char* ascending;
        const char* descending;
    };
    const Case cases[] = {
        {{3, 1, 2}, "bca", "acb"},
        // Equal keys: ascending reverses a run of them, descending keeps it...
        {{5, 5}, "ba", "ab"},
        {{1, 1, 1}, "cba", "abc"},
        // ...unless other elements move through it.
        {{1, 1, 2}, "bac", "cba"},
        {{2, 1, 1}, "cba", "abc"},
        {{0, 110, 100}, "acb", "bca"},
    };
    for (const Case& c : cases)
    {
        std::deque<cKeyed> elements;
        for (size_t i = 0; i < c.keys.size(); ++i)
            elements.emplace_back(std::string(1, static_cast<char>('a' + i)).c_str(), c.keys[i]);
        cArray<cKeyed*> ascending;
        cArray<cKeyed*> descending;
        for (cKeyed& element : elements)
        {
            ascending.Add(&element);
            descending.Add(&element);
        }
        ascending.Sort();
        descending.SortDescending();
        EXPECT_EQ(c.ascending, Order(ascending)) << "ascending, first key " << c.keys[0];
        EXPECT_EQ(c.descending, Order(descending)) << "descending, first key " << c.keys[0];
    }
}

TEST(ArraySortTest, FloatKeysAndNaNFollowTheFirstElementsMode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only the first element says which key counts; the others' flags are ignored.
    cKeyed a("a", nan, true);
    cKeyed b("b", 1.0f, false);
    cKeyed c("c", 2.0f, false);
    b.intKey = 9;
    cArray<cKeyed*> array;
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    array.Sort(); // NaN swaps with everything in the ascending sort
    EXPECT_EQ("bca", Order(array));

    cArray<cKeyed*> descending;
    descending.Add(&b);
    descending.Add(&a);
    descending.Add(&c);
    descending.SortDescending(); // b orders by its integer key 9: a and c both have 0
    EXPECT_EQ("bac", Order(descending));

    cKeyed first("x", 1.0f, true);
    cKeyed middle("y", nan, true);
    cKeyed last("z", 2.0f, true);
    cArray<cKeyed*> withNaN;
    withNaN.Add(&first);
    withNaN.Add(&middle);
    withNaN.Add(&last);
    withNaN.SortDescending(); // NaN is never swapped
    EXPECT_EQ("zyx", Order(withNaN));

    cArray<cKeyed*> empty;
    empty.Sort();
    EXPECT_EQ(0, empty.GetCount());
}

} // namespace
