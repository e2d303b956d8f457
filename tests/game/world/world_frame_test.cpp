// The world's frame on a live world: the fixed-step accumulator (long frames run no step, the frame
// time reaches only the first step), dead entities deleted at the start of the next frame, pause,
// the camera steering's distance rules, also with a camera range of zero, and a bug sent with a text
// followed only until its text is about to end.
#include "engine/render/Layer.h"
#include "game/bugs/Bug.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

// A child of the world that records each Update it gets.
class cRecorder : public cBody
{
public:
    void Update(float step, float frameTime) override
    {
        calls.emplace_back(step, frameTime);
        cBody::Update(step, frameTime);
    }
    std::vector<std::pair<float, float>> calls;
};

class WorldFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel level_01");
        ASSERT_TRUE(headless.FinishJobs());
        ASSERT_TRUE(world->IsReady());
        recorder = ZNEW cRecorder();
        recorder->SetName("zz_recorder");
        world->AttachChild(recorder);
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cRecorder* recorder = nullptr;
};

} // namespace

TEST_F(WorldFrameTest, FixedStepsFollowTheAccumulator)
{
    struct Case
    {
        float frame;
        std::vector<std::pair<float, float>> calls;
    };
    const std::vector<Case> cases = {
        // Too long: no step, but the frame time still reaches the entities.
        {0.25f, {{0.0f, 0.25f}}},
        // Three steps, the frame time on the first only, about 0.005 s left over.
        {0.035f, {{0.01f, 0.035f}, {0.01f, 0.0f}, {0.01f, 0.0f}}},
        // Less than one step: animations still advance by the frame time.
        {0.004f, {{0.0f, 0.004f}}},
    };
    for (const Case& c : cases)
    {
        world->SetupAfterLoad(); // a fresh accumulator on the live world
        recorder->calls.clear();
        world->Update(c.frame, c.frame);
        ASSERT_EQ(c.calls.size(), recorder->calls.size()) << c.frame;
        for (size_t i = 0; i < c.calls.size(); ++i)
        {
            EXPECT_FLOAT_EQ(c.calls[i].first, recorder->calls[i].first) << c.frame << " step " << i;
            EXPECT_FLOAT_EQ(c.calls[i].second, recorder->calls[i].second) << c.frame << " step " << i;
        }
    }
    world->SetupAfterLoad();
    world->Update(0.035f, 0.035f);
    EXPECT_NEAR(0.005f, world->GetStepAccumulator(), 1e-4f);
}

TEST_F(WorldFrameTest, PauseStopsTimeButDeletesTheDead)
{
    world->Update(0.02f, 0.02f);
    const float before = world->GetTime();
    world->SetPaused(true);
    cBody* flower = world->SpawnEntity("doomed", "STATIC");
    ASSERT_NE(nullptr, flower);
    flower->Kill();
    flower->Update(0.0f, 0.01f); // dying turns to dead on a call with frame time
    ASSERT_TRUE(flower->IsDead());
    recorder->calls.clear();
    world->Update(0.02f, 0.02f);
    EXPECT_EQ(before, world->GetTime());
    EXPECT_EQ(nullptr, world->FindChild("doomed"));
    for (const auto& call : recorder->calls)
        EXPECT_EQ(0.0f, call.first);
}

TEST_F(WorldFrameTest, DeadEntitiesGoTogetherAtTheStartOfTheNextFrame)
{
    std::vector<cBody*> doomed;
    for (const char* name : {"a_one", "b_two", "c_three"})
        doomed.push_back(world->SpawnEntity(name, "STATIC"));
    for (cBody* entity : doomed)
    {
        entity->Kill();
        entity->Update(0.0f, 0.01f);
    }
    // Marked dead during this frame's update: still there until the next frame begins.
    EXPECT_NE(nullptr, world->FindChild("b_two"));
    world->Update(0.02f, 0.02f);
    for (const char* name : {"a_one", "b_two", "c_three"})
        EXPECT_EQ(nullptr, world->FindChild(name)) << name;
}

TEST_F(WorldFrameTest, CameraBacksOffWithTheCursorAndStaysAtZeroRange)
{
    // The interface is 2133 wide: E = 300 x 1920 / 2133.
    const float far = 300.0f * 1920.0f / 2133.0f;
    EXPECT_NEAR(far, world->GetEffectiveMaxDistance(), 0.01f);
    world->UpdateCamera(0.01f);
    EXPECT_GE(world->GetCameraTargetDistance(), 150.0f);
    EXPECT_LE(world->GetCameraTargetDistance(), far);

    // Nearest and farthest distances the same: nothing to steer within, and no division by zero.
    world->SetProperty("MinCamDistance", far);
    world->SetupAfterLoad();
    world->UpdateCamera(0.5f);
    EXPECT_TRUE(std::isfinite(world->GetCameraDistance()));
    EXPECT_TRUE(std::isfinite(world->GetLayer()->GetFogStart()));
}

TEST_F(WorldFrameTest, ABugSentWithATextIsFollowedUntilThreeSecondsOfItAreLeft)
{
    // The text shows 10 s after a delay of 2 s: the camera lets the bug go once 7 s of it have run.
    cModule::Execute(headless.Game().GetLevel(), "sendenemy ant 0 TXT_FIRST_ENEMY 2");
    auto* bug = dynamic_cast<ceBug*>(world->GetSelectedEntity());
    ASSERT_NE(nullptr, bug);
    ASSERT_TRUE(headless.FinishJobs());
    world->Update(0.05f, 0.05f);
    EXPECT_TRUE(world->GetInterface()->ArePanelsShown()) << "the cinema bars while it is followed";
    for (int i = 0; i < 400 && world->GetSelectedEntity() == bug; ++i)
        world->Update(0.05f, 0.05f);
    EXPECT_EQ(nullptr, world->GetSelectedEntity());
    EXPECT_GT(bug->GetTextElapsed(), 7.0f);
    EXPECT_LE(bug->GetTextElapsed(), 7.1f);
    EXPECT_FALSE(world->GetInterface()->ArePanelsShown());
}
