// The new-player screen on the real game with a user folder of its own: the typed name's limit, the
// characters it refuses (quotes, the number sign, control codes and glyphs below the space, whatever
// code they come from), spaces only, an existing name, the editing of three-byte glyphs, and the
// profile the name creates: its stem, its file and the player who gets it.
#include "engine/gui/Button.h"
#include "engine/gui/Text.h"
#include "game/players/Profile.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LogLines.h"
#include "game/support/MenuAccess.h"
#include "game/support/MenuButtons.h"
#include "game/support/MenuRoutes.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int Backspace = 8;

class MenuNameEntryTest : public testing::Test
{
protected:
    // The sample character table, with codes that map to glyphs a name must not hold: Return and Tab
    // as their own glyphs, a line separator to a line feed, a closing quote to the apostrophe.
    void AddControlGlyphs()
    {
        ASSERT_TRUE(headless.Prepare());
        const std::string table = ReadFile(headless.Folder() + "/Data/Scripts/lang4_chars.zsc");
        headless.WriteFile("Scripts/lang4_chars.zsc",
                           table + "char 000D 13\r\nchar 0009 9\r\nchar 2028 10\r\nchar 2019 39\r\n");
    }

    void Start()
    {
        headless.UseFrontEnd();
        headless.SetInterfaceWidth(1600);
        ASSERT_TRUE(headless.Start());
        menu = headless.Game().GetMenu();
        menu->SetMode(cMenuInterface::mm_newplayer);
    }

    void Type(const std::vector<int>& codes) const
    {
        for (int code : codes)
            menu->OnNameCharacter(code);
    }
    void Type(const std::string& text) const
    {
        for (unsigned char c : text)
            menu->OnNameCharacter(c);
    }

    std::string Name() const { return static_cast<const char*>(cMenuAccess::GetNewName(menu)); }
    bool OkEnabled() const { return cMenuAccess::GetCreateOkButton(menu)->GetEnabled(); }

    cHeadlessGame headless;
    cMenuInterface* menu = nullptr;
};
} // namespace

TEST_F(MenuNameEntryTest, ANameKeepsItsFirstFourteenGlyphsAndEveryCharacterIsLogged)
{
    Start();
    Type("ABCDEFGHIJKLMNO");
    EXPECT_EQ("ABCDEFGHIJKLMN", Name());
    EXPECT_TRUE(OkEnabled());
    // The fifteenth is dropped, but logged like the others.
    EXPECT_EQ(1, CountLines(headless.Logged(), "0041 = 65"));
    EXPECT_EQ(1, CountLines(headless.Logged(), "004F = 79"));
    // Outside the new-player screen a character is only logged.
    menu->SetMode(cMenuInterface::mm_options);
    Type("Z");
    EXPECT_EQ("ABCDEFGHIJKLMN", Name());
    EXPECT_EQ(1, CountLines(headless.Logged(), "005A = 90"));
}

TEST_F(MenuNameEntryTest, QuotesTheNumberSignControlCodesAndLowGlyphsAddNothing)
{
    AddControlGlyphs();
    Start();
    struct cCase
    {
        int code;
        const char* added;
        const char* logged;
    };
    const cCase cases[] = {
        {'"', "", "0022 = 34"},
        {'#', "", "0023 = 35"},
        {'\'', "", "0027 = 39"},
        {0x201C, "", "201C = 34"}, // a code whose glyph is the double quote
        {0x2019, "", "2019 = 39"}, // a code whose glyph is the apostrophe
        {0x2028, "", "2028 = 10"}, // a code whose glyph is a line feed
        {13, "", "000D = 13"},     // Return arrives as a character
        {9, "", "0009 = 9"},       // and so does Tab
        {0x0100, "", "0100 = 0"},  // no glyph
        {'A', "A", "0041 = 65"},
        {0x00E9, "\xE9", "00E9 = 233"},
        {0x20AC, "\xFF\x82\x82", "20AC = 258"}, // a three-byte glyph: every byte 0x80 or more
    };
    for (const cCase& c : cases)
    {
        menu_routes::EraseTypedName(menu);
        Type(std::vector<int>{c.code});
        EXPECT_EQ(c.added, Name()) << c.logged;
        EXPECT_EQ(*c.added != '\0', OkEnabled()) << c.logged;
        EXPECT_EQ(1, CountLines(headless.Logged(), c.logged)) << c.logged;
    }
}

TEST_F(MenuNameEntryTest, ANameOfSpacesOnlyIsNotValid)
{
    Start();
    Type("   ");
    EXPECT_EQ("   ", Name());
    EXPECT_FALSE(OkEnabled());
    menu->OnNameReturnKey();
    EXPECT_EQ(cMenuInterface::mm_newplayer, menu->GetMode());
    EXPECT_EQ(0, headless.Game().GetProfileList().GetCount());
    Type(" x");
    EXPECT_TRUE(OkEnabled());
}

TEST_F(MenuNameEntryTest, AnExistingNameShowsTheWarningAndTheNextCharacterClearsIt)
{
    cProfileFixture anna;
    anna.playerName = "Anna";
    headless.AddProfile(anna);
    Start();
    cText* warning = cMenuAccess::GetNameExistsText(menu);
    Type("Anna");
    EXPECT_FALSE(OkEnabled());
    EXPECT_TRUE(warning->IsActive());
    menu->Update(0.6f, 0.6f);
    // Faded in to about CF alpha, then out to none.
    EXPECT_GE(warning->GetStyle().colors.top >> 24, 0xC0u);
    // Return refuses the name too.
    menu->OnNameReturnKey();
    EXPECT_EQ(1, headless.Game().GetProfileList().GetCount());

    Type("s");
    EXPECT_TRUE(OkEnabled());
    menu->Update(0.6f, 0.6f);
    EXPECT_EQ(0u, warning->GetStyle().colors.top >> 24);
    menu->OnNameDeleteKey();
    EXPECT_FALSE(OkEnabled());
}

TEST_F(MenuNameEntryTest, BackspaceAndDeleteRemoveOneWholeGlyph)
{
    Start();
    struct cCase
    {
        const char* what;
        std::vector<int> typed;
        std::vector<std::string> afterEach; // the name after each removal
    };
    const cCase cases[] = {
        {"a three-byte glyph last", {'a', 0x20AC}, {"a", ""}},
        // Glyph 255's last byte is 0xFF, which is data, not the start of another glyph.
        {"glyph 255, then two plain ones", {0x00FF, 'b', 'c'}, {"\xFF\x81\xFF" "b", "\xFF\x81\xFF", ""}},
    };
    for (bool useDelete : {false, true})
    {
        for (const cCase& c : cases)
        {
            menu_routes::EraseTypedName(menu);
            Type(c.typed);
            for (const std::string& expected : c.afterEach)
            {
                if (useDelete)
                    menu->OnNameDeleteKey();
                else
                    menu->OnNameCharacter(Backspace);
                EXPECT_EQ(expected, Name()) << c.what << (useDelete ? " (Delete)" : " (Backspace)");
            }
            EXPECT_FALSE(OkEnabled()) << c.what;
            // Once empty, a removal does nothing.
            menu->OnNameCharacter(Backspace);
            EXPECT_EQ("", Name());
        }
    }
}

TEST_F(MenuNameEntryTest, TheNewProfileTakesTheLowestFreeStemAndIsWrittenAtOnce)
{
    struct cCase
    {
        std::vector<std::string> present;
        const char* stem;
        const char* leftBehind; // a file no listed profile owns (its deletion failed), or null
    };
    const cCase cases[] = {
        {{}, "profile0", nullptr},
        {{"profile0", "profile2"}, "profile1", nullptr},
        {{"profile0", "profile1", "profile2", "profile3"}, "profile4", nullptr},
        {{"profile0"}, "profile2", "profile1"},
    };
    for (const cCase& c : cases)
    {
        cHeadlessGame game;
        for (const std::string& stem : c.present)
        {
            cProfileFixture profile;
            profile.stem = stem;
            profile.playerName = "Old " + stem;
            game.AddProfile(profile);
        }
        game.UseFrontEnd();
        game.SetInterfaceWidth(1600);
        ASSERT_TRUE(game.Start());
        cMenuInterface* entry = game.Game().GetMenu();
        cProfileFixture stale;
        if (c.leftBehind != nullptr)
        {
            stale.stem = c.leftBehind;
            game.WriteFile(stale.UserPath(), stale.Text());
        }
        entry->SetMode(cMenuInterface::mm_newplayer);
        for (char ch : std::string("Mia"))
            entry->OnNameCharacter(ch);
        entry->OnNameReturnKey();

        EXPECT_EQ(cMenuInterface::mm_mainmenu, entry->GetMode()) << c.stem;
        ASSERT_NE(nullptr, game.Game().GetProfile(0)) << c.stem;
        EXPECT_EQ(std::string(c.stem), static_cast<const char*>(game.Game().GetProfile(0)->GetName()));
        const std::string file = ReadFile(game.UserFolder() + "/" + c.stem + ".zsc");
        EXPECT_NE(std::string::npos, file.find("sp \"PlayerName\" \"Mia\"")) << c.stem;
        EXPECT_NE(std::string::npos, file.find("UnlockLevel \"level_01\"")) << c.stem;
        // The list shows the new profile in stem order, then the new-player button.
        EXPECT_NE(std::string::npos, ProfileButtonsOf(entry).find(std::string(c.stem) + "\n")) << c.stem;
        EXPECT_EQ(static_cast<int>(c.present.size()) + 1, cMenuAccess::GetProfileButtonCount(entry));
        if (c.leftBehind != nullptr)
        {
            EXPECT_EQ(stale.Text(), ReadFile(game.UserFolder() + "/" + c.leftBehind + ".zsc"));
        }
    }
}

TEST_F(MenuNameEntryTest, TheOkButtonCreatesAProfileWhoseFileGivesTheNameBack)
{
    Start();
    // Three-byte glyphs, one of them with a data byte 0xFF, survive the file.
    Type(std::vector<int>{'R', 0x20AC, 0x00FF, 'x'});
    const std::string typed = Name();
    menu->CreateProfile();
    EXPECT_EQ(cMenuInterface::mm_mainmenu, menu->GetMode());
    EXPECT_EQ("profile0\n<new>\n", ProfileButtonsOf(menu));
    EXPECT_EQ(typed, std::string(static_cast<const char*>(cMenuAccess::GetProfileButton(menu, 0)->GetText())));
    cProfile reread;
    ASSERT_TRUE(reread.Load("profile0"));
    EXPECT_EQ(typed, std::string(static_cast<const char*>(reread.GetStringProperty("PlayerName"))));
    // The configuration names the new player as the last one.
    EXPECT_NE(std::string::npos, ReadFile(headless.UserFolder() + "/config.zsc").find("LastProfile"));
}

TEST_F(MenuNameEntryTest, InATwoPlayerGameTheNewProfileIsTheSecondPlayersAndTheMapFollows)
{
    headless.AddProfile(cProfileFixture());
    Start();
    cGame& game = headless.Game();
    game.SetProfile(0, "profile0");
    game.SetTwoPlayer(true);
    menu->SetMode(cMenuInterface::mm_newplayer);
    Type("Second");
    menu->OnNameReturnKey();
    EXPECT_EQ(cMenuInterface::mm_map, menu->GetMode());
    ASSERT_NE(nullptr, game.GetProfile(1));
    EXPECT_EQ(std::string("profile1"), static_cast<const char*>(game.GetProfile(1)->GetName()));
    EXPECT_EQ(std::string("profile0"), static_cast<const char*>(game.GetProfile(0)->GetName()));
    EXPECT_EQ("profile0\nprofile1\n<new>\n", ProfileButtonsOf(menu));
    EXPECT_TRUE(std::filesystem::exists(headless.UserFolder() + "/profile1.zsc"));
}
