// What a bug shows over itself, frame by frame: the class warnings of dangerous enemies and the
// ring's fade, the floating text's delay, fades and pause, the health marker after a hit, the death
// flash, the poison puffs and the dust or splashes behind a walking bug; labels of bugs close together
// stacked so that both can be read.
#include "engine/gui/Text.h"
#include "engine/render/Layer.h"
#include "engine/render/Sprite.h"
#include "game/entities/WayPoint.h"
#include "game/bugs/BugFieldFixture.h"
#include "game/support/BugSetters.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Most tests here call Update directly on one bug with a large second argument, the seconds by
// which labels, rings and flashes advance, while the first stays at 0.01. Whole seconds of display
// thus pass in a few calls, and sizes and alphas can be compared with values worked out by hand.
// The dust and label tests run real frames instead, since they need walking bugs or the world's
// layer.
class BugFeedbackTest : public BugFieldTest
{
protected:
    int CountSounds(const char* name)
    {
        // The record grows until it is cleared, so a caller that wants the sounds of one bug
        // clears it first.
        const auto& sounds = headless.Sounds().sounds;
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(),
                                              [name](const cPlayedSound& s) { return s.name == name; }));
    }

    // Colours hold alpha in their top 8 bits: 0xA0808040 gives 0xA0, or 160.
    static unsigned Alpha(std::uint32_t colour) { return colour >> 24; }
};

} // namespace

TEST_F(BugFeedbackTest, DangerousEnemiesWarnOnceWhenTheyAreFourSecondsOld)
{
    struct Case
    {
        const char* what;
        const char* kind;
        int side;
        bool twoPlayer;
        bool warns;
    };
    const Case cases[] = {
        {"an enemy wasp", "wasp", 1, false, true},
        {"a player's wasp", "wasp", 0, false, false},
        {"a player's wasp in a two-player game", "wasp", 0, true, true},
        {"an enemy of a harmless class", "ant", 1, false, false},
        {"an enemy hero", "beetlehero_tick", 1, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set before the bug is spawned, since the same wasp of side 0 warns only in a two-player
        // game.
        headless.Game().SetTwoPlayer(c.twoPlayer);
        headless.Sounds().Clear();
        ceBug* bug = Spawn(c.kind, c.side);
        // Three updates of 1 s bring the age to 3 s, short of the 4 s at which the warning starts.
        for (int i = 0; i < 3; ++i)
            bug->Update(0.01f, 1.0f);
        EXPECT_EQ(0.0f, bug->GetWarningTime());
        bug->Update(0.01f, 1.0f); // the age crosses 4 s
        EXPECT_EQ(c.warns ? 9.0f : 0.0f, bug->GetWarningTime());
        EXPECT_EQ(c.warns ? 1 : 0, CountSounds("sfx/danger_01"));
        // The bug is now past 4 s and still shows its warning; the sound count must not grow with
        // each further update.
        bug->Update(0.01f, 1.0f);
        EXPECT_EQ(c.warns ? 1 : 0, CountSounds("sfx/danger_01")) << "once";
        world->DeleteEntity(bug);
    }
    headless.Game().SetTwoPlayer(false);
}

TEST_F(BugFeedbackTest, TheWarningRingShrinksInFadesHoldsAndFadesOut)
{
    ceBug* next = Spawn("wasp", 1);
    // As in the test before, three updates leave the bug just short of its warning and the fourth
    // raises it.
    for (int i = 0; i < 3; ++i)
        next->Update(0.01f, 1.0f);
    next->Update(0.01f, 1.0f); // warned: 9 left
    const float radius = next->GetRadius();
    cSprite* ring = next->GetWarningSprite();
    cText* text = next->GetWarningText();
    struct Step
    {
        float frame;
        float size;
        unsigned alpha;
        std::uint32_t bottom;
    };
    // 9 left after the first frame: 1 s shown of the 1.5 s of shrinking.
    const Step steps[] = {
        {0.25f, 300.0f - 1.25f * 200.0f + 4.0f * radius, 212u, 0xA0808040u},
        {4.0f, 4.0f * radius, 0xFFu, 0x80808040u},
        {3.75f, 4.0f * radius, 127u, 0x60808040u},
    };
    // The warning lasts 10 s in all, and the steps reach 1.25, 5.25 and 9 s. The ring fades in
    // over 1.5 s: 1.25 / 1.5 x 255 = 212. At 5.25 s it is opaque. It fades out over the last 2 s:
    // with 1 s left, 1 / 2 x 255 = 127.
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.frame);
        next->Update(0.01f, s.frame);
        EXPECT_TRUE(ring->IsVisible());
        EXPECT_TRUE(text->IsActive());
        // While it shrinks the width is 300 - 200 t + 4 radii, which comes down to 4 radii exactly
        // at t = 1.5 and stays there.
        EXPECT_NEAR(s.size, ring->GetWidth(), 1e-3f);
        EXPECT_EQ(s.alpha, Alpha(ring->GetColor()));
        EXPECT_EQ(0xFFCF00u, ring->GetColor() & 0xFFFFFFu);
        // The text's upper colour is the ring's whole colour, alpha included, so the two fade
        // together.
        EXPECT_EQ(ring->GetColor(), text->GetStyle().colors.top);
        EXPECT_EQ(s.bottom, text->GetStyle().colors.bottom);
    }
    // This uses up the last second of the 10, and both ring and text must vanish in the same
    // update.
    next->Update(0.01f, 1.0f);
    EXPECT_EQ(0.0f, next->GetWarningTime());
    EXPECT_FALSE(ring->IsVisible());
    EXPECT_FALSE(text->IsActive());
}

TEST_F(BugFeedbackTest, AFloatingTextWaitsFadesInHoldsAndFadesOut)
{
    ceBug* ant = Spawn("ant");
    cText* text = ant->GetFloatingText();
    // The text lasts 25 s after a delay of 2 s, so it is gone 27 s after this call; the last
    // argument, 0, asks for no pause.
    ant->ShowText("Hop!", 25.0f, 2.0f, 0.0f);
    struct Step
    {
        float frame;
        float elapsed;
        int alpha; // -1: hidden
    };
    const Step steps[] = {
        {1.0f, 1.0f, -1}, {1.5f, 2.5f, 103}, {7.5f, 10.0f, 0xCF}, {14.0f, 24.0f, 0xCF},
        {1.5f, 25.5f, 155}, {1.0f, 26.5f, 51}, {1.0f, 27.5f, -1},
    };
    // Full alpha is 0xCF = 207, reached in 1 s and lost over the last 2 s. At 2.5 s the text has
    // shown for 0.5 s: 0.5 x 207 = 103. At 25.5 s, 1.5 s are left: 1.5 / 2 x 207 = 155. At 26.5 s,
    // 0.5 s are left: 51.
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.elapsed);
        ant->Update(0.01f, s.frame);
        ASSERT_EQ(s.alpha >= 0, text->IsActive());
        if (s.alpha < 0)
            continue;
        EXPECT_EQ(static_cast<unsigned>(s.alpha), Alpha(text->GetStyle().colors.top));
        EXPECT_EQ(0xA0C0FFu, text->GetStyle().colors.top & 0xFFFFFFu);
        // The lower colour is grey but takes the upper one's alpha, so both halves of the letters
        // fade alike.
        EXPECT_EQ((text->GetStyle().colors.top & 0xFF000000u) | 0x808080u, text->GetStyle().colors.bottom);
    }
    EXPECT_EQ(0.0f, ant->GetTextDuration());

    // A pause halts the bug once the text holds; a text of 3 s has no hold and never pauses.
    ant->SetState(bs_walk);
    ant->ShowText("Yum!", 3.0f, 0.0f, 2.0f);
    // 4 x 0.9 = 3.6 s carries the 3 s text past its end: 1 s of fading in and 2 s of fading out
    // leave no time between them for the pause to begin.
    for (int i = 0; i < 4; ++i)
        ant->Update(0.01f, 0.9f);
    EXPECT_NE(bs_wait, ant->GetState());
    ant->SetState(bs_walk);
    ant->ShowText("Yum!", 5.0f, 0.0f, 2.0f);
    // At 0.9 s the text is still fading in and the ant walks on; the next 0.2 s take it past 1 s,
    // where the hold and with it the pause of 2 s begin.
    ant->Update(0.01f, 0.9f);
    EXPECT_EQ(bs_walk, ant->GetState());
    ant->Update(0.01f, 0.2f);
    EXPECT_EQ(bs_wait, ant->GetState());
    EXPECT_NEAR(2.0f, ant->GetWait(), 1e-5f);
}

TEST_F(BugFeedbackTest, TheHealthMarkerShrinksTowardTheHealthLeftAndHidesFiveSecondsAfterTheHit)
{
    ceBug* ant = Spawn("ant");
    cBugSetters::SetFreezeTimer(ant, 0.0f);
    ant->ReceiveDamage(5.0f, 0.0f, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(7.7f, ant->GetMarkerTargetSize());
    ant->Update(0.01f, 0.1f);
    // An update of 0.1 s closes 0.3 of the gap between the marker's size, 15 at first, and its
    // target: 15 - 0.3 x 7.3 = 12.81.
    const float size = 15.0f + 0.3f * (7.7f - 15.0f);
    EXPECT_NEAR(size, ant->GetMarkerSize(), 1e-4f);
    EXPECT_NEAR(size, ant->GetMarkerCircle()->GetWidth(), 1e-4f);
    // The glow is three times the marker plus five times the gap still to close: 38.43 + 25.55 =
    // 63.98. As the gap closes the second part goes to nothing, which is why it ends below 3 x
    // 7.71.
    EXPECT_NEAR(3.0f * size + 5.0f * (size - 7.7f), ant->GetMarkerGlow()->GetWidth(), 1e-3f) << "a bright glow";
    EXPECT_TRUE(ant->GetMarkerCircle()->IsVisible());
    EXPECT_TRUE(ant->GetMarkerGlow()->IsVisible());
    // With the first update these make 4.9 s, still inside the 5 s; the 0.11 s that follows ends
    // at 5.01 s, clear of any rounding at the limit.
    for (int i = 0; i < 48; ++i)
        ant->Update(0.01f, 0.1f);
    EXPECT_TRUE(ant->GetMarkerCircle()->IsVisible());
    EXPECT_LT(ant->GetMarkerSize(), 7.71f);
    EXPECT_LT(ant->GetMarkerGlow()->GetWidth(), 3.0f * 7.71f) << "the glow fades as it shrinks";
    ant->Update(0.01f, 0.11f);
    EXPECT_FALSE(ant->GetMarkerCircle()->IsVisible());
    EXPECT_FALSE(ant->GetMarkerGlow()->IsVisible());
}

TEST_F(BugFeedbackTest, TheDeathFlashGrowsAndShrinksByClass)
{
    struct Sample
    {
        float frame;
        float sizePerRadius; // -1: hidden
    };
    struct Case
    {
        const char* kind;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"bigbangbug", {{0.19f, 0.39f * 140.0f}, {0.66f, 0.65f * 40.0f}, {0.6f, 0.05f * 40.0f}, {0.1f, -1.0f}}},
        {"ant", {{0.05f, 0.2f * 80.0f}, {0.25f, 0.2f * 20.0f}, {0.2f, -1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ceBug* bug = Spawn(c.kind);
        // Read before Die, because the dead bug's radius is 0 and the flash is sized by the radius
        // it had alive.
        const float radius = bug->GetRadius();
        bug->Die(false);
        // The samples advance the same flash, so their times add up. After the first one the
        // leading factor is the time left: the ant's flash of 0.5 s has 0.2 s left at 0.3 s,
        // giving 0.2 x 20 = 4 radii; the bigbangbug's of 1.5 s has 0.65 s left at 0.85 s, giving
        // 26.
        for (const Sample& s : c.samples)
        {
            SCOPED_TRACE(s.frame);
            bug->Update(0.01f, s.frame);
            ASSERT_EQ(s.sizePerRadius >= 0.0f, bug->GetFlashStar()->IsVisible());
            if (s.sizePerRadius >= 0.0f)
            {
                EXPECT_NEAR(s.sizePerRadius * radius, bug->GetFlashStar()->GetWidth(), 1e-3f);
            }
        }
        EXPECT_EQ(0.0f, bug->GetExplosionFlashTime());
        EXPECT_EQ(0.0f, bug->GetRadius()) << "the dead bug takes no room";
    }
}

TEST_F(BugFeedbackTest, PoisonPuffsRiseWhileThePoisonRuns)
{
    ceBug* ant = Spawn("ant");
    // No damage, only 2 s of poison: the first update leaves 1 s and the puffs run, the second
    // uses it up and they stop.
    ant->ReceiveDamage(0.0f, 0.0f, 2.0f, nullptr);
    ant->Update(0.01f, 1.0f);
    EXPECT_EQ(70.0f, ant->GetPoisonEmitter().GetRate());
    ant->Update(0.01f, 1.0f);
    EXPECT_EQ(0.0f, ant->GetPoisonEmitter().GetRate());
}

TEST_F(BugFeedbackTest, AWalkingBugLeavesDustOrSplashesOnlyWhereTheWorldHasThem)
{
    ceBug* ant = Spawn("ant");
    // The trail's rate depends on speed and on the waypoints at both ends of the stretch, so the
    // ant must be under way with a next waypoint before anything is measured.
    ASSERT_TRUE(RunUntil([&] { return ant->GetNextWaypoint() != nullptr && ant->GetVelocity().Length() > 5.0f; },
                         3.0f));
    ASSERT_TRUE(ant->IsFollowingPath());
    EXPECT_EQ(0.0f, ant->GetTrailEmitter().GetRate()) << "a dry lane in a world without dust";

    world->SetStringProperty("DustParticle", "FF806040");
    headless.RunFrames(1, 0.02f);
    // Speed is read after the frame that set the rate, and again after each later frame, as the
    // ant may still be changing speed.
    const float s = ant->GetVelocity().Length();
    EXPECT_NEAR(1.5f * s, ant->GetTrailEmitter().GetRate(), 1e-3f);

    // Only the waypoint behind is in water, which gives the smaller splash: at a speed of 20 the
    // rate is 4 x 20 + 10 = 90. With the next one wet too it is 8 x 20 + 75 = 235.
    ant->GetCurrentWaypoint()->SetWater(true);
    headless.RunFrames(1, 0.02f);
    EXPECT_NEAR(4.0f * ant->GetVelocity().Length() + 10.0f, ant->GetTrailEmitter().GetRate(), 1e-3f);
    ant->GetNextWaypoint()->SetWater(true);
    headless.RunFrames(1, 0.02f);
    EXPECT_NEAR(8.0f * ant->GetVelocity().Length() + 75.0f, ant->GetTrailEmitter().GetRate(), 1e-3f);
}

// The first enemy's remark and the hive alarm of a bug just ahead of it: the two labels would cover
// each other, so the upper one is raised clear of the lower; apart, or once one has gone, each label
// is at its own place.
TEST_F(BugFeedbackTest, LabelsOfBugsCloseTogetherAreStackedAndComeApartAgain)
{
    ceBug* herald = Spawn("ant", 1);
    ceBug* alarmed = Spawn("ant", 1);
    cText* remark = herald->GetFloatingText();
    cText* alarm = alarmed->GetWarningText();
    // The camera's up on the ground: a bug that far along it stands higher on the screen.
    cMatrix4 facing;
    MatrixInverse(world->GetLayer()->GetView(), facing);
    cVector3 up(facing.m[4], facing.m[5], 0.0f);
    // The camera's up axis is flattened onto the ground and scaled back to length 1, so that
    // multiplying it by a distance moves a bug by just that many units.
    up = up * (1.0f / std::sqrt(up.x * up.x + up.y * up.y));
    const cVector3 place = herald->GetPosition();
    // Both bugs are put back into a long wait and onto their places at each call, so that walking
    // cannot change the distance; the three frames then let the labels be arranged anew.
    auto holdApart = [&](float distance) {
        for (ceBug* bug : {herald, alarmed})
        {
            bug->SetState(bs_wait);
            cBugSetters::SetWait(bug, 100.0f);
        }
        herald->SetPosition(place);
        alarmed->SetPosition(place + up * distance);
        headless.RunFrames(3, 0.02f);
    };
    herald->ShowText("Here comes the\nfirst enemy!", 20.0f, 0.0f, 0.0f);
    cBugSetters::RaiseHiveAlarm(alarmed);
    alarm->SetText("Your hive is\nunder attack!");
    holdApart(30.0f);
    ASSERT_TRUE(remark->IsActive() && alarm->IsActive());

    // Each label's span on the screen's up axis: from its origin's height down by its lines (two of
    // 10 units, 1 apart, for the remark; two of 12 for the alarm).
    const float* screenUp = &facing.m[4];
    auto top = [&](const cText* label) {
        // The label's world position is projected on the screen's up axis, and its origin's height
        // is added, since stacking moves the origin and not the bug.
        const cMatrix4& at = label->GetWorldMatrix();
        return at.m[12] * screenUp[0] + at.m[13] * screenUp[1] + at.m[14] * screenUp[2] + label->GetOrigin().y;
    };
    auto atOwnPlaces = [&] {
        return remark->GetOrigin().y == ceBug::FloatingTextOrigin().y &&
               alarm->GetOrigin().y == ceBug::WarningTextOrigin().y;
    };
    struct cCase
    {
        const char* what;
        float distance;
        bool stacked;
    };
    const cCase cases[] = {
        {"the alarmed bug just ahead", 30.0f, true},
        {"the alarmed bug right beside", 0.0f, false},
        {"the alarmed bug far ahead", 200.0f, false},
    };
    // The stacked case comes first, so the two after it also show that a raised label comes down
    // again. At distance 0 the labels' own places already clear each other.
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        holdApart(c.distance);
        EXPECT_EQ(!c.stacked, atOwnPlaces());
        const float remarkTop = top(remark);
        const float alarmTop = top(alarm);
        // The upper label's bottom must not reach below the lower one's top, whichever is on top;
        // the remark is 19 high and the alarm 24. With the remark's top at 50, the alarm's top may
        // be at 31 at most.
        const bool apart = remarkTop - 19.0f >= alarmTop || alarmTop - 24.0f >= remarkTop;
        EXPECT_TRUE(apart) << "remark's top " << remarkTop << ", alarm's top " << alarmTop;
    }

    // Raised again, then the alarm ends: both labels are at their own places from then on.
    holdApart(30.0f);
    ASSERT_FALSE(atOwnPlaces());
    // Each call runs 0.06 s, so the loop gives the alarm up to 12 s to end, while the remark of 20
    // s is still showing and has a place to return to.
    for (int i = 0; i < 200 && alarm->IsActive(); ++i)
        holdApart(30.0f);
    ASSERT_FALSE(alarm->IsActive());
    EXPECT_TRUE(atOwnPlaces());
}
