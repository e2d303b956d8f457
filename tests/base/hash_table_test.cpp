// Hash table: the hash values, re-filing on a resize, Clear, and the refusal of a name already filed.
#include "base/HashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class cCell : public cHashObject
{
public:
    cCell(const char* label, int* deletions) : deletions(deletions) { name = label; }
    ~cCell() override { ++*deletions; }

private:
    int* deletions;
};

TEST(HashTableTest, HashStringTakesBytesAsSigned)
{
    struct Case
    {
        const char* text;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0u}, {"abc", 96354u}, {"\xFF", 0xFFFFFFFFu}, {"\x80", 0xFFFFFF80u},
        {"a\xFF", 97u * 31u - 1u}, {"2:-3,0,5", 2513546491u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, HashString(c.text)) << c.text;
    EXPECT_EQ(98u, HashString("abc") % 1024u);
    EXPECT_EQ(1023u, HashString("\xFF") % 1024u);
}

TEST(HashTableTest, ObjectsStayFindableAcrossResizes)
{
    int deletions = 0;
    cHashTable table;
    EXPECT_EQ(1, table.GetBucketCount());
    table.Resize(1024);
    EXPECT_EQ(nullptr, table.Find("abc"));

    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back(std::to_string(i % 3) + ":" + std::to_string(i) + ",0," + std::to_string(-i));
    for (const std::string& label : names)
        EXPECT_TRUE(table.Add(new cCell(label.c_str(), &deletions)));

    for (int buckets : {2, 1, 1024, 7})
    {
        table.Resize(buckets);
        EXPECT_EQ(buckets, table.GetBucketCount());
        for (const std::string& label : names)
        {
            cHashObject* found = table.Find(label.c_str());
            ASSERT_NE(nullptr, found) << label << " in " << buckets << " buckets";
            EXPECT_STREQ(label.c_str(), found->GetName());
        }
        // A key absent from a bucket that holds others on both sides of its place.
        EXPECT_EQ(nullptr, table.Find("1:30,0,-3"));
    }

    // Each object was filed once: Clear deletes each exactly once.
    table.Clear();
    EXPECT_EQ(60, deletions);
    EXPECT_EQ(0, table.GetBucketCount());
    EXPECT_EQ(nullptr, table.Find(names[0].c_str()));
    table.Resize(1024);
    EXPECT_EQ(nullptr, table.Find(names[0].c_str()));
}

TEST(HashTableTest, SecondObjectOfAFiledNameIsRefused)
{
    int deletions = 0;
    cCell* first = new cCell("0:1,2,3", &deletions);
    cCell second("0:1,2,3", &deletions);
    {
        cHashTable table;
        table.Resize(1024);
        EXPECT_TRUE(table.Add(first));
        EXPECT_FALSE(table.Add(&second));
        EXPECT_STREQ("0:1,2,3", second.GetName());
        EXPECT_EQ(first, table.Find("0:1,2,3"));

        table.Clear();
        EXPECT_EQ(1, deletions);
        EXPECT_FALSE(table.Add(&second)); // no buckets until the owner resizes
        table.Resize(1024);
        EXPECT_TRUE(table.Add(&second));
    }
    // The table's destruction leaves its objects to their owners.
    EXPECT_EQ(1, deletions);
}

} // namespace
