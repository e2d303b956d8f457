// The mouse ray in a headless world (a screen of 1920 x 1080, an interface 2133 wide): the segment
// through the cursor in eye space and in the world, the nearest contact of the last physics step as
// its hit, its group filter, FindContact, and the nominal screen that stands in for one without size.
#include "engine/render/Layer.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/entities/Essence.h"
#include "game/entities/MouseRayCast.h"
#include "game/entities/ViewMetrics.h"

#include "EntityWorldTest.h"

#include <cmath>

namespace
{

const float Slope = 0.57735026919f; // tan(pi / 6)

void ExpectNear(const cVector3& expected, const cVector3& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

class MouseRayTest : public EntityWorldTest
{
protected:
    void SetUp() override
    {
        EntityWorldTest::SetUp();
        ray = Spawn<ceMouseRayCast>("GameRayCast", "MOUSERAYCAST");
        ray->SetLayer(world->GetLayer());
        // The eye at the origin looking along +z (down onto the ground), x right, y up.
        world->GetLayer()->GetView().SetIdentity();
        // The middle of the interface, 2133 units wide (truncated, as the renderer gives it).
        ray->SetCursor(2133.0f / 2.0f, 600.0f, 0.0f);
    }

    ceEssence* SphereAt(const char* name, const cVector3& place)
    {
        auto* sphere = Spawn<ceEssence>(name, "ESSENCE");
        sphere->SetPosition(place);
        return sphere;
    }

    // The ray placed, one physics step for the segment as it lies, and the ray's look at the contacts.
    void Pick()
    {
        for (int i = 0; i < world->GetChildren().GetCount(); ++i)
            static_cast<cBody*>(world->GetChildren().GetAt(i))->Update(0.0f, 0.0f);
        world->GetPhysicsWorld()->Step();
        ray->Update(0.0f, 0.0f);
    }

    ceMouseRayCast* ray = nullptr;
};

} // namespace

TEST_F(MouseRayTest, TheCursorGivesTheSegmentThroughItFromDepthTenToAThousand)
{
    EXPECT_TRUE(ray->IsInGroup("Helpers"));
    EXPECT_TRUE(ray->IsInGroup("PhysicsEntities"));
    EXPECT_TRUE(ray->RecordsContacts());
    EXPECT_FALSE(ray->IsObstacle());

    const float g = 2133.0f;
    const float aspect = 1920.0f / 1080.0f;
    struct Case
    {
        float cx, cy;
        float across, up; // the point at depth 1, in eye space
    };
    const Case cases[] = {
        {g / 2.0f, 600.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, -Slope * aspect, Slope},
        {g, 1200.0f, Slope * aspect, -Slope},
        {g / 4.0f, 900.0f, -0.5f * Slope * aspect, -0.5f * Slope},
    };
    for (const Case& c : cases)
    {
        cVector3 nearPoint;
        cVector3 farPoint;
        ceMouseRayCast::EyeSegment(cVector3(c.cx, c.cy, 0.0f), 1920, 1080, 2133, nearPoint, farPoint);
        const std::string at = std::to_string(c.cx) + ", " + std::to_string(c.cy);
        ExpectNear(cVector3(c.across, c.up, 1.0f) * 10.0f, nearPoint, 1e-3f, "near " + at);
        ExpectNear(cVector3(c.across, c.up, 1.0f) * 1000.0f, farPoint, 0.1f, "far " + at);
    }

    // In the world: the eye moved to (5, 6, -300) and turned a quarter about z; the centre line runs
    // along the view direction.
    cMatrix4& view = world->GetLayer()->GetView();
    cMatrix4 eye;
    eye.RotateZ(1.57079632679f);
    eye.m[12] = 5.0f;
    eye.m[13] = 6.0f;
    eye.m[14] = -300.0f;
    MatrixInverse(eye, view);
    ray->Update(0.0f, 0.0f);
    ExpectNear(cVector3(5.0f, 6.0f, -290.0f), ray->GetPhysicsPosition(), 1e-3f, "near end");
    ExpectNear(cVector3(5.0f, 6.0f, 700.0f), ray->GetEnd(), 0.05f, "far end");

    // A "Position" line is overridden by the next update.
    ray->SetProperty("Position", 99.0f, 0);
    ray->Update(0.0f, 0.0f);
    ExpectNear(cVector3(5.0f, 6.0f, -290.0f), ray->GetPhysicsPosition(), 1e-3f, "placed again");
}

TEST_F(MouseRayTest, AScreenWithoutSizeCountsAsTheNominalOne)
{
    const cVector3 cursor(400.0f, 300.0f, 0.0f);
    cVector3 nominalNear, nominalFar;
    ceMouseRayCast::EyeSegment(cursor, cViewMetrics::NominalWidth, cViewMetrics::NominalHeight,
                               cViewMetrics::NominalGuiWidth, nominalNear, nominalFar);
    const int sizes[][3] = {{0, 0, 0}, {1920, 0, 0}, {0, 1080, 2133}, {1920, 1080, 0}, {-5, 768, 1600}};
    for (const auto& size : sizes)
    {
        cVector3 nearPoint, farPoint;
        ceMouseRayCast::EyeSegment(cursor, size[0], size[1], size[2], nearPoint, farPoint);
        const std::string what = std::to_string(size[0]) + " x " + std::to_string(size[1]);
        EXPECT_TRUE(std::isfinite(nearPoint.x) && std::isfinite(farPoint.y)) << what;
        ExpectNear(nominalNear, nearPoint, 0.0f, what);
        ExpectNear(nominalFar, farPoint, 0.0f, what);
    }
    const cViewMetrics metrics = cViewMetrics::Of(800, 0, 1600);
    EXPECT_EQ(1024, metrics.width);
    EXPECT_EQ(768, metrics.height);
    EXPECT_EQ(1600, metrics.guiWidth);
}

TEST_F(MouseRayTest, TheHitIsTheContactNearestTheNearEnd)
{
    ceEssence* far = SphereAt("a_far", cVector3(0.0f, 0.0f, 500.0f));
    ceEssence* nearer = SphereAt("b_near", cVector3(2.0f, 0.0f, 300.0f));
    ceEssence* aside = SphereAt("c_aside", cVector3(200.0f, 0.0f, 300.0f));
    Pick();
    ASSERT_EQ(2, ray->GetContacts().GetCount());
    // The farther one is met first, so the distance decides.
    EXPECT_EQ(far, ray->GetContacts()[0].GetOther(ray));
    EXPECT_EQ(nearer, ray->GetHit());

    // FindContact gives where the ray met an entity, or null for one it does not touch.
    const cVector3* point = ray->FindContact(far);
    ASSERT_NE(nullptr, point);
    EXPECT_NEAR(500.0f, point->z, 1e-3f);
    EXPECT_EQ(nullptr, ray->FindContact(aside));

    // Nothing under the cursor: no hit.
    ray->SetCursor(0.0f, 0.0f, 0.0f);
    Pick();
    Pick();
    EXPECT_EQ(nullptr, ray->GetHit());
}

TEST_F(MouseRayTest, OnEqualDistancesTheFirstContactStays)
{
    SphereAt("twin_a", cVector3(0.0f, 0.0f, 400.0f));
    SphereAt("twin_b", cVector3(0.0f, 0.0f, 400.0f));
    Pick();
    ASSERT_EQ(2, ray->GetContacts().GetCount());
    EXPECT_EQ(ray->GetContacts()[0].GetOther(ray), ray->GetHit());
}

TEST_F(MouseRayTest, GroupsLimitTheHitsAndALayerlessRayKeepsItsHit)
{
    ceEssence* sphere = SphereAt("target", cVector3(0.0f, 0.0f, 300.0f));
    ray->AddGroup("Bugs");
    ray->AddGroup("Bugs");
    Pick();
    EXPECT_EQ(1, ray->GetContacts().GetCount());
    EXPECT_EQ(nullptr, ray->GetHit());
    ray->AddGroup("Essences");
    Pick();
    EXPECT_EQ(sphere, ray->GetHit());

    // Without a layer the ray neither moves nor looks again.
    const cVector3 placed = ray->GetPhysicsPosition();
    ray->SetLayer(nullptr);
    ray->SetCursor(0.0f, 0.0f, 0.0f);
    sphere->SetPosition(cVector3(900.0f, 0.0f, 0.0f));
    Pick();
    EXPECT_EQ(sphere, ray->GetHit());
    ExpectNear(placed, ray->GetPhysicsPosition(), 0.0f, "not moved");
}
