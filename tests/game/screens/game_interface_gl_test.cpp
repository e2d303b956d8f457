// The in-game interface drawn for real at W 1600 once a mission plays and its slides are over: the
// top panel, the hive bars and buy buttons with cards change the picture where they stand, against
// the same mission with the interface slid away; and the last digit of a three-digit nectar count,
// which lies beside the essence icon, reads the same with the icon's spinning glow over it as
// without. The playing frames are kept in artefacts/.
#include "engine/core/Module.h"
#include "engine/gui/ImagePanel.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MissionFixture.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"
#include "support/FrameArtefact.h"
#include "support/FrameProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int Width = 1600;
constexpr int Height = 1200;

cRgb At(const std::vector<unsigned char>& rgba, int x, int y)
{
    return PixelAt(rgba, Width, x, y);
}

// quiet_01 loaded and playing, its interface slid in.
bool PlayQuietMission(cHeadlessGame& headless)
{
    headless.UseGl();
    headless.SetInterfaceWidth(Width);
    if (!headless.Start())
        return false;
    WriteQuietLevel(headless);
    cGame& game = headless.Game();
    cModule::Execute(&game, "LoadLevel quiet_01");
    if (!headless.FinishJobs(0.02f))
        return false;
    cGameInterface* hud = game.GetWorld()->GetInterface();
    for (int frame = 0; frame < 500 && hud->GetState() != cGameInterface::hs_playing; ++frame)
        headless.RunFrames(1, 0.05f);
    return hud->GetState() == cGameInterface::hs_playing;
}
} // namespace

TEST(GameInterfaceGlTest, PlayingShowsTopPanelHiveBarsAndBuyButtons)
{
    cHeadlessGame headless;
    ASSERT_TRUE(PlayQuietMission(headless));
    cGame& game = headless.Game();
    cGameInterface* hud = game.GetWorld()->GetInterface();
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

TEST(GameInterfaceGlTest, AThreeDigitNectarCountReadsThroughTheEssenceGlow)
{
    cHeadlessGame headless;
    ASSERT_TRUE(PlayQuietMission(headless));
    cGameInterface* hud = headless.Game().GetWorld()->GetInterface();
    cModule::Execute(headless.Game().GetWorld()->GetPlayer(0), "sp \"NectarCount\" 108");
    for (int frame = 0; frame < 400 && hud->GetShownNectar(0) != 108; ++frame)
        headless.RunFrames(1, 0.05f);
    ASSERT_EQ(108, hud->GetShownNectar(0));
    headless.RunFrames(60, 0.05f); // the icons settle at their rest size

    // The third digit, "8", left of the essence icon (from x 192) and under the glow around it (172 to
    // 244). The glow turns half a round a second and its rays repeat every quarter round: five frames
    // a tenth of a second apart see it at every angle. Each against the same frame without the glow.
    const int x0 = 170, x1 = 191, y0 = 14, y1 = 54;
    int worst = 0;
    for (int shot = 0; shot < 5; ++shot)
    {
        headless.RunFrames(2, 0.05f);
        const std::vector<unsigned char> glowing = headless.ReadFrame();
        ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, glowing.size());
        hud->GetEssenceGlow(0)->SetColor(0x00000000u);
        headless.RunFrames(1, 0.0f);
        const std::vector<unsigned char> plain = headless.ReadFrame();
        hud->GetEssenceGlow(0)->SetColor(0xFFFFFFFFu);
        const cRgb core = At(glowing, 208, 32), under = At(plain, 208, 32);
        ASSERT_GT(core.r + core.g + core.b, under.r + under.g + under.b + 100) << "the glow's core is lit";
        if (shot == 0)
            EXPECT_TRUE(SaveFrameArtefact("GameInterfaceGlTest_ThreeDigitNectar", glowing, Width, Height));
        // The digit is there: its strokes are far brighter than the panel between them.
        int darkest = 765, brightest = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const cRgb p = At(plain, x, y);
                darkest = std::min(darkest, p.r + p.g + p.b);
                brightest = std::max(brightest, p.r + p.g + p.b);
                const cRgb g = At(glowing, x, y);
                worst = std::max(worst, (g.r + g.g + g.b) - (p.r + p.g + p.b));
            }
        EXPECT_GT(brightest - darkest, 300) << "the digit is drawn";
    }
    // The glow may light the digit's edge by the icon a little (R + G + B up by 120 at most, where a
    // ray or halo that washes it out adds three times as much), never wash it out.
    EXPECT_LE(worst, 120) << "brightening by the glow over the last digit";
}
