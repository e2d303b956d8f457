// The physics world: head-on impulses, separating contacts, immovable parties that still respond,
// contacts that are only recorded, contacts of immovable pairs (which must leave every momentum
// finite), removal from the neighbour lists, and the same result bit for bit whatever the order in
// which the entities were allocated.
#include "PhysicsTestSupport.h"

#include "engine/scene/HashSpace.h"
#include "engine/scene/PhysicsWorld.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using PhysicsWorldTest = PhysicsTest;

// One fixed step of the game world: the physics step, then every entity's update.
void StepWorld(cPhysicsWorld& world)
{
    world.Step();
    for (int i = 0; i < world.GetEntityCount(); ++i)
        world.GetEntity(i)->Update(0.01f, 0.01f);
}

bool IsFinite(const cVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Two unit spheres of mass 1 overlapping by 0.02 on the x axis, "Left" and "Right", in the world.
struct cPair
{
    std::unique_ptr<cpSphere> left;
    std::unique_ptr<cpSphere> right;
};

cPair MakePair(cPhysicsWorld& world, float restitution, float friction)
{
    cPair pair{std::unique_ptr<cpSphere>(MakeSphere("Left", {-0.99f, 0, 0}, 1, 1)),
        std::unique_ptr<cpSphere>(MakeSphere("Right", {0.99f, 0, 0}, 1, 1))};
    for (cpSphere* s : {pair.left.get(), pair.right.get()})
    {
        s->SetRestitution(restitution);
        s->SetFriction(friction);
        world.AddEntity(s);
    }
    return pair;
}

TEST_F(PhysicsWorldTest, HeadOnSpheresStopOrSeparateByTheirRestitution)
{
    struct cHeadOnCase
    {
        const char* what;
        float restitution;
        float momentumAfter; // of the sphere that came from the left
    } cases[] = {
        {"restitution 0 stops both", 0.0f, 0.0f},
        {"the default 0.1 on both separates them at 0.38", 0.1f, -0.19f},
    };
    for (const cHeadOnCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cPhysicsWorld world;
        const cPair pair = MakePair(world, c.restitution, 0.0f);
        cpSphere* left = pair.left.get();
        cpSphere* right = pair.right.get();
        left->SetVelocity({1, 0, 0});
        right->SetVelocity({-1, 0, 0});
        world.Step();
        EXPECT_NEAR(left->GetLinearMomentum().x, c.momentumAfter, 1e-6f);
        EXPECT_NEAR(right->GetLinearMomentum().x, -c.momentumAfter, 1e-6f);
        // The overlap of 0.02 is shared between the two.
        EXPECT_NEAR(left->GetPhysicsPosition().x, -1.0f, 1e-6f);
        EXPECT_NEAR(right->GetPhysicsPosition().x, 1.0f, 1e-6f);
        EXPECT_EQ(world.GetContacts().GetCount(), 0);
    }
}

TEST_F(PhysicsWorldTest, FrictionTakesTheSmallerOfTheSlideAndCoulombsLimit)
{
    // A sphere moving along (1, 0.5) hits one at rest head-on in x: jn = -0.5, and the slide of 0.5
    // alone would take jt = -0.25.
    struct cFrictionCase
    {
        const char* what;
        float friction; // of each sphere; the pair uses the product
        float slideAfter;
    } cases[] = {
        {"without friction the slide is kept", 0.0f, 0.5f},
        {"a product of 0.25 limits the push to 0.25 x 0.5", 0.5f, 0.375f},
        {"a product of 1 stops the slide between the two", 1.0f, 0.25f},
    };
    for (const cFrictionCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cPhysicsWorld world;
        const cPair pair = MakePair(world, 0.0f, c.friction);
        cpSphere* moving = pair.left.get();
        cpSphere* still = pair.right.get();
        moving->SetVelocity({1, 0.5f, 0});
        world.Step();
        ExpectVector(moving->GetLinearMomentum(), 0.5f, c.slideAfter, 0);
        ExpectVector(still->GetLinearMomentum(), 0.5f, 0.5f - c.slideAfter, 0);
    }
}

TEST_F(PhysicsWorldTest, SeparatingSpheresAreLeftAlone)
{
    cPhysicsWorld world;
    std::unique_ptr<cpSphere> left(MakeSphere("Left", {-0.5f, 0, 0}, 1, 1));
    std::unique_ptr<cpSphere> right(MakeSphere("Right", {0.5f, 0, 0}, 1, 1));
    world.AddEntity(left.get());
    world.AddEntity(right.get());
    left->SetVelocity({-1, 0, 0});
    right->SetVelocity({1, 0, 0});
    world.Step();
    ExpectVector(left->GetLinearMomentum(), -1, 0, 0, 0);
    ExpectVector(right->GetPhysicsPosition(), 0.5f, 0, 0, 0);
}

TEST_F(PhysicsWorldTest, ASearchRepeatedBeforeTheResolutionListsEachContactOnce)
{
    cPhysicsWorld world;
    const cPair pair = MakePair(world, 0.0f, 0.0f);
    pair.left->SetVelocity({1, 0, 0});
    pair.right->SetVelocity({-1, 0, 0});
    world.FindContacts();
    world.FindContacts();
    EXPECT_EQ(world.GetContacts().GetCount(), 1);
    // Resolved once, the head-on pair stops; a second impulse would throw it back.
    world.ResolveContacts();
    EXPECT_NEAR(pair.left->GetLinearMomentum().x, 0.0f, 1e-6f);
    EXPECT_NEAR(pair.right->GetLinearMomentum().x, 0.0f, 1e-6f);
}

TEST_F(PhysicsWorldTest, AnImmovableLineStillTakesItsImpulseAndHalfTheCorrection)
{
    cPhysicsWorld world;
    std::unique_ptr<cpLine> line(MakeLine("Line", {-5, 0, 0}, {5, 0, 0}));
    std::unique_ptr<cpSphere> sphere(MakeSphere("Sphere", {0, 0.5f, 0}, 1, 1));
    world.AddEntity(line.get());
    world.AddEntity(sphere.get());
    sphere->SetVelocity({0, -1, 0});
    world.Step();
    // e = 0.19, K = 1 (the line adds no inverse mass): jn = -1.19.
    ExpectVector(line->GetLinearMomentum(), 0, -1.19f, 0);
    ExpectVector(sphere->GetLinearMomentum(), 0, 0.19f, 0);
    ExpectVector(line->GetPhysicsPosition(), -5, -0.25f, 0);
    ExpectVector(sphere->GetPhysicsPosition(), 0, 0.75f, 0);
}

TEST_F(PhysicsWorldTest, ARecordingProjectileListsItsContactAndGetsNoImpulse)
{
    for (bool bugRecords : {false, true})
    {
        SCOPED_TRACE(bugRecords ? "the bug records too" : "only the projectile records");
        cPhysicsWorld world;
        std::unique_ptr<cpSphere> bug(MakeSphere("Bug", {0, 0, 0}, 1, 1));
        std::unique_ptr<cpSphere> projectile(MakeSphere("Projectile", {1.5f, 0, 0}, 1, 1));
        projectile->SetRecordsContacts(true);
        bug->SetRecordsContacts(bugRecords);
        world.AddEntity(bug.get());
        world.AddEntity(projectile.get());
        projectile->SetVelocity({-10, 0, 0});
        world.Step();
        ASSERT_EQ(projectile->GetContacts().GetCount(), 1);
        EXPECT_EQ(projectile->GetContacts()[0].GetOther(projectile.get()), bug.get());
        EXPECT_EQ(bug->GetContacts().GetCount(), bugRecords ? 1 : 0);
        ExpectVector(projectile->GetLinearMomentum(), -10, 0, 0, 0);
        ExpectVector(bug->GetLinearMomentum(), 0, 0, 0, 0);
        ExpectVector(projectile->GetPhysicsPosition(), 1.5f, 0, 0, 0);
    }
}

TEST_F(PhysicsWorldTest, ContactsWithoutADefinedImpulseStillCorrectPositionsAndStayFinite)
{
    // The mouse ray against the ground plane, every step: both immovable, K = 0.
    {
        cPhysicsWorld world;
        std::unique_ptr<cpPlane> ground(MakePlane("Ground", {0, 0, 0}));
        std::unique_ptr<cpLine> ray(MakeLine("MouseRay", {3, 4, 50}, {3, 4, 40}));
        ray->SetRecordsContacts(true);
        world.AddEntity(ground.get());
        world.AddEntity(ray.get());
        for (int i = 0; i < 3; ++i)
            StepWorld(world);
        ASSERT_EQ(ray->GetContacts().GetCount(), 1);
        ExpectVector(ray->GetContacts()[0].point, 3, 4, 0);
        EXPECT_TRUE(IsFinite(ray->GetLinearMomentum()));
        EXPECT_TRUE(IsFinite(ground->GetLinearMomentum()));
        ExpectVector(ray->GetPhysicsPosition(), 3, 4, 50, 0);
    }
    struct cUndefinedCase
    {
        const char* what;
        bool movable;
        float mass;
    } cases[] = {
        {"two immovable spheres", false, 1.0f},
        {"two movable spheres of mass 0", true, 0.0f},
    };
    for (const cUndefinedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cPhysicsWorld world;
        std::unique_ptr<cpSphere> left(MakeSphere("Left", {-0.75f, 0, 0}, 1, c.mass));
        std::unique_ptr<cpSphere> right(MakeSphere("Right", {0.75f, 0, 0}, 1, c.mass));
        for (cpSphere* s : {left.get(), right.get()})
        {
            s->SetMovable(c.movable);
            s->SetFriction(1.0f);
            world.AddEntity(s);
        }
        StepWorld(world);
        ExpectVector(left->GetLinearMomentum(), 0, 0, 0, 0);
        ExpectVector(right->GetAngularMomentum(), 0, 0, 0, 0);
        EXPECT_NEAR(left->GetPhysicsPosition().x, -1.0f, 1e-6f);
        EXPECT_NEAR(right->GetPhysicsPosition().x, 1.0f, 1e-6f);
    }
}

TEST_F(PhysicsWorldTest, RemovedRenamedAndDeletedEntitiesLeaveNoPointerBehind)
{
    cPhysicsWorld world;
    std::unique_ptr<cpSphere> a(MakeSphere("A", {0, 0, 0}, 1, 1));
    std::unique_ptr<cpSphere> b(MakeSphere("B", {1, 0, 0}, 1, 1));
    std::unique_ptr<cpSphere> c(MakeSphere("C", {2.5f, 0, 0}, 1, 1));
    for (cpSphere* s : {a.get(), b.get(), c.get()})
    {
        s->SetRecordsContacts(true);
        world.AddEntity(s);
    }
    world.Step();
    EXPECT_EQ(a->GetContacts().GetCount(), 1);
    EXPECT_EQ(a->GetNeighbours().GetCount(), 2);

    world.RemoveEntity(b.get());
    EXPECT_EQ(world.GetEntityCount(), 2);
    EXPECT_FALSE(a->GetNeighbours().Contains(b.get()));
    EXPECT_FALSE(c->GetNeighbours().Contains(b.get()));
    EXPECT_EQ(b->GetNeighbours().GetCount(), 0);
    EXPECT_EQ(a->GetContacts().GetCount(), 0);

    // Renamed inside the world: still listed once, in its new place.
    c->SetName("0C");
    EXPECT_EQ(world.GetEntityCount(), 2);
    EXPECT_EQ(world.GetEntity(0), c.get());
    EXPECT_TRUE(a->GetNeighbours().Contains(c.get()));

    // Deleted while still in the world: it takes itself out.
    c.reset();
    EXPECT_EQ(world.GetEntityCount(), 1);
    EXPECT_EQ(a->GetNeighbours().GetCount(), 0);
    world.Step();
}

TEST_F(PhysicsWorldTest, EntitiesJoiningARunningWorldFindEveryPairOnce)
{
    cPhysicsWorld world;
    std::vector<std::unique_ptr<cpSphere>> spheres;
    auto add = [&](const char* name, float x) {
        spheres.emplace_back(MakeSphere(name, {x, 0, 0}, 1, 1));
        spheres.back()->SetRecordsContacts(true);
        world.AddEntity(spheres.back().get());
    };
    add("B", 0.0f);
    add("D", 1.5f);
    world.Step();
    // Between and before the ones already there, in name order and in space.
    add("C", 0.75f);
    add("A", -1.0f);
    world.Step();
    std::vector<std::string> names;
    for (int i = 0; i < world.GetEntityCount(); ++i)
        names.push_back(static_cast<const char*>(world.GetEntity(i)->GetName()));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D"}));
    // A touches B and C; B touches C and D; C touches D.
    const int expected[] = {2, 3, 3, 2};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(world.GetEntity(i)->GetContacts().GetCount(), expected[i]);
        EXPECT_EQ(world.GetEntity(i)->GetNeighbours().GetCount(), 3);
    }
}

// 300 spheres in a crowded field, made in the given order with spacer allocations between them so
// that no two runs place them alike in memory.
std::vector<cpSphere*> MakeCrowd(cPhysicsWorld& world, bool reversed, std::vector<std::unique_ptr<char[]>>& spacers)
{
    const int count = 300;
    std::vector<cpSphere*> spheres(count);
    for (int n = 0; n < count; ++n)
    {
        const int i = reversed ? count - 1 - n : n;
        spacers.emplace_back(new char[reversed ? 48 + 16 * (i % 7) : 16]);
        std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
        auto next = [&h] {
            h ^= h << 13;
            h ^= h >> 17;
            h ^= h << 5;
            return static_cast<float>(h % 10000) / 10000.0f;
        };
        char name[16];
        std::snprintf(name, sizeof name, "S%03d", i);
        cpSphere* sphere = MakeSphere(name, {next() * 150.0f, next() * 150.0f, next() * 4.0f}, 1.0f + 3.0f * next(), 1.0f + next());
        sphere->SetVelocity({next() * 20.0f - 10.0f, next() * 20.0f - 10.0f, 0.0f});
        sphere->SetFriction(next());
        spheres[i] = sphere;
    }
    for (int n = 0; n < count; ++n)
        world.AddEntity(spheres[reversed ? n : count - 1 - n]);
    return spheres;
}

TEST_F(PhysicsWorldTest, ACrowdIsFiledAtItsBodiesSizeAndEveryOverlappingPairStaysNeighbours)
{
    cPhysicsWorld world;
    std::vector<std::unique_ptr<char[]>> spacers;
    std::vector<cpSphere*> spheres = MakeCrowd(world, false, spacers);
    for (int step = 0; step < 20; ++step)
        StepWorld(world);
    size_t links = 0;
    int missing = 0;
    for (cpSphere* a : spheres)
    {
        const cBoundedObjectList& neighbours = a->GetNeighbours();
        links += static_cast<size_t>(neighbours.GetCount());
        for (int i = 1; i < neighbours.GetCount(); ++i)
            EXPECT_LT(cBoundedObject::ComparePairOrder(neighbours.GetAt(i - 1), neighbours.GetAt(i)), 0);
        for (cpSphere* b : spheres)
        {
            const cBox& p = a->GetWorldBox();
            const cBox& q = b->GetWorldBox();
            const bool overlap = p.min.x <= q.max.x && q.min.x <= p.max.x && p.min.y <= q.max.y &&
                                 q.min.y <= p.max.y && p.min.z <= q.max.z && q.min.z <= p.max.z;
            if (a != b && overlap && !neighbours.Contains(b))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    // Filed in coarse cells the 300 would nearly all be each other's neighbours; filed at their own
    // size each has the few around it.
    EXPECT_LT(links / spheres.size(), 60u);
    world.Clear();
    for (cpSphere* sphere : spheres)
        delete sphere;
}

// A body filed over a crowd has the whole crowd for neighbours, a list long enough to be searched in
// pair order when members leave; equal names make the order fall back on creation outside a world.
TEST_F(PhysicsWorldTest, ABodyOverALargeCrowdKeepsItsNeighboursInOrderAsTheCrowdLeaves)
{
    for (bool inWorld : {false, true})
    {
        SCOPED_TRACE(inWorld ? "in a physics world" : "in a bare hash space");
        cPhysicsWorld world;
        cHashSpace space;
        std::unique_ptr<cpSphere> big(MakeSphere("Big", {0.0f, 0.0f, 0.0f}, 50.0f, 1.0f));
        std::vector<std::unique_ptr<cpSphere>> crowd;
        for (int i = 0; i < 120; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof name, "C%02d", i / 2);
            const float x = static_cast<float>(i % 12) * 8.0f - 44.0f;
            const float y = static_cast<float>(i / 12) * 8.0f - 40.0f;
            crowd.emplace_back(MakeSphere(name, {x, y, 0.0f}, 0.5f, 1.0f));
        }
        auto file = [&](cpSphere* sphere) {
            if (inWorld)
                world.AddEntity(sphere);
            else
                space.AddObject(sphere);
        };
        auto unfile = [&](cpSphere* sphere) {
            if (inWorld)
                world.RemoveEntity(sphere);
            else
                space.RemoveObject(sphere);
        };
        file(big.get());
        for (std::unique_ptr<cpSphere>& sphere : crowd)
            file(sphere.get());
        if (inWorld)
            world.FindContacts(); // brings the pair ranks up to date
        ASSERT_EQ(big->GetNeighbours().GetCount(), 120);

        for (size_t i = 0; i < crowd.size(); i += 2)
            unfile(crowd[i].get());
        const cBoundedObjectList& neighbours = big->GetNeighbours();
        ASSERT_EQ(neighbours.GetCount(), 60);
        for (int i = 0; i < neighbours.GetCount(); ++i)
            EXPECT_EQ(neighbours.GetAt(i), crowd[2 * i + 1].get()) << i;
        for (size_t i = 0; i < crowd.size(); i += 2)
            EXPECT_FALSE(neighbours.Contains(crowd[i].get()));
        world.Clear();
        space.Clear();
    }
}

// The contacts a brute-force pass over every pair would find, in the world's order: each pair from
// the later of the two, the earlier ones in pair order, and only pairs whose boxes overlap; a global
// entity, in its place in pair order, meets every entity that is not global, whatever the boxes.
std::vector<std::pair<const cPhysicsEntity*, const cPhysicsEntity*>> BruteForceContacts(cPhysicsWorld& world)
{
    std::vector<std::pair<const cPhysicsEntity*, const cPhysicsEntity*>> found;
    for (int i = 0; i < world.GetEntityCount(); ++i)
    {
        cPhysicsEntity* a = world.GetEntity(i);
        for (int j = 0; j < world.GetEntityCount(); ++j)
        {
            cPhysicsEntity* b = world.GetEntity(j);
            // Two global entities meet from the later one, as two filed ones do.
            const bool met = a->IsGlobal() ? j < i || !b->IsGlobal() : j < i && !b->IsGlobal() && a->BoundsOverlap(b);
            if (j == i || !met || !a->IsCollidable() || !b->IsCollidable() || !cPhysicsEntity::CanCollide(a, b))
                continue;
            const cContact c = a->TestContact(b, true);
            if (c.hit)
                found.emplace_back(c.a, c.b);
        }
    }
    return found;
}

// Entities leave, join in the places they freed, are renamed, made not to collide, put elsewhere by
// hand and killed while the crowd moves: the search keeps finding exactly the contacts of every
// overlapping pair, in the same order.
TEST_F(PhysicsWorldTest, AChangingCrowdKeepsFindingTheContactsOfEveryOverlappingPair)
{
    cPhysicsWorld world;
    std::vector<std::unique_ptr<char[]>> spacers;
    std::vector<cpSphere*> spheres = MakeCrowd(world, false, spacers);
    int compared = 0;
    for (int step = 0; step < 60; ++step)
    {
        cpSphere* changed = spheres[(step * 37) % spheres.size()];
        switch (step % 6)
        {
        case 0:
            world.RemoveEntity(changed);
            break;
        case 1:
        {
            // A newcomer takes the place a removal freed, elsewhere in the pair order.
            cpSphere* left = spheres[((step - 1) * 37) % spheres.size()];
            char name[16];
            std::snprintf(name, sizeof name, "N%03d", step);
            left->SetName(name);
            world.AddEntity(left);
            break;
        }
        case 2:
            changed->SetName(step % 8 == 2 ? "A" : "Z");
            break;
        case 3:
            changed->SetCollidable(!changed->IsCollidable());
            break;
        case 4:
        {
            // Put by hand onto another sphere, between two updates.
            const cVector3& onto = spheres[(step * 53) % spheres.size()]->GetPhysicsPosition();
            changed->SetPosition(onto + cVector3(0.5f, 0.0f, 0.0f));
            changed->UpdateBounds();
            break;
        }
        default:
            changed->Kill();
            break;
        }
        world.GetHashSpace().RefileMoved();
        world.FindContacts();
        std::vector<std::pair<const cPhysicsEntity*, const cPhysicsEntity*>> contacts;
        for (const cContact& c : world.GetContacts())
            contacts.emplace_back(c.a, c.b);
        EXPECT_EQ(contacts, BruteForceContacts(world)) << "step " << step;
        compared += static_cast<int>(contacts.size());
        world.ResolveContacts();
        for (int i = 0; i < world.GetEntityCount(); ++i)
            world.GetEntity(i)->Update(0.01f, 0.01f);
    }
    // The crowd is dense enough for the comparison to mean something.
    EXPECT_GT(compared, 100);
    world.Clear();
    for (cpSphere* sphere : spheres)
        delete sphere;
}

// A row of touching spheres, a large sphere over all of them and a plane with lines through it: the
// plane, global, and the large sphere, whose earlier neighbours are more than the search keeps, are
// walked in the midst of the row's pairs, and every contact still comes in pair order. Alone, and
// among thousands of spheres apart from each other, as large worlds search otherwise.
TEST_F(PhysicsWorldTest, PlanesAndCrowdedBodiesKeepTheContactsInPairOrder)
{
    for (int apart : {0, 2500})
    {
        SCOPED_TRACE(apart);
        cPhysicsWorld world;
        std::vector<std::unique_ptr<cPhysicsEntity>> entities;
        for (int i = 0; i < 40; ++i)
        {
            // Names that interleave with the plane's and the large sphere's: A.., then S.., then U...
            char name[8];
            std::snprintf(name, sizeof name, "%c%02d", i < 10 ? 'A' : i < 30 ? 'S' : 'U', i);
            entities.emplace_back(MakeSphere(name, {1.9f * static_cast<float>(i), 0.0f, 0.0f}, 1.0f, 1.0f));
        }
        cPhysicsEntity* plane = MakePlane("R", {0.0f, 0.0f, 0.0f});
        cPhysicsEntity* large = MakeSphere("T", {38.0f, 0.0f, 0.0f}, 40.0f, 1.0f);
        entities.emplace_back(plane);
        entities.emplace_back(large);
        // The plane meets lines through it, on either side of it in pair order.
        entities.emplace_back(MakeLine("B", {5.0f, 3.0f, 1.0f}, {5.0f, 3.0f, -1.0f}));
        entities.emplace_back(MakeLine("V", {60.0f, 3.0f, 1.0f}, {60.0f, 3.0f, -1.0f}));
        for (int i = 0; i < apart; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof name, "%c%04d", "CSW"[i % 3], i);
            const cVector3 at(1000.0f + 4.0f * static_cast<float>(i % 50), 4.0f * static_cast<float>(i / 50), 0.5f);
            entities.emplace_back(MakeSphere(name, at, 1.0f, 1.0f));
        }
        for (const std::unique_ptr<cPhysicsEntity>& entity : entities)
            world.AddEntity(entity.get());
        for (int step = 0; step < 2; ++step)
        {
            world.GetHashSpace().RefileMoved();
            world.FindContacts();
            std::vector<std::pair<const cPhysicsEntity*, const cPhysicsEntity*>> contacts;
            int withPlane = 0;
            int withLarge = 0;
            for (const cContact& c : world.GetContacts())
            {
                contacts.emplace_back(c.a, c.b);
                withPlane += c.a == plane || c.b == plane ? 1 : 0;
                withLarge += c.a == large || c.b == large ? 1 : 0;
            }
            EXPECT_EQ(contacts, BruteForceContacts(world)) << "step " << step;
            // Every kind of walk found contacts: the row's pairs, the plane's and the large sphere's.
            EXPECT_EQ(withPlane, 2);
            EXPECT_GT(withLarge, 20);
            EXPECT_GT(static_cast<int>(contacts.size()) - withPlane - withLarge, 30);
        }
        world.Clear();
    }
}

TEST_F(PhysicsWorldTest, TheSameEntitiesGiveTheSameMotionWhereverTheyLieInMemory)
{
    std::vector<std::vector<float>> results;
    int changedCourse = 0;
    for (bool reversed : {false, true})
    {
        cPhysicsWorld world;
        std::vector<std::unique_ptr<char[]>> spacers;
        std::vector<cpSphere*> spheres = MakeCrowd(world, reversed, spacers);
        std::vector<float> startSpeeds;
        for (cpSphere* sphere : spheres)
            startSpeeds.push_back(sphere->GetVelocity().Length());
        for (int step = 0; step < 1000; ++step)
            StepWorld(world);
        std::vector<float> positions;
        for (cpSphere* sphere : spheres)
        {
            const cVector3& p = sphere->GetPhysicsPosition();
            positions.insert(positions.end(), {p.x, p.y, p.z});
        }
        results.push_back(positions);
        for (size_t i = 0; i < spheres.size(); ++i)
        {
            EXPECT_TRUE(IsFinite(spheres[i]->GetPhysicsPosition()));
            changedCourse += spheres[i]->GetVelocity().Length() != startSpeeds[i] ? 1 : 0;
        }
        world.Clear();
        for (cpSphere* sphere : spheres)
            delete sphere;
    }
    // The crowd collides: most spheres end at another speed than they began with.
    EXPECT_GT(changedCourse, 300);
    ASSERT_EQ(results[0].size(), results[1].size());
    EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(float)), 0);
}

} // namespace
