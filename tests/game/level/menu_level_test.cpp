// The menu level and the credits roll on a loaded field: the menu level sends a bug for each side,
// side 1 first, 1 s after it starts and every 20 s after, drawn from the profile's unlocked kinds
// (an "ant" without a profile), holding back flyers over a crowd of them and everything on a full
// field; the credits run their schedule one event a frame, skip what a long frame passes, end with
// the victory banner and hold the mission's own update meanwhile.
#include "engine/gui/Text.h"
#include "game/players/Profile.h"
#include "game/level/LevelField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

const char* const MenuScript = "sp \"Type\" \"menu\"\r\nmenumode 1\r\n";

class MenuLevelTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(field.Start()); }

    // Gives slot 0 a profile unlocking exactly these kinds.
    void UseProfile(const std::vector<const char*>& kinds)
    {
        std::string text;
        for (const char* kind : kinds)
            text += std::string("UnlockBug \"") + kind + "\"\r\n";
        field.headless.WriteFile("@profile3.zsc", text);
        field.headless.Game().SetProfile(0, "profile3");
        ASSERT_NE(nullptr, field.headless.Game().GetProfile(0));
        ASSERT_EQ(static_cast<int>(kinds.size()), field.headless.Game().GetProfile(0)->GetUnlockedBugs().GetCount());
    }

    // Frames of 0.5 s until the menu level's next sending; what it sent.
    std::vector<std::string> NextSending()
    {
        for (int i = 0; i < 50; ++i)
        {
            field.Step(0.5f);
            if (field.level->GetMenuTimer() == 20.0f)
                return field.NewBugs();
        }
        return {"no sending"};
    }

    cLevelField field;
};

TEST_F(MenuLevelTest, WithoutAProfileAnAntGoesOutForEachSideEveryTwentySeconds)
{
    cFixedTicks ticks(2024);
    cLevel* level = field.Reload("menu", MenuScript);
    field.headless.Sounds().Clear();
    std::vector<std::pair<float, std::vector<std::string>>> sendings;
    for (int frame = 1; frame <= 100; ++frame)
    {
        field.Step(0.5f);
        const std::vector<std::string> made = field.NewBugs();
        if (!made.empty())
            sendings.push_back({0.5f * static_cast<float>(frame), made});
    }
    // The lanes are two draws of the level's generator per sending, side 1's first.
    std::uint32_t state = 2024;
    auto lane = [&state] {
        state = state * 69069u + 1u;
        return std::to_string((state >> 1) % 3u);
    };
    ASSERT_EQ(3u, sendings.size());
    const float times[] = {1.0f, 21.0f, 41.0f};
    for (size_t i = 0; i < sendings.size(); ++i)
    {
        EXPECT_EQ(times[i], sendings[i].first);
        // The first bug of a sending takes the lower name: side 1 came first.
        const std::string side1 = "ant 1 " + lane();
        const std::string side0 = "ant 0 " + lane();
        EXPECT_EQ((std::vector<std::string>{side1, side0}), sendings[i].second) << i;
    }
    EXPECT_EQ(state, level->GetRandom()->GetState());
    EXPECT_TRUE(field.headless.Sounds().SoundNames().empty()) << "the menu level plays nothing";
}

TEST_F(MenuLevelTest, TheProfilesKindsAreDrawnAndFlyersHeldBackOverACrowdOfThem)
{
    // A single kind is sent without a draw for its class.
    UseProfile({"ant"});
    cFixedTicks ticks(11);
    cLevel* level = field.Reload("menu", MenuScript);
    EXPECT_EQ(2u, NextSending().size());
    std::uint32_t state = 11;
    for (int draw = 0; draw < 2; ++draw)
        state = state * 69069u + 1u;
    EXPECT_EQ(state, level->GetRandom()->GetState());

    // With five flyers up, a drawn wasp stays home while a drawn ant goes.
    UseProfile({"ant", "wasp"});
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        ticks.Set(seed);
        level = field.Reload("menu", MenuScript);
        for (int i = 0; i < 5; ++i)
            ASSERT_NE(nullptr, field.world->SpawnBug("bee", 0, 1, false, true));
        field.NewBugs();
        state = seed;
        std::vector<std::string> expected;
        for (int side : {1, 0})
        {
            state = state * 69069u + 1u;
            if ((state >> 1) % 2u == 1u)
                continue;
            state = state * 69069u + 1u;
            expected.push_back("ant " + std::to_string(side) + " " + std::to_string((state >> 1) % 3u));
        }
        // A side-1 bug named "ant" sorts before side 0's "ant1".
        EXPECT_EQ(expected, NextSending()) << seed;
    }

    // A full field sends nothing and waits another 20 s.
    level = field.Reload("menu", MenuScript);
    for (int i = 0; i < 25; ++i)
        ASSERT_NE(nullptr, field.world->SpawnBug("ant", i % 2, i % 3, false, true));
    field.NewBugs();
    EXPECT_TRUE(NextSending().empty());
}

TEST_F(MenuLevelTest, TheCreditsRunTheirScheduleAndHoldTheMission)
{
    struct sCase
    {
        std::vector<std::pair<float, int>> frames; // frame length, count
        std::vector<std::string> bugs;             // the credit bugs, in the order sent
    };
    const sCase cases[] = {
        {{{1.0f, 125}},
         {"spider", "ant", "bomberbee", "bee", "giantwaterbeetle", "stinkbug", "littlebeetle", "toxicbug",
          "waterbeetle"}},
        // A 12 s frame from 14 s runs the event at 15 and skips the one at 25.
        {{{13.99f, 1}, {12.0f, 1}, {1.0f, 100}},
         {"spider", "bomberbee", "bee", "giantwaterbeetle", "stinkbug", "littlebeetle", "toxicbug", "waterbeetle"}},
    };
    for (const sCase& c : cases)
    {
        cLevel* level = field.Reload("final", "sp \"Type\" \"defense\"\r\nsp \"DefenseTime\" 60\r\n"
                                              "addhint HINT_LVL01_A\r\nBugSetup 0 ant 1\r\nSetLanes 0 0\r\n"
                                              "setflow 0 1 100 0\r\nScript \"sethintfreq 3\"\r\n");
        field.world->SetProperty("FlyHeight", 60.0f);
        field.headless.Sounds().Clear();
        cGameInterface* hud = field.world->GetInterface();
        ASSERT_NE(cGameInterface::hs_end, hud->GetState()) << "no victory yet";
        level->StartCredits();
        EXPECT_TRUE(level->IsCreditsRunning());
        std::vector<std::string> sent;
        for (const auto& frames : c.frames)
        {
            for (int i = 0; i < frames.second; ++i)
            {
                field.Step(frames.first);
                for (const std::string& bug : field.NewBugs())
                {
                    sent.push_back(bug.substr(0, bug.find(' ')));
                    EXPECT_EQ(bug.substr(bug.find(' ')), " 0 0") << "side 0, start 0";
                    auto* credit = static_cast<ceBug*>(field.world->GetSelectedEntity());
                    ASSERT_NE(nullptr, credit) << "the camera follows each credit bug";
                    EXPECT_EQ(sent.back() == "bee" || sent.back() == "waterbeetle" ? 18.0f : 15.0f,
                              credit->GetTextDuration())
                        << sent.back();
                }
            }
        }
        EXPECT_EQ(c.bugs, sent);
        ASSERT_FALSE(field.headless.Sounds().streams.empty());
        EXPECT_EQ("music/title", field.headless.Sounds().streams[0].name);
        EXPECT_EQ(2, field.headless.Sounds().streams[0].mode);
        EXPECT_EQ(0xFF5090A0u, level->GetTargetLight().fogColor) << "the field darkens";
        EXPECT_STREQ("GUI_CREDITS_02", level->GetStringProperty("Objective"));
        EXPECT_EQ(50.0f, field.world->GetProperty("FlyHeight"));
        EXPECT_EQ(cGameInterface::hs_end, hud->GetState());
        EXPECT_TRUE(hud->IsWon());
        EXPECT_EQ(cInterpreter::GetText("GUI_THEEND"), hud->GetEndReasonText()->GetText());
        // The mission's clock, hints, flows and timeline stood still all along.
        EXPECT_EQ(60.5f, level->GetMissionClock());
        EXPECT_STREQ("", level->GetCurrentHint());
        EXPECT_EQ(1, level->GetScriptLines().GetCount());
    }
}

} // namespace
