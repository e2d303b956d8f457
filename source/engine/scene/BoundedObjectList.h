// A list of bounded objects kept in pair order (name, then creation number) and held by identity: the
// entity list of the physics world, the object lists of hash cells and every object's neighbours.
// Unlike a name-sorted list it never renames what it holds, and objects of equal names keep the order
// in which they were created, so walking the list never depends on where objects lie in memory.
// The list does not own its elements. No lock: the owner serialises every use.
#pragma once

#include "base/Array.h"

#include <cstdint>

class cBoundedObject;

class cBoundedObjectList
{
public:
    cBoundedObjectList() = default;
    cBoundedObjectList(const cBoundedObjectList&) = delete;
    cBoundedObjectList& operator=(const cBoundedObjectList&) = delete;

    int GetCount() const { return items.GetCount(); }
    cBoundedObject* GetAt(int i) const { return items[i]; }
    const cBoundedObject* const* begin() const { return items.begin(); }
    const cBoundedObject* const* end() const { return items.end(); }

    // Inserts the object at its place in pair order; false (and no change) when it is held already.
    bool Add(cBoundedObject* object);
    // Adds every object of the array, which is in pair order without repeats; those held already are
    // skipped. An empty list takes the array's order as it is.
    void AddSorted(const cArray<cBoundedObject*>& sorted);
    // Takes the object out, found by identity; false when it was not held.
    bool Remove(cBoundedObject* object);
    // Takes the object out of a long list without moving the others: its entry stays, marked, and
    // keeps its place in pair order for the searches of Add, Remove and Contains until DropMarked.
    // Many objects leaving one long list (a crowd re-filed at once) would otherwise shift it once
    // each. A short list takes the object out at once. False when it was not held.
    // While a list holds marked entries, GetAt, begin and end must not be used.
    bool MarkRemoved(cBoundedObject* object);
    bool HasMarked() const { return marked > 0; }
    // Takes the marked entries out in one pass; the others keep their order.
    void DropMarked();
    bool Contains(const cBoundedObject* object) const;
    // Count 0, buffer kept.
    void Empty()
    {
        items.SetSize(0);
        marked = 0;
        NoteChange();
    }
    // From now on every change of the list sets *flag (null: none does), so that a reader that kept
    // what it found in the list knows when to look again. The flag must outlive the watch.
    void WatchChanges(bool* flag) { changed = flag; }

private:
    // Lists longer than this are searched in pair order rather than walked.
    static constexpr int LongList = 64;

    // The position of the object, or the position where it belongs; *found tells which, also for a
    // marked entry of the object.
    int Search(const cBoundedObject* object, bool* found) const;
    // A marked entry is the object's address with its lowest bit set: objects are aligned, so no
    // held address has it.
    static bool IsMarked(const cBoundedObject* entry) { return (reinterpret_cast<std::uintptr_t>(entry) & 1u) != 0; }
    static cBoundedObject* Marked(cBoundedObject* object)
    {
        return reinterpret_cast<cBoundedObject*>(reinterpret_cast<std::uintptr_t>(object) | 1u);
    }
    static cBoundedObject* Unmarked(cBoundedObject* entry)
    {
        return reinterpret_cast<cBoundedObject*>(reinterpret_cast<std::uintptr_t>(entry) & ~std::uintptr_t(1));
    }

    void NoteChange()
    {
        if (changed != nullptr)
            *changed = true;
    }

    cArray<cBoundedObject*> items;
    int marked = 0;
    bool* changed = nullptr;
};
