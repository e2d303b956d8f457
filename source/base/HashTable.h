// Named objects filed in buckets chosen by a hash of the name, so a lookup is one hash, one division
// and one binary search in a short name-sorted list. Names are unique within a table.
// No lock: the owner serialises every use.
#pragma once

#include "base/Array.h"
#include "base/SearchList.h"

#include <cstdint>

// h = h * 31 + c over the bytes of text, each taken as a signed 8-bit value (0xFF counts as -1),
// modulo 2^32. "abc" gives 96354; "" gives 0.
std::uint32_t HashString(const char* text);

// An object that can be filed in a hash table. Its hash is always that of its current name, so
// renaming an object that is not filed is safe.
class cHashObject : public cSearchable
{
public:
    std::uint32_t GetHash() const { return HashString(name); }
};

class cHashTable
{
public:
    // One bucket; owners resize to their working size before the first Add or Find.
    cHashTable();
    // Releases the buckets without deleting the objects: owners delete them with Clear first.
    ~cHashTable();
    cHashTable(const cHashTable&) = delete;
    cHashTable& operator=(const cHashTable&) = delete;

    // The object filed under exactly that name, or null. Never allocates.
    cHashObject* Find(const char* key) const;
    // Files the object in the bucket of its name. An object whose name is already filed is refused
    // (false) and left out, so every filed name stays findable.
    bool Add(cHashObject* object);
    // Deletes every filed object and drops every bucket: the table then has no buckets, and the owner
    // resizes it before the next Add or Find (until then Find gives null and Add refuses).
    void Clear();
    // Sets the bucket count (n of 1 or more) and re-files every object in the bucket of its hash.
    void Resize(int n);
    int GetBucketCount() const { return buckets.GetCount(); }

private:
    cSearchList* BucketFor(const char* name) const;
    // Moves every filed object into scratch; the buckets keep their (now empty) lists.
    void CollectAll();
    // Files every object of scratch again and empties scratch.
    void ReinsertAll();

    // One entry per bucket, null until an object is filed there.
    cArray<cSearchList*> buckets;
    // Holds the objects while the table is resized; empty at all other times. A plain array, so that
    // collecting a large table costs one append per object rather than a sorted insertion.
    cArray<cHashObject*> scratch;
};
