// The camera on its own: its orientation from the two view angles, its placement on the orbit around
// the centre, the view matrix that looks through it, and the shake that SetAngles adds while it fades.
#include "game/entities/Camera.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

const float Pi = 3.14159265f;

void ExpectNear(const cVector3& expected, const cVector3& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

cVector3 Row(const cMatrix4& m, int row)
{
    return cVector3(m.m[4 * row], m.m[4 * row + 1], m.m[4 * row + 2]);
}

} // namespace

TEST(CameraTest, StartsAboveTheOriginLookingAtIt)
{
    ceCamera camera;
    EXPECT_STREQ("CAMERA", camera.GetType());
    EXPECT_EQ(1.0f, camera.GetMass());
    EXPECT_FALSE(camera.IsCollidable());
    EXPECT_FALSE(camera.IsActive());
    ExpectNear(cVector3(0, 0, -25), camera.GetPhysicsPosition(), 0.0f, "position");
    ExpectNear(cVector3(0, 0, -25), camera.GetPosition(), 0.0f, "body");
    ExpectNear(cVector3(0, 0, -25), camera.GetCentre(), 0.0f, "centre");
    EXPECT_EQ(ceCamera::ModeFixed, camera.GetMode());
}

TEST(CameraTest, TheOrbitPutsTheCentreStraightAheadAtTheDistance)
{
    struct Case
    {
        float a0, a1, distance;
        cVector3 offset; // target - centre, where it is known in closed form (else NaN)
    };
    const float unknown = std::nanf("");
    const Case cases[] = {
        {0.0f, 0.0f, 100.0f, cVector3(0, 0, -100)}, // O is the identity
        {0.0f, 0.0f, 0.0f, cVector3(0, 0, 0)},      // on the centre itself
        {Pi / 2, 0.0f, 50.0f, cVector3(0, -50, 0)}, // O = Rx(pi/2)
        {0.95f, 0.74f, 280.0f, cVector3(unknown, 0, 0)},
        {0.3f, -1.2f, 150.0f, cVector3(unknown, 0, 0)},
    };
    const cVector3 centre(10.0f, 20.0f, -5.0f);
    for (const Case& c : cases)
    {
        ceCamera camera;
        camera.SetCentre(centre);
        camera.SetDistance(c.distance);
        camera.SetAngles(cVector3(c.a0, c.a1, 0.0f));
        camera.SetMode(ceCamera::ModeOrbit);
        camera.SetVelocity(cVector3(3, 4, 5));
        camera.Update(0.01f, 0.01f);
        if (!std::isnan(c.offset.x))
            ExpectNear(centre + c.offset, camera.GetTarget(), 1e-4f, "target");
        ExpectNear(camera.GetTarget(), camera.GetPhysicsPosition(), 0.0f, "placed on the target");
        ExpectNear(cVector3(), camera.GetVelocity(), 0.0f, "no drift");

        // Eye space: the centre lies on the view axis at the orbit distance.
        camera.UpdateTransform(cMatrix4(), false);
        cVector3 eye = centre;
        camera.GetViewMatrix().TransformPoint(eye);
        ExpectNear(cVector3(0, 0, c.distance), eye, 1e-3f, "centre in eye space");

        // The body's rotation is the orientation of the angles.
        const cMatrix4 o = ceCamera::Orientation(c.a0, c.a1);
        for (int row = 0; row < 3; ++row)
            ExpectNear(Row(o, row), Row(camera.GetLocalMatrix(), row), 1e-6f, "orientation");
    }
}

TEST(CameraTest, TheFixedModeKeepsThePlaceItIsGiven)
{
    ceCamera camera;
    camera.SetCentre(cVector3(100, 100, 100));
    camera.SetDistance(40.0f);
    camera.SetPosition(cVector3(5, 6, -70));
    camera.Update(0.01f, 0.01f);
    ExpectNear(cVector3(5, 6, -70), camera.GetPosition(), 0.0f, "fixed");
    ExpectNear(cVector3(0, 0, -25), camera.GetTarget(), 0.0f, "target untouched");
}

TEST(CameraTest, TheNextViewIsTheViewTheNextUpdateGives)
{
    // A fixed camera given new angles and a new place, and an orbiting one whose centre moved: before
    // the update the next view already looks from where the update will put the camera.
    struct Case
    {
        const char* what;
        int mode;
        cVector3 angles;
    };
    const Case cases[] = {
        {"fixed", ceCamera::ModeFixed, cVector3(0.4f, -0.9f, 0.0f)},
        {"orbit", ceCamera::ModeOrbit, cVector3(0.95f, 0.74f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        ceCamera camera;
        camera.SetMode(c.mode);
        camera.SetDistance(120.0f);
        camera.Update(0.01f, 0.01f);
        camera.UpdateTransform(cMatrix4(), false);
        camera.SetAngles(c.angles);
        camera.SetPosition(cVector3(30, -40, -150));
        camera.SetCentre(cVector3(10, 20, 5));
        const cMatrix4 next = camera.GetNextViewMatrix();
        camera.Update(0.01f, 0.01f);
        camera.UpdateTransform(cMatrix4(), false);
        const cMatrix4 now = camera.GetViewMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(now.m[i], next.m[i], 1e-4f) << c.what << " element " << i;
    }
}

TEST(CameraTest, TheShakeWandersWithinItsStrengthAndFadesOut)
{
    cFixedTicks ticks(12345);
    ceCamera camera;
    const cVector3 v(0.9f, 0.7f, 0.1f);
    camera.SetAngles(v);
    ExpectNear(v, camera.GetAngles(), 0.0f, "no shake: exactly v");

    camera.StartShake(2.0f, 0.5f);
    const float step = 0.01f;
    cVector3 previous;
    bool wandered = false;
    int steps = 0;
    while (camera.GetShakeDuration() != 0.0f && steps < 300)
    {
        camera.Update(step, step);
        ++steps;
        const cVector3 offset = camera.GetShakeOffset();
        if (camera.GetShakeDuration() == 0.0f)
            break;
        for (float delta : {offset.x - previous.x, offset.y - previous.y, offset.z - previous.z})
            EXPECT_LE(std::fabs(delta), 0.5f * step + 1e-7f) << "step " << steps;
        wandered = wandered || offset.x != 0.0f;
        previous = offset;
        if (steps == 100)
        {
            // Halfway the offset counts half.
            camera.SetAngles(v);
            const float share = camera.GetShakeTime() / camera.GetShakeDuration();
            EXPECT_NEAR(0.5f, share, 1e-3f);
            ExpectNear(v + offset * share, camera.GetAngles(), 1e-6f, "halfway");
        }
    }
    EXPECT_TRUE(wandered);
    EXPECT_GE(steps, 199);
    EXPECT_LE(steps, 201);
    EXPECT_EQ(0.0f, camera.GetShakeTime());
    EXPECT_EQ(0.0f, camera.GetShakeStrength());
    ExpectNear(cVector3(), camera.GetShakeOffset(), 0.0f, "offset gone");
    camera.SetAngles(v);
    ExpectNear(v, camera.GetAngles(), 0.0f, "after the shake");

    // The same seed shakes the same way.
    cFixedTicks again(12345);
    ceCamera first;
    ceCamera second;
    first.StartShake(1.0f, 0.5f);
    second.StartShake(1.0f, 0.5f);
    for (int i = 0; i < 10; ++i)
    {
        first.Update(step, 0.0f);
        second.Update(step, 0.0f);
    }
    ExpectNear(first.GetShakeOffset(), second.GetShakeOffset(), 0.0f, "seeded");
}
