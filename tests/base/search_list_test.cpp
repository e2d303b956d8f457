// Name-sorted lists: byte order, the counting-up rename of a taken name, removal, the key index and
// who deletes the elements.
#include "base/SearchList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace
{

// Counts its own renamings and deletions: the list must do neither behind the owner's back.
class cNamed : public cSearchable
{
public:
    explicit cNamed(const char* label, int key = 0, int* deletions = nullptr) : deletions(deletions)
    {
        // The name is written straight into the field, so construction does not pass through
        // SetName and setNameCalls still stands at zero when a test adds the element.
        name = label;
        SetKey(key);
    }
    ~cNamed() override
    {
        // Elements whose end a test does not watch carry a null counter.
        if (deletions != nullptr)
            ++*deletions;
    }
    void SetName(const char* newName) override
    {
        ++setNameCalls;
        cSearchable::SetName(newName);
    }

    int setNameCalls = 0;
    int* deletions;
};

// Copies the names in list order, so tests compare texts by value and not pointers into the
// elements.
std::vector<std::string> Names(const cSearchList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(static_cast<const char*>(list.GetAt(i)->GetName()));
    return names;
}

TEST(SearchListTest, NamesAreInByteOrder)
{
    cSearchList list;
    // An empty list gives -1, while a filled one answers an absent name with its insertion point.
    EXPECT_EQ(-1, list.BinarySearch("a"));
    // A deque leaves existing elements in place when it grows at the end, so the pointers the list
    // holds stay valid; a vector would move them.
    std::deque<cNamed> elements;
    for (const char* label : {"B", "a", "A", "Name2", "Name10", "ab", "abc", "\xC0", "z", ""})
    {
        elements.emplace_back(label);
        list.Add(&elements.back());
    }
    // Name10 precedes Name2 because the byte '1' is below '2'. The byte C0 comes last only if
    // bytes compare as unsigned; as a negative char it would precede "A".
    EXPECT_EQ((std::vector<std::string>{"", "A", "B", "Name10", "Name2", "a", "ab", "abc", "z", "\xC0"}),
        Names(list));

    // The index 1 is the place in the deque, in order of creation; in the sorted list "a" stands
    // at position 5.
    EXPECT_EQ(&elements[1], list.Find("a"));
    EXPECT_EQ(nullptr, list.Find("b"));
    EXPECT_EQ(nullptr, list.Find("Ab"));
    EXPECT_EQ(7, list.BinarySearch("abc"));
    // The result alone does not tell a hit from a miss: "abd" is absent and gets 8, the position
    // "z" holds now.
    EXPECT_EQ(8, list.BinarySearch("abd"));         // insertion point inside the list
    EXPECT_EQ(10, list.BinarySearch("\xC0\xC0"));   // insertion point at the end
    EXPECT_EQ(0, list.BinarySearch(""));
}

TEST(SearchListTest, TakenNamesAreCountedUp)
{
    struct Case
    {
        std::vector<const char*> present;
        const char* added;
        const char* expected;
    };
    // Digits at the end are counted up and keep their leading zeros, so Item09 gives Item10, while
    // 99 grows to 100. A name that ends otherwise gets a 1, as A1b gives A1b1. Counting goes on
    // past taken names: Part007 finds Part008 present and becomes Part009. The twenty nines exceed
    // a 64-bit integer, so they cannot be counted in one.
    const Case cases[] = {
        {{"Name"}, "Name", "Name1"},
        {{"Name9"}, "Name9", "Name10"},
        {{"Item09"}, "Item09", "Item10"},
        {{"007"}, "007", "008"},
        {{"99"}, "99", "100"},
        {{"Box", "Box1"}, "Box", "Box2"},
        {{"Part007", "Part008"}, "Part007", "Part009"},
        {{"InterfaceObject0000"}, "InterfaceObject0000", "InterfaceObject0001"},
        {{"A1b"}, "A1b", "A1b1"},
        {{""}, "", "1"},
        {{"Box"}, "box", "box"},
        {{"N99999999999999999999"}, "N99999999999999999999", "N100000000000000000000"},
    };
    for (const Case& c : cases)
    {
        cSearchList list;
        std::deque<cNamed> present;
        for (const char* label : c.present)
        {
            present.emplace_back(label);
            list.Add(&present.back());
        }
        cNamed added(c.added);
        list.Add(&added);
        EXPECT_STREQ(c.expected, added.GetName()) << "adding " << c.added;
        EXPECT_EQ(&added, list.Find(c.expected));
        EXPECT_EQ(0, added.setNameCalls);
        std::vector<std::string> names = Names(list);
        // The element must stand where its final name belongs, not where the name it came with
        // would go. std::string also compares chars as unsigned bytes, so the check uses the
        // list's order.
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "adding " << c.added;
    }

    cSearchList list;
    cNamed first("Cell");
    cNamed second("Other");
    list.Add(&first);
    // The name passed in replaces "Other" and is counted up like an added element's own: "Cell" is
    // taken, so "Cell1" results.
    list.AddNamed(&second, "Cell");
    EXPECT_STREQ("Cell1", second.GetName());
    EXPECT_EQ(0, second.setNameCalls);
}

TEST(SearchListTest, RemovalTakesOutWithoutDeleting)
{
    // Declared before the elements, the counter outlives their destructors, which still write to
    // it at the end of the test.
    int deletions = 0;
    cNamed a("a", 0, &deletions);
    cNamed b("b", 0, &deletions);
    cNamed stranger("a", 0, &deletions);
    cSearchList list;
    list.SetIndexed(true);
    list.Add(&a);
    list.Add(&b);

    list.Remove(&stranger); // same name, other object
    list.RemoveByName("zz");
    EXPECT_EQ(2, list.GetCount());
    // All keys are 0 here, so the index is expected to show equal keys in the order they were
    // added.
    EXPECT_EQ(&a, list.GetIndexed(0));
    EXPECT_EQ(&b, list.GetIndexed(1));

    list.Remove(&a);
    EXPECT_FALSE(list.Contains(&a));
    EXPECT_TRUE(list.Contains(&b));
    EXPECT_EQ(&b, list.GetIndexed(0));
    list.RemoveByName("b");
    EXPECT_EQ(0, list.GetCount());
    list.SetIndexed(false);
    list.SetIndexed(true); // an index rebuilt from the empty items holds nothing stale

    list.Add(&a);
    list.Add(&b);
    list.Empty();
    EXPECT_EQ(0, list.GetCount());
    list.Add(&a);
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    // Checked while the three stack objects are still alive, so a count above zero could only come
    // from the list.
    EXPECT_EQ(0, deletions);
}

TEST(SearchListTest, KeyIndexIsDescendingAndFollowsAdds)
{
    cSearchList list;
    cNamed low("Low", 0);
    cNamed high("High", 110);
    cNamed middle("Middle", 100);
    list.Add(&low);
    list.Add(&high);
    // Turned on after two adds, the index must take in the elements already present.
    list.SetIndexed(true);
    EXPECT_EQ(&high, list.GetIndexed(0));
    EXPECT_EQ(&low, list.GetIndexed(1));

    list.Add(&middle); // kept in the index, sorted again at the next read
    EXPECT_EQ(&high, list.GetIndexed(0));
    EXPECT_EQ(&middle, list.GetIndexed(1));
    EXPECT_EQ(&low, list.GetIndexed(2));

    // The same elements stand in both lists at once, each list with an index of its own.
    cSearchList lazy;
    lazy.Add(&low);
    lazy.Add(&middle);
    EXPECT_EQ(&middle, lazy.GetIndexed(0)); // reading the index turns it on
    // The index was sorted while this key was 100. With -1 it falls below Low's 0, and SortIndex
    // brings the order up to date before the read.
    middle.SetKey(-1);
    lazy.SortIndex();
    EXPECT_EQ(&low, lazy.GetIndexed(0));
}

TEST(SearchListTest, DeleteAllDeletesEachElementOnce)
{
    int deletions = 0;
    cSearchList list;
    list.SetIndexed(true);
    // The second "x" is renamed to "x1" rather than refused, so three elements are stored. They
    // come from new because DeleteAll deletes them.
    for (const char* label : {"x", "y", "x"})
        list.Add(new cNamed(label, 0, &deletions));
    list.DeleteAll();
    // The index refers to the same elements as the sorted list, so deleting through both would
    // count more than three.
    EXPECT_EQ(3, deletions);
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.Find("x"));
}

} // namespace
