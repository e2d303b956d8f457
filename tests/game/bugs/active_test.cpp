// The active body's steering, step by step: the turn rate limit, the tilt limit, the speed cap (a
// negative speed included, and a body at rest that cannot be scaled), and its properties.
#include "engine/core/Property.h"
#include "game/bugs/Active.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Multiplied by a direction factor, this gives the blend weight k that the case names quote:
// factor 100 gives k = 1, 50 gives 0.5 and 20 gives 0.2.
const float Step = 0.01f;

void ExpectVector(const cVector3& expected, const cVector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

// Takes its argument by value because Normalize works in place; the tables can then write an
// expected facing as the raw blend and leave the scaling to this helper.
cVector3 Normalized(cVector3 v)
{
    v.Normalize();
    return v;
}

} // namespace

TEST(ActiveSteeringTest, TheFacingBlendsTowardTheTargetWithinTheTurnAndTiltLimits)
{
    struct Case
    {
        const char* what;
        float factor;
        cVector3 target;
        cVector3 facing; // expected after one step from (0, 1, 0)
    };
    // The blend is (1 - k) x facing + k x target, its z then limited to 0.25 either way, and the
    // result normalised. The last row gives 0.8 x (0, 1, 0) + 0.2 x (0, 0, -10) = (0, 0.8, -2),
    // clamped to (0, 0.8, -0.25). In the third row (0, 0, 1) is clamped to (0, 0, 0.25), and
    // normalising brings it back to straight down.
    const Case cases[] = {
        {"k limited to 1 replaces the facing", 100.0f, {1, 0, 0}, {1, 0, 0}},
        {"k = 0.5 blends halfway", 50.0f, {1, 0, 0}, Normalized({0.5f, 0.5f, 0.0f})},
        {"straight down at k = 1 is clamped before normalising", 100.0f, {0, 0, 1}, {0, 0, 1}},
        {"the blend's tilt is clamped to 0.25", 50.0f, {0, 0, 1}, Normalized({0.0f, 0.5f, 0.25f})},
        {"an unnormalised target counts by its length", 20.0f, {0, 0, -10}, Normalized({0.0f, 0.8f, -0.25f})},
    };
    for (const Case& c : cases)
    {
        ceActive body;
        body.SetMass(1.0f);
        body.SetDirectionFactor(c.factor);
        body.SetTargetDirection(c.target);
        body.Update(Step, Step);
        ExpectVector(c.facing, body.GetDirection(), c.what);
        // The turn changes the facing itself and must leave no spin that would carry on in later
        // steps.
        ExpectVector({0, 0, 0}, body.GetAngularVelocity(), c.what);
    }
}

TEST(ActiveSteeringTest, ATargetStraightBehindTurnsTheBodyThroughItsSide)
{
    struct Case
    {
        const char* what;
        float factor;
        cVector3 target;
        cVector3 facing; // expected after one step from (0, 1, 0)
    };
    // For a target exactly behind and k up to 0.5, the horizontal part of the target is laid to
    // the side at its full length while its z is kept: (0, -3, -1) counts as (3, 0, -1), so k =
    // 0.2 gives (0.6, 0.8, -0.2). At k = 0.75 the plain blend, 0.25 - 0.75 = -0.5, already points
    // backward and needs no detour.
    const Case cases[] = {
        // The plain blend would give (0, 0.6, 0): the body would walk on away from its target.
        {"behind, k = 0.2, is steered toward the right side", 20.0f, {0, -1, 0}, Normalized({0.2f, 0.8f, 0.0f})},
        {"its length and tilt count as for any target", 20.0f, {0, -3, -1}, Normalized({0.6f, 0.8f, -0.2f})},
        {"k = 0.5 turns instead of giving no heading", 50.0f, {0, -1, 0}, Normalized({0.5f, 0.5f, 0.0f})},
        {"k = 1 still replaces the facing at once", 100.0f, {0, -1, 0}, {0, -1, 0}},
        {"k = 0.75 flips as the blend does", 75.0f, {0, -1, 0}, {0, -1, 0}},
        {"off the line behind the blend is kept", 20.0f, {-0.1f, -1, 0}, Normalized({-0.02f, 0.6f, 0.0f})},
    };
    for (const Case& c : cases)
    {
        ceActive body;
        body.SetMass(1.0f);
        body.SetDirectionFactor(c.factor);
        body.SetTargetDirection(c.target);
        body.Update(Step, Step);
        ExpectVector(c.facing, body.GetDirection(), c.what);
    }

    // Turned round within a second at the standard rate, never backing through the facing.
    ceActive body;
    body.SetMass(1.0f);
    body.SetDirection({1.0f, 0.0f, 0.0f});
    body.SetTargetDirection({-1.0f, 0.0f, 0.0f});
    // 100 steps of 0.01 s make the one second; the factor is left at its default of 20, so k is
    // 0.2 in each step.
    for (int i = 0; i < 100; ++i)
    {
        body.Update(Step, Step);
        EXPECT_NEAR(1.0f, body.GetDirection().Length(), 1e-5f);
    }
    ExpectVector({-1, 0, 0}, body.GetDirection(), "turned round");
}

TEST(ActiveSteeringTest, TheSpeedIsCappedBeforeTheStepsPushIsAdded)
{
    struct Case
    {
        const char* what;
        cVector3 velocity;
        float targetSpeed;
        cVector3 expected; // velocity after one step without acceleration (damping 1: x 0.99)
    };
    const Case cases[] = {
        {"above the cap it is scaled down", {30, 0, 0}, 10.0f, {9.9f, 0, 0}},
        {"exactly at the cap it is left", {10, 0, 0}, 10.0f, {9.9f, 0, 0}},
        {"below the cap it is left", {0, 5, 0}, 10.0f, {0, 4.95f, 0}},
        {"a negative speed reverses the body", {10, 0, 0}, -4.0f, {-3.96f, 0, 0}},
        {"a body at rest stays at rest for a negative speed", {0, 0, 0}, -4.0f, {0, 0, 0}},
        {"speed 0 brakes to a halt", {3, 4, 0}, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ceActive body;
        body.SetMass(2.0f);
        // The default acceleration would add a push along the facing and hide the plain result of
        // cap and damping.
        body.SetAcceleration(0.0f);
        body.SetVelocity(c.velocity);
        body.SetTargetSpeed(c.targetSpeed);
        body.Update(Step, Step);
        ExpectVector(c.expected, body.GetVelocity(), c.what);
        // Scaling to the target speed involves the current length, which is 0 for the body at
        // rest; a division by it would show up here as NaN or infinity.
        EXPECT_TRUE(std::isfinite(body.GetVelocity().x)) << c.what;
    }
}

TEST(ActiveSteeringTest, ThePushAlongTheFacingEndsAStepAtMostAccelerationTimesStepAboveTheCap)
{
    ceActive body;
    body.SetMass(1.0f);
    body.SetVelocity({0.0f, 50.0f, 0.0f});
    body.SetTargetSpeed(20.0f);
    // The result is 24.8, above the cap of 20: the next step's cap takes the excess off again
    // before it pushes anew.
    body.Update(Step, Step);
    // 20 damped by 1 - 0.01, then 500 x 0.01 along the facing.
    ExpectVector({0.0f, 20.0f * 0.99f + 5.0f, 0.0f}, body.GetVelocity(), "pushed");
}

TEST(ActiveSteeringTest, AStepOfZeroOrAnotherModeLeavesTheSteeringOut)
{
    ceActive still;
    still.SetMass(1.0f);
    still.SetTargetDirection({1.0f, 0.0f, 0.0f});
    still.Update(0.0f, 0.02f);
    ExpectVector({0, 1, 0}, still.GetDirection(), "step 0 turns nothing");
    ExpectVector({0, 0, 0}, still.GetVelocity(), "step 0 pushes nothing");

    ceActive free;
    free.SetMass(1.0f);
    free.SetActiveMode(1);
    // With steering on, the default target speed of 0 would brake this to a halt and the target
    // direction would turn the facing, so either would show below.
    free.SetVelocity({0.0f, 50.0f, 0.0f});
    free.SetTargetDirection({1.0f, 0.0f, 0.0f});
    free.Update(Step, Step);
    ExpectVector({0, 1, 0}, free.GetDirection(), "a free body keeps its facing");
    ExpectVector({0, 50, 0}, free.GetVelocity(), "and its momentum, undamped");
    EXPECT_NEAR(0.5f, free.GetPhysicsPosition().y, 1e-5f);
}

TEST(ActiveSteeringTest, PropertiesCommitAndReadBack)
{
    ceActive body;
    EXPECT_STREQ("ACTIVE", body.GetType());
    // The mode is a whole number: 1.7 is cut to 1 and also reads back as 1, not as the value
    // written.
    body.SetProperty("ActiveMode", 1.7f);
    EXPECT_EQ(1, body.GetActiveMode());
    EXPECT_EQ(1.0f, body.GetProperty("ActiveMode"));

    cProperty* direction = body.FindProperty("TargetDirection");
    direction->SetValue(3.0f, 0);
    body.CommitProperty(direction);
    // The target keeps its length of 3, which matters because the length weighs in the blend; the
    // components not set come through as 0.
    ExpectVector({3, 0, 0}, body.GetTargetDirection(), "a single value");

    // Tests above that set no factor or acceleration rest on these defaults: 20 x 0.01 gives k =
    // 0.2, and 500 x 0.01 gives a push of 5 per step.
    EXPECT_EQ(500.0f, body.GetProperty("Acceleration"));
    EXPECT_EQ(20.0f, body.GetProperty("DirectionFactor"));
    EXPECT_EQ(0.0f, body.GetProperty("TargetSpeed"));
    EXPECT_EQ(3.0f, body.GetProperty("TargetDirection", 0));
}
