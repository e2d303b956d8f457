// Rigid-body state and integration of physics entities, their collision filter and properties.
#include "engine/scene/PhysicsEntity.h"

#include "engine/core/Console.h"
#include "engine/core/Group.h"
#include "engine/core/Property.h"
#include "engine/core/ScriptHost.h"
#include "engine/scene/PhysicsWorld.h"

#include <cmath>

namespace
{

// Moves a rigid body through time from its momenta. Forces and impulses only add to accumulators
// and momenta; Update first moves the body with the velocities it already has, then turns the
// gathered force into momentum and momentum into the next velocity. Setters mark inertia or bounds
// dirty, and the next Update recomputes them before using them. The contact search of the physics
// world asks CanCollide and TestContact about a pair, and its solver answers through ApplyImpulse
// and SetPosition. While the entity is in a world, that world keeps a record of it, which has to
// follow changes of the collidable flag.
enum PropertyId
{
    MassId = 11,
    LinearMomentumId = 12,
    AngularMomentumId = 13,
};

const char* const PhysicsEntitiesGroup = "PhysicsEntities";

bool IsFinite(const cVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every component +0: the vector a default cVector3 holds, not merely one equal to it.
bool IsPositiveZero(const cVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && !std::signbit(v.x) && !std::signbit(v.y) &&
           !std::signbit(v.z);
}

} // namespace

cPhysicsEntity::cPhysicsEntity()
{
    RegisterProperty("Mass", MassId, 0.0f);
    RegisterProperty("LinearMomentum", LinearMomentumId, 0.0f);
    RegisterProperty("AngularMomentum", AngularMomentumId, 0.0f);
}

cPhysicsEntity::~cPhysicsEntity()
{
    // The world must let go first: RemoveEntity takes the entity out of the neighbour lists, the
    // search record and the contacts other entities recorded, all of which hold plain pointers to
    // it.
    if (world != nullptr)
        world->RemoveEntity(this);
    RemoveFromGroup(PhysicsEntitiesGroup);
    contactGroups.Empty();
    contacts.SetSize(0);
}

void cPhysicsEntity::SetName(const char* newName)
{
    // RemoveEntity sets world to null, so the pointer is kept here for the AddEntity below.
    cPhysicsWorld* holder = world;
    if (holder == nullptr)
    {
        cBoundedObject::SetName(newName);
        return;
    }
    holder->RemoveEntity(this);
    cBoundedObject::SetName(newName);
    holder->AddEntity(this);
}

void cPhysicsEntity::UpdateProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case MassId:
        property->SetValue(mass, 0);
        break;
    case LinearMomentumId:
        property->SetVector(linearMomentum.x, linearMomentum.y, linearMomentum.z);
        break;
    case AngularMomentumId:
        property->SetVector(angularMomentum.x, angularMomentum.y, angularMomentum.z);
        break;
    default:
        cBoundedObject::UpdateProperty(property);
        break;
    }
}

void cPhysicsEntity::CommitProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case MassId:
        // Goes through SetMass so that the inertia is recomputed; the momenta below are stored
        // directly, and the velocities follow from them in Update.
        SetMass(property->GetValue(0));
        break;
    case LinearMomentumId:
        property->GetVector(linearMomentum);
        break;
    case AngularMomentumId:
        property->GetVector(angularMomentum);
        break;
    default:
        cBoundedObject::CommitProperty(property);
        break;
    }
}

void cPhysicsEntity::Initialize()
{
    AddToGroup(PhysicsEntitiesGroup);
}

void cPhysicsEntity::SetPosition(const cVector3& p)
{
    position = p;
    SetBodyTranslation(p);
}

void cPhysicsEntity::SetPositionXYZ(float x, float y, float z)
{
    // The qualified name bypasses virtual dispatch, so an override of SetPosition in a derived
    // class is not run from here.
    cPhysicsEntity::SetPosition(cVector3(x, y, z));
}

void cPhysicsEntity::Update(float dt, float frameTime)
{
    if (world != nullptr)
        world->PrefetchUpdateAfter(this);
    // Either flag recomputes the inertia, but boundsDirty stays set until the bounds themselves
    // are done below.
    if (boundsDirty || inertiaDirty)
    {
        ComputeInertia();
        MatrixInverse(inertia, inverseInertia);
        cVector3 turned;
        // Tries the new inverse on a zero momentum with the same call the full path uses, so the
        // shortcut below gives exactly the result that path would give.
        inverseInertia.TransformPoint(cVector3(), turned);
        stillAtRest = !IsFinite(turned) || IsPositiveZero(turned);
        inertiaDirty = false;
    }
    if (boundsDirty)
    {
        ComputeBoundingSphere();
        ComputeBoundingBox();
        boundsDirty = false;
    }
    // Most entities do not turn: their angular momentum is +0 at every update that no contact
    // turned them before, and the matrix, 64 bytes beyond the rest of what an update reads, stays
    // unread.
    if (stillAtRest && IsPositiveZero(angularMomentum))
        angularVelocity = cVector3();
    else
    {
        inverseInertia.TransformPoint(angularMomentum, angularVelocity);
        // A singular inertia (a sphere of mass 0) has no finite inverse: such an entity does not
        // turn, and a NaN here would make every point velocity NaN and drop the entity's contacts.
        if (!IsFinite(angularVelocity))
            angularVelocity = cVector3();
    }

    // The position moves with the velocity of the previous step.
    position = position + velocity * dt;
    if (rotating)
        IntegrateOrientation(dt);
    else
        SetBodyTranslation(position);
    // Has to follow the move, so that the world bounds are those of the new position.
    UpdateBounds();

    // The factor stops at 0, so a large step halts the body instead of reversing it: damping 0.5
    // with dt 0.1 keeps 0.95 of the momentum, with dt 3 it keeps none. Damping comes before the
    // force, so this step's force is added undamped.
    if (linearDamping != 0.0f)
        linearMomentum = linearMomentum * std::fmax(0.0f, 1.0f - dt * linearDamping);
    if (angularDamping != 0.0f)
        angularMomentum = angularMomentum * std::fmax(0.0f, 1.0f - dt * angularDamping);
    linearMomentum = linearMomentum + force * dt;
    angularMomentum = angularMomentum + torque * dt;
    // A force lasts for one update; a lasting one has to be added again before each.
    force = cVector3();
    torque = cVector3();

    if (rotating)
    {
        if (!IsFinite(linearMomentum))
            linearMomentum = cVector3();
        if (!IsFinite(angularMomentum))
            angularMomentum = cVector3();
    }
    else
        angularMomentum = cVector3();
    // Takes effect on the position at the next update: momentum 6 and mass 2 give velocity 3,
    // which moves the body 0.3 when dt is then 0.1. A mass of 0 gives no velocity rather than a
    // division by zero.
    velocity = mass != 0.0f ? linearMomentum / mass : cVector3();

    cBoundedObject::Update(dt, frameTime);
}

void cPhysicsEntity::SetBodyTranslation(const cVector3& p)
{
    // Directly: the body's own setters call back into the entity's.
    localMatrix.m[12] = p.x;
    localMatrix.m[13] = p.y;
    localMatrix.m[14] = p.z;
}

void cPhysicsEntity::IntegrateOrientation(float dt)
{
    // Each row is an axis of the body and gains r x w x dt. With w = (0, 0, 1) and dt 0.1 the row
    // (1, 0, 0) becomes (1, -0.1, 0).
    for (int row = 0; row < 3; ++row)
    {
        float* r = orientation + 3 * row;
        const cVector3 turned = cVector3(r[0], r[1], r[2]).Cross(angularVelocity) * dt;
        r[0] += turned.x;
        r[1] += turned.y;
        r[2] += turned.z;
    }
    // The straight-line step lengthens the rows, to about 1.005 in that example; left alone, the
    // error would grow with every step into scale and shear.
    OrthonormalizeRotation(orientation);
    cMatrix4 local;
    local.Set(orientation, position);
    SetLocalMatrix(local);
}

void cPhysicsEntity::Kill()
{
    SetCollidable(false);
    cBoundedObject::Kill();
}

void cPhysicsEntity::SetCollidable(bool on)
{
    collidable = on;
    // The contact search reads this copy instead of the entity. There is no record before the
    // world first numbers its entities, nor after removal; a new record copies the flag itself.
    if (searchRecord != nullptr)
        searchRecord->collidable = on;
}

void cPhysicsEntity::ComputeInertia()
{
    cConsole::Log("ComputeInertia function is not implemented.", 3, "PhysicsEntity", "");
}

cContact cPhysicsEntity::TestContact(cPhysicsEntity* other, bool maySwap)
{
    // Passing false allows a single swap; otherwise two entities without a test of their own would
    // call each other without end.
    if (maySwap)
        return other->TestContact(this, false);
    if (!untestedShapeReported)
    {
        untestedShapeReported = true;
        cConsole::Log("TestContact not implemented", 3, "PhysicsEntity", "");
    }
    return NoContact(other);
}

void cPhysicsEntity::SetShape(eShape kind)
{
    shapeKind = kind;
}

const cString& cPhysicsEntity::GetShape() const
{
    // Indexed by the shape kind, so the order must match eShape.
    static const cString names[] = {"None", "Sphere", "Line", "Plane", "Point"};
    return names[shapeKind];
}

const cMatrix4& cPhysicsEntity::GetContactInverseInertia() const
{
    // Nothing computes a contact inertia: one shared identity, not a matrix in every entity.
    static const cMatrix4 identity;
    return identity;
}

cContact cPhysicsEntity::NoContact(cPhysicsEntity* other)
{
    cContact contact;
    contact.a = this;
    contact.b = other;
    return contact;
}

void cPhysicsEntity::SetMass(float m)
{
    // The momenta stay as they are, so the velocity changes with the next Update: momentum 6 gives
    // 3 at mass 2 and 2 at mass 3.
    mass = m;
    inertiaDirty = true;
}

void cPhysicsEntity::SetVelocity(const cVector3& v)
{
    velocity = v;
    // Update derives the velocity from the momentum, so a velocity set alone would be lost after
    // one move.
    linearMomentum = v * mass;
}

void cPhysicsEntity::SetAngularVelocity(const cVector3& w)
{
    angularVelocity = w;
    // Uses the inertia as last computed; a mass set since then counts only from the next Update.
    inertia.TransformPoint(w, angularMomentum);
}

void cPhysicsEntity::AddForce(const cVector3& f)
{
    force = force + f;
}

void cPhysicsEntity::AddAcceleration(const cVector3& a)
{
    // Update divides by the mass again: acceleration 10 on mass 2 is force 20, and over dt 0.1
    // adds velocity 1.
    force = force + a * mass;
}

void cPhysicsEntity::ApplyImpulse(const cVector3& r, const cVector3& impulse)
{
    // The velocities stay unchanged until Update, so contacts resolved one after another in a step
    // all see the velocities from before the first impulse.
    linearMomentum = linearMomentum + impulse;
    angularMomentum = angularMomentum + impulse.Cross(r);
}

void cPhysicsEntity::ApplyImpulseAtPoint(const cVector3& point, const cVector3& impulse)
{
    ApplyImpulse(point - position, impulse);
}

cVector3 cPhysicsEntity::GetVelocityAt(const cVector3& r) const
{
    return velocity + r.Cross(angularVelocity);
}

cVector3 cPhysicsEntity::GetPointVelocity(const cVector3& point) const
{
    return GetVelocityAt(point - position);
}

bool cPhysicsEntity::BoundsOverlap(const cPhysicsEntity* other) const
{
    return !cBox::Disjoint(worldBox, other->worldBox);
}

bool cPhysicsEntity::CanCollideWith(const cPhysicsEntity* other) const
{
    if (!collidable || !other->isObstacle)
        return false;
    if (contactGroups.GetCount() == 0)
        return true;
    // The filter holds the groups themselves: membership is found by identity, no name compared.
    for (int i = 0; i < contactGroups.GetCount(); ++i)
    {
        if (other->groups.Contains(contactGroups.GetAt(i)))
            return true;
    }
    return false;
}

bool cPhysicsEntity::CanCollide(const cPhysicsEntity* a, const cPhysicsEntity* b)
{
    // One willing side is enough for the pair to be tested; the solver then asks each side again
    // and pushes only those that react.
    return a->CanCollideWith(b) || b->CanCollideWith(a);
}

const cVector3* cPhysicsEntity::FindContact(const cPhysicsEntity* other) const
{
    for (const cContact& contact : contacts)
    {
        // The pointer leads into the contacts array, so it holds only until that array changes, at
        // the latest when the next search empties it.
        if (contact.GetOther(this) == other)
            return &contact.point;
    }
    return nullptr;
}

void cPhysicsEntity::AddContactGroup(const cString& groupName)
{
    AddGroupTo(contactGroups, groupName);
}

void cPhysicsEntity::AddGroupTo(cSearchList& filter, const cString& groupName)
{
    if (filter.Find(groupName) != nullptr)
        return;
    cScriptHost* host = cScriptHost::Get();
    cGroup* group = host != nullptr ? host->GetGroup(groupName) : nullptr;
    // The filter stays as it was; if it was empty, the entity goes on reacting to every obstacle.
    if (group == nullptr)
    {
        Log("Cannot filter on group '" + groupName + "'. No interpreter.", 4);
        return;
    }
    // The first group added narrows the entity from reacting to every obstacle to reacting only to
    // members of that group.
    filter.Add(group);
}
