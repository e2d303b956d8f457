// Contact tests of the primitives: sphere-sphere, sphere-point, line-sphere and plane-line as one
// table of placements, then the dispatch on the other's shape (who tests, who hands over, who stays
// silent), and the bounds of lines.
#include "PhysicsTestSupport.h"

#include <cmath>
#include <functional>
#include <memory>

namespace
{

using ContactTest = PhysicsTest;

// One row of the placement table. The normal and depth are checked for misses too, so a row
// without a hit still has to state both.
struct cContactCase
{
    const char* what;
    // Functions rather than ready objects, so that each row builds its pair only when its turn
    // comes. The caller owns what they return.
    std::function<cPhysicsEntity*()> makeThis;
    std::function<cPhysicsEntity*()> makeOther;
    bool hit;
    // Compared only when a hit is expected; rows that miss leave it empty.
    cVector3 point;
    cVector3 normal;
    // Overlap along the normal, negative for a gap: radii 1 and 1 with centres 2.5 apart give 2 -
    // 2.5 = -0.5.
    float depth;
};

TEST_F(ContactTest, PlacementsGiveTheContactsOfTheTable)
{
    // For radii 2 and 1 with centres 2 apart, the depth is 3 - 2 = 1 and the point lies midway
    // between the two surfaces, at 2 and 1, hence 1.5. Against a sphere a line counts only from
    // start to end, but against a plane it runs on both ways: the line from z = 10 to z = 5 still
    // meets the plane at z = 0.
    const cContactCase cases[] = {
        {"unit spheres 2 apart touch at the midpoint", [] { return MakeSphere("A", {0, 0, 0}, 1, 1); },
            [] { return MakeSphere("B", {2, 0, 0}, 1, 1); }, true, {1, 0, 0}, {1, 0, 0}, 0},
        {"2.5 apart they do not", [] { return MakeSphere("A", {0, 0, 0}, 1, 1); },
            [] { return MakeSphere("B", {2.5f, 0, 0}, 1, 1); }, false, {}, {2.5f, 0, 0}, -0.5f},
        {"overlapping spheres of radii 2 and 1", [] { return MakeSphere("A", {0, 0, 0}, 2, 1); },
            [] { return MakeSphere("B", {0, 2, 0}, 1, 1); }, true, {0, 1.5f, 0}, {0, 1, 0}, 1},
        {"the same centre gives a zero normal and the point at this centre",
            [] { return MakeSphere("A", {3, 3, 3}, 1, 1); }, [] { return MakeSphere("B", {3, 3, 3}, 2, 1); },
            true, {3, 3, 3}, {0, 0, 0}, 3},
        {"a point inside a sphere", [] { return MakeSphere("A", {0, 0, 0}, 2, 1); },
            [] {
                // A point acts as a sphere of radius 0: at distance 1 in a sphere of radius 2 the
                // depth is 2 - 1 = 1.
                cpPoint* p = new cpPoint();
                p->SetPosition({0, 0, 1});
                return p;
            },
            true, {0, 0, 1.5f}, {0, 0, 1}, 1},
        {"a line uses its start when the sphere lies behind it",
            [] { return MakeLine("L", {0, 0, 0}, {10, 0, 0}); },
            [] { return MakeSphere("S", {-0.5f, 0, 0}, 1, 1); }, true, {-0.75f, 0, 0}, {-1, 0, 0}, 0.5f},
        {"the foot of the perpendicular along it", [] { return MakeLine("L", {0, 0, 0}, {10, 0, 0}); },
            [] { return MakeSphere("S", {5, 0.5f, 0}, 1, 1); }, true, {5, 0.75f, 0}, {0, 1, 0}, 0.5f},
        {"its end beyond it", [] { return MakeLine("L", {0, 0, 0}, {10, 0, 0}); },
            [] { return MakeSphere("S", {10.5f, 0, 0}, 1, 1); }, true, {10.75f, 0, 0}, {1, 0, 0}, 0.5f},
        {"a sphere clear of the line", [] { return MakeLine("L", {0, 0, 0}, {10, 0, 0}); },
            [] { return MakeSphere("S", {5, 3, 0}, 1, 1); }, false, {}, {0, 3, 0}, -2},
        {"a line crossing the plane", [] { return MakePlane("P", {0, 0, 0}); },
            [] { return MakeLine("L", {1, 2, 10}, {1, 2, 5}); }, true, {1, 2, 0}, {0, 0, -1}, 0},
        {"a line pointing away still meets it behind its start", [] { return MakePlane("P", {0, 0, 0}); },
            [] { return MakeLine("L", {1, 2, 10}, {1, 2, 20}); }, true, {1, 2, 0}, {0, 0, -1}, 0},
        {"a line parallel to the plane does not", [] { return MakePlane("P", {0, 0, 0}); },
            [] { return MakeLine("L", {0, 0, 10}, {5, 0, 10}); }, false, {}, {}, 0},
    };
    for (const cContactCase& c : cases)
    {
        // Names the row in a failure message, since the expectations below don't stop the loop.
        SCOPED_TRACE(c.what);
        std::unique_ptr<cPhysicsEntity> self(c.makeThis());
        std::unique_ptr<cPhysicsEntity> other(c.makeOther());
        const cContact contact = self->TestContact(other.get(), true);
        EXPECT_EQ(contact.hit, c.hit);
        // Both sides are filled in even on a miss, and in the order asked, so no row here is
        // handed over.
        EXPECT_EQ(contact.a, self.get());
        EXPECT_EQ(contact.b, other.get());
        if (c.hit)
            ExpectVector(contact.point, c.point.x, c.point.y, c.point.z);
        // On a miss between spheres this is the offset between the centres, not scaled to length
        // 1, as in the row with 2.5.
        ExpectVector(contact.normal, c.normal.x, c.normal.y, c.normal.z);
        EXPECT_NEAR(contact.depth, c.depth, 1e-6f);
    }
    EXPECT_EQ(CountAllLines(), 0);
}

TEST_F(ContactTest, EachPairIsTestedByTheSideThatKnowsTheShape)
{
    // All these shapes pass through the origin, so a missing contact below comes from the dispatch
    // and not from the distance.
    std::unique_ptr<cpSphere> sphere(MakeSphere("S", {0, 0, 0}, 1, 1));
    std::unique_ptr<cpLine> line(MakeLine("L", {0, 0, 5}, {0, 0, -5}));
    std::unique_ptr<cpLine> otherLine(MakeLine("M", {0, 0, 5}, {0, 0, -5}));
    std::unique_ptr<cpPlane> plane(MakePlane("P", {0, 0, 0}));
    std::unique_ptr<cpPlane> otherPlane(MakePlane("Q", {0, 0, 0}));
    cpPoint point;

    // Handed over: the result comes from the other side.
    const cContact sphereOnLine = sphere->TestContact(line.get(), true);
    EXPECT_TRUE(sphereOnLine.hit);
    // A hit alone would not tell who tested; the side that did the test puts itself in a.
    EXPECT_EQ(sphereOnLine.a, line.get());
    const cContact lineOnPlane = line->TestContact(plane.get(), true);
    EXPECT_TRUE(lineOnPlane.hit);
    EXPECT_EQ(lineOnPlane.a, plane.get());
    const cContact pointOnSphere = point.TestContact(sphere.get(), true);
    EXPECT_TRUE(pointOnSphere.hit);
    EXPECT_EQ(pointOnSphere.a, sphere.get());

    // Known to have no contact: nothing logged.
    EXPECT_FALSE(line->TestContact(otherLine.get(), true).hit);
    EXPECT_FALSE(line->TestContact(&point, true).hit);
    EXPECT_FALSE(plane->TestContact(otherPlane.get(), true).hit);
    EXPECT_FALSE(plane->TestContact(&point, true).hit);
    // Has to be counted before the sphere meets the plane, because that pair does log.
    EXPECT_EQ(CountAllLines(), 0);

    // Neither side knows sphere and plane: handed over once, then the base message.
    const cContact sphereOnPlane = sphere->TestContact(plane.get(), true);
    EXPECT_FALSE(sphereOnPlane.hit);
    // One message, not two: the pair is handed over a single time and does not bounce back.
    EXPECT_EQ(CountLines("TestContact not implemented"), 1);
}

TEST_F(ContactTest, ALineBoxFollowsItsStartOnlyWhenTheBoundsAreRecomputed)
{
    std::unique_ptr<cpLine> line(MakeLine("L", {0, 0, 0}, {10, -2, 4}));
    ExpectVector(line->GetWorldBox().min, 0, -2, 0);
    ExpectVector(line->GetWorldBox().max, 10, 0, 4);
    // The radius is the whole length from start to end: 100 + 4 + 16 = 120 under the root.
    EXPECT_NEAR(line->GetBoundingRadius(), std::sqrt(120.0f), 1e-5f);

    line->SetPosition({-5, 0, 0});
    line->Update(0.0f, 0.0f);
    // The start is now at x = -5, yet the box still begins at 0: neither the move nor the update
    // recomputes it.
    ExpectVector(line->GetWorldBox().min, 0, -2, 0);

    // The end is the same as before, so only the recomputing done by this call can bring the new
    // start into the box.
    line->SetEnd({10, -2, 4});
    line->Update(0.0f, 0.0f);
    ExpectVector(line->GetWorldBox().min, -5, -2, 0);
}

TEST_F(ContactTest, SphereBoundsAndInertiaFollowTheRadius)
{
    std::unique_ptr<cpSphere> sphere(MakeSphere("S", {1, 2, 3}, 2, 5));
    ExpectVector(sphere->GetWorldBox().min, -1, 0, 1);
    ExpectVector(sphere->GetWorldBox().max, 3, 4, 5);
    // A solid sphere has 2/5 of mass times radius squared: 0.4 * 5 * 4 = 8. Elements 0, 5 and 10
    // lie on the diagonal, and the inverse holds 1 / 8 there.
    EXPECT_FLOAT_EQ(sphere->GetInertia().m[0], 8.0f);
    EXPECT_FLOAT_EQ(sphere->GetInertia().m[10], 8.0f);
    EXPECT_FLOAT_EQ(sphere->GetInverseInertia().m[5], 0.125f);
}

} // namespace
