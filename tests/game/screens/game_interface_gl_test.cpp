// The in-game interface drawn for real at W 1600 once a mission plays and its slides are over: the
// top panel, the hive bars and buy buttons with cards change the picture where they stand, against
// the same mission with the interface slid away. The objective line at the top stays clear of the
// counters panel, the console opened over the mission lies on a dark backdrop, and the last digit of
// a three-digit nectar count, which lies beside the essence icon, reads the same with the icon's
// spinning glow over it as without. The frames are kept in artefacts/.
#include "engine/core/Console.h"
#include "engine/core/Module.h"
#include "engine/gui/Font.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MissionFixture.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"
#include "support/FrameArtefact.h"
#include "support/FrameProbe.h"

#include "../../engine/gui/TextTestSupport.h"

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

int Brightness(const cRgb& c)
{
    return c.r + c.g + c.b;
}

// The middle brightness of a rectangle of the frame.
int MedianBrightness(const std::vector<unsigned char>& rgba, int left, int top, int right, int bottom)
{
    std::vector<int> values;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            values.push_back(Brightness(At(rgba, x, y)));
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The quiet mission loaded at W 1600 and played until its last panel has slid in.
bool PlayQuietMission(cHeadlessGame& headless)
{
    headless.UseGl();
    headless.SetInterfaceWidth(Width);
    if (!headless.Start())
        return false;
    WriteQuietLevel(headless);
    cModule::Execute(&headless.Game(), "LoadLevel quiet_01");
    if (!headless.FinishJobs(0.02f))
        return false;
    cGameInterface* hud = headless.Game().GetWorld()->GetInterface();
    for (int frame = 0; frame < 500 && hud->GetState() != cGameInterface::hs_playing; ++frame)
        headless.RunFrames(1, 0.05f);
    // The hive panel comes last: 1 s after a delay of 4 s.
    headless.RunFrames(120, 0.05f);
    return hud->GetState() == cGameInterface::hs_playing;
}

// The left edge of the drawn part of a text's first glyph, in interface units.
float FirstGlyphLeft(cText& text)
{
    text.Refresh();
    const std::vector<cReadQuad> quads = ReadQuads(*text.GetGlyphModel());
    if (quads.empty())
        return 0.0f;
    const int glyph = CellOf(quads[0], cFont::CellsPerRow);
    const float inset = 0.5f * (1.0f - text.GetFont()->GetAdvance(glyph)) * text.GetStyle().glyphWidth;
    return text.GetX() + quads[0].topLeft.x + inset;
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

TEST(GameInterfaceGlTest, TheObjectiveLineStaysClearOfTheCountersPanel)
{
    cHeadlessGame headless;
    ASSERT_TRUE(PlayQuietMission(headless));
    cGameInterface* hud = headless.Game().GetWorld()->GetInterface();
    cText* objective = hud->GetBannerText();
    const std::vector<unsigned char> shown = headless.ReadFrame();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(SaveFrameArtefact("GameInterfaceGlTest_Objective", shown, Width, Height));
    const int panelEnd = static_cast<int>(hud->GetTopPanel(0)->GetX() + hud->GetTopPanel(0)->GetWidth());
    const int glyphLeft = static_cast<int>(FirstGlyphLeft(*objective));
    ASSERT_GT(glyphLeft, panelEnd) << "the objective's first glyph lies on the counters panel";

    // The same picture without the objective: between the panel's right edge and the first glyph,
    // on the objective's first line, the panel (and what lies beside it) shows unchanged.
    // (The frame's update writes the objective anew each frame, so the line is hidden, not emptied.)
    objective->SetDisabled(true);
    headless.RunFrames(2, 0.05f);
    const std::vector<unsigned char> without = headless.ReadFrame();
    objective->SetDisabled(false);
    const int lineTop = static_cast<int>(objective->GetY());
    const int lineBottom = lineTop + static_cast<int>(objective->GetStyle().lineHeight);
    for (int x = panelEnd - 24; x < std::min(glyphLeft - 2, panelEnd + 24); x += 4)
        for (int y = lineTop + 4; y < lineBottom - 4; y += 4)
            EXPECT_LT(ColourDifference(At(shown, x, y), At(without, x, y)), 24) << x << "," << y;
    // The objective itself is drawn where it starts.
    int inked = 0;
    for (int x = glyphLeft; x < glyphLeft + 40; ++x)
        for (int y = lineTop; y < lineBottom; ++y)
            inked += ColourDifference(At(shown, x, y), At(without, x, y)) > 60 ? 1 : 0;
    EXPECT_GT(inked, 20) << "the objective's first glyph";
}

TEST(GameInterfaceGlTest, TheConsoleOverAMissionLiesOnADarkBackdrop)
{
    cHeadlessGame headless;
    ASSERT_TRUE(PlayQuietMission(headless));
    cGame& game = headless.Game();
    const std::vector<unsigned char> before = headless.ReadFrame();
    for (int line = 0; line < 20; ++line)
        game.console->Print(0, "a line of the log to read over the mission", "", "");
    game.console->OpenInput();
    headless.RunFrames(2, 0.0f);
    const std::vector<unsigned char> open = headless.ReadFrame();
    game.console->CloseInput();
    ASSERT_FALSE(open.empty());
    EXPECT_TRUE(SaveFrameArtefact("GameInterfaceGlTest_Console", open, Width, Height));

    // Under the rows the bright counters panel is darkened by the backdrop, beyond what the glyphs
    // light up; the rows start right of the column of bug cards.
    const int left = static_cast<int>(cGame::ConsoleLeft);
    const int under = MedianBrightness(before, left + 8, 8, 500, 56);
    ASSERT_GT(under, 90) << "the counters panel under the console";
    EXPECT_LT(MedianBrightness(open, left + 8, 8, 500, 56) * 2, under);
    // The glyphs stand out bright on it: the last log row and the input row under it.
    const auto brightIn = [&](int row) {
        int bright = 0;
        for (int y = row * 24; y < (row + 1) * 24; ++y)
            for (int x = left; x < left + 400; ++x)
                bright += Brightness(At(open, x, y)) > 360 ? 1 : 0;
        return bright;
    };
    EXPECT_GT(brightIn(15), 60) << "the last log row";
    EXPECT_GT(brightIn(16), 10) << "the input row";
    // Left of the console the bug cards show as before.
    EXPECT_LT(ColourDifference(At(open, 76, 16 * 24 + 12), At(before, 76, 16 * 24 + 12)), 24) << "a bug card";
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
        {
            EXPECT_TRUE(SaveFrameArtefact("GameInterfaceGlTest_ThreeDigitNectar", glowing, Width, Height));
        }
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
