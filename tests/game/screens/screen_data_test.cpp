// The sample data holds everything the screens ask for by name, loaded through the game's own
// loaders: every texture at the size the layouts expect (both spellings of a folder find one file),
// holding the picture that the texture generator draws; every font in both its suffixes; every sound and the
// title music; every text identifier; and the character table's codes of the name entry.
#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Texture.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/support/HeadlessGame.h"

#include "../../../tools/ScreenTextures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Only the width decides whether a size is fixed: the test compares both numbers when width is not
// 0 and neither when it is, so a height given beside a zero width would be ignored. Such an entry
// still has to load with a width and height above zero.
struct cNamedSize
{
    std::string name;
    int width;
    int height;
};

// Every fixed texture name of the screens as they spell it, with the picture size the layouts
// expect (0 x 0: any size).
std::vector<cNamedSize> ScreenTextures()
{
    // Some pictures stand here twice with the folder in another case, such as
    // GUI/menu/menu_briefing_panel and GUI/Menu/menu_briefing_panel. Keep both rows: each spelling
    // is looked up on its own, and the second shows that it leads to a picture of the same size.
    std::vector<cNamedSize> all = {
        {"GUI/menu/company_logo_01", 512, 512},
        {"GUI/map/map_bg_hires", 1821, 1024},
        {"GUI/map/map_bg_lowres", 1821, 1024},
        {"GUI/menu/logo_01", 1024, 256},
        {"GUI/menu/menu_profile_button", 416, 64},
        {"GUI/menu/menu_delete_button", 48, 48},
        {"GUI/menu/menu_profile_panel", 512, 768},
        {"GUI/menu/menu_profilecreate_panel", 512, 288},
        {"GUI/menu/menu_profilecreate_button", 192, 64},
        {"GUI/menu/menu_pause_panel", 496, 560},
        {"GUI/menu/menu_pause_button", 448, 64},
        {"GUI/Main/maingui_basebar_small", 238, 26},
        {"GUI/menu/check_in", 0, 0},
        {"GUI/menu/check_out", 0, 0},
        {"GUI/menu/menu_popup_panel", 630, 352},
        {"GUI/menu/menu_popup_button", 256, 64},
        {"GUI/menu/menu_status_panel", 1024, 960},
        {"GUI/menu/menu_briefing_panel", 512, 704},
        {"GUI/Menu/menu_briefing_panel", 512, 704},
        {"Particles/essence_01", 0, 0},
        {"Particles/nectar_01", 0, 0},
        {"GUI/Gizmos/glow_star_01", 0, 0},
        {"GUI/gizmos/glow_star_01", 0, 0},
        {"GUI/map/map_completed", 102, 103},
        {"GUI/Map/map_button_empty", 102, 103},
        {"GUI/gizmos/warning_01", 144, 144},
        {"GUI/main/maingui_circle", 120, 120},
        {"GUI/main/maingui_bar", 90, 32},
        {"GUI/main/maingui_black", 0, 0},
        {"GUI/Main/maingui_top", 512, 96},
        {"GUI/Main/maingui_top_right", 512, 96},
        {"GUI/main/bug_01", 0, 0},
        {"GUI/Main/maingui_base_small", 352, 112},
        {"GUI/Main/maingui_base_small_right", 352, 112},
        {"GUI/menu/menu_button_small", 120, 64},
    };
    // Each button has two pictures of different heights, so "story" adds menu_button_story_a at
    // 256 x 96 and menu_button_story_b at 256 x 256, and the five names add ten entries.
    for (const char* button : {"story", "two", "options", "status", "quit"})
    {
        all.push_back({std::string("GUI/menu/menu_button_") + button + "_a", 256, 96});
        all.push_back({std::string("GUI/menu/menu_button_") + button + "_b", 256, 256});
    }
    for (const char* kind : {"gather", "battle", "defense", "rescue", "random", "challenge"})
        all.push_back({std::string("GUI/map/map_button_") + kind, 102, 103});
    // Shared by the help pages and the medals below. The longest name written is 24 characters
    // ("GUI/main/medal_silver_10"); snprintf would cut one of 64 or more, and the test would then
    // ask for the wrong texture.
    char name[64];
    for (int page = 1; page <= 6; ++page)
    {
        std::snprintf(name, sizeof(name), "GUI/menu/help_page_%02d", page);
        all.push_back({name, 728, 360});
    }
    // Adds 30 entries, from medal_gold_01 to medal_brass_10. The number is padded to two digits,
    // and the zero size leaves the dimensions open.
    for (const char* tier : {"gold", "silver", "brass"})
        for (int medal = 1; medal <= 10; ++medal)
        {
            std::snprintf(name, sizeof(name), "GUI/main/medal_%s_%02d", tier, medal);
            all.push_back({name, 0, 0});
        }
    return all;
}

// The identifiers the screens ask for (the level's and the cards' own come from their scripts).
std::vector<std::string> ScreenTextIds()
{
    // The adjacent literals are joined with nothing between them, so each line except the last
    // must end in a space. Without it the last word of one line and the first of the next would
    // become a single identifier, and neither would be tested.
    std::istringstream words(
        "GAME_LEGAL GUI_1STPLACE GUI_2NDPLACE GUI_3RDPLACE GUI_4THPLACE GUI_5THPLACE GUI_2NDPLAYER GUI_2PLAYER "
        "GUI_2PLPLAYED GUI_2PLUNLOCKED GUI_ABORT GUI_ABORTSURE GUI_BACK GUI_BRIEFING GUI_BUGSCREATED "
        "GUI_BUGSDEFEATED GUI_BUGSLOST GUI_BUGSUNLOCKED GUI_CHALLENGESUNLOCKED GUI_CHANGEPLAYER GUI_CHOOSEBUGS "
        "GUI_CHOOSEHERO GUI_CHOOSEMISSION GUI_CHOOSEPLAYER GUI_COMPLETEDPERIOD GUI_CONTINUEGAME "
        "GUI_CONTINUEMISSION GUI_CURRENTSTATUS GUI_CUSTOMC GUI_DEFEAT GUI_DELETEPROFILE GUI_DELETESURE "
        "GUI_ENEMYDESTROYED GUI_ENTERNAME GUI_ESSENCE GUI_EXISTS GUI_FULLSCREEN GUI_GOTOMAP GUI_HELP "
        "GUI_HELP_TITLE GUI_HELP_PAGE GUI_HELP_PREV GUI_HELP_NEXT GUI_HIGHSCORES GUI_HIRES GUI_HOURS "
        "GUI_KEYBOARD GUI_LASTHERO GUI_LOCKED GUI_LOSSES GUI_LOST GUI_MEDAL GUI_MENU GUI_MINUTES "
        "GUI_MISSIONCOMPLETE GUI_MISSIONRESULTS GUI_MISSIONSPLAYED GUI_MISSIONSUNLOCKED GUI_MOREESSENCE1 "
        "GUI_MOREESSENCE2 GUI_MOREESSENCE3 GUI_MOUSE GUI_MUSIC GUI_NECTARGATHERED GUI_NECTARSPENT "
        "GUI_NEWCHALLENGE GUI_NEWMISSION GUI_NEWPLAYER GUI_NO GUI_OK GUI_OPTIONS GUI_PAUSED GUI_PLAYAGAIN "
        "GUI_PLAYSTORY GUI_PLAYSTORYB GUI_PLDESTROYED GUI_QUIT GUI_READY GUI_RESCUED GUI_SAVEQUIT GUI_SFX "
        "GUI_SPACE GUI_START GUI_STARTHEREMAP GUI_STARTMISSION GUI_STARTSURE GUI_STATS GUI_STATUS GUI_SURVIVED "
        "GUI_SURVIVEDFOR GUI_SYWINS GUI_THEEND GUI_TIMEPLAYED GUI_TIMEUP GUI_TRYAGAIN GUI_VERSUS GUI_VICTORY "
        "GUI_WELCOME GUI_WELCOMEX GUI_WINS GUI_WON GUI_YES GUI_YOUNEED HINT_MAP_BEGIN HINT_MAP_CHOOSE "
        "TOOLTIP_CURMAX TOOLTIP_CURMAX_DETAILS TOOLTIP_EHIVESTATUS TOOLTIP_EHIVESTATUS_DETAILS "
        "TOOLTIP_ESSENCEPOINTS TOOLTIP_ESSENCEPOINTS_DETAILS TOOLTIP_HIVESTATUS TOOLTIP_HIVESTATUS_DETAILS "
        "TOOLTIP_NECTARPOINTS TOOLTIP_NECTARPOINTS_DETAILS TOOLTIP_NEEDMORENECTAR TOOLTIP_TOOMANYBUGS "
        "TOOLTIP_WAITRELOAD");
    std::vector<std::string> ids;
    // Extraction skips the white space between words and fails at the end of the text, which ends
    // the loop.
    for (std::string word; words >> word;)
        ids.push_back(word);
    char id[40];
    // Two identifiers for each page, GUI_HELP_PAGE_01 and GUI_HELP_DESC_01 onwards. The six pages
    // match the six help_page textures of ScreenTextures, so a page added there needs its texts
    // here.
    for (int page = 1; page <= 6; ++page)
    {
        std::snprintf(id, sizeof(id), "GUI_HELP_PAGE_%02d", page);
        ids.push_back(id);
        std::snprintf(id, sizeof(id), "GUI_HELP_DESC_%02d", page);
        ids.push_back(id);
    }
    // Three texts for each medal number, 30 in all: medal 1 gives MEDAL_NAME_01, MEDAL_CAUSE_01
    // and MEDAL_DESC_01. The tiers share these texts, while the textures are listed for each tier.
    for (int medal = 1; medal <= 10; ++medal)
        for (const char* kind : {"NAME", "CAUSE", "DESC"})
        {
            std::snprintf(id, sizeof(id), "MEDAL_%s_%02d", kind, medal);
            ids.push_back(id);
        }
    return ids;
}

// GoogleTest builds a new fixture object for each test, so each one starts its own game and reads
// that game's log. The two Texels overloads return the same form of list, which lets a loaded
// texture be compared with a drawn picture directly.
class ScreenDataTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies use the game, its
    // renderer and its lists without checking that the start succeeded.
    void SetUp() override { ASSERT_TRUE(headless.Start()); }

    cResourceManager* Resources() { return headless.Game().renderer->GetResourceManager(); }

    // The texels of the picture at the points given, as B, G, R, A.
    static std::vector<std::tuple<int, int, int, int>> Texels(cTexture& texture, const std::vector<std::pair<int, int>>& at)
    {
        std::vector<std::tuple<int, int, int, int>> texels;
        // When no image can be had the list stays empty. It then differs from the generator's list
        // of points, so the caller's comparison fails with the texture's name instead of reading
        // through a null pointer.
        cTextureImage* image = texture.Lock(true);
        if (image == nullptr)
            return texels;
        for (const auto& [x, y] : at)
        {
            // A texel takes four bytes, and pitch is the distance in bytes from one row to the
            // next, which need not be four times the width. With a pitch of 2048, the point (3, 2)
            // lies at 2 * 2048 + 3 * 4 = 4108. The points are not checked, so they must lie inside
            // the picture.
            const std::uint8_t* texel = image->bits + y * image->pitch + x * 4;
            texels.emplace_back(texel[0], texel[1], texel[2], texel[3]);
        }
        // The values have been copied into the tuples by now, so nothing returned refers to the
        // image after the unlock.
        texture.Unlock();
        return texels;
    }

    // The same points of the generator's picture.
    static std::vector<std::tuple<int, int, int, int>> Texels(const art::Picture& picture,
                                                              const std::vector<std::pair<int, int>>& at)
    {
        std::vector<std::tuple<int, int, int, int>> texels;
        for (const auto& [x, y] : at)
        {
            const art::Color& c = picture.At(x, y);
            // The components are put in blue, green, red, alpha order to match the bytes of the
            // locked texture; another order would make equal pictures compare as different.
            texels.emplace_back(art::Byte(c.b), art::Byte(c.g), art::Byte(c.r), art::Byte(c.a));
        }
        return texels;
    }

    cHeadlessGame headless;
};

} // namespace

TEST_F(ScreenDataTest, EveryTextureAtItsSizeHoldsThePictureTheGeneratorDraws)
{
    // The pictures are drawn once for the whole loop. The pointer drawn below refers into this
    // vector, so it must not change while the loop runs.
    const std::vector<art::NamedPicture> pictures = art::ScreenPictures();
    std::set<cTexture*> distinct;
    for (const cNamedSize& expected : ScreenTextures())
    {
        cTexture* texture = Resources()->GetTexture(expected.name.c_str(), true);
        // An assertion and not an expectation, because the following lines use the pointer; a
        // missing texture ends the test here, with its name.
        ASSERT_NE(nullptr, texture) << expected.name;
        EXPECT_GT(texture->GetPictureWidth(), 0) << expected.name;
        EXPECT_GT(texture->GetPictureHeight(), 0) << expected.name;
        if (expected.width != 0)
        {
            EXPECT_EQ(expected.width, texture->GetPictureWidth()) << expected.name;
            EXPECT_EQ(expected.height, texture->GetPictureHeight()) << expected.name;
        }
        // A second spelling is the same picture; the glow and particle pictures drawn in the world
        // come from the generator's own list of world textures.
        const bool second = !distinct.insert(texture).second;
        // The size checks above have already run for these rows; only the comparison of texels is
        // left out. A spelling counts as second when the manager returns a texture pointer already
        // in the set, so one that got its own texture object would be compared in full. The glow
        // is searched for anywhere in the name because its folder is spelled two ways, while the
        // particles must start with theirs.
        if (second || expected.name.find("glow_star") != std::string::npos || expected.name.find("Particles/") == 0)
            continue;
        const art::NamedPicture* drawn = nullptr;
        // Pictures are matched through art::FileName, not by the full path the screens use. The
        // search runs to the end, so the last of several equal names would be taken.
        for (const art::NamedPicture& picture : pictures)
        {
            if (picture.name == art::FileName(expected.name))
                drawn = &picture;
        }
        ASSERT_NE(nullptr, drawn) << expected.name;
        // The points below are worked out from the drawn picture's size, so both sizes must agree
        // before any texel is read, or a point could fall outside the texture. This also covers
        // the 0 x 0 entries, whose size was not compared above.
        ASSERT_EQ(drawn->picture.width, texture->GetPictureWidth()) << expected.name;
        ASSERT_EQ(drawn->picture.height, texture->GetPictureHeight()) << expected.name;
        // The middle, the quarters and a corner: the texels the generator drew, with no marks.
        const int w = drawn->picture.width;
        const int h = drawn->picture.height;
        // For the 512 x 704 briefing panel these are (256, 352), (128, 176), (384, 352), (256,
        // 528) and (0, 0).
        const std::vector<std::pair<int, int>> at = {{w / 2, h / 2}, {w / 4, h / 4}, {3 * w / 4, h / 2},
                                                     {w / 2, 3 * h / 4}, {0, 0}};
        EXPECT_EQ(Texels(drawn->picture, at), Texels(*texture, at)) << expected.name;
    }
    // The cards' button pictures.
    for (int i = 0; i < headless.Game().GetBugInfos().GetCount(); ++i)
    {
        // The cast is not checked at run time and relies on the list of bug infos holding modules,
        // whose string properties are read next.
        auto* card = static_cast<cModule*>(headless.Game().GetBugInfos().GetAt(i));
        cTexture* texture = Resources()->GetTexture(card->GetStringProperty("ButtonImage"), true);
        EXPECT_GT(texture->GetPictureWidth(), 0) << card->GetStringProperty("ButtonImage");
    }
}

TEST_F(ScreenDataTest, EveryFontInBothSuffixes)
{
    // Nine fonts in all; menufont_01, for example, is loaded as menufont_01, menufont_01_cn and
    // menufont_01_lowres_cn.
    for (const char* font : {"menufont_01", "menufont_02", "system"})
        for (const char* suffix : {"", "_cn", "_lowres_cn"})
        {
            const std::string name = std::string(font) + suffix;
            // A new object for each name, so the texture and metrics checked below cannot be left
            // over from the font before.
            cFont loaded;
            ASSERT_TRUE(loaded.Load(name.c_str()));
            ASSERT_NE(nullptr, loaded.GetTexture()) << name;
            EXPECT_GT(loaded.GetTexture()->GetWidth(), 0) << name;
            // The metrics were read: a capital is narrower than its whole cell.
            EXPECT_LT(loaded.GetAdvance('I'), 1.0f) << name;
        }
    // A successful Load is not enough: a logged line that contains "font" in lower case fails the
    // test too, including one from the start of the game.
    for (const std::string& line : headless.Logged())
        EXPECT_EQ(std::string::npos, line.find("font")) << line;
}

TEST_F(ScreenDataTest, EverySoundAndTheTitleMusic)
{
    for (const char* sound : {"sfx/menu_mouseover_01", "sfx/menu_buttonclick_02", "sfx/menu_wrong_01",
                              "sfx/essencecount_01", "sfx/medal_hitonly", "sfx/attack_antiairhit",
                              "sfx/nectarcount_03", "sfx/victory_03", "sfx/lose_03", "sfx/medal_04", "sfx/bugstart_01",
                              "music/title"})
        EXPECT_NE(nullptr, g_soundManager->GetSoundData(sound)) << sound;
    // Every level's music as well.
    for (int i = 0; i < headless.Game().GetLevelList().GetCount(); ++i)
    {
        auto* level = static_cast<cModule*>(headless.Game().GetLevelList().GetAt(i));
        const cString music = level->GetStringProperty("Music");
        // A level may leave its music empty and is then passed over. Otherwise the property holds
        // the name without its folder, so "title" would be looked up as "music/title".
        if (music.StrLen() > 0)
        {
            EXPECT_NE(nullptr, g_soundManager->GetSoundData("music/" + music)) << music;
        }
    }
}

TEST_F(ScreenDataTest, EveryTextAndTheNameEntrysCharacters)
{
    // Starts from the fixed identifiers and grows by those of the scripts. A text named by several
    // modules is simply looked up more than once.
    std::vector<std::string> ids = ScreenTextIds();
    // The texts that the levels' and the cards' scripts name.
    for (const cSearchList* list : {&headless.Game().GetLevelList(), &headless.Game().GetBugInfos()})
        for (int i = 0; i < list->GetCount(); ++i)
        {
            auto* module = static_cast<cModule*>(list->GetAt(i));
            for (const char* property :
                 {"NameText", "Description", "Objective", "WinText", "LoseText", "StatText", "DescText"})
            {
                // The property is read only after it is known to exist, since not every module has
                // all seven. The identifier is copied into a std::string, so the list does not
                // depend on the module's own string.
                if (module->HasStringProperty(property) && module->GetStringProperty(property).StrLen() > 0)
                    ids.push_back(static_cast<const char*>(module->GetStringProperty(property)));
            }
        }
    for (const std::string& id : ids)
        EXPECT_GT(cInterpreter::GetText(id.c_str()).StrLen(), 0) << id;
    // This must follow the lookups above, so that a "not found" line logged during them is seen
    // even if the returned text was not empty.
    for (const std::string& line : headless.Logged())
        EXPECT_EQ(std::string::npos, line.find("not found")) << line;

    cInterpreter* interpreter = headless.Game().interpreter;
    EXPECT_EQ('A', interpreter->GetCharGlyph('A'));
    // The typographic opening quote U+201C shares the glyph of the plain double quote, whose code
    // is 34.
    EXPECT_EQ(34, interpreter->GetCharGlyph(0x201C));
    EXPECT_EQ(34, interpreter->GetCharGlyph('"'));
    // The euro sign, U+20AC, must get a glyph number of 255 or above; the exact number is left
    // open.
    EXPECT_GE(interpreter->GetCharGlyph(0x20AC), 255);
    // Code 8 is the backspace control character, which has no picture and must give 0.
    EXPECT_EQ(0, interpreter->GetCharGlyph(8));
}
