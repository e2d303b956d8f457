// A body with a bounding radius and axis-aligned boxes, and the bookkeeping through which the spatial
// hash files it: the cells that hold it, the range they form and its neighbours, the objects whose
// cells share a chain of parent and child cells with its own.
//
// A filed object keeps the hash space informed of itself: renaming it files it again under its new
// name, and deleting it takes it out of every cell and every neighbour's list first.
#pragma once

#include "base/Box.h"
#include "base/SearchList.h"
#include "engine/scene/Body.h"
#include "engine/scene/BoundedObjectList.h"
#include "engine/scene/HashRange.h"
#include "engine/scene/SearchRecord.h"

#include <cstdint>

class cHashSpace;

class cBoundedObject : public cBody
{
public:
    cBoundedObject();
    ~cBoundedObject() override;

    // Renames the object; while it is filed in a hash space it is taken out first and filed again
    // afterwards, so every list that holds it stays in order.
    void SetName(const char* newName) override;

    // worldBox = localBox moved by the body's local translation.
    virtual void UpdateBounds();
    // Classes with a shape set the radius; here a level-3 message and radius 0.
    virtual void ComputeBoundingSphere();
    // localBox = the cube of half-edge radius around the origin, then worldBox as in UpdateBounds.
    virtual void ComputeBoundingBox();

    float GetBoundingRadius() const { return radius; }
    const cBox& GetLocalBox() const { return localBox; }
    void SetLocalBox(const cBox& box) { localBox = box; }
    const cBox& GetWorldBox() const { return worldBox; }
    // Global objects are never filed in a hash space; the physics world tests them against everyone.
    bool IsGlobal() const { return global; }
    void SetGlobal(bool on)
    {
        global = on;
        if (searchRecord != nullptr)
            searchRecord->global = on;
    }
    int GetCellLimit() const { return cellLimit; }
    void SetCellLimit(int limit) { cellLimit = limit; }

    const cHashRange& GetHashRange() const { return hashRange; }
    int GetPairRank() const { return pairRank; }
    // The cells that hold the object, in name order (elements are cHashSection).
    const cSearchList& GetCells() const { return cells; }
    const cBoundedObjectList& GetNeighbours() const { return neighbours; }

    // The order in which pairs are visited and tested: by name, and among equal names by creation,
    // never by address. Negative when a comes first, 0 only for the same object. Objects of one
    // physics world whose ranks are up to date compare by rank, which gives the same order without
    // reading their names.
    static int ComparePairOrder(const cBoundedObject* a, const cBoundedObject* b);

    // The members are in the order of their use: what only filing and set-up read comes first, and
    // what every step's bounds update, re-filing and contact search read comes last, next to the
    // state of the physics entities that derive from this class.
protected:
    // Tells the hash space the object is filed in that its world box may have changed; every write
    // of worldBox is followed by it, so that a box that has left its cells is filed again.
    void BoundsChanged();

    float radius = 0.0f;
    cSearchList cells;

private:
    // Counts up with every bounded object made: the order of creation among equal names.
    std::uint64_t creationNumber;

protected:
    const bool* pairRanksValid = nullptr;
    // Read when the box has left the bounds its cells give it, which few boxes do in a step.
    cHashRange hashRange;
    // From here on every step reads the members, with the state of the physics entities behind them.
    cBox localBox;
    cBox worldBox;
    // The place of the object in its physics world's pair order, kept beside the box so that the
    // contact search reads both at once; set by the world, and worth comparing only while the flag
    // that the world points to above is set (null outside a world).
    int pairRank = 0;
    // Read only when the object is filed; here it fills a gap of alignment.
    int cellLimit = 8;
    // Where the hash space keeps the bounds that worldBox may move in without leaving the object's
    // cells; -1 while it keeps none.
    int filedSlot = -1;
    bool global = false;
    // The box has left the range the object is filed under and it waits in the hash space's list of
    // moved objects.
    bool refileDue = false;
    cBoundedObjectList neighbours;
    // The record of the object in its physics world's contact search, or null; set by the world.
    cSearchRecord* searchRecord = nullptr;

private:
    // The hash space the object is filed in, or null.
    cHashSpace* hashSpace = nullptr;

    friend class cHashSpace;
    friend class cPhysicsWorld;
};
