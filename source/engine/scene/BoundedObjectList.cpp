// Binary search in pair order; an object is found by its key, which is unique to it.
#include "engine/scene/BoundedObjectList.h"

#include "engine/scene/BoundedObject.h"

#include <algorithm>

int cBoundedObjectList::Search(const cBoundedObject* object, bool* found) const
{
    int lo = 0;
    int hi = items.GetCount() - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const cBoundedObject* entry = Unmarked(items[mid]);
        const int order = cBoundedObject::ComparePairOrder(entry, object);
        if (order < 0)
            lo = mid + 1;
        else if (order > 0)
            hi = mid - 1;
        else
        {
            *found = entry == object;
            return mid;
        }
    }
    *found = false;
    return lo;
}

bool cBoundedObjectList::Add(cBoundedObject* object)
{
    bool found;
    const int position = Search(object, &found);
    if (found)
    {
        // An object marked as taken out comes back to its entry.
        if (!IsMarked(items[position]))
            return false;
        items[position] = object;
        --marked;
        NoteChange();
        return true;
    }
    items.Insert(position, object);
    NoteChange();
    return true;
}

void cBoundedObjectList::AddSorted(const cArray<cBoundedObject*>& sorted)
{
    if (items.GetCount() > 0)
    {
        for (cBoundedObject* object : sorted)
            Add(object);
        return;
    }
    items.SetSize(sorted.GetCount());
    for (int i = 0; i < sorted.GetCount(); ++i)
        items[i] = sorted[i];
    NoteChange();
}

bool cBoundedObjectList::Remove(cBoundedObject* object)
{
    // A short list by identity: walking the pointers reads no object, where a binary search reads
    // one object per probe, scattered in memory. Re-filing a moving body takes it out of every
    // neighbour's list, so this is what a crowded field pays for most. A long list (the neighbours
    // of a body filed over a crowd) is searched in pair order instead: a few probes cost less than
    // every pointer.
    // A marked entry is no address of an object, so the walk never takes it for one.
    int position;
    if (items.GetCount() <= LongList)
        position = items.FindLast(object);
    else
    {
        bool found;
        position = Search(object, &found);
        if (!found || IsMarked(items[position]))
            return false;
    }
    if (position < 0)
        return false;
    items.RemoveAt(position);
    NoteChange();
    return true;
}

bool cBoundedObjectList::MarkRemoved(cBoundedObject* object)
{
    if (items.GetCount() <= LongList)
        return Remove(object);
    bool found;
    const int position = Search(object, &found);
    if (!found || IsMarked(items[position]))
        return false;
    items[position] = Marked(object);
    ++marked;
    NoteChange();
    return true;
}

void cBoundedObjectList::DropMarked()
{
    if (marked == 0)
        return;
    cBoundedObject** kept = std::remove_if(items.begin(), items.end(), IsMarked);
    items.SetSize(static_cast<int>(kept - items.begin()));
    marked = 0;
    NoteChange();
}

bool cBoundedObjectList::Contains(const cBoundedObject* object) const
{
    bool found;
    const int position = Search(object, &found);
    return found && !IsMarked(items[position]);
}
