// Projectiles in a headless battle: each kind's flight and end (hit, blast of radius 35, miss), the
// seekers' choice of target, the web that freezes for 6 s, held projectiles, and the targets and
// owners that die, are killed or are deleted while a projectile follows them.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/entities/Projectile.h"

#include "game/bugs/CombatFieldTest.h"
#include "game/support/BugSetters.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Each test fires from side 0 at bugs of side 1 and lets whole frames of the game run until the
// projectile reports that it is dying. The owner stands frozen at x = 100, away from the flight
// lines and outside the blast radius of 35.
class ProjectileTest : public cCombatFieldTest
{
protected:
    void SetUp() override
    {
        // The base must be set up first, since Place needs its world.
        cCombatFieldTest::SetUp();
        owner = Place("dummy", 0, cVector3(100.0f, 0.0f, 0.0f));
        // Far longer than any test runs, so the owner takes no part in the fight.
        cBugSetters::SetFreezeTimer(owner, 1000.0f);
    }

    // A projectile at the place, launched with the owner and let go.
    ceProjectile* Fire(const cVector3& at, int kind, float speed, float lifetime, const cVector3& aim, float damage,
                       float seekRange, ceBug* target, const char* sound = "sfx/shot")
    {
        auto* shot = static_cast<ceProjectile*>(world->SpawnEntity("Projectile", "PROJECTILE"));
        shot->SetPosition(at);
        // The place is set before the launch. After it the projectile is still held, and only
        // Release lets it move and age. The aim is an offset from the target when there is one,
        // and a place in the world when there is none.
        shot->Launch(sound, kind, speed, lifetime, aim, damage, true, seekRange, owner, target, 0xFF9F30FFu);
        shot->Release();
        return shot;
    }

    // A target that neither moves nor decides.
    ceBug* Still(const char* kind, int side, const cVector3& at)
    {
        ceBug* bug = Place(kind, side, at);
        // Frozen after being placed, for 1000 s, so its position stays what the test's distances
        // were worked out from.
        cBugSetters::SetFreezeTimer(bug, 1000.0f);
        return bug;
    }

    bool Played(const char* name)
    {
        // The list is kept in a local so that both iterators come from the same vector. It holds
        // what was recorded since the last Clear, so a test clears it just before the event it
        // listens for.
        const std::vector<std::string> names = headless.Sounds().SoundNames();
        return std::find(names.begin(), names.end(), std::string(name)) != names.end();
    }

    // The world owns this bug; a test that deletes it must also reset the pointer.
    ceBug* owner = nullptr;
};

} // namespace

// The shot has 60 units to cover at speed 55, a little over a second, so 3 s is ample.
TEST_F(ProjectileTest, AShotFollowsItsTargetHitsAndCreditsTheKill)
{
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -120.0f, 0.0f));
    // Less than the damage of 6, so one hit kills, and the health must stop at 0 instead of going
    // to -1.
    cBugSetters::SetHealth(dummy, 5.0f);
    ceProjectile* shot = Fire(cVector3(0.0f, -60.0f, -3.0f), pk_shot, 55.0f, 60.0f, cVector3(0.0f, 0.0f, -5.0f),
                              6.0f, 0.0f, dummy);
    // Anything recorded up to the launch is dropped, so the sound found below was played in flight
    // or at the hit.
    headless.Sounds().Clear();
    ASSERT_TRUE(RunUntil([&] { return shot->IsDying(); }, 3.0f));
    EXPECT_EQ(0.0f, dummy->GetHealth());
    EXPECT_EQ(1, owner->GetKills());
    EXPECT_TRUE(Played("sfx/shot"));
}

TEST_F(ProjectileTest, AShotWhoseTargetDiesInFlightMissesAtTheLastAimPoint)
{
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -120.0f, 0.0f));
    ceProjectile* shot = Fire(cVector3(0.0f, -60.0f, -3.0f), pk_shot, 55.0f, 60.0f, cVector3(0.0f, 0.0f, -5.0f),
                              6.0f, 0.0f, dummy);
    // Five frames are 0.1 s, about 5.5 of the 60 units, so the target dies while the shot is well
    // short of it.
    headless.RunFrames(5, 0.02f);
    // Without an attacker, so the death comes from something other than this shot.
    dummy->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr);
    headless.Sounds().Clear();
    // A single frame must be enough for the shot to let go of a dead target.
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(nullptr, shot->GetTarget());
    ASSERT_TRUE(RunUntil([&] { return shot->IsDying(); }, 3.0f));
    EXPECT_NEAR(-120.0f, shot->GetPhysicsPosition().y, 3.5f) << "ends at the last aim point";
    EXPECT_FALSE(Played("sfx/shot")) << "a miss makes no sound of its own";
}

// Two decoys stand nearer than the right target. From the shot, the wanted bug is about 76 away,
// the one of the other element about 34 and the friendly one about 32, all within the range of
// 100. Choosing by distance alone would pick a wrong one.
TEST_F(ProjectileTest, SeekersChooseTheNearestEnemyOfTheirElementAndHit)
{
    struct Case
    {
        const char* what;
        int kind;
        const char* wanted;
        const char* other;
        float reach;
    };
    const Case cases[] = {
        {"an air seeker hits a flyer within 16", pk_airseeker, "hornet", "dummy", 16.0f},
        {"a ground seeker hits a walker within 8", pk_groundseeker, "dummy", "hornet", 8.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Flyers are placed at z = -60 and walkers on the ground at 0. The shot starts at -30,
        // midway, so height favours neither.
        const bool wantsFlyer = std::string(c.wanted) == "hornet";
        ceBug* wanted = Still(c.wanted, 1, cVector3(0.0f, -130.0f, wantsFlyer ? -60.0f : 0.0f));
        ceBug* other = Still(c.other, 1, cVector3(0.0f, -75.0f, wantsFlyer ? 0.0f : -60.0f));
        ceBug* friendly = Still(c.wanted, 0, cVector3(0.0f, -70.0f, wantsFlyer ? -60.0f : 0.0f));
        ceProjectile* shot = Fire(cVector3(0.0f, -60.0f, -30.0f), c.kind, 60.0f, 5.0f, cVector3(0.0f, -60.0f, -30.0f),
                                  10.0f, 100.0f, nullptr);
        headless.RunFrames(1, 0.02f);
        EXPECT_EQ(wanted, shot->GetTarget());
        ASSERT_TRUE(RunUntil([&] { return shot->IsDying(); }, 5.0f));
        EXPECT_EQ(90.0f, wanted->GetHealth());
        EXPECT_EQ(100.0f, other->GetHealth());
        EXPECT_EQ(100.0f, friendly->GetHealth());
        // Measured to a point 3 above the target, the point the seeker flies to; the extra 0.1
        // allows for rounding.
        EXPECT_LT((shot->GetPhysicsPosition() - wanted->GetPhysicsPosition() - cVector3(0.0f, 0.0f, -3.0f)).Length(),
                  c.reach + 0.1f);
        // The bugs are removed and a frame is run, so the next case cannot find them as
        // candidates.
        for (ceBug* bug : {wanted, other, friendly})
            world->DeleteEntity(bug);
        headless.RunFrames(1, 0.02f);
    }
}

TEST_F(ProjectileTest, OfTwoEnemiesAtOneDistanceTheFirstInNameOrderIsSought)
{
    ceBug* first = Still("hornet", 1, cVector3(-20.0f, -100.0f, -60.0f));
    ceBug* second = Still("hornet", 1, cVector3(20.0f, -100.0f, -60.0f));
    // Checks the premise of the test: the names must really be in this order. They are compared as
    // strings, because character pointers would compare addresses.
    ASSERT_LT(std::string(static_cast<const char*>(first->GetName())),
              std::string(static_cast<const char*>(second->GetName())));
    // Both bugs are exactly 20 away, and at speed 1 the shot moves only 0.02 in the frame, so the
    // tie holds while it chooses.
    ceProjectile* shot = Fire(cVector3(0.0f, -100.0f, -60.0f), pk_airseeker, 1.0f, 5.0f, cVector3(0.0f, -100.0f, -60.0f),
                              10.0f, 100.0f, nullptr);
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(first, shot->GetTarget());
}

TEST_F(ProjectileTest, SeekersWithoutAnEnemyDiveAndMissWithTheRightSound)
{
    struct Case
    {
        int kind;
        const char* sound;
        bool antiAirMiss;
    };
    // An air seeker plays the anti-air miss only when it was launched with the anti-air hit sound;
    // a ground seeker plays it with another sound too.
    const Case cases[] = {
        {pk_airseeker, "sfx/attack_antiairhit", true},
        {pk_airseeker, "sfx/zap", false},
        {pk_groundseeker, "sfx/zap", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.sound) + " kind " + std::to_string(c.kind));
        // Cleared before the launch, so the check that the shot's own sound is absent covers the
        // launch as well as the miss.
        headless.Sounds().Clear();
        ceProjectile* shot = Fire(cVector3(0.0f, -60.0f, -60.0f), c.kind, 60.0f, 5.0f, cVector3(0.0f, -60.0f, -40.0f),
                                  10.0f, 100.0f, nullptr, c.sound);
        ASSERT_TRUE(RunUntil([&] { return shot->IsDying(); }, 5.0f));
        // An age below the lifetime of 5 shows that arrival ended the flight, not expiry.
        EXPECT_LT(shot->GetAge(), 5.0f) << "it reached its sinking aim point";
        EXPECT_EQ(c.antiAirMiss, Played("sfx/attack_antiairmiss"));
        EXPECT_FALSE(Played(c.sound));
        headless.RunFrames(1, 0.02f);
    }
}

TEST_F(ProjectileTest, BlastsHurtAndPoisonEveryEnemyOfTheirElementWithin35)
{
    struct Case
    {
        const char* what;
        int kind;
        const char* kindOfBug;
        int side;
        float distance;
        bool hurt;
    };
    // The pair at 34 and 35 fixes the edge: the radius of 35 is itself excluded. Flyers stand at z
    // = 0 here too, so the distance is along x alone.
    const Case cases[] = {
        {"an air blast reaches a flyer at 34", pk_airblast, "hornet", 1, 34.0f, true},
        {"not one at 35", pk_airblast, "hornet", 1, 35.0f, false},
        {"nor a walker", pk_airblast, "dummy", 1, 10.0f, false},
        {"nor a flyer of its own side", pk_airblast, "hornet", 0, 10.0f, false},
        {"a ground blast reaches a walker at 34", pk_groundblast, "dummy", 1, 34.0f, true},
        {"not a flyer", pk_groundblast, "hornet", 1, 10.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ceBug* bug = Still(c.kindOfBug, c.side, cVector3(c.distance, -100.0f, 0.0f));
        // An expired blast still blasts, where it is.
        ceProjectile* shot = Fire(cVector3(0.0f, -100.0f, 0.0f), c.kind, 1.0f, 0.0f, cVector3(0.0f, -100.0f, 0.0f),
                                  10.0f, 0.0f, nullptr);
        headless.RunFrames(1, 0.02f);
        EXPECT_TRUE(shot->IsDying());
        EXPECT_EQ(c.hurt ? 90.0f : 100.0f, bug->GetHealth());
        // The owner is recorded as the poisoner only on a bug that was hurt; the others must keep
        // null.
        EXPECT_EQ(c.hurt ? owner : nullptr, bug->GetPoisoner());
        world->DeleteEntity(bug);
        headless.RunFrames(1, 0.02f);
    }
}

// The web's stage is carried by its kind, which goes from pk_web to pk_webstuck on the hit and to
// pk_webfalling when the freeze is over.
TEST_F(ProjectileTest, AWebFreezesItsTargetForSixSecondsThenFallsAway)
{
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -100.0f, 0.0f));
    ceProjectile* web = Fire(cVector3(0.0f, -80.0f, -2.0f), pk_web, 50.0f, 60.0f, cVector3(1.0f, 0.0f, -2.0f), 1.0f,
                             0.0f, dummy);
    ASSERT_TRUE(RunUntil([&] { return web->GetKind() == pk_webstuck; }, 2.0f));
    EXPECT_EQ(99.0f, dummy->GetHealth());
    // The tolerance allows for a frame of 0.02 s already counted off the timer.
    EXPECT_NEAR(6.0f, dummy->GetFreezeTimer(), 0.03f);
    const cVector3 stuck = web->GetPhysicsPosition();
    // 290 frames of 0.02 s are 5.8 s, just short of the 6 s freeze; the wait of 0.5 s further down
    // then spans its end.
    headless.RunFrames(290, 0.02f);
    EXPECT_EQ(pk_webstuck, web->GetKind()) << "5.8 s";
    EXPECT_GT(dummy->GetFreezeTimer(), 0.0f);
    EXPECT_EQ(stuck.y, web->GetPhysicsPosition().y);
    ASSERT_TRUE(RunUntil([&] { return web->GetKind() == pk_webfalling; }, 0.5f));
    ASSERT_TRUE(RunUntil([&] { return web->IsDying(); }, 3.0f));
    EXPECT_EQ(99.0f, dummy->GetHealth()) << "a falling web does no harm";
}

// Release is deliberately not called. A released shot would outlive its lifetime of 0.1 s several
// times over in these 0.6 s, and at speed 50 could cover 30 units.
TEST_F(ProjectileTest, AHeldProjectileNeitherMovesNorAgesNorEnds)
{
    auto* shot = static_cast<ceProjectile*>(world->SpawnEntity("Projectile", "PROJECTILE"));
    shot->SetPosition(cVector3(0.0f, -50.0f, -10.0f));
    shot->Launch("sfx/shot", pk_shot, 50.0f, 0.1f, cVector3(0.0f, -150.0f, -10.0f), 5.0f, true, 0.0f, owner, nullptr,
                 0xFFFFFFFFu);
    headless.RunFrames(30, 0.02f);
    EXPECT_EQ(-50.0f, shot->GetPhysicsPosition().y);
    EXPECT_EQ(0.0f, shot->GetAge());
    EXPECT_FALSE(shot->IsDying());
    EXPECT_GT(shot->GetSize(), 2.0f) << "it still grows";
}

TEST_F(ProjectileTest, ATargetKilledDuringTheCreditsIsDroppedAndNeverReadAgain)
{
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -120.0f, 0.0f));
    ceProjectile* shot = Fire(cVector3(0.0f, -60.0f, -3.0f), pk_shot, 55.0f, 60.0f, cVector3(0.0f, 0.0f, -5.0f),
                              6.0f, 0.0f, dummy);
    headless.RunFrames(3, 0.02f);
    // A copy taken while the bug exists. The world deletes it later, so from then on it may be
    // looked up by name but not reached through the pointer.
    const cString name = dummy->GetName();
    // The credits kill bugs whose health is still above 0.
    dummy->Kill();
    // The health is still above 0 here, so the shot must notice the kill itself and cannot rely on
    // the health.
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(nullptr, shot->GetTarget()) << "let go as soon as it is killed";
    EXPECT_TRUE(RunUntil([&] { return world->FindChild(name) == nullptr; }, 0.5f)) << "deleted by the world";
    ASSERT_TRUE(RunUntil([&] { return shot->IsDying(); }, 3.0f));
}

TEST_F(ProjectileTest, AnOwnerDeletedInFlightIsForgottenAndItsCarriedSpikeGoesWithIt)
{
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -120.0f, 0.0f));
    cBugSetters::SetHealth(dummy, 3.0f);
    ceProjectile* shot = Fire(cVector3(0.0f, -60.0f, -3.0f), pk_shot, 55.0f, 60.0f, cVector3(0.0f, 0.0f, -5.0f),
                              6.0f, 0.0f, dummy);
    // Launched but never released, so it still belongs to its owner and must end with it, while
    // the released shot flies on.
    auto* spike = static_cast<ceProjectile*>(world->SpawnEntity("Projectile", "PROJECTILE"));
    spike->Launch("sfx/shot", pk_shot, 65.0f, 3.0f, cVector3(), 5.0f, true, 0.0f, owner, nullptr, 0xFFFFFFFFu);
    headless.RunFrames(3, 0.02f);
    world->DeleteEntity(owner);
    // The pointer is dead after the deletion; null keeps later code from using it.
    owner = nullptr;
    EXPECT_EQ(nullptr, shot->GetOwner());
    EXPECT_TRUE(spike->IsDying());
    // The killing hit has no one to credit.
    ASSERT_TRUE(RunUntil([&] { return shot->IsDying(); }, 3.0f));
    EXPECT_EQ(0.0f, dummy->GetHealth());
}

TEST_F(ProjectileTest, TheSoundPanIsTheFirstCoordinateOverAThousand)
{
    // The pan depends on the position alone, so the projectile is never launched: 500 / 1000 =
    // 0.5.
    auto* shot = static_cast<ceProjectile*>(world->SpawnEntity("Projectile", "PROJECTILE"));
    shot->SetPosition(cVector3(500.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(0.5f, shot->GetSoundPan());
}
