#include "base/SearchList.h"

#include <functional>

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The name with its trailing decimal number counted up by one at the same width: "Name" gives
// "Name1", "Item09" "Item10", "Name9" "Name10", "007" "008". The digits are counted up as text, so a
// number of any length carries correctly.
cString CountedUpName(const cString& name)
{
    const char* text = name;
    const int length = name.StrLen();
    int firstDigit = length;
    while (firstDigit > 0 && IsDigit(text[firstDigit - 1]))
        --firstDigit;
    int trailingNines = 0;
    while (trailingNines < length - firstDigit && text[length - 1 - trailingNines] == '9')
        ++trailingNines;

    cString counted;
    if (trailingNines == length - firstDigit)
    {
        // No digits, or only nines: the number gains a leading 1.
        counted = name.Left(firstDigit);
        counted += '1';
    }
    else
    {
        const int raised = length - 1 - trailingNines;
        counted = name.Left(raised);
        counted += static_cast<char>(text[raised] + 1);
    }
    for (int i = 0; i < trailingNines; ++i)
        counted += '0';
    return counted;
}

// The byte order of two texts, bytes compared as unsigned values (as strcmp orders them). Names
// mostly differ within their first few bytes, which a loop here finds sooner than a library call.
int CompareNames(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return static_cast<int>(static_cast<unsigned char>(*a)) - static_cast<int>(static_cast<unsigned char>(*b));
}

// BinarySearch, telling also whether the element at the position found has exactly that name.
int Search(const cArray<cSearchable*>& items, const char* name, bool* found)
{
    *found = false;
    if (items.GetCount() == 0)
        return -1;
    int lo = 0;
    int hi = items.GetCount() - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const int order = CompareNames(name, items[mid]->GetName());
        if (order > 0)
            lo = mid + 1;
        else if (order == 0)
        {
            *found = true;
            return mid;
        }
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

int cSearchList::BinarySearch(const char* name) const
{
    bool found;
    return Search(items, name, &found);
}

bool cSearchList::HoldsNameAt(int position, const char* name) const
{
    return position >= 0 && position < items.GetCount() && items[position]->name == name;
}

cSearchable* cSearchList::Find(const char* name) const
{
    const int position = PositionOfName(name);
    return position >= 0 ? items[position] : nullptr;
}

int cSearchList::PositionOfName(const char* name) const
{
    bool found;
    int position = Search(items, name, &found);
    if (!found)
        return -1;
    while (equalNamesAllowed && HoldsNameAt(position - 1, name))
        --position;
    return position;
}

bool cSearchList::Contains(const cSearchable* element) const
{
    for (const cSearchable* item : items)
    {
        if (item == element)
            return true;
    }
    return false;
}

int cSearchList::FindPlaceFor(cSearchable* element)
{
    if (equalNamesAllowed)
        return PlaceAmongEqualNames(element);
    int position = BinarySearch(element->name);
    while (HoldsNameAt(position, element->name))
    {
        element->name = CountedUpName(element->name);
        position = BinarySearch(element->name);
    }
    return position;
}

void cSearchList::Add(cSearchable* element)
{
    items.Insert(FindPlaceFor(element), element);
    if (indexed)
    {
        index.Add(element);
        indexSorted = false;
    }
}

void cSearchList::AddNamed(cSearchable* element, const char* name)
{
    element->name = name;
    Add(element);
}

int cSearchList::PlaceAmongEqualNames(const cSearchable* element) const
{
    int position = PositionOfName(element->name);
    if (position < 0)
        return BinarySearch(element->name);
    const std::less<const cSearchable*> before;
    while (HoldsNameAt(position, element->name) && before(items[position], element))
        ++position;
    return position;
}

int cSearchList::PositionOf(const cSearchable* element) const
{
    for (int position = PositionOfName(element->name); HoldsNameAt(position, element->name); ++position)
    {
        if (items[position] == element)
            return position;
    }
    return -1;
}

void cSearchList::Remove(cSearchable* element)
{
    const int position = PositionOf(element);
    if (position >= 0)
        items.RemoveAt(position);
    RemoveFromIndex(element);
}

void cSearchList::RemoveByName(const char* name)
{
    const int position = PositionOfName(name);
    if (position < 0)
        return;
    cSearchable* element = items[position];
    items.RemoveAt(position);
    RemoveFromIndex(element);
}

void cSearchList::RemoveFromIndex(cSearchable* element)
{
    if (indexed)
        index.RemoveAll(element);
}

void cSearchList::Empty()
{
    items.SetSize(0);
    index.SetSize(0);
}

void cSearchList::Clear()
{
    items.Clear();
    index.Clear();
}

void cSearchList::DeleteAll()
{
    // Each element leaves the list before it is deleted, so a destructor that removes its object from
    // this list finds it gone rather than shifting the walk.
    index.SetSize(0);
    while (items.GetCount() > 0)
    {
        cSearchable* element = items[items.GetCount() - 1];
        items.RemoveAt(-1);
        delete element;
    }
}

void cSearchList::SetIndexed(bool on)
{
    if (indexed == on)
        return;
    indexed = on;
    index.SetSize(0);
    if (!on)
        return;
    for (cSearchable* item : items)
        index.Add(item);
    index.SortDescending();
    indexSorted = true;
}

void cSearchList::SortIndex()
{
    SetIndexed(true);
    index.SortDescending();
    indexSorted = true;
}

cSearchable* cSearchList::GetIndexed(int i)
{
    SetIndexed(true);
    if (!indexSorted)
    {
        index.SortDescending();
        indexSorted = true;
    }
    return index[i];
}
