// The bugs' attacks on the sample animations: melee blows at the hit frames (a bee's fatal sting, a
// rhinobeetle's charge), shots, a spider's web and a toxic spray; the special attacks' firing times
// per class, the carried spikes and their regrowth, and the spikes a falling bug fires.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/entities/Projectile.h"

#include "CombatFieldTest.h"
#include "game/support/BugSetters.h"

#include <algorithm>
#include <vector>

namespace
{

// Watches attacks from outside, by polling states, health and projectiles once per frame, so what
// a test records is as fine as a frame of 0.02 s.
class BugCombatTest : public cCombatFieldTest
{
protected:
    // Every projectile in the world that is still flying or held.
    std::vector<ceProjectile*> Projectiles() const
    {
        std::vector<ceProjectile*> found;
        const cSearchList& members = g_interpreter->GetGroup("Projectiles")->GetMembers();
        for (int i = 0; i < members.GetCount(); ++i)
        {
            auto* shot = dynamic_cast<ceProjectile*>(static_cast<cModule*>(members.GetAt(i)));
            // A projectile that is dying can still be a member of the group, so it is left out of
            // the count here.
            if (shot != nullptr && !shot->IsDying())
                found.push_back(shot);
        }
        return found;
    }

    // Runs one attack of the attacker in state from its start until it pauses (state 3), recording
    // the animation time of every frame in which the victim lost health.
    std::vector<float> HitTimes(ceBug* attacker, ceBug* victim, int state, float seconds)
    {
        std::vector<float> times;
        attacker->SetState(state);
        float health = victim->GetHealth();
        // The predicate runs before each frame and once more at the end, so a blow is noted with
        // the animation time reached by the frame in which it landed. Whether the pause was
        // reached is not returned; a run out of time looks the same to the caller.
        RunUntil(
            [&] {
                if (victim->GetHealth() < health)
                    times.push_back(AnimationTime(attacker));
                // Moving the mark on every call counts each loss once; two blows within one frame
                // would be a single entry.
                health = victim->GetHealth();
                return attacker->GetState() == bs_wait;
            },
            seconds);
        return times;
    }
};

} // namespace

TEST_F(BugCombatTest, MeleeBlowsLandAtTheHitFramesAndTheAttackEndsInAPause)
{
    // The centres are 5 apart and both radii are 2, which leaves a gap of 1, inside the kind's
    // MeleeDistance of 2.
    ceBug* fighter = Place("fighter", 0, cVector3(0.0f, -100.0f, 0.0f));
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -105.0f, 0.0f));
    headless.Sounds().Clear();
    const std::vector<float> times = HitTimes(fighter, dummy, bs_melee, 3.0f);
    ASSERT_EQ(2u, times.size());
    // Each blow shows in the first frame whose animation time has passed its hit frame.
    EXPECT_GE(times[0], 0.2f);
    // The margin of 0.05 allows for two frames of 0.02 s between the hit frame and the moment the
    // loss is seen.
    EXPECT_LT(times[0], 0.2f + 0.05f);
    EXPECT_GE(times[1], 0.5f);
    EXPECT_LT(times[1], 0.5f + 0.05f);
    // Two blows of MeleeDamage 4 take 100 to 92; the two -1 entries of AttackHitFrame strike no
    // blow.
    EXPECT_FLOAT_EQ(92.0f, dummy->GetHealth());
    const std::vector<std::string> sounds = headless.Sounds().SoundNames();
    EXPECT_EQ(2, std::count(sounds.begin(), sounds.end(), std::string("sfx/bite")));
    // AttackWaitMin and AttackWaitMax are both 1 in the kind, so the pause has one expected
    // length; the tolerance covers a frame of countdown.
    EXPECT_NEAR(1.1f, fighter->GetWait(), 0.03f) << "AttackWaitMin 1 + 0.1";
    EXPECT_TRUE(fighter->HadConflict());
}

TEST_F(BugCombatTest, AMeleeAttackerWhoseTargetDiedStrikesNoMore)
{
    ceBug* fighter = Place("fighter", 0, cVector3(0.0f, -100.0f, 0.0f));
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -105.0f, 0.0f));
    // Less than one blow of 4, so the hit at 0.2 s kills and the hit frame at 0.5 s comes while
    // the victim is already dying. Health ends at 0, not at -1.
    cBugSetters::SetHealth(dummy, 3.0f);
    HitTimes(fighter, dummy, bs_melee, 3.0f);
    EXPECT_EQ(0.0f, dummy->GetHealth());
    EXPECT_EQ(1, fighter->GetKills()) << "one kill, no second blow on the dying";
}

TEST_F(BugCombatTest, ABeeDiesOfItsOwnSting)
{
    // Both are flyers and z points down, so -60 puts them 60 above the ground at the same height.
    ceBug* bee = Place("bee", 0, cVector3(0.0f, -100.0f, -60.0f));
    ceBug* hornet = Place("hornet", 1, cVector3(0.0f, -104.0f, -60.0f));
    bee->SetState(bs_melee);
    ASSERT_TRUE(RunUntil([&] { return hornet->GetHealth() < 100.0f; }, 2.0f));
    EXPECT_FLOAT_EQ(97.0f, hornet->GetHealth());
    // The run stopped in the very frame in which the hornet lost health, so the bee has to die in
    // the frame of its sting, not at the end of the attack.
    EXPECT_EQ(0.0f, bee->GetHealth());
    EXPECT_EQ(bs_dying, bee->GetState());
}

TEST_F(BugCombatTest, AFullChargeDealsTheSpecialDamagePushesAndWalksOn)
{
    ceBug* rhino = Place("rhinobeetle", 0, cVector3(0.0f, -100.0f, 0.0f));
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -105.0f, 0.0f));
    cBugSetters::SetFreezeTimer(dummy, 10.0f);
    cBugSetters::SetFreezeTimer(rhino, 0.0f);
    // 40 is 4 x the kind's Speed of 10, along the way the rhinobeetle faces. SpecialDamage 30 then
    // leaves the dummy 70, where a plain blow of MeleeDamage 5 would leave 95.
    rhino->SetVelocity(cVector3(0.0f, -40.0f, 0.0f));
    cBugSetters::SetCharging(rhino, true);
    rhino->SetState(bs_melee);
    headless.RunFrames(1, 0.02f);
    EXPECT_NEAR(70.0f, dummy->GetHealth(), 0.5f) << "4 x speed gives exactly the special damage";
    // A charge goes straight back to walking in the same frame, without the pause that ends an
    // ordinary melee attack.
    EXPECT_EQ(bs_walk, rhino->GetState());
    EXPECT_FALSE(rhino->IsCharging());
}

TEST_F(BugCombatTest, AShooterFiresOneShotPerHitFrameAndEachHits)
{
    ceBug* shooter = Place("shooter", 0, cVector3(0.0f, -60.0f, 0.0f));
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -120.0f, 0.0f));
    shooter->SetState(bs_ranged);
    std::vector<ceProjectile*> shots;
    // A shot stays listed for as many frames as it flies, so each pointer is kept only the first
    // time it is seen.
    RunUntil(
        [&] {
            for (ceProjectile* shot : Projectiles())
                if (std::find(shots.begin(), shots.end(), shot) == shots.end())
                    shots.push_back(shot);
            return shooter->GetState() == bs_wait;
        },
        3.0f);
    ASSERT_EQ(2u, shots.size());
    // The shots have 60 to cover at speed 55, about 1.1 s, so the first, fired at 0.3 s, is still
    // in flight when the 0.8 s attack animation is over and its fields can be read.
    EXPECT_EQ(pk_shot, shots[0]->GetKind());
    EXPECT_EQ(55.0f, shots[0]->GetSpeed());
    EXPECT_EQ(6.0f, shots[0]->GetDamage());
    EXPECT_EQ(std::string("sfx/shot"), static_cast<const char*>(shots[0]->GetSound()));
    // Two shots of 6 must both land to take 100 to exactly 88.
    EXPECT_TRUE(RunUntil([&] { return dummy->GetHealth() == 88.0f; }, 3.0f)) << dummy->GetHealth();
}

TEST_F(BugCombatTest, ASpiderShootsTwentyStrandsThatFreezeItsTargetForSixSeconds)
{
    ceBug* spider = Place("spider", 0, cVector3(0.0f, -60.0f, 0.0f));
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -90.0f, 0.0f));
    spider->SetState(bs_ranged);
    // Stops in the first frame that shows strands, so the animation time and the reload timer
    // below are those of the firing itself, give or take a frame.
    ASSERT_TRUE(RunUntil([&] { return !Projectiles().empty(); }, 2.0f));
    EXPECT_GE(AnimationTime(spider), 1.15f);
    EXPECT_EQ(20u, Projectiles().size());
    EXPECT_NEAR(5.0f, spider->GetReloadTimer(), 0.03f) << "the reload starts with the strands";
    EXPECT_EQ(pk_web, Projectiles()[0]->GetKind());
    // The SpecialDamage of 40 is shared among the 20 strands, 2 each.
    EXPECT_FLOAT_EQ(2.0f, Projectiles()[0]->GetDamage());
    ASSERT_TRUE(RunUntil([&] { return dummy->GetFreezeTimer() > 0.0f; }, 3.0f));
    EXPECT_NEAR(6.0f, dummy->GetFreezeTimer(), 0.05f);
    // 19 strands would leave 62, so health gets below 60.5 only once the twentieth has hit.
    ASSERT_TRUE(RunUntil([&] { return dummy->GetHealth() <= 60.5f; }, 3.0f)) << "20 x 2";
    EXPECT_NEAR(60.0f, dummy->GetHealth(), 0.01f);
}

TEST_F(BugCombatTest, AToxicSprayHurtsAndPoisonsEveryEnemyInItsCone)
{
    ceBug* toxic = Place("toxicbug", 0, cVector3(0.0f, -60.0f, 0.0f));
    ceBug* ahead = Place("dummy", 1, cVector3(0.0f, -80.0f, 0.0f));
    // About 30 away and so well within the RangedDistance of 60, but almost square to the facing
    // along -y: only the angle keeps it out. The bug called far is the opposite case, straight
    // ahead but 70 away.
    ceBug* aside = Place("dummy", 1, cVector3(30.0f, -62.0f, 0.0f));
    ceBug* far = Place("dummy", 1, cVector3(0.0f, -130.0f, 0.0f));
    for (ceBug* bug : {ahead, aside, far})
        cBugSetters::SetFreezeTimer(bug, 10.0f);
    toxic->SetState(bs_ranged);
    ASSERT_TRUE(RunUntil([&] { return toxic->GetState() == bs_wait; }, 3.0f));
    // Sprayed from 0.1 to 0.6 s of the animation at 10 per second.
    EXPECT_NEAR(95.0f, ahead->GetHealth(), 0.25f);
    EXPECT_GT(ahead->GetPoisonTimer(), 9.0f);
    EXPECT_EQ(toxic, ahead->GetPoisoner());
    EXPECT_EQ(100.0f, aside->GetHealth()) << "outside the cone";
    EXPECT_EQ(100.0f, far->GetHealth()) << "beyond RangedDistance";
}

// Each case lets a bug grow its spikes, starts the special attack and notes for every slot when
// its spike leaves and what kind it then is.
TEST_F(BugCombatTest, SpecialAttacksFireAtTheirTimesPerClass)
{
    struct Case
    {
        const char* kind;
        bool flyerTarget;
        // The animation time at which the spike in slot i is fired; the length of the list is also
        // the number of slots watched.
        std::vector<float> times;
        int kindOfShot;
    };
    // The wasphero is listed twice because its target decides both the time and the kind of shot:
    // 3.0 s and an air seeker for a flyer, 4.1 s and a ground seeker for a walker.
    const Case cases[] = {
        {"caterpillar", true, {0.5f, 0.7f, 0.9f, 1.1f}, pk_airseeker},
        {"poisonpillar", true, {2.0f, 2.33f, 2.67f, 3.0f, 3.6f}, pk_airblast},
        {"toxichero", false, {1.0f}, pk_groundblast},
        {"wasphero", true, {3.0f}, pk_airseeker},
        {"wasphero", false, {4.1f}, pk_groundseeker},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.flyerTarget ? " at a flyer" : " at a walker"));
        const bool flies = std::string(c.kind) == "wasphero";
        ceBug* bug = Place(c.kind, 0, cVector3(0.0f, -60.0f, flies ? -60.0f : 0.0f));
        ceBug* victim = Place(c.flyerTarget ? "hornet" : "dummy", 1, cVector3(0.0f, -100.0f, c.flyerTarget ? -60.0f : 0.0f));
        // Outlasts the 6 s the attack is given, so the victim stays frozen throughout.
        cBugSetters::SetFreezeTimer(victim, 100.0f);
        // Spikes grow in a frame that finds the reload run out, so this and one frame must come
        // before the attack starts.
        bug->SetReloadTimer(0.0f);
        headless.RunFrames(1, 0.02f);
        const int slots = static_cast<int>(c.times.size());
        for (int i = 0; i < slots; ++i)
            ASSERT_NE(nullptr, bug->GetSpike(i)) << "a spike is carried in slot " << i;
        bug->SetState(bs_special);
        // A slot that never fires keeps -1 and fails the time check below.
        std::vector<float> fired(slots, -1.0f);
        std::vector<ceProjectile*> carried(slots, nullptr);
        std::vector<int> kinds(slots, -1);
        RunUntil(
            [&] {
                // A fired spike is deleted at the start of the next frame at the earliest.
                for (int i = 0; i < slots; ++i)
                {
                    // Only the first loss of a slot counts; its time and kind are not overwritten
                    // in later frames.
                    if (fired[i] >= 0.0f)
                        continue;
                    // The slot is empty once its spike is fired, so the pointer is remembered
                    // while the spike is still carried.
                    if (bug->GetSpike(i) != nullptr)
                        carried[i] = bug->GetSpike(i);
                    else
                    {
                        fired[i] = AnimationTime(bug);
                        // Read after the firing because a carried spike is a plain shot and takes
                        // on its attacking kind when it leaves.
                        kinds[i] = carried[i]->GetKind();
                        EXPECT_FALSE(carried[i]->IsHeld());
                    }
                }
                return bug->GetState() == bs_wait;
            },
            6.0f);
        for (int i = 0; i < slots; ++i)
        {
            EXPECT_GE(fired[i], c.times[i]) << "slot " << i;
            EXPECT_LT(fired[i], c.times[i] + 0.05f) << "slot " << i;
            EXPECT_EQ(c.kindOfShot, kinds[i]) << "slot " << i;
        }
        // Reload is 4 in each of these kinds and has been counting down since the firing, so the
        // check asks only that some of it is left.
        EXPECT_GT(bug->GetReloadTimer(), 0.0f) << "the reload runs from the last firing";
        // Both bugs go, and a frame passes, so that the next case does not find this victim as a
        // target.
        world->DeleteEntity(bug);
        world->DeleteEntity(victim);
        headless.RunFrames(1, 0.02f);
    }
}

TEST_F(BugCombatTest, ACaterpillarRegrowsItsSpikesOnlyWhenItsReloadHasRunOut)
{
    ceBug* caterpillar = Place("caterpillar", 0, cVector3(0.0f, -60.0f, 0.0f));
    caterpillar->SetReloadTimer(0.5f);
    // One frame takes 0.02 off the 0.5, so the timer is still above 0 and no spike may appear.
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(nullptr, caterpillar->GetSpike(0)) << "still reloading";
    ASSERT_TRUE(RunUntil([&] { return caterpillar->GetSpike(0) != nullptr; }, 1.0f));
    for (int i = 0; i < 4; ++i)
    {
        ceProjectile* spike = caterpillar->GetSpike(i);
        ASSERT_NE(nullptr, spike);
        EXPECT_TRUE(spike->IsHeld());
        EXPECT_EQ(pk_shot, spike->GetKind());
        ASSERT_NE(nullptr, spike->GetModelObject());
        EXPECT_GT(spike->GetModelObject()->GetBoneCount(), 0) << "the sample spike model";
    }
    // A caterpillar carries four spikes, slots 0 to 3; slot 4 is used by the poisonpillar, which
    // has five firing times above.
    EXPECT_EQ(nullptr, caterpillar->GetSpike(4));
    const cVector3 at = caterpillar->GetSpike(0)->GetPhysicsPosition();
    // 0.4 s in all: a spike let loose at the speed of 65 would be about 26 away by then, so a
    // shift under 0.5 shows that it stays with the bug.
    headless.RunFrames(20, 0.02f);
    EXPECT_EQ(0.0f, caterpillar->GetSpike(0)->GetAge()) << "a held spike does not age";
    EXPECT_NEAR(at.y, caterpillar->GetSpike(0)->GetPhysicsPosition().y, 0.5f);
}

TEST_F(BugCombatTest, AFallingBugFiresTheSpikesItCarries)
{
    ceBug* caterpillar = Place("caterpillar", 0, cVector3(0.0f, -60.0f, 0.0f));
    caterpillar->SetReloadTimer(0.0f);
    headless.RunFrames(1, 0.02f);
    std::vector<ceProjectile*> spikes;
    for (int i = 0; i < 4; ++i)
        spikes.push_back(caterpillar->GetSpike(i));
    ASSERT_NE(nullptr, spikes[3]);
    // Far more than the 100 health of the kind. No frame runs before the checks, so the spikes
    // must be let go within this call.
    caterpillar->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(nullptr, caterpillar->GetSpike(i));
        EXPECT_FALSE(spikes[i]->IsHeld());
        EXPECT_EQ(pk_airseeker, spikes[i]->GetKind());
        EXPECT_EQ(65.0f, spikes[i]->GetSpeed());
        // The lifetimes are staggered by slot: 3.5, 4, 4.5 and 5 s.
        EXPECT_FLOAT_EQ(3.5f + 0.5f * i, spikes[i]->GetLifetime());
        // The same as the AirDistance given to the kind.
        EXPECT_EQ(200.0f, spikes[i]->GetSeekRange());
    }
}

TEST_F(BugCombatTest, TheSpikesOfABugKilledWithoutFallingGoWithIt)
{
    ceBug* caterpillar = Place("caterpillar", 0, cVector3(0.0f, -60.0f, 0.0f));
    caterpillar->SetReloadTimer(0.0f);
    headless.RunFrames(1, 0.02f);
    ceProjectile* spike = caterpillar->GetSpike(0);
    ASSERT_NE(nullptr, spike);
    // The credits kill bugs whose health is still above 0.
    caterpillar->Kill();
    headless.RunFrames(1, 0.02f);
    EXPECT_TRUE(spike->IsDying()) << "no spike is left hanging in the air";
    // The spike can outlast the bug for a moment, so it must not keep a pointer to it.
    EXPECT_EQ(nullptr, spike->GetOwner());
    // Runs on past the removal of the bug and its spikes; the pointers are not touched again after
    // this.
    headless.RunFrames(3, 0.02f);
}

TEST_F(BugCombatTest, ABomberBeeBombsTheStrongestWalkerButNeverAGatherer)
{
    // Written after the game has started, which works because Place has the kind loaded at the
    // moment of the spawn.
    headless.WriteFile("Scripts/Bugs/gatherer.zsc", "sp \"Radius\" 2\r\nsp \"Speed\" 0\r\nsp \"CanGather\" 1\r\n");
    ceBug* bomber = Place("bomberbee", 0, cVector3(0.0f, -60.0f, -60.0f));
    bomber->SetReloadTimer(0.0f);
    // Only 10 aside of the bomber and well within its AirDistance of 100, so being a gatherer is
    // what rules it out, not the distance.
    ceBug* gatherer = Place("gatherer", 1, cVector3(0.0f, -70.0f, 0.0f));
    cBugSetters::SetFreezeTimer(gatherer, 100.0f);
    bomber->SetState(bs_special);
    headless.RunFrames(1, 0.02f);
    // With no target to bomb the attack is given up within a frame and the bee walks on.
    EXPECT_EQ(bs_walk, bomber->GetState());
    EXPECT_TRUE(Projectiles().empty());

    world->DeleteEntity(gatherer);
    ceBug* dummy = Place("dummy", 1, cVector3(0.0f, -70.0f, 0.0f));
    cBugSetters::SetFreezeTimer(dummy, 100.0f);
    bomber->SetState(bs_special);
    // This attack ends in walking, not in a pause. Giving up would look the same here, so the bomb
    // count that follows tells the two apart.
    ASSERT_TRUE(RunUntil([&] { return bomber->GetState() == bs_walk; }, 3.0f));
    EXPECT_EQ(3u, Projectiles().size()) << "one bomb per hit frame";
    // The reload of 4 has run only since the bombing, and the attack animation lasts 0.8 s, so
    // more than 3 is left.
    EXPECT_GT(bomber->GetReloadTimer(), 3.0f);
    // Three bombs of 9 take 27, leaving 73; with one miss the dummy would stay at 82.
    ASSERT_TRUE(RunUntil([&] { return dummy->GetHealth() <= 73.0f; }, 5.0f)) << dummy->GetHealth();
    EXPECT_FLOAT_EQ(73.0f, dummy->GetHealth());
}

TEST_F(BugCombatTest, TheWorldCountsTheBugsOfEachSide)
{
    Place("dummy", 0, cVector3(0.0f, -60.0f, 0.0f));
    Place("dummy", 0, cVector3(10.0f, -60.0f, 0.0f));
    Place("dummy", 1, cVector3(0.0f, -160.0f, 0.0f));
    headless.RunFrames(1, 0.02f);
    // The sides hold different numbers, so counts swapped between them would show.
    EXPECT_EQ(2, world->GetBugCount(0));
    EXPECT_EQ(1, world->GetBugCount(1)) << "a bug's side is its player id";
}
