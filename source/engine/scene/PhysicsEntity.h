// A bounded object that is also a rigid body: physics position and orientation, mass, momenta,
// damping, friction and restitution, the flags that say how it takes part in collisions, a filter of
// contact groups, and the contacts found for it in the last step. Its shape comes from a primitive
// (cpSphere, cpLine, cpPlane, cpPoint); the physics world finds and resolves its contacts, and the
// entity integrates its own motion in Update.
//
// Angular quantities have the opposite sign of the usual right-handed ones: the velocity of a point
// at r is v + r x w, and an impulse J at r adds J x r to the angular momentum. Every formula of the
// entity and of the physics world keeps that convention.
#pragma once

#include "base/Array.h"
#include "base/Matrix4.h"
#include "base/SearchList.h"
#include "base/String.h"
#include "engine/scene/BoundedObject.h"
#include "engine/scene/Contact.h"

class cPhysicsWorld;

class cPhysicsEntity : public cBoundedObject
{
public:
    // The shapes the contact tests know. The kind says what the shape name says; the tests dispatch
    // on it because they run for every candidate pair of every step.
    enum eShape
    {
        shape_none,
        shape_sphere,
        shape_line,
        shape_plane,
        shape_point
    };

    // Shape "None"; the properties "Mass", "LinearMomentum" and "AngularMomentum".
    cPhysicsEntity();
    // Leaves "PhysicsEntities"; an entity still in a physics world is taken out of it first.
    ~cPhysicsEntity() override;

    // Renaming an entity of a physics world files it there again under its new name.
    void SetName(const char* newName) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Joins the group "PhysicsEntities", whose members the game world files in its physics world.
    void Initialize() override;
    // The physics position and the body's local translation alike.
    void SetPosition(const cVector3& position) override;
    void SetPositionXYZ(float x, float y, float z) override;
    // Integrates one step of dt (see the source), then the body's own update. The motion is
    // integrated whatever the body's flags say.
    void Update(float dt, float frameTime) override;
    // Leaves contact finding at once, then dies as a body.
    void Kill() override;

    // Classes with a shape compute their inertia; here a level-3 message and no change.
    virtual void ComputeInertia();
    // The contact of this entity with other. Here: with maySwap, the other's test from its side;
    // without, no contact, with a level-3 message the first time this entity meets a shape it has no
    // test for (such a pair meets again at every step while both stay).
    virtual cContact TestContact(cPhysicsEntity* other, bool maySwap);

    const cVector3& GetPhysicsPosition() const { return position; }
    float GetMass() const { return mass; }
    void SetMass(float m);
    void SetLinearDamping(float d) { linearDamping = d; }
    void SetAngularDamping(float d) { angularDamping = d; }
    const cVector3& GetVelocity() const { return velocity; }
    // velocity = v, P = v x mass.
    void SetVelocity(const cVector3& v);
    const cVector3& GetAngularVelocity() const { return angularVelocity; }
    // angularVelocity = w, L = w x inertia as a row vector, translation row included.
    void SetAngularVelocity(const cVector3& w);
    const cVector3& GetLinearMomentum() const { return linearMomentum; }
    void SetLinearMomentum(const cVector3& p) { linearMomentum = p; }
    const cVector3& GetAngularMomentum() const { return angularMomentum; }
    void SetAngularMomentum(const cVector3& l) { angularMomentum = l; }
    void AddForce(const cVector3& f);
    void AddAcceleration(const cVector3& a);
    // P += J; L += J x r, r relative to the physics position.
    void ApplyImpulse(const cVector3& r, const cVector3& impulse);
    void ApplyImpulseAtPoint(const cVector3& point, const cVector3& impulse);
    // v + r x w.
    cVector3 GetVelocityAt(const cVector3& r) const;
    cVector3 GetPointVelocity(const cVector3& point) const;

    // The world boxes are not disjoint.
    bool BoundsOverlap(const cPhysicsEntity* other) const;
    // This entity reacts to other: it is collidable, other is an obstacle, and its group filter is
    // empty or names a group other belongs to.
    bool CanCollideWith(const cPhysicsEntity* other) const;
    static bool CanCollide(const cPhysicsEntity* a, const cPhysicsEntity* b);
    // Limits what the entity reacts to: the interpreter's group of that name (made when missing).
    void AddContactGroup(const cString& groupName);

    // The name of the shape kind: "None", "Sphere", "Line", "Plane" or "Point".
    const cString& GetShape() const;
    eShape GetShapeKind() const { return shapeKind; }
    bool IsMovable() const { return movable; }
    void SetMovable(bool on) { movable = on; }
    bool IsRotating() const { return rotating; }
    void SetRotating(bool on) { rotating = on; }
    float GetFriction() const { return friction; }
    void SetFriction(float f) { friction = f; }
    float GetRestitution() const { return restitution; }
    void SetRestitution(float e) { restitution = e; }
    bool IsCollidable() const { return collidable; }
    void SetCollidable(bool on);
    bool RecordsContacts() const { return recordsContacts; }
    void SetRecordsContacts(bool on) { recordsContacts = on; }
    bool IsObstacle() const { return isObstacle; }
    void SetObstacle(bool on) { isObstacle = on; }
    // The contacts of the last step that involved the entity, when it records contacts.
    const cArray<cContact>& GetContacts() const { return contacts; }
    // Where the entity met other in the last step: the point (world space) of the first recorded
    // contact whose other party is other; null when there is none.
    const cVector3* FindContact(const cPhysicsEntity* other) const;
    const cMatrix4& GetInertia() const { return inertia; }
    const cMatrix4& GetInverseInertia() const { return inverseInertia; }
    // The inverse inertia the contact solver uses for a rotating entity: the identity for every entity.
    const cMatrix4& GetContactInverseInertia() const;
    cPhysicsWorld* GetWorld() const { return world; }

protected:
    // The record of a test from this entity against other that found no contact (yet).
    cContact NoContact(cPhysicsEntity* other);
    // Adds the interpreter's group of that name (made when missing) to a filter of groups unless it
    // is there already; without an interpreter an error is logged and nothing is added.
    void AddGroupTo(cSearchList& filter, const cString& groupName);
    // The shape kind, which also gives the shape name.
    void SetShape(eShape kind);

    // The state that every step's integration and contact search reads lies together, ahead of what
    // only set-up and the rarer paths read, so that a step over many entities touches few cache lines.
    bool inertiaDirty = true;
    bool boundsDirty = true;
    bool movable = true;
    bool rotating = false;
    bool collidable = true;
    bool recordsContacts = false;
    bool isObstacle = true;
    // The inverse inertia turns an angular momentum of exactly +0 into an angular velocity of +0
    // (or one that is not finite, which the update also makes +0), so a body at rest needs no read
    // of the matrix. Kept with the matrix.
    bool stillAtRest = false;

private:
    // The physics world that holds the entity, or null; kept by the world. Every update reads it.
    cPhysicsWorld* world = nullptr;

protected:
    eShape shapeKind = shape_none;
    cVector3 position;
    cVector3 velocity;
    cVector3 linearMomentum;
    cVector3 angularMomentum;
    cVector3 angularVelocity;
    float mass = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float friction = 0.0f;
    float restitution = 0.1f;
    cVector3 force;
    cVector3 torque;
    cMatrix4 inverseInertia;
    // The floats stand together, ahead of the arrays, so that no gap of alignment is left between
    // them: a sphere stays within the memory manager's blocks of 1 KiB.
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    cMatrix4 inertia;
    cArray<cContact> contacts;
    // The contact-group filter, by name (elements are cGroup).
    cSearchList contactGroups;

private:
    // The body's local translation, leaving the physics position alone.
    void SetBodyTranslation(const cVector3& p);
    void IntegrateOrientation(float dt);

    bool untestedShapeReported = false;

    friend class cPhysicsWorld;
};
