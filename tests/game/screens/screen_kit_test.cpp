// The screen tests' kit on the real game: the chosen interface widths, the largest texture size and
// the wide-screen answer reach the renderer; effects and music requests are recorded; an editor in the
// test receives the game's blocks; profile files written before the start are found; an item tree
// dumps as its table lines.
#include "engine/core/SoundManager.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "game/players/Profile.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuButtons.h"
#include "game/support/ItemTreeDump.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ScreenKitTest, ChosenInterfaceWidthsLargestTextureAndWideAnswer)
{
    // Each width gets a game of its own. Only the 1600 pass changes the texture limit and the
    // wide-screen answer; the others expect 4096 and a wide screen. As 1920 comes after 1600, it
    // also shows that the limit of 1024 in the global g_maxTextureSize does not carry over to the
    // next game.
    for (int w : {1500, 1599, 1600, 1920})
    {
        cHeadlessGame headless;
        // The choices are made before Start, as the values checked below are those the renderer
        // has once the game is up.
        headless.SetInterfaceWidth(w);
        if (w == 1600)
        {
            headless.SetLargestTexture(1024);
            headless.SetWidescreen(false);
        }
        ASSERT_TRUE(headless.Start()) << w;
        const cRenderer* renderer = headless.Game().renderer;
        EXPECT_EQ(w, renderer->GetGuiWidth());
        EXPECT_EQ(w, renderer->GetScreenWidth());
        // The height stays 1200 whatever width was chosen.
        EXPECT_EQ(1200, renderer->GetScreenHeight());
        EXPECT_EQ(w == 1600 ? 1024 : 4096, g_maxTextureSize) << w;
        EXPECT_EQ(w != 1600, headless.Game().renderer->IsWidescreen()) << w;
    }
}

TEST(ScreenKitTest, EffectAndMusicRequestsAreRecorded)
{
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Start());
    // Drops whatever the start of the game requested, so that the counts of one below cover this
    // test's calls alone.
    headless.Sounds().Clear();
    g_soundManager->PlaySound("sfx/menu_buttonclick_02", 0.5f, 0.0f, 1.25f, false);
    ASSERT_NE(nullptr, g_soundManager->GetMusicChannel()) << "the tests' sound manager has a device";
    g_soundManager->GetMusicChannel()->PlayStream("music/title", 1.0f, 2, 1.5f, 4096);
    // An effect channel's stream is no music.
    g_soundManager->GetFreeChannel()->PlayStream("music/title", 1.0f, 0, 0.0f, 0);

    // The sizes are asserted before the first elements are read, because indexing an empty vector
    // is undefined.
    ASSERT_EQ(1u, headless.Sounds().sounds.size());
    EXPECT_EQ("sfx/menu_buttonclick_02", headless.Sounds().sounds[0].name);
    EXPECT_FLOAT_EQ(0.5f, headless.Sounds().sounds[0].volume);
    EXPECT_FLOAT_EQ(1.25f, headless.Sounds().sounds[0].speed);
    // PlayStream was called twice with the same name, but only the call on the music channel may
    // be recorded.
    ASSERT_EQ(1u, headless.Sounds().streams.size());
    const cPlayedStream& stream = headless.Sounds().streams[0];
    EXPECT_EQ("music/title", stream.name);
    EXPECT_EQ(2, stream.mode);
    EXPECT_FLOAT_EQ(1.5f, stream.time);
    EXPECT_EQ(4096, stream.start);
}

TEST(ScreenKitTest, AnEditorInTheTestReceivesTheGamesBlocks)
{
    cHeadlessGame headless;
    // The editor has to be set up before Start, so that the game finds it while starting and its
    // first blocks are received.
    ASSERT_TRUE(headless.UseEditor());
    ASSERT_TRUE(headless.Start());
    EXPECT_TRUE(headless.Game().IsEditorPresent());
    // With an editor present the game comes up with its menu hidden.
    EXPECT_EQ(cMenuInterface::mm_hidden, headless.Game().GetMenu()->GetMode());
    // Waits for the "start" block before the console blocks are collected, as the list taken next
    // holds only what has arrived by then.
    ASSERT_TRUE(headless.Editor()->WaitFor("start"));
    const std::vector<cEditorBlock> lines = headless.Editor()->BlocksNamed("consoleoutput");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const cEditorBlock& block) {
        return block.payload.find("Application initialized.") != std::string::npos;
    })) << (lines.empty() ? "" : lines.back().payload);

    // The zero byte in the middle shows that a block is carried by its length: treated as a C
    // string, the payload would end after "a". For the same reason the expected string is built
    // with an explicit length of 3.
    const char payload[] = {'a', '\0', 'b'};
    // A name of no block the game sends itself (it sends "treedata" at start-up).
    headless.Game().SendToEditor("probe", payload, 3);
    ASSERT_TRUE(headless.Editor()->WaitFor("probe"));
    EXPECT_EQ(std::string(payload, 3), headless.Editor()->BlocksNamed("probe")[0].payload);
}

TEST(ScreenKitTest, ProfilesWrittenBeforeTheStartAreFound)
{
    cHeadlessGame headless;
    cProfileFixture anna;
    anna.playerName = "Anna";
    anna.numbers["TotalEssence"] = 1500.0f;
    cProfileFixture ben;
    // The first fixture keeps its default stem, profile0, so profile1 is left out on purpose here:
    // the gap must neither end the search nor cause a renumbering.
    ben.stem = "profile2";
    ben.playerName = "Ben";
    headless.AddProfile(anna);
    headless.AddProfile(ben);
    ASSERT_TRUE(headless.Start());

    const cSearchList& profiles = headless.Game().GetProfileList();
    // Both entries are read next, so a wrong count has to end the test here.
    ASSERT_EQ(2, profiles.GetCount());
    auto* first = static_cast<cProfile*>(profiles.GetAt(0));
    auto* second = static_cast<cProfile*>(profiles.GetAt(1));
    EXPECT_STREQ("profile0", first->GetName());
    EXPECT_STREQ("Anna", first->GetStringProperty("PlayerName"));
    EXPECT_STREQ("profile2", second->GetName());
    EXPECT_STREQ("Ben", second->GetStringProperty("PlayerName"));
    // The menu lists the profiles by file name and not by player name, followed by the entry for a
    // new one.
    EXPECT_EQ("profile0\nprofile2\n<new>\n", ProfileButtonsOf(headless.Game().GetMenu()));
}

TEST(ScreenKitTest, ProfileFixtureWritesTheStoredLayout)
{
    cProfileFixture profile;
    profile.playerName = "Cy";
    profile.completedLevels = {"level_01"};
    profile.medals[3] = 7;
    const std::string text = profile.Text();
    // Position 0 means that the text must begin with these lines. The one completed level gives
    // both a CompleteLevel and an UnlockLevel line.
    EXPECT_EQ(0u, text.find("MissionInProgress 0\r\nCompleteLevel \"level_01\"\r\nUnlockLevel \"level_01\"\r\n"));
    // The medal line carries the index and the value set above, 3 and 7, and stands between the
    // last unlocked bug and the first property.
    EXPECT_NE(std::string::npos, text.find("UnlockBug \"littlebeetle\"\r\nAddMedal 3 7\r\nsp \"CurrentWinsMulti\""));
    // Numbers are written with ten decimals and strings in quotes, and no other property may come
    // between these three.
    EXPECT_NE(std::string::npos,
              text.find("sp \"PlayTime\" 0.0000000000\r\nsp \"PlayerName\" \"Cy\"\r\nsp \"SFXVolume\" 1.0000000000"));
    // The expected ending is 36 characters long: 32 for the property line and 4 for the two line
    // ends. The comparison therefore also proves that nothing follows the empty line.
    EXPECT_EQ("sp \"TotalWinsMulti\" 0.0000000000\r\n\r\n", text.substr(text.size() - 36));
}

TEST(ScreenKitTest, ItemTreeDumpsAsTableLines)
{
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Start());
    // The panel is attached to no parent, so the test owns it and deletes it at the end.
    auto* panel = ZNEW ciImagePanel();
    panel->SetName("Box");
    panel->LoadResources();
    panel->SetImage("white");
    panel->SetIPosition(12.5f, -40.0f);
    panel->SetColor(0x80FFFFFFu);
    auto* text = ZNEW cText();
    text->SetName("Label");
    text->SetRect(1.0f, 2.0f, 300.0f, 24.0f);
    text->SetColors(0xFFFFFFC0u, 0xFFFFC080u);
    // The control character cannot be shown as it is; the dump has to write it as the four
    // characters \x01.
    text->SetText("Go\x01");
    // These two calls show in the flags column: the label is expected as a--d, while the panel,
    // which gets neither call, is expected as av--.
    text->SetEnabled(false);
    text->SetDisabled(true);
    panel->AttachChild(text);

    // The child's line is indented by two spaces and shows both text colours, separated by a
    // slash. The panel's 1x1 is the size it has without the test setting one.
    EXPECT_EQ((std::vector<std::string>{"Box 12.5,-40 1x1 av-- 80FFFFFF white",
                                        "  Label 1,2 300x24 a--d FFFFFFC0/FFFFC080 \"Go\\x01\""}),
              DumpItemTree(panel));
    // The label goes first, while its parent still exists; neither pointer may be used afterwards.
    panel->DeleteChildren();
    delete panel;
}
