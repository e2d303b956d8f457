// Physics entities: the integration of one step (mass, momentum, damping, forces, the rotating and
// non-rotating rules), the collision filter of groups and obstacles, and what the base class says
// when a shape operation is missing.
#include "PhysicsTestSupport.h"

#include "engine/scene/PhysicsWorld.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{

using PhysicsEntityTest = PhysicsTest;

// Drives spheres and bare entities directly through their own calls, without a world, and compares
// the state they report afterwards. The integration rows are data: each prepares a fresh sphere,
// runs a number of updates of 0.01 and states the position, velocity and momenta that must result.
// The later tests set up momentum, impulses, groups or a missing shape by hand in the same way.
// Where the integration is under test, nothing shows until Update has run, so the order of
// setters, updates and checks matters.
struct cIntegrationCase
{
    const char* what;
    // A std::function rather than a plain function pointer, because the last row's lambda captures
    // nan.
    std::function<void(cpSphere&)> prepare;
    int steps;
    cVector3 position;
    cVector3 velocity;
    cVector3 linearMomentum;
    cVector3 angularMomentum;
};

// Each expectation holds after exactly the row's number of updates. Position lags by one update:
// with mass 2 and momentum 4 the velocity becomes 2 in the first update, and only the second moves
// the sphere, by 2 x 0.01 = 0.02 and not 0.04.
TEST_F(PhysicsEntityTest, IntegratesOneStepAsTheTableSays)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const cIntegrationCase cases[] = {
        {"mass 0 leaves the entity still whatever its momentum",
            [](cpSphere& s) { s.SetProperty("LinearMomentum", 4.0f, 0); }, 2, {}, {}, {4, 0, 0}, {}},
        {"a new velocity is used from the step after",
            [](cpSphere& s) {
                s.SetProperty("Mass", 2.0f);
                s.SetProperty("LinearMomentum", 4.0f, 0);
            },
            1, {}, {2, 0, 0}, {4, 0, 0}, {}},
        {"and then moves the entity",
            [](cpSphere& s) {
                s.SetProperty("Mass", 2.0f);
                s.SetProperty("LinearMomentum", 4.0f, 0);
            },
            2, {0.02f, 0, 0}, {2, 0, 0}, {4, 0, 0}, {}},
        {"damping 200 clamps the factor at 0 before the force is added",
            [](cpSphere& s) {
                s.SetMass(1.0f);
                s.SetLinearMomentum({4, 0, 0});
                // 1 - 200 x 0.01 is -1, so an unclamped factor would turn the momentum 4 into -4.
                // Clamped, it leaves 0, and the force then adds 1 x 0.01 = 0.01.
                s.SetLinearDamping(200.0f);
                s.AddForce({1, 0, 0});
            },
            1, {}, {0.01f, 0, 0}, {0.01f, 0, 0}, {}},
        {"damping 50 halves the momentum in a step",
            [](cpSphere& s) {
                s.SetMass(1.0f);
                s.SetLinearMomentum({4, 0, 0});
                // The factor is 1 - 50 x 0.01 = 0.5, which takes the momentum from 4 to 2.
                s.SetLinearDamping(50.0f);
            },
            1, {}, {2, 0, 0}, {2, 0, 0}, {}},
        {"an acceleration is a force times the mass",
            [](cpSphere& s) {
                s.SetMass(2.0f);
                // The force is -10 x 2 = -20, so one step adds -20 x 0.01 = -0.2 of momentum, and
                // dividing by the mass gives the velocity -0.1.
                s.AddAcceleration({0, 0, -10});
            },
            1, {}, {0, 0, -0.1f}, {0, 0, -0.2f}, {}},
        {"a non-rotating entity drops its angular momentum",
            [](cpSphere& s) {
                s.SetMass(1.0f);
                // The first argument is the offset, the second the impulse. The linear part
                // survives the update, while the turning part is dropped because rotation was not
                // switched on.
                s.ApplyImpulse({0, 1, 0}, {1, 0, 0});
            },
            1, {}, {1, 0, 0}, {1, 0, 0}, {}},
        {"a rotating entity keeps it",
            [](cpSphere& s) {
                s.SetMass(1.0f);
                s.SetRotating(true);
                s.ApplyImpulse({0, 1, 0}, {1, 0, 0});
            },
            1, {}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {"a rotating entity resets momenta that are not finite",
            [nan](cpSphere& s) {
                s.SetMass(1.0f);
                s.SetRotating(true);
                s.SetLinearMomentum({nan, 0, 0});
                // One momentum holds a NaN and the other an infinity, so both kinds of non-finite
                // value must end as zero, and the velocity with them.
                s.SetAngularMomentum({0, std::numeric_limits<float>::infinity(), 0});
            },
            1, {}, {}, {}, {}},
    };
    for (const cIntegrationCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cpSphere sphere;
        c.prepare(sphere);
        for (int i = 0; i < c.steps; ++i)
            sphere.Update(0.01f, 0.01f);
        ExpectVector(sphere.GetPhysicsPosition(), c.position.x, c.position.y, c.position.z);
        // The two positions are checked separately, since an update has to leave them in
        // agreement.
        ExpectVector(sphere.GetPosition(), c.position.x, c.position.y, c.position.z);
        ExpectVector(sphere.GetVelocity(), c.velocity.x, c.velocity.y, c.velocity.z);
        ExpectVector(sphere.GetLinearMomentum(), c.linearMomentum.x, c.linearMomentum.y, c.linearMomentum.z);
        ExpectVector(sphere.GetAngularMomentum(), c.angularMomentum.x, c.angularMomentum.y, c.angularMomentum.z);
    }
}

// A shape whose inertia carries a translation: its inverse turns even a zero momentum.
class cShiftedInertiaSphere : public cpSphere
{
public:
    void ComputeInertia() override
    {
        cpSphere::ComputeInertia();
        // Written after the base class has computed the inertia, so that its result cannot replace
        // this entry.
        inertia.m[12] = 2.0f;
    }
};

TEST_F(PhysicsEntityTest, AngularVelocityFollowsTheMomentumOfEachUpdate)
{
    cpSphere sphere;
    sphere.SetMass(1.0f);
    sphere.ApplyImpulse({0, 1, 0}, {1, 0, 0});
    // The sphere does not rotate, so this update drops the angular momentum, yet the angular
    // velocity is still taken from the value before the drop: 1 x 2.5 about z.
    sphere.Update(0.01f, 0.01f);
    // 1 / (0.4 x mass x radius^2) on the diagonal.
    ExpectVector(sphere.GetAngularVelocity(), 0.0f, 0.0f, 2.5f);
    // The momentum was dropped, so the next update leaves it at rest, every component +0.
    sphere.Update(0.01f, 0.01f);
    for (float w : {sphere.GetAngularVelocity().x, sphere.GetAngularVelocity().y, sphere.GetAngularVelocity().z})
    {
        EXPECT_EQ(w, 0.0f);
        // -0.0f compares equal to 0.0f, so only the sign bit tells them apart.
        EXPECT_FALSE(std::signbit(w));
    }

    cShiftedInertiaSphere shifted;
    shifted.SetMass(1.0f);
    shifted.Update(0.01f, 0.01f);
    const cMatrix4& inverse = shifted.GetInverseInertia();
    // With a zero here the check below would also pass for an entity simply at rest, so the test
    // stops instead.
    ASSERT_NE(inverse.m[12], 0.0f);
    ExpectVector(shifted.GetAngularVelocity(), inverse.m[12], inverse.m[13], inverse.m[14]);
}

TEST_F(PhysicsEntityTest, MomentumPropertiesReadAndWriteThreeValues)
{
    cpSphere sphere;
    sphere.SetAngularMomentum({1, 2, 3});
    EXPECT_EQ(sphere.GetProperty("AngularMomentum", 2), 3.0f);
    // The last argument picks the component, and the other two keep their values.
    sphere.SetProperty("AngularMomentum", 5.0f, 1);
    ExpectVector(sphere.GetAngularMomentum(), 1, 5, 3);
    sphere.SetProperty("Mass", 3.0f);
    EXPECT_EQ(sphere.GetMass(), 3.0f);
}

TEST_F(PhysicsEntityTest, ImpulseAndPointVelocityShareTheReversedSign)
{
    cpSphere sphere;
    sphere.SetMass(1.0f);
    sphere.SetRotating(true);
    // Away from the origin, the offset of the point (1, 1, 0) is (0, 1, 0). The point velocity
    // below would come out as (1, -1, 0) if the position were not subtracted.
    sphere.SetPosition({1, 0, 0});
    // J x r: a push along +x at +y turns about +z (the usual r x J would give -z).
    sphere.ApplyImpulseAtPoint({1, 1, 0}, {1, 0, 0});
    ExpectVector(sphere.GetAngularMomentum(), 0, 0, 1);
    // v + r x w.
    sphere.SetVelocity({0, 0, 0});
    sphere.SetAngularVelocity({0, 0, 1});
    ExpectVector(sphere.GetPointVelocity({1, 1, 0}), 1, 0, 0);
}

TEST_F(PhysicsEntityTest, SetPositionMovesThePhysicsPositionOnlyForEntities)
{
    cpSphere sphere;
    sphere.SetPosition({1, 2, 3});
    ExpectVector(sphere.GetPhysicsPosition(), 1, 2, 3);
    ExpectVector(sphere.GetPosition(), 1, 2, 3);
    // Unlike the angular momentum above, writing one component of the position does not keep the
    // others: y and z go from 2 and 3 to 0.
    sphere.SetProperty("Position", 7.0f, 0);
    ExpectVector(sphere.GetPhysicsPosition(), 7, 0, 0);

    cBody body;
    body.SetPosition({4, 5, 6});
    ExpectVector(body.GetPosition(), 4, 5, 6);
}

TEST_F(PhysicsEntityTest, GroupFiltersLimitWhatAnEntityReactsTo)
{
    cpSphere filtered, bug, plain, ghost, otherGhost, killed;
    filtered.AddContactGroup("Bugs");
    // Adding the same filter twice must not change what the entity reacts to.
    filtered.AddContactGroup("Bugs");
    bug.AddToGroup("Bugs");
    ghost.SetObstacle(false);
    otherGhost.SetObstacle(false);
    killed.Kill();

    struct cFilterCase
    {
        const char* what;
        const cpSphere& self;
        const cpSphere& other;
        bool reacts;
    } cases[] = {
        {"a filter on Bugs reacts to a bug", filtered, bug, true},
        {"but not to an entity outside the group", filtered, plain, false},
        {"an entity without a filter still reacts to the filtered one", plain, filtered, true},
        {"nobody reacts to an entity that is not an obstacle", plain, ghost, false},
        {"which itself reacts to obstacles", ghost, plain, true},
        {"a killed entity reacts to nothing", killed, plain, false},
        {"but is still an obstacle to others", plain, killed, true},
    };
    for (const cFilterCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Asks one direction only, so swapping self and other may give another answer, as the rows
        // for filtered and plain show.
        EXPECT_EQ(c.self.CanCollideWith(&c.other), c.reacts);
    }
    // One willing side is enough for a pair: plain reacts to filtered though not the reverse, and
    // ghost reacts to filtered. Two ghosts fail because neither is an obstacle to the other.
    EXPECT_TRUE(cPhysicsEntity::CanCollide(&plain, &filtered));
    EXPECT_TRUE(cPhysicsEntity::CanCollide(&filtered, &ghost));
    EXPECT_FALSE(cPhysicsEntity::CanCollide(&ghost, &otherGhost));
}

TEST_F(PhysicsEntityTest, InitializeJoinsThePhysicsEntitiesGroupAndDeletionLeavesIt)
{
    cGroup* group = host.GetGroup("PhysicsEntities");
    {
        cpSphere sphere;
        sphere.Initialize();
        EXPECT_TRUE(sphere.IsInGroup("PhysicsEntities"));
        EXPECT_EQ(group->GetMembers().GetCount(), 1);
    }
    // The sphere's scope has ended, so its destruction alone must have taken it out of the group.
    EXPECT_EQ(group->GetMembers().GetCount(), 0);
}

TEST_F(PhysicsEntityTest, AnEntityWithoutAShapeSaysWhatIsMissingAndGoesOn)
{
    cPhysicsEntity first, second;
    first.Update(0.01f, 0.01f);
    // A single update reports each missing operation exactly once.
    EXPECT_EQ(CountLines("ComputeInertia function is not implemented."), 1);
    EXPECT_EQ(CountLines("ComputeBoundingSphere function is not implemented."), 1);
    EXPECT_EQ(first.GetBoundingRadius(), 0.0f);

    // The pair is handed to the other side once, which has no test either.
    const cContact contact = first.TestContact(&second, true);
    EXPECT_FALSE(contact.hit);
    // The handover swaps the pair, so the contact names the second entity as its first party.
    EXPECT_EQ(contact.a, &second);
    EXPECT_EQ(CountLines("TestContact not implemented"), 1);
    for (const cLoggedLine& line : console.Lines())
    {
        EXPECT_EQ(line.level, 3);
        EXPECT_TRUE(line.source == "PhysicsEntity" || line.source == "BoundedObject") << line.source;
    }
}

} // namespace
