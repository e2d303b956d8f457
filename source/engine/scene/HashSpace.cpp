// Cell ranges, level choice, filing and neighbour links of the spatial hash.
#include "engine/scene/HashSpace.h"

#include "base/Float4.h"
#include "engine/core/Console.h"
#include "engine/scene/BoundedObject.h"
#include "engine/scene/HashSection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace
{

constexpr int CoordinateBound = (1 << 20) - 1;

// floor(value / edge) for four values at once (two vectors hold a box's six bounds), clamped to
// +-CoordinateBound, a NaN quotient counting as 0; no call to floor, as every filed object takes six
// of these at every step. Inside the bounds the quotient fits an int, and truncation rounds up only
// below zero.
tInt4 CellCoordinates(tFloat4 values, float edge)
{
    const tFloat4 bound = float4::Splat(CoordinateBound);
    const tFloat4 zero = float4::Splat(0.0f);
    const tFloat4 quotient = values / float4::Splat(edge);
    tFloat4 clamped = quotient == quotient ? quotient : zero;
    clamped = clamped < -bound ? -bound : clamped;
    clamped = clamped >= bound ? bound : clamped;
    const tInt4 truncated = __builtin_convertvector(clamped, tInt4);
    // A comparison gives -1 where it holds: one less where truncation rounded up.
    return truncated + (__builtin_convertvector(truncated, tFloat4) > clamped);
}

// size x 0.5^level. Dividing by a power of two is exact, as ldexp is, and needs no library call.
float CellEdge(int level, float size)
{
    if (level >= 0 && level < 31)
        return size / static_cast<float>(1u << level);
    return std::ldexp(size, -level);
}

// floor(v / 2) for negative values too: the parent of cell -1 is cell -1.
int ParentCoordinate(int v)
{
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

// Whether the box touches other cells of the range's level than the range.
bool LeftRange(const cBox& box, const cHashRange& range, float size)
{
    const float edge = CellEdge(range.level, size);
    const tInt4 first = CellCoordinates(tFloat4{box.min.x, box.min.y, box.min.z, 0.0f}, edge);
    const tInt4 last = CellCoordinates(tFloat4{box.max.x, box.max.y, box.max.z, 0.0f}, edge);
    return first[0] != range.x0 || last[0] != range.x1 || first[1] != range.y0 || last[1] != range.y1 ||
           first[2] != range.z0 || last[2] != range.z1;
}

// The cell coordinate of one value, as CellCoordinates gives it for a box bound.
int CellCoordinate(float value, float edge)
{
    return CellCoordinates(float4::Splat(value), edge)[0];
}

// Rounding moves a cell's first value away from cell x edge, by a few steps of float or, next to 0
// where the quotient underflows, by many: the candidates step away from it by edge x 2^-24, then by
// twice as much each time, up to half a cell.
constexpr int BoundSteps = 24;

// A value from which on every value lies in cell k or above; NaN when none is found.
float CellStartFrom(int k, float edge)
{
    const float start = static_cast<float>(k) * edge;
    float v = start;
    float step = edge * 0x1p-24f;
    for (int i = 0; i <= BoundSteps; ++i, v = start + step, step *= 2.0f)
    {
        if (CellCoordinate(v, edge) >= k)
            return v;
    }
    return NAN;
}

// A value below which every value lies in cell k or below; NaN when none is found.
float CellEndBefore(int k, float edge)
{
    const float end = static_cast<float>(k + 1) * edge;
    float v = end;
    float step = edge * 0x1p-24f;
    for (int i = 0; i <= BoundSteps; ++i, v = end - step, step *= 2.0f)
    {
        if (CellCoordinate(std::nextafter(v, -HUGE_VALF), edge) <= k)
            return v;
    }
    return NAN;
}

// The bounds within which a box keeps the range's first and last cells; a NaN bound holds nothing.
cHashRangeBounds BoundsOf(const cHashRange& range, float size)
{
    const float edge = CellEdge(range.level, size);
    cHashRangeBounds bounds;
    bounds.minFrom = cVector3(CellStartFrom(range.x0, edge), CellStartFrom(range.y0, edge), CellStartFrom(range.z0, edge));
    bounds.minTo = cVector3(CellEndBefore(range.x0, edge), CellEndBefore(range.y0, edge), CellEndBefore(range.z0, edge));
    bounds.maxFrom = cVector3(CellStartFrom(range.x1, edge), CellStartFrom(range.y1, edge), CellStartFrom(range.z1, edge));
    bounds.maxTo = cVector3(CellEndBefore(range.x1, edge), CellEndBefore(range.y1, edge), CellEndBefore(range.z1, edge));
    return bounds;
}

// The first place to try for the cell of that level and coordinates in a table of mask + 1 places.
int HomePlace(int level, int x, int y, int z, unsigned mask)
{
    std::uint64_t h = static_cast<std::uint32_t>(x);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(y);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(z);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(level);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<int>(h & mask);
}

long long Span(int first, int last)
{
    return last >= first ? static_cast<long long>(last) - first + 1 : 0;
}

} // namespace

cHashSpace::cHashSpace()
{
    ResizeCellTable(TablePlaces);
}

cHashSpace::~cHashSpace()
{
    Clear();
}

cHashRange cHashSpace::GetCellRange(int level, float size, const cBox& box)
{
    const float edge = CellEdge(level, size);
    const tInt4 first = CellCoordinates(tFloat4{box.min.x, box.min.y, box.min.z, 0.0f}, edge);
    const tInt4 last = CellCoordinates(tFloat4{box.max.x, box.max.y, box.max.z, 0.0f}, edge);
    cHashRange range;
    range.level = level;
    range.x0 = first[0];
    range.x1 = last[0];
    range.y0 = first[1];
    range.y1 = last[1];
    range.z0 = first[2];
    range.z1 = last[2];
    range.count = Span(range.x0, range.x1) * Span(range.y0, range.y1) * Span(range.z0, range.z1);
    return range;
}

cHashSection* cHashSpace::GetSection(int level, int x, int y, int z, bool create)
{
    if (cHashSection* found = FindCell(level, x, y, z))
        return found;
    if (!create)
        return nullptr;
    cHashSection* section = new cHashSection(level, x, y, z);
    if (level > 0)
    {
        section->parent = GetSection(level - 1, ParentCoordinate(x), ParentCoordinate(y), ParentCoordinate(z), true);
        section->parent->children.Add(section);
    }
    if (2 * (sectionsMade.GetCount() + 1) > cellTable.GetCount())
        ResizeCellTable(2 * cellTable.GetCount());
    cellTable[PlaceOf(level, x, y, z)] = {level, x, y, z, section};
    sectionsMade.Add(section);
    return section;
}

cHashSection* cHashSpace::FindCell(int level, int x, int y, int z) const
{
    return cellTable[PlaceOf(level, x, y, z)].cell;
}

int cHashSpace::PlaceOf(int level, int x, int y, int z) const
{
    const unsigned mask = static_cast<unsigned>(cellTable.GetCount() - 1);
    int place = HomePlace(level, x, y, z, mask);
    for (;;)
    {
        const cCellPlace& p = cellTable[place];
        if (p.cell == nullptr || (p.x == x && p.y == y && p.z == z && p.level == level))
            return place;
        place = static_cast<int>((place + 1u) & mask);
    }
}

void cHashSpace::ResizeCellTable(int places)
{
    cellTable.SetSize(places);
    for (cCellPlace& place : cellTable)
        place.cell = nullptr;
    for (cHashSection* cell : sectionsMade)
        cellTable[PlaceOf(cell->level, cell->x, cell->y, cell->z)] = {cell->level, cell->x, cell->y, cell->z, cell};
}

int cHashSpace::CountObjects(const cHashRange& range) const
{
    if (range.count > MaxCellsPerObject)
        return 0;
    int total = 0;
    for (int x = range.x0; x <= range.x1; ++x)
        for (int y = range.y0; y <= range.y1; ++y)
            for (int z = range.z0; z <= range.z1; ++z)
            {
                if (const cHashSection* found = FindCell(range.level, x, y, z))
                    total += found->objects.GetCount();
            }
    return total;
}

void cHashSpace::AddObject(cBoundedObject* object)
{
    if (object->hashSpace != nullptr)
    {
        cConsole::Log("Object already added to HashSpace.", 2, "HashSpace", "");
        return;
    }
    if (!(cellSize > 0.0f))
    {
        const cBox& box = object->worldBox;
        cellSize = std::fmax(box.SizeX(), std::fmax(box.SizeY(), box.SizeZ()));
        if (!(cellSize > 0.0f))
            cellSize = 100.0f; // a point-sized first object would otherwise leave no cell size at all
    }
    object->hashSpace = this;
    const cHashRange range = ChooseRange(object);
    if (range.count > MaxCellsPerObject)
    {
        cConsole::Log("Object '" + object->GetName() + "' is too large for HashSpace. It is not filed.", 3,
            "HashSpace", "");
        SetFiledRange(object, range);
        oversized.Add(object);
        return;
    }
    InsertObject(object, range);
}

cHashRange cHashSpace::ChooseRange(const cBoundedObject* object) const
{
    int level = 0;
    cHashRange range = GetCellRange(level, cellSize, object->worldBox);
    while (level < MaxLevel)
    {
        const cHashRange finer = GetCellRange(level + 1, cellSize, object->worldBox);
        if (finer.count > object->cellLimit && finer.count > range.count)
            break;
        if (CountObjects(range) <= threshold)
            break;
        ++level;
        range = finer;
    }
    return range;
}

void cHashSpace::InsertObject(cBoundedObject* object, const cHashRange& range)
{
    FileInCells(object, range);
    LinkGathered(object);
}

void cHashSpace::FileInCells(cBoundedObject* object, const cHashRange& range)
{
    object->hashSpace = this;
    gathered.SetSize(0);
    for (int x = range.x0; x <= range.x1; ++x)
        for (int y = range.y0; y <= range.y1; ++y)
            for (int z = range.z0; z <= range.z1; ++z)
            {
                cHashSection* cell = GetSection(range.level, x, y, z, true);
                GatherChain(cell);
                cell->objects.Add(object);
                object->cells.Add(cell);
            }
    SetFiledRange(object, range);
    KeepDistinctGathered(object);
}

void cHashSpace::GatherChain(const cHashSection* cell)
{
    for (const cHashSection* above = cell->parent; above != nullptr; above = above->parent)
        GatherObjectsOf(above);
    GatherSubtree(cell);
}

void cHashSpace::GatherSubtree(const cHashSection* cell)
{
    GatherObjectsOf(cell);
    for (int i = 0; i < cell->children.GetCount(); ++i)
        GatherSubtree(static_cast<const cHashSection*>(cell->children.GetAt(i)));
}

void cHashSpace::GatherObjectsOf(const cHashSection* cell)
{
    for (int i = 0; i < cell->objects.GetCount(); ++i)
        gathered.Add(cell->objects.GetAt(i));
}

void cHashSpace::KeepDistinctGathered(const cBoundedObject* object)
{
    // Objects filed in several of the cells are gathered several times: sorting by address brings
    // the repeats together without reading the objects.
    cBoundedObject** first = gathered.GetData();
    cBoundedObject** last = first + gathered.GetCount();
    std::sort(first, last, std::less<cBoundedObject*>());
    last = std::unique(first, last);
    last = std::remove(first, last, object);
    gathered.SetSize(static_cast<int>(last - first));
}

void cHashSpace::SortGatheredInPairOrder()
{
    std::sort(gathered.begin(), gathered.end(), [](const cBoundedObject* a, const cBoundedObject* b) {
        return cBoundedObject::ComparePairOrder(a, b) < 0;
    });
}

void cHashSpace::LinkGathered(cBoundedObject* object)
{
    // Only the distinct objects are put in pair order. A crowded region's list is long, so each
    // neighbour list takes one insertion and the object's own list is filled in one go rather than
    // one sorted insertion per neighbour.
    SortGatheredInPairOrder();
    for (cBoundedObject* other : gathered)
        other->neighbours.Add(object);
    object->neighbours.AddSorted(gathered);
}

void cHashSpace::RelinkGathered(cBoundedObject* object)
{
    // The old and the new neighbours compared by address, so that no object is read: those left
    // behind drop the object, those met take it, and those it keeps are not touched.
    object->neighbours.DropMarked();
    kept.SetSize(0);
    for (int i = 0; i < object->neighbours.GetCount(); ++i)
        kept.Add(object->neighbours.GetAt(i));
    std::sort(kept.begin(), kept.end(), std::less<cBoundedObject*>());
    cBoundedObject* const* now = gathered.begin();
    for (cBoundedObject* before : kept)
    {
        while (now != gathered.end() && *now < before)
            (*now++)->neighbours.Add(object);
        if (now != gathered.end() && *now == before)
            ++now;
        else
            LeaveNeighbour(before, object);
    }
    for (; now != gathered.end(); ++now)
        (*now)->neighbours.Add(object);
    SortGatheredInPairOrder();
    object->neighbours.Empty();
    object->neighbours.AddSorted(gathered);
}

void cHashSpace::LeaveNeighbour(cBoundedObject* neighbour, cBoundedObject* object)
{
    const bool hadMarked = neighbour->neighbours.HasMarked();
    neighbour->neighbours.MarkRemoved(object);
    if (!hadMarked && neighbour->neighbours.HasMarked())
        markedLists.Add(neighbour);
}

void cHashSpace::DropMarkedNeighbours()
{
    for (cBoundedObject* neighbour : markedLists)
        neighbour->neighbours.DropMarked();
    markedLists.SetSize(0);
}

void cHashSpace::RemoveObject(cBoundedObject* object)
{
    if (object->hashSpace != this)
        return;
    oversized.Remove(object);
    if (object->refileDue)
    {
        moved.RemoveAll(object);
        object->refileDue = false;
    }
    if (object->filedSlot >= 0)
    {
        freeFiledSlots.Add(object->filedSlot);
        object->filedSlot = -1;
    }
    LeaveCells(object);
    object->neighbours.DropMarked();
    for (int i = 0; i < object->neighbours.GetCount(); ++i)
        object->neighbours.GetAt(i)->neighbours.Remove(object);
    object->neighbours.Empty();
    object->hashRange.level = 0;
    object->hashSpace = nullptr;
}

void cHashSpace::UpdateObject(cBoundedObject* object)
{
    RefileIfLeft(object);
    DropMarkedNeighbours();
}

void cHashSpace::RefileIfLeft(cBoundedObject* object)
{
    if (object->hashSpace != this)
        return;
    if (LeftRange(object->worldBox, object->hashRange, cellSize))
        Refile(object);
}

void cHashSpace::NoteBoundsChanged(cBoundedObject* object)
{
    if (object->hashSpace != this || object->refileDue)
        return;
    if (!LeftRange(object->worldBox, object->hashRange, cellSize))
        return;
    object->refileDue = true;
    moved.Add(object);
}

void cHashSpace::RefileMoved()
{
    // Filing one object moves no other box, so which objects must be filed again does not depend on
    // the order; the cells they choose do, hence pair order, as a walk over every object would go.
    refiling.SetSize(0);
    for (cBoundedObject* object : moved)
        refiling.Add(object);
    moved.SetSize(0);
    std::sort(refiling.begin(), refiling.end(), [](const cBoundedObject* a, const cBoundedObject* b) {
        return cBoundedObject::ComparePairOrder(a, b) < 0;
    });
    for (cBoundedObject* object : refiling)
    {
        if (object->global)
        {
            moved.Add(object);
            continue;
        }
        object->refileDue = false;
        RefileIfLeft(object);
    }
    refiling.SetSize(0);
    DropMarkedNeighbours();
}

void cHashSpace::SetCellSize(float size)
{
    if (size == cellSize)
        return;
    cellSize = size;
    for (cHashSection* cell : sectionsMade)
    {
        for (int i = 0; i < cell->objects.GetCount(); ++i)
            MarkMoved(cell->objects.GetAt(i));
    }
    for (int i = 0; i < oversized.GetCount(); ++i)
        MarkMoved(oversized.GetAt(i));
}

void cHashSpace::SetFiledRange(cBoundedObject* object, const cHashRange& range)
{
    object->hashRange = range;
    if (object->filedSlot < 0)
    {
        if (freeFiledSlots.GetCount() > 0)
        {
            object->filedSlot = freeFiledSlots[freeFiledSlots.GetCount() - 1];
            freeFiledSlots.RemoveAt(freeFiledSlots.GetCount() - 1);
        }
        else
            object->filedSlot = filedBounds.Add(cHashRangeBounds());
    }
    filedBounds[object->filedSlot] = BoundsOf(range, cellSize);
}

void cHashSpace::MarkMoved(cBoundedObject* object)
{
    // The bounds were for the old cell size; until the object is filed again, every change of its
    // box is looked at in full.
    if (object->filedSlot >= 0)
        filedBounds[object->filedSlot] = cHashRangeBounds();
    if (object->refileDue)
        return;
    object->refileDue = true;
    moved.Add(object);
}

void cHashSpace::LeaveCells(cBoundedObject* object)
{
    // Every cell goes, so the list is emptied in one go: taking the cells out one by one would look
    // each up by its name, a read of every cell and of its name.
    cSearchList& cells = object->cells;
    for (int i = cells.GetCount() - 1; i >= 0; --i)
        static_cast<cHashSection*>(cells.GetAt(i))->objects.Remove(object);
    cells.Empty();
}

void cHashSpace::Refile(cBoundedObject* object)
{
    // Filed where a removal and a new addition would file it, with the same neighbours in the end;
    // a moving body mostly keeps its neighbours, so their lists are left as they are. An object
    // that is or becomes too large to file takes the full way, which also logs it.
    if (oversized.Contains(object))
    {
        RemoveObject(object);
        AddObject(object);
        return;
    }
    LeaveCells(object);
    const cHashRange range = ChooseRange(object);
    if (range.count > MaxCellsPerObject)
    {
        RemoveObject(object);
        AddObject(object);
        return;
    }
    FileInCells(object, range);
    RelinkGathered(object);
}

void cHashSpace::Clear()
{
    for (cHashSection* cell : sectionsMade)
    {
        while (cell->objects.GetCount() > 0)
            RemoveObject(cell->objects.GetAt(cell->objects.GetCount() - 1));
    }
    while (oversized.GetCount() > 0)
        RemoveObject(oversized.GetAt(oversized.GetCount() - 1));
    moved.SetSize(0);
    filedBounds.SetSize(0);
    freeFiledSlots.SetSize(0);
    for (cHashSection* cell : sectionsMade)
        delete cell;
    sectionsMade.SetSize(0);
    cellTable.Clear();
    ResizeCellTable(TablePlaces);
}
