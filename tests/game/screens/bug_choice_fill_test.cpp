// The bug choice of a mission's first playing frame on the real game: six kinds all chosen in
// priority order, eleven kinds offered around the fixed "ant" (one and two players), the same random
// kinds on both sides of a "multirandom" level from a fixed seed, a resumed mission's kinds and
// reload, no refill after the choice, and the keyboard player's labels and the buy mark every frame.
#include "engine/gui/Button.h"
#include "engine/gui/Text.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

// Listed by name, not by priority, so the expected slots differ from it: "stinkbug" comes before
// "rhinobeetle" there. Six kinds fit into the eight chosen slots, which is why no choice is
// needed.
const Names SixKinds = {"ant", "bee", "littlebeetle", "rhinobeetle", "stinkbug", "wildbee"};
// The eleven sample kinds, in the name order of a player's cards.
const Names ElevenKinds = {"ant",       "bee",          "cricket",     "dragonfly",  "firefly", "ladybird",
                           "littlebeetle", "rhinobeetle", "stagbeetle", "stinkbug", "wildbee"};
// The eleven in "Priority" order.
const Names ElevenByPriority = {"ant",         "bee",        "littlebeetle", "stinkbug", "rhinobeetle", "wildbee",
                                "stagbeetle", "ladybird",   "cricket",      "dragonfly", "firefly"};

// Takes a game from profiles to the first playing frame and reads the kinds out of the interface's
// buttons as plain names. Start() writes the profiles, sets the number of players and loads a
// level through Load(); Play() then runs the one interface update in which the bug choice is
// filled. Chosen() and Offered() show the outcome slot by slot, with an empty name for a slot
// without a card, so a comparison also checks the gaps and the order.
class BugChoiceFillTest : public testing::Test
{
protected:
    // Profiles with the kinds in both slots, then the level loaded and the game screen reached.
    void Start(const Names& kinds, bool twoPlayer, const char* levelName)
    {
        // Both profiles are written before the game starts, even for one player; only the profiles
        // set below are put to use.
        for (const char* stem : {"profile0", "profile1"})
        {
            cProfileFixture profile;
            profile.stem = stem;
            profile.unlockedBugs = kinds;
            headless.AddProfile(profile);
        }
        ASSERT_TRUE(headless.Start());
        headless.Game().SetProfile(0, "profile0");
        if (twoPlayer)
            headless.Game().SetProfile(1, "profile1");
        headless.Game().SetTwoPlayer(twoPlayer);
        world = headless.Game().GetWorld();
        hud = world->GetInterface();
        // A null name leaves the level to the test, which then queues its own loads and calls
        // Load() with an empty line.
        if (levelName != nullptr)
            Load(cString("LoadLevel ") + levelName);
    }
    void Load(const cString& line)
    {
        if (line.StrLen() > 0)
            cModule::Execute(&headless.Game(), line);
        ASSERT_TRUE(headless.FinishJobs());
        // At most 500 frames of 0.02 seconds, ten seconds of game time, so that a fade that never
        // ends fails the check below and does not hang the test.
        for (int i = 0; i < 500 && headless.Game().GetFadeState() != cGame::fs_game; ++i)
            headless.RunFrames(1, 0.02f);
        ASSERT_EQ(cGame::fs_game, headless.Game().GetFadeState());
    }
    // The first playing frame of the interface.
    void Play()
    {
        hud->SetState(cGameInterface::hs_playing);
        // Only the interface is updated, not the whole game, so the world does not move on between
        // the fill and the checks.
        hud->Update(0.02f, 0.02f);
    }

    static std::string Kind(ciBugButton* button)
    {
        return button->GetBug() != nullptr ? static_cast<const char*>(button->GetBug()->GetClassName()) : "";
    }
    Names Chosen(int side) const
    {
        Names kinds;
        for (int slot = 0; slot < cGameInterface::ChosenSlots; ++slot)
            kinds.push_back(Kind(hud->GetChosenButton(side, slot)));
        return kinds;
    }
    Names Offered(int side, int count) const
    {
        Names kinds;
        for (int slot = 0; slot < count; ++slot)
            kinds.push_back(Kind(hud->GetAvailableButton(side, slot)));
        return kinds;
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cGameInterface* hud = nullptr;
};

TEST_F(BugChoiceFillTest, SixKindsAreAllChosenInPriorityOrderWithoutAChoice)
{
    Start(SixKinds, false, "level_01");
    Play();
    // The two empty names at the end are the slots left over: the list has one entry for each
    // chosen slot.
    EXPECT_EQ((Names{"ant", "bee", "littlebeetle", "stinkbug", "rhinobeetle", "wildbee", "", ""}), Chosen(0));
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState());
    EXPECT_EQ(ciBugButton::bb_buy, hud->GetChosenButton(0, 5)->kind);
    EXPECT_EQ(Names(10, ""), Offered(0, 10));
}

TEST_F(BugChoiceFillTest, ElevenKindsOfferTenAroundTheAntAndOpenTheChoiceInTheSameFrame)
{
    Start(ElevenKinds, false, "level_01");
    Play();
    EXPECT_EQ((Names{"ant", "", "", "", "", "", "", ""}), Chosen(0));
    EXPECT_EQ(ciBugButton::bb_chosen, hud->GetChosenButton(0, 0)->kind);
    // "ant" is first by priority and already sits in its fixed slot, so the offer is the list
    // without its first entry.
    const Names offered(ElevenByPriority.begin() + 1, ElevenByPriority.end());
    EXPECT_EQ(offered, Offered(0, 10));
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(ciBugButton::bb_available, hud->GetAvailableButton(0, slot)->kind) << slot;
    EXPECT_EQ(cGameInterface::hs_choosebugs, hud->GetState());

    // Two offered bugs chosen, then the start: play again refills nothing.
    hud->GetAvailableButton(0, 0)->OnClick(0);
    // Offered slot 3 is still "rhinobeetle" after the first click: a chosen bug leaves its place
    // in the offer, and the others do not move up. Had they moved, this click would have taken
    // "wildbee".
    hud->GetAvailableButton(0, 3)->OnClick(0);
    const Names chosen = {"ant", "bee", "rhinobeetle", "", "", "", "", ""};
    EXPECT_EQ(chosen, Chosen(0));
    // Three of the eight slots are enough to start; the update after it must not fill the other
    // five.
    hud->GetReadyButton(0)->OnClick(0);
    ASSERT_EQ(cGameInterface::hs_playing, hud->GetState());
    hud->Update(0.02f, 0.02f);
    EXPECT_EQ(chosen, Chosen(0));
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState());
}

TEST_F(BugChoiceFillTest, ATwoPlayerBattleFillsBothSidesAndOpensTheChoiceAfterSideOne)
{
    Start(ElevenKinds, true, "multi_01");
    hud->SetState(cGameInterface::hs_playing);
    // FillBugChoice() is called by hand for each side, in place of Play(), so that the state
    // between the two sides can be checked.
    hud->FillBugChoice(0);
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState()) << "side 0 alone opens nothing";
    EXPECT_EQ("ant", Chosen(0)[0]);
    hud->FillBugChoice(1);
    EXPECT_EQ(cGameInterface::hs_choosebugs, hud->GetState());
    const Names offered(ElevenByPriority.begin() + 1, ElevenByPriority.end());
    for (int side = 0; side < cGameInterface::Sides; ++side)
    {
        SCOPED_TRACE(side);
        EXPECT_EQ((Names{"ant", "", "", "", "", "", "", ""}), Chosen(side));
        EXPECT_EQ(offered, Offered(side, 10));
    }
}

// The draw of a "multirandom" level as the rules give it: the kinds of side 0's cards (in order)
// that seven draws from the seed pick.
Names DrawnKinds(std::uint32_t seed, const Names& cards)
{
    Names picked = {"ant"};
    const int count = static_cast<int>(cards.size());
    // One past the last card means that the cursor is on no card yet; the first step from there
    // goes to card 0.
    int cursor = count;
    // Ends only if the cards hold at least seven kinds besides "ant". A draw that hits a kind
    // already picked adds nothing, so more than seven draws may be needed.
    while (picked.size() < 8)
    {
        // The product wraps at 32 bits. From seed 20261219 the first draw gives 3557763912;
        // halved, modulo 255, that is 171 steps. With eleven cards the first step reaches card 0
        // and the other 170 end on card 5.
        seed = seed * 69069u + 1u;
        for (std::uint32_t n = (seed >> 1) % 255; n > 0; --n)
            cursor = cursor + 1 >= count ? 0 : cursor + 1;
        // Holds only while each draw so far has given 0 steps; without it cards[cursor] would read
        // past the end.
        if (cursor == count)
            continue;
        bool taken = false;
        for (const std::string& kind : picked)
            taken = taken || kind == cards[cursor];
        if (!taken)
            picked.push_back(cards[cursor]);
    }
    return picked;
}

TEST_F(BugChoiceFillTest, AMultiRandomLevelGivesBothSidesTheAntAndTheSameSevenDrawnKinds)
{
    const std::uint32_t seed = 20261219u;
    // Must stand before Start(): the interface takes its seed from the ticks while the game is set
    // up, as the check of GetRandomSeed() confirms.
    cFixedTicks ticks(seed);
    Start(ElevenKinds, true, "multi_random_01");
    ASSERT_EQ(seed, hud->GetRandomSeed());
    // The cursor walks side 0's cards in its child-list order.
    Names cards;
    // The order matters because the draw counts steps along this list: the same seed over a
    // differently ordered list would pick other kinds.
    const cSearchList& children = world->GetPlayer(0)->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        cards.push_back(static_cast<const char*>(static_cast<ceBugInfo*>(children.GetAt(i))->GetClassName()));
    ASSERT_EQ(11u, cards.size());
    Play();
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState()) << "no choice follows";
    const Names drawn = DrawnKinds(seed, cards);
    // The slots keep the drawn kinds in priority order.
    Names expected;
    // Walking the priority list and keeping what was drawn sorts the draw without a comparison of
    // its own.
    for (const std::string& kind : ElevenByPriority)
    {
        for (const std::string& pick : drawn)
            if (pick == kind)
                expected.push_back(kind);
    }
    EXPECT_EQ(expected, Chosen(0));
    EXPECT_EQ(expected, Chosen(1));
    EXPECT_EQ(Names(10, ""), Offered(0, 10));
}

TEST_F(BugChoiceFillTest, AResumedMissionGetsBackItsKindsAndTheirReload)
{
    Start(ElevenKinds, false, nullptr);
    // Only two kinds are saved although the profile has eleven unlocked, so a fill that ignored
    // the save would offer the rest and open the choice.
    headless.WriteFile("@resume_01.zsc", "sp \"OriginalName\" \"level_01\"\r\nsp \"World\" \"field_01\"\r\n"
                                         "sp \"Type\" \"battle\"\r\nsp \"Save_PlayerHP\" 25\r\n"
                                         "sp \"Save_CurrentEnemyHP\" 3\r\nsp \"Save_Bug0\" \"ant\"\r\n"
                                         "sp \"Save_Bug1\" \"bee\"\r\nsp \"Save_BugTime1\" 3.5\r\n");
    headless.Game().EnsureLevel()->Load("resume_01", true);
    headless.Game().LoadWorld("field_01", true, false);
    // The loads were queued by the direct calls above, so there is no command to run, only jobs to
    // finish and the fade to wait for.
    Load("");
    ASSERT_TRUE(headless.Game().GetLevel()->IsFromSave());
    Play();
    EXPECT_EQ((Names{"ant", "bee", "", "", "", "", "", ""}), Chosen(0));
    // 3.5 has an exact float value, so it can be compared directly; the interface update in Play()
    // must not have run the reload down.
    EXPECT_EQ(3.5f, hud->GetChosenButton(0, 1)->GetBug()->GetReloadTimer());
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState()) << "no choice panel";
    EXPECT_EQ(Names(10, ""), Offered(0, 10));
}

TEST_F(BugChoiceFillTest, OnlyTheKeyboardPlayersButtonsCarryKeysAndLetTheMouseThrough)
{
    Start(ElevenKinds, true, "multi_01");
    Play();
    for (int slot = 0; slot < cGameInterface::ChosenSlots; ++slot)
    {
        EXPECT_EQ(cString(slot + 1, 1), hud->GetChosenButton(0, slot)->GetKeyLabel()->GetText()) << slot;
        EXPECT_TRUE(hud->GetChosenButton(0, slot)->IsPassThrough());
        EXPECT_EQ(cString(""), hud->GetChosenButton(1, slot)->GetKeyLabel()->GetText());
        EXPECT_FALSE(hud->GetChosenButton(1, slot)->IsPassThrough());
    }
    EXPECT_EQ(cString("A"), hud->GetAvailableButton(0, 0)->GetKeyLabel()->GetText());
    // The letters follow the slot number, 'A' + 23 being 'X'. Only ten bugs are offered here, so
    // slots without a card carry their key as well.
    EXPECT_EQ(cString("X"), hud->GetAvailableButton(0, 23)->GetKeyLabel()->GetText());
    EXPECT_EQ(cString(""), hud->GetAvailableButton(1, 0)->GetKeyLabel()->GetText());
    EXPECT_TRUE(hud->GetReadyButton(0)->IsPassThrough());
    EXPECT_FALSE(hud->GetReadyButton(1)->IsPassThrough());
}

TEST_F(BugChoiceFillTest, TheBuyMarkGoesOutOnceNothingIsSelected)
{
    Start(SixKinds, false, "level_01");
    Play();
    cePlayer* own = world->GetPlayer(0);
    ciBugButton* bee = hud->GetChosenButton(0, 1);
    EXPECT_EQ(cString(""), bee->GetKeyLabel()->GetText()) << "no keys in a one-player game";
    EXPECT_FALSE(bee->IsPassThrough());
    // Mark and selection are set by hand, without a click. The first update must keep the mark
    // while the card is selected; only clearing the selection lets the next one take it away.
    bee->Check();
    own->SetSelectedBugInfo(bee->GetBug());
    hud->Update(0.02f, 0.02f);
    EXPECT_TRUE(bee->IsChecked()) << "still selected";
    own->SetSelectedBugInfo(nullptr);
    hud->Update(0.02f, 0.02f);
    EXPECT_FALSE(bee->IsChecked());
}
} // namespace
