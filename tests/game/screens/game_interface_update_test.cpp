// The in-game interface's frame on a loaded mission: nothing but the items' own update without a
// level, the counters (one unit per frame, the cap, the silent snap of a menu level, essence never
// counting down), the bug count, the objective line's clock and its colours, the hive bars' easing,
// colours and blink, and the selected bug's picture at the cursor.
#include "engine/core/Interpreter.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/bugs/Bug.h"
#include "game/players/BugInfo.h"
#include "game/screens/MissionFixture.h"

#include <algorithm>
#include <string>

namespace
{
// Drives the interface frame by frame and reads the results back from its texts, images and
// recorded sounds. Except for the test without a level, the tests first load level_01, then change
// a value on the player or the level, step the interface, and compare what is shown. The counter
// tests and the hive test go through PlayWith first, because shown values trail the real ones and
// need a known starting point. Frame lengths are part of the expectations: some effects advance
// per frame, others by elapsed time.
class GameInterfaceUpdateTest : public cMissionFixture
{
protected:
    // The mission playing with the side's nectar and essence shown at these values.
    void PlayWith(float nectar, float essence)
    {
        // Both values go in before the intro restarts, so the counters start out level with them
        // and only later changes are counted. The sounds are cleared last, which keeps anything
        // played during this setup out of SoundsNamed.
        Player(0)->SetProperty("NectarCount", nectar);
        Player(0)->SetProperty("EssenceCount", essence);
        RestartIntro();
        hud->SetState(cGameInterface::hs_playing);
        headless.Sounds().Clear();
    }

    // All three values must match exactly. Volume and speed tell the directions apart: nectar
    // ticks at 0.7 and 1.0 going up, but at 0.6 and 0.5 going down, under the same name.
    int SoundsNamed(const std::string& name, float volume, float speed)
    {
        const auto& sounds = headless.Sounds().sounds;
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const cPlayedSound& sound) {
            return sound.name == name && sound.volume == volume && sound.speed == speed;
        }));
    }

    std::string Text(cText* text) const { return static_cast<const char*>(text->GetText()); }
};

TEST_F(GameInterfaceUpdateTest, WithoutALevelOnlyTheItemsMove)
{
    ASSERT_EQ(nullptr, Level());
    hud->SetDisabled(false);
    hud->SetState(cGameInterface::hs_choosebugs);
    // Five seconds in all, longer than the 3.5 s delay, so a timer that ran without a level would
    // have expired and changed the state.
    Step(50, 0.1f);
    EXPECT_EQ(cGameInterface::hs_choosebugs, hud->GetState());
    EXPECT_FLOAT_EQ(3.5f, hud->GetNextStateDelay()) << "no follow-up timer";
    EXPECT_FLOAT_EQ(224.0f, hud->GetChoicePanel(0)->GetY()) << "the slides run";
    EXPECT_EQ("0", Text(hud->GetNectarText(0)));
}

TEST_F(GameInterfaceUpdateTest, NectarCountsOneUnitAFrameWithATickEach)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    PlayWith(100.0f, 0.0f);
    Player(0)->SetProperty("NectarCount", 130.0f);
    // One frame of 5 s: counting by elapsed time instead of by frame would show up here as a
    // larger jump.
    Step(1, 5.0f);
    EXPECT_EQ(101, hud->GetShownNectar(0)) << "a long frame counts one unit";
    // With the first frame these make 30 steps, from 100 to 130. The ten frames after them must
    // neither overshoot nor add a tick to the 30 expected below.
    Step(29, 0.1f);
    EXPECT_EQ(130, hud->GetShownNectar(0));
    Step(10, 0.1f);
    EXPECT_EQ(130, hud->GetShownNectar(0));
    EXPECT_EQ("130", Text(hud->GetNectarText(0)));
    EXPECT_EQ(30, SoundsNamed("sfx/nectarcount_03", 0.7f, 1.0f));

    // Spending counts down, lower and slower, with the icon shrunk.
    Player(0)->SetProperty("NectarCount", 120.0f);
    Step(1, 0.2f);
    EXPECT_EQ(129, hud->GetShownNectar(0));
    EXPECT_EQ(1, SoundsNamed("sfx/nectarcount_03", 0.6f, 0.5f));
    EXPECT_LT(hud->GetNectarIcon(0)->GetWidth(), 32.0f);

    // Shown values stop at 999; the real value may be higher.
    PlayWith(990.0f, 0.0f);
    Player(0)->SetProperty("NectarCount", 1500.0f);
    // Nine frames take 990 to 999; the other eleven would reach 1010 if the cap did not hold.
    Step(20, 0.2f);
    EXPECT_EQ(999, hud->GetShownNectar(0));
    EXPECT_EQ("999", Text(hud->GetNectarText(0)));
}

TEST_F(GameInterfaceUpdateTest, AMenuLevelSnapsDownSilentlyAndEssenceNeverCountsDown)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    PlayWith(100.0f, 50.0f);
    cModule::Execute(Level(), "menumode 1");
    ASSERT_TRUE(Level()->IsMenuMode());
    Player(0)->SetProperty("NectarCount", 60.0f);
    Player(0)->SetProperty("EssenceCount", 20.0f);
    // Counting one unit a frame, three frames would only get from 100 to 97, so 60 proves the
    // snap. Essence stays at 50 although the player now has 20.
    Step(3, 0.2f);
    EXPECT_EQ(60, hud->GetShownNectar(0));
    EXPECT_EQ(0, SoundsNamed("sfx/nectarcount_03", 0.6f, 0.5f));
    EXPECT_EQ(50, hud->GetShownEssence(0));
    EXPECT_EQ("50", Text(hud->GetEssenceText(0)));

    // The target is again above the 50 still shown, so counting resumes from there and not from
    // the real 20: two units, two ticks, and three idle frames. Menu mode is still on, so it does
    // not stop counting up.
    Player(0)->SetProperty("EssenceCount", 52.0f);
    Step(5, 0.2f);
    EXPECT_EQ(52, hud->GetShownEssence(0));
    EXPECT_EQ(2, SoundsNamed("sfx/essencecount_01", 0.7f, 1.0f));
}

TEST_F(GameInterfaceUpdateTest, TheBugCountTurnsRedAtTwenty)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    headless.RunFrames(1, 0.01f);
    EXPECT_EQ("0/20", Text(hud->GetBugCountText(0)));
    EXPECT_EQ(0xFFFFD060u, hud->GetBugCountText(0)->GetStyle().colors.top);
    // Exactly as many ants as the limit: the colours must change on reaching 20, not on passing
    // it.
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(nullptr, world->SpawnBug("ant", 0, 0, false, true)) << i;
    headless.RunFrames(1, 0.01f);
    EXPECT_EQ("20/20", Text(hud->GetBugCountText(0)));
    EXPECT_EQ(0xFFFF8080u, hud->GetBugCountText(0)->GetStyle().colors.top);
    EXPECT_EQ(0xFFFF0000u, hud->GetBugCountText(0)->GetStyle().colors.bottom);
    EXPECT_EQ(0xFFFF8080u, hud->GetBugIcon(0)->GetImage()->GetColor());
}

TEST_F(GameInterfaceUpdateTest, TheObjectiveLineShowsTheClockByTheLevelsType)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    // The expected lines are built from the looked-up text, so the test does not depend on the
    // wording of the objective.
    const std::string o = static_cast<const char*>(cInterpreter::GetText("LVL01_OBJ"));
    struct cCase
    {
        const char* type;
        float time;
        std::string line;
    };
    // The clock is minutes and two-digit seconds, 125 s giving 2:05, and battle has none. At 30 s
    // the colour code depends on the type, and challenge gets no code. The last three rows catch
    // the blink: red at 9.6 and 9.7, plain at 9.8. They also show that fractions are dropped,
    // since 9.8 reads 0:09.
    const cCase cases[] = {
        {"battle", 125.0f, o},
        {"challenge", 125.0f, o + "\n2:05"},
        {"defense", 125.0f, o + "\n2:05"},
        {"defense", 30.0f, o + "\n#Cg0:30"},
        {"rescue", 30.0f, o + "\n#Cr0:30"},
        {"multibattle", 30.0f, o + "\n#Cr0:30"},
        {"multirandom", 30.0f, o + "\n#Cr0:30"},
        {"challenge", 30.0f, o + "\n0:30"},
        {"rescue", 9.6f, o + "\n#Cr0:09"},
        {"rescue", 9.7f, o + "\n#Cr0:09"},
        {"rescue", 9.8f, o + "\n0:09"},
    };
    for (const cCase& c : cases)
    {
        Level()->SetStringProperty("Type", c.type);
        // The level reads its clock back half a second later than it was set.
        Level()->SetProperty("DefenseTime", c.time - 0.5f);
        // Confirms the half-second offset before the line is checked, so a change in how the level
        // keeps its clock fails here and not as a puzzling text mismatch.
        ASSERT_NEAR(c.time, Level()->GetProperty("DefenseTime"), 1e-4f);
        Step(1, 0.01f);
        EXPECT_EQ(c.line, Text(hud->GetBannerText())) << c.type << " " << c.time;
    }
}

TEST_F(GameInterfaceUpdateTest, HiveBarsEaseFlushAndBlinkWhenWeak)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    PlayWith(0.0f, 0.0f);
    // Health 8 is a target fill of 0.8. The bar starts empty and a frame of 0.25 s covers a
    // quarter of the gap: 0.8 x 0.25 = 0.2, which is 20% and a width of 238 x 0.2 = 47.6.
    Player(0)->SetHiveHealth(8.0f);
    Level()->SetProperty("EnemyBaseSize", 0.0f);
    // Frames of a quarter second: the blink's phase changes every frame.
    Step(1, 0.25f);
    EXPECT_EQ("20%", Text(hud->GetHiveText(false))) << "a quarter of the way to 0.8";
    EXPECT_FLOAT_EQ(238.0f * 0.2f, hud->GetHiveBar(false)->GetWidth());
    EXPECT_TRUE(NearColour(0xFF20FF20u, hud->GetHiveBar(false)->GetImage()->GetColor())) << "rising: green";
    // Each frame leaves three quarters of the gap, so after 60 more nothing visible remains of it.
    // The other bar's text shows that a percentage is not held at zero.
    Step(60, 0.25f);
    EXPECT_EQ("80%", Text(hud->GetHiveText(false)));
    EXPECT_EQ("-99%", Text(hud->GetHiveText(true))) << "no enemy base: the target is -1";

    // The target drops to 0.2, so the first frame moves the bar from 0.8 to 0.65. The 40 frames
    // after it settle the bar well under the 0.4 where blinking begins.
    Player(0)->SetHiveHealth(2.0f);
    Step(1, 0.25f);
    EXPECT_TRUE(NearColour(0xFFFF0000u, hud->GetHiveBar(false)->GetImage()->GetColor())) << "falling: red";
    Step(40, 0.25f);
    // Below 0.4 the back bar flashes: steady on one quarter second, red the next.
    std::uint32_t backs[2];
    for (std::uint32_t& back : backs)
    {
        Step(1, 0.25f);
        back = hud->GetHiveBarBack(false)->GetImage()->GetColor();
    }
    EXPECT_NE(backs[0], backs[1]);
    // Which of the two frames is the steady one depends on the phase reached so far, so either
    // order is accepted.
    EXPECT_TRUE(backs[0] == 0x80606060u || backs[1] == 0x80606060u);
    const std::uint32_t red = backs[0] == 0x80606060u ? backs[1] : backs[0];
    // Takes the red byte out of the ARGB value. The steady colour has 0x60 there, so a value above
    // 0x90 is a clear flash.
    EXPECT_GT((red >> 16) & 0xFFu, 0x90u) << std::hex << red;
}

TEST_F(GameInterfaceUpdateTest, TheSelectedBugHangsAtTheCursor)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    ceBugInfo* card = headless.Game().FindBugInfo("ant");
    ASSERT_NE(nullptr, card);
    Player(0)->SetSelectedBugInfo(card);
    *world->GetCursorPosition() = cVector3(500.0f, 300.0f, 0.0f);
    Step(1, 0.01f);
    ciImagePanel* image = hud->GetSelectedBugImage();
    EXPECT_TRUE(image->IsActive());
    // The picture is centred on the cursor: half of its 48 units is 24, giving 500 - 24 = 476 and
    // 300 - 24 = 276.
    EXPECT_FLOAT_EQ(476.0f, image->GetX());
    EXPECT_FLOAT_EQ(276.0f, image->GetY());
    EXPECT_FLOAT_EQ(48.0f, image->GetWidth());
    ASSERT_NE(nullptr, image->GetImage()->GetPartTexture(0, 0));
    EXPECT_EQ(card->GetStringProperty("ButtonImage"), image->GetImage()->GetPartTexture(0, 0)->GetName());
    // Clearing the selection must hide the picture on the next frame, with the cursor left where
    // it was.
    Player(0)->SetSelectedBugInfo(nullptr);
    Step(1, 0.01f);
    EXPECT_FALSE(image->IsActive());
}
} // namespace
