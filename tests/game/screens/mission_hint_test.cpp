// The sample mission level_01 played headless at W 1600: its timeline waits for the player's first
// launch and then brings in a hint about it, which the hint line shows in play; before that launch
// the hint never shows.
#include "engine/core/Interpreter.h"
#include "engine/gui/Text.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/MissionFixture.h"

namespace
{
constexpr float Frame = 0.05f;

class MissionHintTest : public cMissionFixture
{
protected:
    // Frames of the whole game for up to `seconds`, until `done` holds; whether it came to hold.
    template <typename Done> bool PlayUntil(float seconds, Done done)
    {
        for (float t = 0.0f; t < seconds; t += Frame)
        {
            if (done())
                return true;
            headless.RunFrames(1, Frame);
        }
        return done();
    }

    bool Shows(const cString& text) const
    {
        return hud->GetHintText()->GetText() == text && (hud->GetHintText()->GetStyle().colors.top >> 24) != 0u;
    }
};

TEST_F(MissionHintTest, TheFirstLaunchBringsItsHintToTheHintLine)
{
    cFixedTicks ticks(20261219u);
    headless.Game().SetProfile(0, "profile0");
    ASSERT_TRUE(Load("LoadLevel level_01"));
    ASSERT_TRUE(PlayUntil(20.0f, [&] { return hud->GetState() == cGameInterface::hs_playing; }));
    const cString launched = cInterpreter::GetText("HINT_LVL01_LAUNCHED");
    ASSERT_NE(0, launched.StrLen());

    // Half a minute of play without a launch: the timeline waits and the hint is never shown.
    EXPECT_FALSE(PlayUntil(30.0f, [&] { return hud->GetHintText()->GetText() == launched; }));

    cePlayer* player = Player(0);
    ceBugInfo* ant = player->FindCard("ant");
    ASSERT_NE(nullptr, ant);
    player->SetSelectedBugInfo(ant);
    world->LaunchBug(player, 0, world->FindStart(0, 0));
    ASSERT_EQ(nullptr, player->GetSelectedBugInfo()) << "launched";

    // The level picks it among its hints within a few choices; the hint line then shows it.
    EXPECT_TRUE(PlayUntil(60.0f, [&] { return Shows(launched); }));
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState());
}

} // namespace
