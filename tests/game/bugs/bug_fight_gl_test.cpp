// A fight on the sample field drawn for real (Mesa in software, SDL's offscreen driver): bugs of
// both sides meeting on a lane, a shot in flight, a walker leaving its dust trail and a remark
// floating over a bug. Probe pixels decide, each against the same pixel of the field drawn before
// the fight: every bug and the shot change the picture where they are, the trail behind the walker
// and the text above its bug. The frame is kept in artefacts/. And an ant walking in place on the
// sample field: two frames half a step apart differ where its legs are, and nowhere else.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/Layer.h"
#include "engine/render/Renderer.h"
#include "engine/gui/Text.h"
#include "game/bugs/Bug.h"
#include "game/entities/Projectile.h"
#include "game/players/Start.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/WorldPointer.h"
#include "support/FrameArtefact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int Width = 1600;
constexpr int Height = 1200;

struct cPixel
{
    int x, y;
};

class BugFightGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        headless.UseGl();
        headless.SetInterfaceWidth(Width);
        ASSERT_TRUE(headless.Start());
        cGame& game = headless.Game();
        cModule::Execute(&game, "LoadLevel level_01");
        ASSERT_TRUE(headless.ReachGameScreen());
        world = game.GetWorld();
    }

    // A bug of the kind for the side, placed and turned, frozen in place while the frames run.
    ceBug* Place(const char* kind, int side, const cVector3& at, const cVector3& facing)
    {
        ceBug* bug = world->SpawnBug(kind, side, 0, false, true);
        if (bug == nullptr)
            return nullptr;
        bug->SetPosition(at);
        bug->SetDirection(facing);
        return bug;
    }

    // Where a world point lands on the screen under the world layer's view and projection.
    cPixel Project(const cVector3& point) const
    {
        const cScreenPixel p = ProjectToScreen(*world, point, Width, Height);
        return {p.x, p.y};
    }

    // The largest difference between the two frames over the pixels within reach of p.
    static int MostChange(const std::vector<unsigned char>& before, const std::vector<unsigned char>& after,
                          cPixel p, int reach)
    {
        int most = 0;
        for (int y = std::max(0, p.y - reach); y <= std::min(Height - 1, p.y + reach); ++y)
            for (int x = std::max(0, p.x - reach); x <= std::min(Width - 1, p.x + reach); ++x)
            {
                const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 4;
                const int d = std::abs(before[i] - after[i]) + std::abs(before[i + 1] - after[i + 1]) +
                              std::abs(before[i + 2] - after[i + 2]);
                most = std::max(most, d);
            }
        return most;
    }

    // The pixels that differ clearly between the two frames within reach of the centre, and those
    // in the band from there out to twice as far.
    static void CountChanges(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, cPixel centre,
                             int reach, int* inside, int* around)
    {
        *inside = *around = 0;
        for (int y = std::max(0, centre.y - 2 * reach); y <= std::min(Height - 1, centre.y + 2 * reach); ++y)
            for (int x = std::max(0, centre.x - 2 * reach); x <= std::min(Width - 1, centre.x + 2 * reach); ++x)
            {
                const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 4;
                const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
                if (d <= 30)
                    continue;
                const bool near = std::abs(x - centre.x) <= reach && std::abs(y - centre.y) <= reach;
                ++*(near ? inside : around);
            }
    }

    // The largest rise of the blue channel over the pixels of the rectangle.
    static int MostBlueGain(const std::vector<unsigned char>& before, const std::vector<unsigned char>& after, int x0,
                            int y0, int x1, int y1)
    {
        int most = 0;
        for (int y = std::max(0, y0); y <= std::min(Height - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(Width - 1, x1); ++x)
            {
                const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 4 + 2;
                most = std::max(most, after[i] - before[i]);
            }
        return most;
    }

    // The world's dice seeded alike in every run, so that the fight (attack waits, hits) is the same.
    cFixedTicks ticks{1234};
    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(BugFightGlTest, BugsAShotATrailAndATextOnTheSampleField)
{
    // The camera eases toward the point under the (unmoving) cursor; six seconds bring it to rest.
    // The interface has not started the mission, so the level sends no bugs of its own.
    headless.RunFrames(300, 0.02f);
    const std::vector<unsigned char> field = headless.ReadFrame();
    ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, field.size());

    // Two bugs meet in the middle of the first lane, within melee reach of each other; a third
    // walks the second lane.
    const cVector3 ours(-80.0f, -25.0f, 0.0f);
    const cVector3 theirs(-80.0f, -35.0f, 0.0f);
    ceBug* ant = Place("ant", 0, ours, cVector3(0.0f, -1.0f, 0.0f));
    ceBug* enemy = Place("littlebeetle", 1, theirs, cVector3(0.0f, 1.0f, 0.0f));
    ASSERT_NE(nullptr, ant);
    ASSERT_NE(nullptr, enemy);
    ant->ShowText("Hop!", 25.0f, 0.0f, 0.0f);
    ceStart* start = world->FindStart(0, 1);
    ASSERT_NE(nullptr, start);
    ceBug* walker = world->SpawnBug("ant", 0, 1, false, true);
    ASSERT_NE(nullptr, walker);
    headless.RunFrames(60, 0.02f); // the text has faded in; the walker is on its way
    // A shot of the enemy's side flies at our bug from 75 away down the lane.
    auto* shot = dynamic_cast<ceProjectile*>(world->SpawnEntity("Projectile", "PROJECTILE"));
    ASSERT_NE(nullptr, shot);
    shot->SetPosition(cVector3(-80.0f, -100.0f, -5.0f));
    shot->Launch("", pk_shot, 55.0f, 60.0f, cVector3(0.0f, 0.0f, -5.0f), 1.0f, false, 0.0f, enemy, ant, 0xFF9F30FFu);
    headless.RunFrames(10, 0.02f);
    ASSERT_FALSE(shot->IsDying()) << "still in flight";
    const std::vector<unsigned char> fight = headless.ReadFrame();
    EXPECT_TRUE(SaveFrameArtefact("BugFightGlTest_BugsAShotATrailAndATextOnTheSampleField", fight, Width, Height));

    EXPECT_GT(MostChange(field, fight, Project(ant->GetPhysicsPosition()), 3), 60) << "our bug";
    EXPECT_GT(MostChange(field, fight, Project(enemy->GetPhysicsPosition()), 3), 60) << "the enemy";
    EXPECT_GT(MostChange(field, fight, Project(walker->GetPhysicsPosition()), 3), 60) << "the walker";
    EXPECT_GT(MostChange(field, fight, Project(shot->GetPhysicsPosition()), 3), 60) << "the shot";
    cVector3 behind = walker->GetPhysicsPosition() - walker->GetDirection() * 8.0f;
    EXPECT_GT(MostChange(field, fight, Project(behind), 6), 20) << "the dust behind the walker";
    // The light blue text stands facing the camera over its bug, its line 20 to 30 above the text's
    // place, which is 20 above the bug: a band above that place on the screen.
    const cPixel text = Project(ant->GetFloatingText()->GetWorldPosition());
    EXPECT_GT(MostBlueGain(field, fight, text.x - 10, text.y - 110, text.x + 10, text.y - 30), 45) << "the text";
}

TEST_F(BugFightGlTest, AWalkingAntMovesItsLegs)
{
    // The camera comes to rest; the enemy the mission sent first is taken off the field, so that
    // nothing else moves near the ant.
    headless.RunFrames(300, 0.02f);
    const cSearchList& bugs = g_interpreter->GetGroup("Bugs")->GetMembers();
    while (bugs.GetCount() > 0)
        world->DeleteEntity(static_cast<cBody*>(static_cast<cModule*>(bugs.GetAt(0))));
    // The sample ant between the first two lanes, away from the enemy that walks the first and from the
    // cacti beside the lanes on the home half (their bloom would change the pixels around it), held at
    // its place (no speed, no push), its walk played at one cycle a second whatever it moves.
    ceBug* ant = Place("ant", 0, cVector3(-40.0f, -40.0f, 0.0f), cVector3(0.0f, -1.0f, 0.0f));
    ASSERT_NE(nullptr, ant);
    for (const char* line :
         {"sp \"Speed\" 0", "sp \"Acceleration\" 0", "sp \"AnimRatio\" 0", "sp \"AnimBaseSpeed\" 1"})
        cModule::Execute(ant, line);
    headless.RunFrames(300, 0.02f);
    ASSERT_EQ(bs_walk, ant->GetState());
    ASSERT_EQ(ceBug::AnimSlotWalk, ant->GetModelObject()->GetAnimation());
    const cPixel at = Project(ant->GetPhysicsPosition());
    const std::vector<unsigned char> first = headless.ReadFrame();
    // Half of the walk's 16 frames later the legs that were forward are back.
    headless.RunFrames(27, 0.02f);
    const std::vector<unsigned char> second = headless.ReadFrame();
    EXPECT_TRUE(SaveFrameArtefact("BugFightGlTest_AWalkingAntMovesItsLegs_1", first, Width, Height));
    EXPECT_TRUE(SaveFrameArtefact("BugFightGlTest_AWalkingAntMovesItsLegs_2", second, Width, Height));
    EXPECT_LT((Project(ant->GetPhysicsPosition()).x - at.x) * (Project(ant->GetPhysicsPosition()).x - at.x), 4)
        << "it stood still, and so did the camera";
    int inside = 0;
    int around = 0;
    CountChanges(first, second, at, 30, &inside, &around);
    EXPECT_GT(inside, 30) << "the legs moved, at " << at.x << "," << at.y;
    EXPECT_LT(around, inside / 4) << "far more than anything around the ant";
}
