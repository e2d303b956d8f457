// A list of named objects kept in byte order of their names and searched by binary search. Names are
// compared byte by byte as unsigned values ("Name10" before "Name2", "A" before "a", a prefix before
// every longer name). A name that is taken is made unique on Add by counting up its trailing number.
// Besides the name order the list can keep a key index: the same elements in descending key order,
// sorted lazily. The list does not own its elements: only DeleteAll deletes them.
#pragma once

#include "base/Array.h"
#include "base/Sortable.h"

class cSearchList
{
public:
    cSearchList() = default;
    cSearchList(const cSearchList&) = delete;
    cSearchList& operator=(const cSearchList&) = delete;

    // The position of the element with that name, or the position where it would be inserted (which
    // may equal the count); -1 for an empty list.
    int BinarySearch(const char* name) const;
    // The element of exactly that name, or null.
    cSearchable* Find(const char* name) const;
    // Whether that very element is among the items.
    bool Contains(const cSearchable* element) const;
    int GetCount() const { return items.GetCount(); }
    // The i-th element in name order.
    cSearchable* GetAt(int i) const { return items[i]; }

    // Inserts the element in name order. While its name is taken, the element's name field is counted
    // up first ("Name" to "Name1", "Name9" to "Name10", "Item09" to "Item10"), without calling its
    // SetName.
    void Add(cSearchable* element);
    // Writes name into the element's name field (not through SetName), then Add.
    void AddNamed(cSearchable* element, const char* name);
    // Takes that element out (found by its current name and identity), and every occurrence of it out
    // of the key index. The element stays alive.
    void Remove(cSearchable* element);
    // Takes the element of exactly that name out; an absent name changes nothing.
    void RemoveByName(const char* name);

    // For a list that holds its elements by identity (the members of a group): from now on Add never
    // renames, elements of equal names stand side by side in the order of their addresses, Find and
    // RemoveByName take the first of them, and Remove looks among them for the element itself.
    void AllowEqualNames() { equalNamesAllowed = true; }

    // Both arrays to count 0, buffers kept; the elements stay alive.
    void Empty();
    // Both arrays emptied and their buffers released; the elements stay alive.
    void Clear();
    // Deletes every element through its virtual destructor; both arrays end at count 0, buffers kept.
    void DeleteAll();

    // Turns the key index on (filled from the items and sorted) or off (emptied).
    void SetIndexed(bool on);
    // Turns the key index on and sorts it.
    void SortIndex();
    // The i-th element in descending key order; turns the index on and re-sorts it when needed.
    cSearchable* GetIndexed(int i);

private:
    // The one place of the list's policy on taken names: renames the element until its name is free,
    // then returns the position where it belongs in the name order.
    int FindPlaceFor(cSearchable* element);
    // Where an element of equal names goes: after those at lower addresses.
    int PlaceAmongEqualNames(const cSearchable* element) const;
    // The position of that very element, looked up by its current name; -1 when it is not there.
    int PositionOf(const cSearchable* element) const;
    // The position of the (first) element of that name; -1 when there is none.
    int PositionOfName(const char* name) const;
    bool HoldsNameAt(int position, const char* name) const;
    void RemoveFromIndex(cSearchable* element);

    cArray<cSearchable*> items;
    cArray<cSearchable*> index;
    bool indexed = false;
    bool indexSorted = false;
    bool equalNamesAllowed = false;
};
