// The medal banner on the real game at W 1600: its timeline (sizes, places and alphas from the zoom
// to the flight to the corner), the 10 essence paid once when 0.7 s are left, the order of two
// medals of one frame, the double speed while the end waits, and a banner cut off or paused.
#include "engine/core/Interpreter.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Awards medals on a loaded level and steps the banner by chosen amounts, checking its remaining
// time, its widgets and the player's essence. AwardMedal only queues a medal; the next
// UpdateMedalBanner starts it with 10 s left, and later calls count that down to 0, when the
// widgets go inactive. Most checks call UpdateMedalBanner directly to control the time exactly,
// while the end-state and pause tests go through the interface's whole Update, where speed and
// pausing are decided. The expected x positions rest on this width.
constexpr int W = 1600;

// The top byte of an ARGB colour, from 0 for invisible to 255 for opaque.
std::uint32_t Alpha(std::uint32_t argb)
{
    return argb >> 24;
}

class MedalBannerTest : public testing::Test
{
protected:
    // The load command only starts the load: the jobs must finish and the fade must then reach the
    // game state, for which up to 500 frames of 0.02 s are allowed. The interface is put into its
    // playing state last, once the level's player is known to exist.
    void SetUp() override
    {
        headless.SetInterfaceWidth(W);
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel level_01");
        ASSERT_TRUE(headless.FinishJobs());
        for (int i = 0; i < 500 && headless.Game().GetFadeState() != cGame::fs_game; ++i)
            headless.RunFrames(1, 0.02f);
        ASSERT_EQ(cGame::fs_game, headless.Game().GetFadeState());
        hud = world->GetInterface();
        own = world->GetPlayer(0);
        ASSERT_NE(nullptr, own);
        hud->SetState(cGameInterface::hs_playing);
    }
    // Runs while the headless game still exists, since the fixture's members are destroyed only
    // after TearDown.
    void TearDown() override { hud->Reset(); }

    int Essence() { return static_cast<int>(own->GetProperty("EssenceCount")); }
    std::string Text(cText* text) { return static_cast<const char*>(text->GetText()); }
    // The name of the texture on the medal picture, or an empty string if it has none, so a
    // missing picture fails the comparison instead of crashing.
    std::string Image()
    {
        cTexture* texture = hud->GetMedalImage()->GetImage()->GetPartTexture(0, 0);
        return texture != nullptr ? static_cast<const char*>(texture->GetName()) : "";
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cGameInterface* hud = nullptr;
    cePlayer* own = nullptr;
};

TEST_F(MedalBannerTest, Timeline)
{
    headless.Sounds().Clear();
    hud->AwardMedal(4);
    hud->UpdateMedalBanner(0.02f);
    // The full 10 s, not 9.98: the frame that starts a banner takes nothing off it. Medals are
    // indexed from 0, as in the sound's name, while the texts and pictures count from 1, so index
    // 4 goes with 05.
    EXPECT_EQ(10.0f, hud->GetMedalBannerTime());
    EXPECT_EQ(std::vector<std::string>{"sfx/medal_04"}, headless.Sounds().SoundNames());
    EXPECT_EQ(Text(hud->GetMedalNameText()), static_cast<const char*>(cInterpreter::GetText("MEDAL_NAME_05")));
    EXPECT_EQ(Text(hud->GetMedalCauseText()), static_cast<const char*>(cInterpreter::GetText("MEDAL_CAUSE_05")));
    EXPECT_NE(std::string::npos, Image().find("medal_gold_05")) << Image();
    EXPECT_FALSE(hud->IsMedalShown(4)) << "not while its banner runs";

    struct Row
    {
        float step;
        float t;
        float size, x, y;
        std::uint32_t image;     // alpha
        std::uint32_t nameTop;   // alpha of the name's top colour
        std::uint32_t nameBottom;
        std::uint32_t causeTop;
        int essence;             // paid so far
    };
    // Payments are compared with this starting amount, so the essence the level gives the player
    // does not matter.
    const int essence = Essence();
    // Each step continues from the row before. The size falls from 856 to 256 over 1.5 s, so it is
    // 556 halfway, and x stays centred until the flight: (1600 - 556) / 2 = 522. In the last 2 s
    // alpha follows the time left: 255 x 1.5 / 2 gives 191. The name's lower colour fades on a
    // scale of 192, hence 96 and 144, but is held at 0x80. The 2.75 s step jumps over the rest of
    // the cause's fade, which is why its alpha stays at 127.
    const Row rows[] = {
        {0.0f, 10.0f, 856.0f, 372.0f, -140.0f, 0, 0, 0, 0, 0},         // zoom starts
        {0.75f, 9.25f, 556.0f, 522.0f, 10.0f, 127, 127, 96, 0, 0},
        {0.75f, 8.5f, 256.0f, 672.0f, 160.0f, 255, 255, 0x80, 0, 0},   // held
        {0.75f, 7.75f, 256.0f, 672.0f, 160.0f, 255, 255, 0x80, 127, 0}, // the cause fades in
        {2.75f, 5.0f, 256.0f, 672.0f, 160.0f, 255, 255, 0x80, 127, 0},  // and keeps its colour
        {3.5f, 1.5f, 206.0f, 697.0f, 185.0f, 191, 191, 144, 191, 0},    // shrinking
        {1.0f, 0.5f, 106.0f, 347.0f, 59.0f, 63, 63, 48, 63, 10},        // flying off, paid
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.t);
        hud->UpdateMedalBanner(row.step);
        // Exact comparison works because the steps are multiples of a quarter, which floats
        // subtract without rounding.
        EXPECT_EQ(row.t, hud->GetMedalBannerTime());
        ciImagePanel* image = hud->GetMedalImage();
        EXPECT_FLOAT_EQ(row.size, image->GetWidth());
        EXPECT_FLOAT_EQ(row.size, image->GetHeight());
        EXPECT_FLOAT_EQ(row.x, image->GetX());
        EXPECT_FLOAT_EQ(row.y, image->GetY());
        EXPECT_EQ(row.image, Alpha(image->GetImage()->GetColor()));
        EXPECT_EQ(row.nameTop, Alpha(hud->GetMedalNameText()->GetStyle().colors.top));
        EXPECT_EQ(row.nameBottom, Alpha(hud->GetMedalNameText()->GetStyle().colors.bottom));
        EXPECT_EQ(row.causeTop, Alpha(hud->GetMedalCauseText()->GetStyle().colors.top));
        EXPECT_TRUE(image->IsActive() && hud->GetMedalNameText()->IsActive() && hud->GetMedalCauseText()->IsActive());
        EXPECT_EQ(essence + row.essence, Essence());
    }
    // Uses up the last half second. Only now does the medal count as shown, and the essence must
    // not be paid a second time.
    hud->UpdateMedalBanner(0.5f);
    EXPECT_EQ(0.0f, hud->GetMedalBannerTime());
    EXPECT_FALSE(hud->GetMedalImage()->IsActive());
    EXPECT_FALSE(hud->GetMedalNameText()->IsActive());
    EXPECT_TRUE(hud->IsMedalShown(4));
    hud->UpdateMedalBanner(0.5f);
    EXPECT_EQ(0.0f, hud->GetMedalBannerTime()) << "medal 4 is announced once";
    EXPECT_EQ(essence + 10, Essence());
}

TEST_F(MedalBannerTest, TheEssenceIsPaidOnceAlsoFromAFrameThatJumpsPastTheEnd)
{
    const int essence = Essence();
    hud->AwardMedal(0);
    hud->UpdateMedalBanner(0.02f);
    // Stops at 0.8 s, just before the payment at 0.7. The next step of 1 s passes both that point
    // and the end in one call, and must still pay and leave the time at 0, not below.
    hud->UpdateMedalBanner(9.2f);
    EXPECT_NEAR(0.8f, hud->GetMedalBannerTime(), 1e-5f);
    EXPECT_EQ(essence, Essence());
    hud->UpdateMedalBanner(1.0f);
    EXPECT_EQ(0.0f, hud->GetMedalBannerTime());
    EXPECT_EQ(essence + 10, Essence());
    EXPECT_FALSE(hud->GetMedalImage()->IsActive());
}

TEST_F(MedalBannerTest, TwoMedalsOfOneFrameAreShownLowerIndexFirst)
{
    // Awarded in reverse on purpose: index 1 must come first, so the order of the calls does not
    // decide.
    hud->AwardMedal(7);
    hud->AwardMedal(1);
    hud->UpdateMedalBanner(0.02f);
    EXPECT_EQ(Text(hud->GetMedalNameText()), static_cast<const char*>(cInterpreter::GetText("MEDAL_NAME_02")));
    // Ends the first banner exactly. The second is not started by the same call, so the time reads
    // 0 for one frame.
    hud->UpdateMedalBanner(10.0f);
    EXPECT_EQ(0.0f, hud->GetMedalBannerTime());
    hud->UpdateMedalBanner(0.02f);
    EXPECT_EQ(10.0f, hud->GetMedalBannerTime()) << "the second starts the frame after";
    EXPECT_EQ(Text(hud->GetMedalNameText()), static_cast<const char*>(cInterpreter::GetText("MEDAL_NAME_08")));
    EXPECT_NE(std::string::npos, Image().find("medal_gold_08")) << Image();
}

TEST_F(MedalBannerTest, AfterTheEndTheBannerRunsAtDoubleSpeedAndTheOverStateWaitsForIt)
{
    own->SetHiveHealth(25.0f);
    // The hive health set above has to be in place before this call, which awards the medal and
    // enters the end state.
    hud->ShowVictory("won"); // earns medal 2
    ASSERT_TRUE(hud->HasMedal(2));
    ASSERT_EQ(cGameInterface::hs_end, hud->GetState());

    // The interface's own frames of 0.1 s: the first starts the banner, each later one takes 0.2 s
    // off it; the 4 s of the end are stretched until the banner is done.
    float elapsed = 0.0f;
    float bannerDone = 0.0f;
    // The limit of 20 s keeps a state that never changes from hanging the test.
    while (hud->GetState() == cGameInterface::hs_end && elapsed < 20.0f)
    {
        hud->Update(0.1f, 0.1f);
        elapsed += 0.1f;
        if (elapsed < 0.15f)
        {
            EXPECT_EQ(10.0f, hud->GetMedalBannerTime()) << "banners still start in the end state";
        }
        // A window that only the eleventh frame falls into, as the summed floats are not exactly
        // 1.1. Ten frames after the start have taken 10 x 0.2 = 2 s off the 10.
        if (elapsed > 1.05f && elapsed < 1.15f)
        {
            EXPECT_NEAR(8.0f, hud->GetMedalBannerTime(), 1e-4f);
        }
        if (bannerDone == 0.0f && hud->GetMedalBannerTime() == 0.0f)
            bannerDone = elapsed;
    }
    EXPECT_EQ(cGameInterface::hs_over, hud->GetState());
    // One starting frame and 50 of 0.2 s make 5.1 s; the tolerance allows for an extra frame
    // caused by rounding. The over state follows roughly 1 to 1.5 s later, well past the plain 4
    // s.
    EXPECT_NEAR(5.1f, bannerDone, 0.15f); // frames of 0.1 s, summed in floats
    EXPECT_GT(elapsed, 6.05f);
    EXPECT_LT(elapsed, 6.65f);
}

TEST_F(MedalBannerTest, ABannerCutOffByTheHiddenStatePaysNothingAndAPauseFreezesIt)
{
    const int essence = Essence();
    hud->AwardMedal(3);
    hud->UpdateMedalBanner(0.02f);
    hud->UpdateMedalBanner(5.0f);
    world->SetPaused(true);
    hud->Update(1.0f, 1.0f);
    EXPECT_EQ(5.0f, hud->GetMedalBannerTime()) << "paused";
    world->SetPaused(false);
    hud->Update(1.0f, 1.0f);
    // In the playing state one second takes off one second, unlike the double speed at the end.
    EXPECT_EQ(4.0f, hud->GetMedalBannerTime());

    // Hiding the interface ends the banner at once, without waiting for an update.
    hud->SetState(cGameInterface::hs_hidden);
    EXPECT_EQ(0.0f, hud->GetMedalBannerTime());
    EXPECT_FALSE(hud->GetMedalImage()->IsActive());
    // Ten seconds is more than the 4 s that were left, so a payment that was merely delayed would
    // show up in the essence.
    for (int i = 0; i < 10; ++i)
        hud->UpdateMedalBanner(1.0f);
    EXPECT_EQ(essence, Essence());
}
} // namespace
