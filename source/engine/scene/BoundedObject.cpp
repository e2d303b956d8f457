// Bounding volumes of bodies and their link to the spatial hash.
#include "engine/scene/BoundedObject.h"

#include "engine/core/Console.h"
#include "engine/scene/HashSpace.h"

#include <atomic>
#include <cstring>

namespace
{

// Bodies are made on the main thread and, during a world load, on the job thread.
std::atomic<std::uint64_t> g_boundedObjectsMade{0};

} // namespace

// fetch_add returns the count before the increment, so the first object gets 0 and two threads
// never draw the same number.
cBoundedObject::cBoundedObject() : creationNumber(g_boundedObjectsMade.fetch_add(1)) {}

cBoundedObject::~cBoundedObject()
{
    // This runs before the members and the cBody part are destroyed, so the removal still finds
    // the name, cells and neighbours intact.
    if (hashSpace != nullptr)
        hashSpace->RemoveObject(this);
}

void cBoundedObject::SetName(const char* newName)
{
    // Kept in a local so that the second test still knows the object was filed, whatever the
    // removal does to the member.
    cHashSpace* space = hashSpace;
    if (space != nullptr)
        space->RemoveObject(this);
    cBody::SetName(newName);
    if (space != nullptr)
        space->AddObject(this);
}

void cBoundedObject::UpdateBounds()
{
    const cVector3& translation = GetPosition();
    worldBox.Set(localBox.min + translation, localBox.max + translation);
    BoundsChanged();
}

void cBoundedObject::BoundsChanged()
{
    if (searchRecord != nullptr)
        searchRecord->box = worldBox;
    // An object already waiting to be filed again is not reported twice.
    if (hashSpace != nullptr && !refileDue && !hashSpace->StaysInCells(filedSlot, worldBox))
        hashSpace->NoteBoundsChanged(this);
}

void cBoundedObject::ComputeBoundingSphere()
{
    cConsole::Log("ComputeBoundingSphere function is not implemented.", 3, "BoundedObject", "");
    radius = 0.0f;
}

void cBoundedObject::ComputeBoundingBox()
{
    localBox.Set(cVector3(-radius, -radius, -radius), cVector3(radius, radius, radius));
    // The qualified call bypasses any override of UpdateBounds in a derived class.
    cBoundedObject::UpdateBounds();
}

int cBoundedObject::ComparePairOrder(const cBoundedObject* a, const cBoundedObject* b)
{
    if (a == b)
        return 0;
    // Ranks are comparable only when both objects point to the same flag.
    if (a->pairRanksValid != nullptr && a->pairRanksValid == b->pairRanksValid && *a->pairRanksValid)
        return a->pairRank < b->pairRank ? -1 : 1;
    const int byName = std::strcmp(a->GetName(), b->GetName());
    if (byName != 0)
        return byName;
    if (a->creationNumber == b->creationNumber)
        return 0;
    // Compared rather than subtracted, as a 64-bit unsigned difference would not fit the int
    // result.
    return a->creationNumber < b->creationNumber ? -1 : 1;
}
