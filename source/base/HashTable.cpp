/*
 * Bucket choice depends on both the name's hash and the current bucket count, so Find, Add and
 * Resize must agree on the same modulo step. Resize therefore empties the lists into scratch
 * before changing the array, then sends each object back through Add. Lists are created on first
 * use, and a null slot simply means an empty bucket.
 */
#include "base/HashTable.h"

std::uint32_t HashString(const char* text)
{
    std::uint32_t hash = 0;
    // The int8_t cast fixes the sign where plain char is unsigned, so bytes above 0x7F hash alike
    // on every platform. "ab" gives 97, then 97 * 31 + 98 = 3105.
    for (const char* c = text; *c != 0; ++c)
        hash = hash * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(*c)));
    return hash;
}

cHashTable::cHashTable()
{
    Resize(1);
}

cHashTable::~cHashTable()
{
    for (cSearchList* bucket : buckets)
        delete bucket;
}

cSearchList* cHashTable::BucketFor(const char* name) const
{
    const std::uint32_t bucketCount = static_cast<std::uint32_t>(buckets.GetCount());
    // After Clear the count is 0, and the modulo below would divide by zero.
    if (bucketCount == 0)
        return nullptr;
    return buckets[static_cast<int>(HashString(name) % bucketCount)];
}

cHashObject* cHashTable::Find(const char* key) const
{
    const cSearchList* bucket = BucketFor(key);
    return bucket != nullptr ? static_cast<cHashObject*>(bucket->Find(key)) : nullptr;
}

bool cHashTable::Add(cHashObject* object)
{
    const std::uint32_t bucketCount = static_cast<std::uint32_t>(buckets.GetCount());
    if (bucketCount == 0)
        return false;
    // A reference to the slot, so a list created here lands in the array itself.
    cSearchList*& bucket = buckets[static_cast<int>(object->GetHash() % bucketCount)];
    if (bucket == nullptr)
        bucket = ZNEW cSearchList;
    // The bucket list would rename a clashing newcomer after its bucket was chosen by the old name,
    // leaving it where no lookup of its new name looks: a second object of a filed name is refused.
    if (bucket->Find(object->GetName()) != nullptr)
        return false;
    bucket->Add(object);
    return true;
}

void cHashTable::Clear()
{
    for (cSearchList*& bucket : buckets)
    {
        if (bucket == nullptr)
            continue;
        bucket->DeleteAll();
        delete bucket;
        bucket = nullptr;
    }
    // With the count at 0, a later Resize to the former size is not mistaken for no change.
    buckets.SetSize(0);
    scratch.SetSize(0);
}

void cHashTable::Resize(int n)
{
    if (n < 1 || n == buckets.GetCount())
        return;
    // Must come before the deletes: the lists cut off by a smaller n still hold objects.
    CollectAll();
    for (int i = n; i < buckets.GetCount(); ++i)
        delete buckets[i];
    const int oldCount = buckets.GetCount();
    buckets.SetSize(n);
    // SetSize leaves new slots with stale bytes, while Add and Find test for null.
    for (int i = oldCount; i < n; ++i)
        buckets[i] = nullptr;
    ReinsertAll();
}

void cHashTable::CollectAll()
{
    scratch.SetSize(0);
    for (cSearchList* bucket : buckets)
    {
        if (bucket == nullptr)
            continue;
        for (int i = 0; i < bucket->GetCount(); ++i)
            scratch.Add(static_cast<cHashObject*>(bucket->GetAt(i)));
        bucket->Empty();
    }
}

void cHashTable::ReinsertAll()
{
    for (cHashObject* object : scratch)
        Add(object);
    scratch.SetSize(0);
}
