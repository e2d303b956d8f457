// Players on the headless game: the hive and its clamping, nectar and what counts as gathered, the
// nectar medal at 150, the "NectarCount" property, and the cards made from the current profiles in
// one- and two-player games.
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Starts a headless game with two profile files for each test and checks a player's hive, nectar
// and cards. Players built on the stack serve for health and properties, while those that need the
// interface or cards are spawned through the world. The cards are there once Spawn returns, so
// profiles and the two-player switch are set before it.
class PlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        headless.WriteFile("@profile0.zsc", "UnlockBug \"bee\"\r\nUnlockBug \"ant\"\r\n");
        headless.WriteFile("@profile1.zsc", "UnlockBug \"wasp\"\r\nUnlockBug \"bee\"\r\n");
        ASSERT_TRUE(headless.Start());
        World()->CreatePrototypes();
    }

    cGameWorld* World() { return headless.Game().GetWorld(); }
    cePlayer* Spawn(const char* name) { return static_cast<cePlayer*>(World()->SpawnEntity(name, "PLAYER")); }

    // The kinds of the player's cards, sorted.
    static std::vector<std::string> Kinds(const cePlayer* player)
    {
        std::vector<std::string> kinds;
        for (int i = 0; i < player->GetChildren().GetCount(); ++i)
        {
            const auto* card = static_cast<const ceBugInfo*>(player->GetChildren().GetAt(i));
            kinds.push_back(static_cast<const char*>(card->GetClassName()));
        }
        // Sorting makes the expected lists independent of the order the cards were made in:
        // profile0 unlocks the bee before the ant, yet the list reads ant, bee.
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }

    cHeadlessGame headless;
};

// Damage comes off the health and stops at zero: 25 - 10 leaves 15, which scales to 1.5, and 25 -
// 30 gives 0 instead of -5.
TEST_F(PlayerTest, TheHiveIsClampedAndScaled)
{
    cePlayer player;
    EXPECT_EQ(25.0f, player.GetHiveHealth());
    EXPECT_EQ(25.0f, player.GetMaxHiveHealth());
    EXPECT_EQ(0, player.GetNectarCount());
    EXPECT_EQ(0, player.GetEssenceCount());
    EXPECT_EQ(nullptr, player.GetSelectedBugInfo());
    EXPECT_EQ(0, player.totalGatheredNectar + player.bugsCreated + player.bugsLost);

    struct sCase
    {
        float damage;
        float health;
        float scaled;
    };
    for (const sCase& c : {sCase{10, 15, 1.5f}, sCase{30, 0, 0}})
    {
        player.SetHiveHealth(25.0f);
        player.DamageHive(c.damage);
        EXPECT_EQ(c.health, player.GetHiveHealth()) << c.damage;
        EXPECT_EQ(c.scaled, player.GetScaledHiveHealth()) << c.damage;
    }
    // Zero set directly scales to -1, while the zero reached by 30 damage above scaled to 0.
    player.SetHiveHealth(0.0f);
    EXPECT_EQ(-1.0f, player.GetScaledHiveHealth());
}

// Negative nectar lowers the count and leaves the gathered total alone. The total runs 0, 3, 149,
// 150, so the medal appears with the single nectar, while the count stands at just 100 by then
// (-47 + 146 + 1).
TEST_F(PlayerTest, SpendingIsNoGatheringAndTheNectarMedalComesOnceAt150)
{
    headless.WriteFile("Scripts/Levels/battle_x.zsc", "sp \"Type\" \"battle\"\r\n");
    headless.Game().EnsureLevel()->Load("battle_x", false);
    cGameInterface* hud = World()->GetInterface();
    hud->SetState(cGameInterface::hs_playing);

    cePlayer* player = Spawn("Player0");
    player->AddNectar(-50);
    EXPECT_EQ(-50, player->GetNectarCount());
    EXPECT_EQ(0, player->totalGatheredNectar);
    player->AddNectar(3);
    EXPECT_EQ(-47, player->GetNectarCount());
    EXPECT_EQ(3, player->totalGatheredNectar);

    player->AddCollectedNectar(146);
    EXPECT_FALSE(hud->HasMedal(0));
    player->AddNectar(1);
    EXPECT_TRUE(hud->HasMedal(0));
    player->AddNectar(3);
    // Asked again on every gathering from 150 on; it stays earned.
    EXPECT_TRUE(hud->HasMedal(0));
}

// The fraction is cut towards zero: 12.7 gives 12 and -3.9 gives -3, where rounding down would
// give -4.
TEST_F(PlayerTest, NectarCountTakesWholeNectar)
{
    cePlayer player;
    player.SetProperty("NectarCount", 12.7f);
    EXPECT_EQ(12, player.GetNectarCount());
    EXPECT_EQ(12.0f, player.GetProperty("NectarCount"));
    player.SetProperty("EssenceCount", -3.9f);
    EXPECT_EQ(-3, player.GetEssenceCount());
}

TEST_F(PlayerTest, CardsAreTheUnlockedKindsOfThePlayersProfiles)
{
    headless.Game().SetProfile(0, "profile0");
    EXPECT_EQ((std::vector<std::string>{"ant", "bee"}), Kinds(Spawn("Player0")));

    headless.Game().SetProfile(1, "profile1");
    headless.Game().SetTwoPlayer(true);
    // Rhinobeetle and stinkbug stand in neither profile file, so the two-player game adds them;
    // the bee, in both files, counts once. The name ends in an underscore because union is a C++
    // keyword.
    const std::vector<std::string> union_ = {"ant", "bee", "rhinobeetle", "stinkbug", "wasp"};
    cePlayer* first = Spawn("PlayerA");
    cePlayer* second = Spawn("PlayerB");
    EXPECT_EQ(union_, Kinds(first));
    EXPECT_EQ(union_, Kinds(second));
    // Each side reloads on cards of its own, all in the group of cards.
    ceBugInfo* firstBee = first->FindCard("bee");
    ceBugInfo* secondBee = second->FindCard("bee");
    ASSERT_NE(nullptr, firstBee);
    EXPECT_NE(firstBee, secondBee);
    EXPECT_TRUE(firstBee->IsInGroup("BugInfos"));
    // If both sides shared one card, this reload would block the second player's bee as well.
    firstBee->StartReload();
    EXPECT_TRUE(secondBee->IsReloaded());
    // Two-player cards reload twice as fast as their scripts say (bee: 6 s).
    EXPECT_EQ(3.0f, firstBee->GetReloadTimer());
}

} // namespace
