// The in-game interface drawn for real at W 1600 once a mission plays and its slides are over: the
// top panel, the hive bars and buy buttons with cards change the picture where they stand, against
// the same mission with the interface slid away. The playing frame is kept in artefacts/.
#include "engine/core/Module.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MissionFixture.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"
#include "support/FrameArtefact.h"
#include "support/FrameProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int Width = 1600;
constexpr int Height = 1200;

cRgb At(const std::vector<unsigned char>& rgba, int x, int y)
{
    return PixelAt(rgba, Width, x, y);
}
} // namespace

TEST(GameInterfaceGlTest, PlayingShowsTopPanelHiveBarsAndBuyButtons)
{
    cHeadlessGame headless;
    headless.UseGl();
    headless.SetInterfaceWidth(Width);
    ASSERT_TRUE(headless.Start());
    WriteQuietLevel(headless);
    cGame& game = headless.Game();
    cModule::Execute(&game, "LoadLevel quiet_01");
    ASSERT_TRUE(headless.FinishJobs(0.02f));
    cGameInterface* hud = game.GetWorld()->GetInterface();
    for (int frame = 0; frame < 500 && hud->GetState() != cGameInterface::hs_playing; ++frame)
        headless.RunFrames(1, 0.05f);
    ASSERT_EQ(cGameInterface::hs_playing, hud->GetState());
    const char* kinds[] = {"ant", "bee"};
    for (int slot = 0; slot < 2; ++slot)
    {
        ceBugInfo* card = game.FindBugInfo(kinds[slot]);
        ASSERT_NE(nullptr, card) << kinds[slot];
        hud->GetChosenButton(0, slot)->SetBug(card);
    }
    // The hive panel comes last: 1 s after a delay of 4 s.
    headless.RunFrames(120, 0.05f);
    const std::vector<unsigned char> playing = headless.ReadFrame();
    ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, playing.size());
    EXPECT_TRUE(SaveFrameArtefact("GameInterfaceGlTest_Playing", playing, Width, Height));

    hud->SetState(cGameInterface::hs_hidden);
    game.GetWorld()->SetPaused(false);
    headless.RunFrames(80, 0.05f);
    const std::vector<unsigned char> away = headless.ReadFrame();

    const struct
    {
        const char* what;
        int x;
        int y;
    } probes[] = {{"top panel", 40, 40},         {"nectar icon", 104, 32},      {"hive bar", 200, 1168},
                  {"buy button 0", 76, 156},     {"buy button 1", 76, 276}};
    for (const auto& probe : probes)
        EXPECT_GT(ColourDifference(At(playing, probe.x, probe.y), At(away, probe.x, probe.y)), 30) << probe.what;
}
