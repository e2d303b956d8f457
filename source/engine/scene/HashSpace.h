// The broad phase of the physics world: a hierarchical grid of cubic cells kept sparse in a
// table keyed by level and cell coordinates. Level 0 has cells of cellSize; each further level halves the edge. An object
// is filed in every cell of one level that its world box touches, at the coarsest level whose cells
// are not crowded; objects whose cells share a chain of parent and child cells are each other's
// neighbours, and the lists of neighbours follow every addition, move and removal.
//
// The hash space owns its cells, never the objects. Deleting it, or Clear, takes every object that is
// still filed out first, so no object keeps a pointer to a deleted cell.
// No lock: the physics world serialises every use.
#pragma once

#include "base/Array.h"
#include "base/Box.h"
#include "engine/scene/BoundedObjectList.h"
#include "engine/scene/HashRange.h"

class cBoundedObject;
class cHashSection;

class cHashSpace
{
public:
    // The places of the table of cells when made and after Clear; they double whenever the cells
    // would fill more than half of them.
    static constexpr int TablePlaces = 2048;
    // Levels below this are never made: the edge would be too small to tell cells apart.
    static constexpr int MaxLevel = 24;
    // An object that would touch more level-0 cells than this is not filed at all (logged): it
    // would cost a table entry per cell, and it is far larger than anything the world is built of.
    static constexpr long long MaxCellsPerObject = 4096;

    cHashSpace();
    ~cHashSpace();
    cHashSpace(const cHashSpace&) = delete;
    cHashSpace& operator=(const cHashSpace&) = delete;

    // The cells of that level that the box touches: edge = size x 0.5^level, and each axis runs from
    // floor(min / edge) to floor(max / edge). Coordinates are clamped to +-(2^20 - 1) and a NaN bound
    // counts as 0, so any box gives a range that can be walked; an axis whose last cell is before its
    // first gives a count of 0.
    static cHashRange GetCellRange(int level, float size, const cBox& box);
    // The cell of that name; when it is missing and create is set, it is made together with its
    // missing parents up to level 0, else null.
    cHashSection* GetSection(int level, int x, int y, int z, bool create);
    // The objects filed in the range's existing cells, an object counted once per cell.
    int CountObjects(const cHashRange& range) const;

    // Files the object at the coarsest level whose cells hold no more than threshold objects, unless
    // the next finer level would spread it over more cells than its cell limit. An object that is
    // in a hash space already is left where it is, logged at level 2.
    void AddObject(cBoundedObject* object);
    // Files the object in every cell of the range and links it with its neighbours there.
    void InsertObject(cBoundedObject* object, const cHashRange& range);
    // Takes the object out of its cells and out of every neighbour's list; emptied cells stay.
    void RemoveObject(cBoundedObject* object);
    // Files the object again when its box has left the range it is filed under; nothing otherwise.
    void UpdateObject(cBoundedObject* object);
    // A filed object's box has changed: when it has left the object's range, the object is put on
    // the list of moved objects (once).
    void NoteBoundsChanged(cBoundedObject* object);
    // Whether a box within the bounds kept in that slot keeps its object's cells; false for a slot of
    // -1 or one without bounds. The bounds are kept here, dense in the order of filing, rather than
    // in every object, which they would push over a block size of the memory manager.
    bool StaysInCells(int slot, const cBox& box) const { return slot >= 0 && filedBounds[slot].Holds(box); }
    // UpdateObject for every moved object that is not global, in pair order: what UpdateObject for
    // every filed object in pair order would do, without reading those that stayed in their cells.
    // Global objects stay on the list until they are global no more.
    void RefileMoved();
    // Takes every filed object out, deletes every cell and gives the table its buckets again.
    void Clear();

    float GetCellSize() const { return cellSize; }
    // Every filed object counts as moved when the size changes, as its range no longer fits.
    void SetCellSize(float size);
    int GetThreshold() const { return threshold; }
    void SetThreshold(int count) { threshold = count; }

private:
    // The range at the coarsest level whose cells are not crowded, unless the next finer level
    // would spread the object over more cells than its cell limit.
    cHashRange ChooseRange(const cBoundedObject* object) const;
    // Makes the object a neighbour of every object filed on the cell's parent chain, in the cell
    // itself and in the cells below it, and each of those a neighbour of the object.
    // The links are made once for all the object's cells: the objects of every cell on the chains
    // are gathered, put in pair order without repeats, and each is linked once.
    void GatherChain(const cHashSection* cell);
    void GatherSubtree(const cHashSection* cell);
    void GatherObjectsOf(const cHashSection* cell);
    // Files the object in every cell of the range and leaves in gathered, by address, the distinct
    // objects it now shares a chain of cells with.
    void FileInCells(cBoundedObject* object, const cHashRange& range);
    void KeepDistinctGathered(const cBoundedObject* object);
    void SortGatheredInPairOrder();
    // Links the object with each gathered object, none of which was its neighbour.
    void LinkGathered(cBoundedObject* object);
    // Makes the gathered objects the object's neighbours in place of its present ones.
    void RelinkGathered(cBoundedObject* object);
    // The object leaves the neighbour's list. A long list only marks it until DropMarkedNeighbours,
    // which every re-filing runs when it is done: a crowd that leaves a stack of objects at once
    // would otherwise shift each of their long lists once for every object leaving it. Whatever
    // reads an object's own list first drops its marked entries.
    void LeaveNeighbour(cBoundedObject* neighbour, cBoundedObject* object);
    void DropMarkedNeighbours();
    void LeaveCells(cBoundedObject* object);
    // Records the range the object is filed under, and the bounds its box may move in.
    void SetFiledRange(cBoundedObject* object, const cHashRange& range);
    // Puts the object on the list of moved objects unless it is there.
    void MarkMoved(cBoundedObject* object);
    // Files a filed object again for its new box.
    void Refile(cBoundedObject* object);
    // UpdateObject without dropping the marked neighbour entries.
    void RefileIfLeft(cBoundedObject* object);

    // One place of the table of cells; a free place holds no cell.
    struct cCellPlace
    {
        int level, x, y, z;
        cHashSection* cell;
    };
    // The cell of that level and coordinates, or null.
    cHashSection* FindCell(int level, int x, int y, int z) const;
    // The place that holds the cell of that level and coordinates, or the free place where it belongs.
    int PlaceOf(int level, int x, int y, int z) const;
    // Makes the table that many free places (a power of two) and files every cell made in it again.
    void ResizeCellTable(int places);

    float cellSize = 100.0f;
    // The cells by level and coordinates, open addressed with linear probing over a power-of-two
    // table at most half full. A look-up compares the keys in the table itself, mostly within one
    // cache line: a large field is re-filed a hundred times a step, and each re-filing counts the
    // objects of several cells, which a look-up by name made a chain of scattered reads.
    cArray<cCellPlace> cellTable;
    // Every cell of the table, in the order made: Clear must reach the objects still filed.
    cArray<cHashSection*> sectionsMade;
    int threshold = 128;
    // Objects added but too large to be filed; they are tried again whenever their range changes.
    cBoundedObjectList oversized;
    // The objects that InsertObject gathers; kept between calls so that filing allocates nothing once
    // it has grown.
    cArray<cBoundedObject*> gathered;
    // A moving object's neighbours before it is filed again, by address.
    cArray<cBoundedObject*> kept;
    // The objects whose box has left their range since they were filed, in the order noted; and
    // those that RefileMoved is working through.
    cArray<cBoundedObject*> moved;
    cArray<cBoundedObject*> refiling;
    // The objects whose neighbour lists hold marked entries, each once.
    cArray<cBoundedObject*> markedLists;
    // The bounds of filed objects by their filedSlot; the slots of objects taken out are reused.
    cArray<cHashRangeBounds> filedBounds;
    cArray<int> freeFiledSlots;
};
