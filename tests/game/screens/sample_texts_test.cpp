// Every text of the sample language file, laid out in the item (or items) of the screens that show
// it, at the interface widths 1024, 1600 and 1920: no line may break inside a word (the layout breaks
// at the glyph that no longer fits, so a text must bring line breaks of its own where it needs
// them), no text may take more lines than its item has room for on its screen, and no text on a
// panel may reach the panel's rim. At the widths of wide screens the objective line and the end
// reason stay clear of the counter panels in the top corners.
#include "../../engine/gui/TextTestSupport.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/Font.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/gui/TextLayout.h"
#include "game/bugs/Bug.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuAccess.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{

// A long player name, for the texts that a name completes.
const char* const LongName = "Maximilian";

std::string Text(const char* id)
{
    return static_cast<const char*>(cInterpreter::GetText(id));
}

// The identifiers of the language file, in its order (pairs of identifier and text, each ended by 0).
std::vector<std::string> LanguageIds(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> ids;
    std::size_t at = 0;
    while (at < bytes.size())
    {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos)
            break;
        ids.push_back(bytes.substr(at, end - at));
        const std::size_t textEnd = bytes.find('\0', end + 1);
        at = textEnd == std::string::npos ? bytes.size() : textEnd + 1;
    }
    return ids;
}

// The glyphs of a text in order, inline codes left out; a three-byte glyph counts as one.
std::vector<int> Glyphs(const std::string& text)
{
    std::vector<int> glyphs;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '#' && i + 2 < text.size() && std::string("CcOo").find(text[i + 1]) != std::string::npos)
        {
            i += 2;
            continue;
        }
        if (byte == 0xFF && i + 2 < text.size())
        {
            glyphs.push_back((static_cast<unsigned char>(text[i + 1]) - 0x80) * 128 +
                             (static_cast<unsigned char>(text[i + 2]) - 0x80));
            i += 2;
            continue;
        }
        glyphs.push_back(byte);
    }
    return glyphs;
}

// What the layout made of a text in an item: its lines, the first break inside a word (or ""), and
// its widest line.
struct cLaidOut
{
    int lines = 0;
    std::string brokenAt;
    float width = 0.0f;
    // The left and right edge of the glyphs' drawn parts (blanks left out), in item units.
    float inkLeft = 0.0f;
    float inkRight = 0.0f;
};

// The drawn part of a proportional glyph is centred in its cell.
float InkInset(const cText& item, int glyph)
{
    return 0.5f * (1.0f - item.GetFont()->GetAdvance(glyph)) * item.GetStyle().glyphWidth;
}

cLaidOut LayOut(const cText& item, const std::string& text)
{
    cTextFrame frame;
    frame.width = item.GetWidth();
    cModel model;
    const cTextExtent extent = TextLayout::Build(text.c_str(), item.GetFont(), item.GetStyle(), frame, &model);
    const std::vector<cReadQuad> quads = ReadQuads(model);
    const float pitch = item.GetStyle().lineHeight * (1.0f + item.GetStyle().lineSpacing);
    cLaidOut result;
    result.width = extent.width;
    const std::vector<int> glyphs = Glyphs(text);
    std::size_t q = 0;
    int line = 0;
    bool separated = true; // a blank or line break since the last glyph drawn
    std::string word;
    for (int glyph : glyphs)
    {
        const bool drawn = q < quads.size() && CellOf(quads[q], cFont::CellsPerRow) == glyph;
        if (!drawn)
        {
            separated = separated || glyph == ' ' || glyph == '\n';
            continue;
        }
        if (glyph != ' ')
        {
            const float left = quads[q].topLeft.x + InkInset(item, glyph);
            const float right = quads[q].topRight.x - InkInset(item, glyph);
            result.inkLeft = q == 0 || left < result.inkLeft ? left : result.inkLeft;
            result.inkRight = q == 0 || right > result.inkRight ? right : result.inkRight;
        }
        const int quadLine = static_cast<int>(std::lround(quads[q].topLeft.y / pitch));
        if (quadLine > line && !separated && result.brokenAt.empty())
            result.brokenAt = word + " / " + static_cast<char>(glyph);
        line = quadLine;
        separated = glyph == ' ' || glyph == '-';
        word = separated ? std::string() : word + static_cast<char>(glyph);
        ++q;
    }
    result.lines = quads.empty() ? 0 : line + 1;
    return result;
}

// The lines an item has room for: those that fit in its height, at least one.
int RoomOf(const cText& item)
{
    const float pitch = item.GetStyle().lineHeight * (1.0f + item.GetStyle().lineSpacing);
    const int lines = 1 + static_cast<int>((item.GetHeight() - item.GetStyle().lineHeight) / pitch + 0.001f);
    return lines < 1 ? 1 : lines;
}

// The border that the sample art draws round a panel's picture, and the room a text keeps from it.
float RimOf(const cInterfaceObject& panel)
{
    return std::max(2.0f, 0.025f * std::min(panel.GetWidth(), panel.GetHeight())) + 8.0f;
}

// Every text item at or below `root` whose text is `text`, and the caption item of every button
// there with that caption.
void CollectShowing(cModule* root, const std::string& text, std::vector<cText*>& found)
{
    if (auto* item = dynamic_cast<cText*>(root); item != nullptr && std::string(item->GetText()) == text)
        found.push_back(item);
    if (auto* button = dynamic_cast<cButton*>(root); button != nullptr && std::string(button->GetText()) == text)
    {
        // A button not drawn yet sets its caption up when it is refreshed.
        button->Refresh();
        if (button->GetLabel() != nullptr && std::string(button->GetLabel()->GetText()) != text)
            found.push_back(button->GetLabel());
    }
    const cSearchList& children = root->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        CollectShowing(static_cast<cModule*>(children.GetAt(i)), text, found);
}

// The items that show a set of texts, and the most lines a text may take there (0: as many as the
// item's height holds).
struct cShownIn
{
    std::string where;
    std::vector<cText*> items;
    int room;
    std::vector<std::string> texts; // identifiers, or ready texts when `composed`
    std::vector<std::string> composed = {};
};

const std::vector<std::string>& EndReasonIds()
{
    static const std::vector<std::string> ids = {"GUI_MISSIONCOMPLETE", "GUI_ENEMYDESTROYED", "GUI_PLDESTROYED",
                                                 "GUI_SURVIVED", "GUI_TIMEUP", "GUI_SYWINS"};
    return ids;
}

bool IdIs(const std::string& id, const std::string& prefix, const std::string& suffix)
{
    return id.compare(0, prefix.size(), prefix) == 0 && id.size() >= suffix.size() &&
           id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class SampleTextsTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        headless.UseFrontEnd();
        headless.SetInterfaceWidth(GetParam());
        ASSERT_TRUE(headless.Start());
        menu = headless.Game().GetMenu();
        ui = headless.Game().GetWorld()->GetInterface();
        ids = LanguageIds(headless.Folder() + "/Data/Scripts/lang4.zln");
        ASSERT_GT(ids.size(), 100u);
    }

    // The items below the menu (or the in-game interface) that show the text of `id` as built,
    // narrowed to those `width` wide when it is not 0.
    std::vector<cText*> Showing(cModule* root, const char* id, float width = 0.0f)
    {
        return ShowingText(root, Text(id), width);
    }

    std::vector<cText*> ShowingText(cModule* root, const std::string& text, float width = 0.0f)
    {
        std::vector<cText*> found;
        CollectShowing(root, text, found);
        std::vector<cText*> kept;
        for (cText* item : found)
        {
            if (item->GetFont() != nullptr && (width == 0.0f || item->GetWidth() == width))
                kept.push_back(item);
        }
        EXPECT_FALSE(kept.empty()) << "no item shows " << text;
        return kept;
    }

    // The identifiers of the file that match.
    std::vector<std::string> Ids(const std::function<bool(const std::string&)>& match) const
    {
        std::vector<std::string> matching;
        for (const std::string& id : ids)
        {
            if (match(id))
                matching.push_back(id);
        }
        return matching;
    }

    std::vector<std::string> Ids(const std::string& prefix, const std::string& suffix) const
    {
        return Ids([&](const std::string& id) { return IdIs(id, prefix, suffix); });
    }

    template <typename tItem>
    static std::vector<tItem> Join(std::vector<tItem> a, const std::vector<tItem>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    std::vector<cShownIn> ScreenTexts();

    // The label of the first level's map button.
    cText* MapLabel()
    {
        auto* label = dynamic_cast<cText*>(cMenuAccess::GetMapBackground(menu)->FindDescendant("ztext_level_01"));
        EXPECT_NE(nullptr, label);
        return label;
    }

    // Lays every text of the table out in each of its items and reports each fault.
    void Check(const std::vector<cShownIn>& table, std::set<std::string>& laidOut)
    {
        for (const cShownIn& shown : table)
        {
            std::vector<std::string> texts;
            for (const std::string& id : shown.texts)
            {
                texts.push_back(Text(id.c_str()));
                laidOut.insert(id);
            }
            texts.insert(texts.end(), shown.composed.begin(), shown.composed.end());
            for (cText* item : shown.items)
            {
                for (std::size_t t = 0; t < texts.size(); ++t)
                {
                    const std::string label = t < shown.texts.size() ? shown.texts[t] : "\"" + texts[t] + "\"";
                    const cLaidOut laid = LayOut(*item, texts[t]);
                    const int room = shown.room > 0 ? shown.room : RoomOf(*item);
                    EXPECT_EQ("", laid.brokenAt) << label << " in " << shown.where << " at W " << GetParam();
                    EXPECT_LE(laid.lines, room) << label << " in " << shown.where << " at W " << GetParam();
                    EXPECT_LE(laid.width, item->GetWidth() + item->GetStyle().glyphWidth)
                        << label << " in " << shown.where << " at W " << GetParam();
                    if (const auto* panel = dynamic_cast<const ciImagePanel*>(item->GetParentItem()))
                    {
                        const float rim = RimOf(*panel);
                        EXPECT_GE(item->GetX() + laid.inkLeft, rim)
                            << label << " in " << shown.where << " at W " << GetParam();
                        EXPECT_LE(item->GetX() + laid.inkRight, panel->GetWidth() - rim)
                            << label << " in " << shown.where << " at W " << GetParam();
                    }
                }
            }
        }
    }

    cHeadlessGame headless;
    cMenuInterface* menu = nullptr;
    cGameInterface* ui = nullptr;
    std::vector<std::string> ids;
};

std::vector<cShownIn> SampleTextsTest::ScreenTexts()
{
    const auto levelNames = Ids([](const std::string& id) { return !IdIs(id, "BUG_", "") && IdIs(id, "", "_NAME") && id.find("MEDAL") == std::string::npos; });
    const auto levelLines = [&](const char* suffix) {
        return Ids([=](const std::string& id) { return !IdIs(id, "BUG_", "") && !IdIs(id, "GUI_", "") && IdIs(id, "", suffix); });
    };
    const auto bugNames = Ids("BUG_", "_NAME");
    const std::string name = LongName;

    // The help page's text and title show once the help panel has been opened.
    menu->SetMode(cMenuInterface::mm_help);
    headless.RunFrames(2, 0.01f);
    std::vector<std::string> helpTitles;
    for (int page = 1; page <= 6; ++page)
        helpTitles.push_back(Text("GUI_HELP_PAGE") + " " + std::to_string(page) + "/6\n" +
                             Text(("GUI_HELP_PAGE_0" + std::to_string(page)).c_str()));

    std::vector<std::string> buttonIds = {"GUI_PLAYSTORY", "GUI_2PLAYER", "GUI_OPTIONS", "GUI_STATS", "GUI_QUIT",
                                          "GUI_CHANGEPLAYER", "GUI_BACK", "GUI_OK", "GUI_CONTINUEGAME", "GUI_ABORT",
                                          "GUI_SAVEQUIT", "GUI_YES", "GUI_NO", "GUI_MENU", "GUI_HELP",
                                          "GUI_HELP_PREV", "GUI_HELP_NEXT", "GUI_TRYAGAIN", "GUI_STATUS"};
    std::vector<cShownIn> table = {
        {"the pop-up's title", Showing(menu, "GUI_ABORT", 666.0f), 1,
         Join(Join({"GUI_ABORT", "GUI_STARTMISSION", "GUI_PLAYSTORYB", "GUI_DELETEPROFILE", "GUI_CHOOSEHERO",
                    "GUI_LASTHERO"},
                   levelNames),
              {})},
        {"the pop-up's question",
         Showing(menu, "GUI_ABORTSURE"),
         2,
         {"GUI_ABORTSURE", "GUI_STARTSURE", "GUI_CONTINUEMISSION", "GUI_DELETESURE"},
         {Text("GUI_DELETESURE") + name}},
        {"the profile list's title", Showing(menu, "GUI_CHOOSEPLAYER"), 1, {"GUI_CHOOSEPLAYER", "GUI_2NDPLAYER"}},
        {"the name entry's title", Showing(menu, "GUI_ENTERNAME"), 1, {"GUI_ENTERNAME"}},
        {"the name warning", {cMenuAccess::GetNameExistsText(menu)}, 1, {"GUI_EXISTS"}},
        {"the pause panel's title", Showing(menu, "GUI_PAUSED"), 1, {"GUI_PAUSED"}},
        {"the options' title", Showing(menu, "GUI_OPTIONS", 512.0f), 1, {"GUI_OPTIONS"}},
        {"the volume labels",
         Join(Showing(menu, "GUI_SFX", 128.0f), Showing(menu, "GUI_MUSIC", 128.0f)),
         1,
         {"GUI_SFX", "GUI_MUSIC"}},
        {"the check box labels", Showing(menu, "GUI_FULLSCREEN"), 1, {"GUI_FULLSCREEN", "GUI_HIRES", "GUI_CUSTOMC"}},
        {"the help panel's title", Showing(menu, "GUI_HELP_TITLE"), 1, {"GUI_HELP_TITLE"}},
        {"the help page's title", ShowingText(menu, helpTitles[0]), 2, Ids("GUI_HELP_PAGE", ""), helpTitles},
        {"the help page's text", Showing(menu, "GUI_HELP_DESC_01"), 0, Ids("GUI_HELP_DESC_", "")},
        {"the status panel's title",
         Showing(menu, "GUI_STATUS", 1024.0f),
         1,
         {"GUI_STATUS", "GUI_MISSIONRESULTS", "GUI_CURRENTSTATUS"}},
        {"the briefing box's title",
         {cMenuAccess::GetBriefingTitle(menu)},
         1,
         Join(Join(Join({"GUI_BRIEFING", "GUI_LOCKED", "GUI_HIGHSCORES"}, levelNames), bugNames),
              Ids("MEDAL_NAME_", ""))},
        {"the briefing box's text",
         {cMenuAccess::GetBriefingText(menu)},
         0,
         Join(Join(levelLines("_DESC"), Ids("BUG_", "_DESC")), Ids("MEDAL_DESC_", ""))},
        {"the results headline", {cMenuAccess::GetHeadline(menu)}, 2, Join(levelLines("_WIN"), levelLines("_LOSE"))},
        {"the status page's right column",
         {cMenuAccess::GetStatusText(menu, true)},
         1,
         {"GUI_MISSIONSPLAYED",
          "GUI_MISSIONSUNLOCKED",
          "GUI_CHALLENGESUNLOCKED",
          "GUI_2PLPLAYED",
          "GUI_2PLUNLOCKED",
          "GUI_BUGSCREATED",
          "GUI_BUGSDEFEATED",
          "GUI_BUGSLOST",
          "GUI_BUGSUNLOCKED",
          "GUI_NECTARGATHERED",
          "GUI_NECTARSPENT",
          "GUI_TIMEPLAYED",
          "GUI_SURVIVEDFOR",
          "GUI_1STPLACE",
          "GUI_2NDPLACE",
          "GUI_3RDPLACE",
          "GUI_4THPLACE",
          "GUI_5THPLACE",
          "GUI_HOURS",
          "GUI_MINUTES",
          "GUI_ESSENCE",
          "GUI_MEDAL",
          "GUI_LOSSES",
          "GUI_LOST",
          "GUI_WINS",
          "GUI_WON",
          "GUI_COMPLETEDPERIOD",
          "GUI_GOTOMAP",
          "GUI_PLAYAGAIN"}},
        {"the status page's essence line",
         {cMenuAccess::GetEssenceText(menu)},
         1,
         {"GUI_MOREESSENCE1", "GUI_MOREESSENCE2", "GUI_MOREESSENCE3", "GUI_YOUNEED"},
         {"1000/1000      " + Text("GUI_YOUNEED") + " 1000 " + Text("GUI_MOREESSENCE1"),
          "1000/2000      " + Text("GUI_YOUNEED") + " 1000 " + Text("GUI_MOREESSENCE2"),
          "2000/3000      " + Text("GUI_YOUNEED") + " 1000 " + Text("GUI_MOREESSENCE3"),
          "3000 " + Text("GUI_ESSENCE")}},
        {"the welcome line",
         {cMenuAccess::GetWelcomeText(menu)},
         1,
         {"GUI_WELCOME", "GUI_WELCOMEX"},
         {Text("GUI_WELCOMEX") + " " + name + "!"}},
        {"the map's hint",
         {cMenuAccess::GetMapHint(menu)},
         0,
         {"HINT_MAP_BEGIN", "HINT_MAP_CHOOSE", "GUI_CHOOSEMISSION", "GUI_VERSUS", "GUI_MISSIONNOTCONTINUED"},
         {name + " " + Text("GUI_VERSUS") + " " + name}},
        {"the legal notice", Showing(menu, "GAME_LEGAL"), 0, {"GAME_LEGAL"}},
        {"a map button's label", {MapLabel()}, 1, {"GUI_STARTHEREMAP", "GUI_NEWMISSION", "GUI_NEWCHALLENGE"}},
        {"the new profile's button", Showing(menu, "GUI_NEWPLAYER"), 1, {"GUI_NEWPLAYER"}, {name}},
        {"the objective line and banner",
         {ui->GetBannerText()},
         2,
         Join(levelLines("_OBJ"), {"GUI_VICTORY", "GUI_DEFEAT", "GUI_THEEND"})},
        // One line: a second one would reach the Help button under the hint.
        {"the hint line", {ui->GetHintText()}, 1, Ids("HINT_", "")},
        {"the mission's end reason",
         {ui->GetEndReasonText()},
         2,
         EndReasonIds(),
         {name + " " + Text("GUI_SYWINS")}},
        {"the mission's end title", {ui->GetEndTitleText()}, 2, levelNames},
        {"the medal banner's name", {ui->GetMedalNameText()}, 1, Ids("MEDAL_NAME_", "")},
        {"the medal banner's cause", {ui->GetMedalCauseText()}, 1, Ids("MEDAL_CAUSE_", "")},
        {"the tooltip's title",
         {ui->GetTooltipTitleText()},
         1,
         Join(Ids([](const std::string& id) { return IdIs(id, "TOOLTIP_", "") && !IdIs(id, "", "_DETAILS"); }),
              bugNames)},
        {"the tooltip's text", {ui->GetTooltipBodyText()}, 3, Join(Ids("TOOLTIP_", "_DETAILS"), Ids("BUG_", "_STAT"))},
        {"the bug choice's title", Showing(ui, "GUI_CHOOSEBUGS"), 1, {"GUI_CHOOSEBUGS"}},
        {"the two players' labels",
         {ui->GetPlayerLabel(0), ui->GetPlayerLabel(1)},
         1,
         {"GUI_KEYBOARD", "GUI_MOUSE"},
         {name + " (" + Text("GUI_KEYBOARD") + ")", name + " (" + Text("GUI_MOUSE") + ")"}},
        {"the Space hint", Showing(ui, "GUI_SPACE"), 1, {"GUI_SPACE"}},
        {"the ready button", Showing(ui, "GUI_START"), 1, {"GUI_START", "GUI_READY", "GUI_WAIT"}},
    };
    for (const std::string& id : buttonIds)
    {
        std::vector<cText*> labels;
        for (cText* label : Showing(menu, id.c_str()))
        {
            if (dynamic_cast<cButton*>(label->GetParentItem()) != nullptr)
                labels.push_back(label);
        }
        EXPECT_FALSE(labels.empty()) << "no button shows " << id;
        table.push_back({"the button " + id, labels, 1, {id}});
    }
    return table;
}

} // namespace

TEST_P(SampleTextsTest, EveryTextFitsTheItemsThatShowIt)
{
    std::set<std::string> laidOut;
    Check(ScreenTexts(), laidOut);
    // The labels over bugs in the world, found on a bug of a running mission.
    headless.EnterMission("level_01");
    ASSERT_TRUE(headless.FinishJobs());
    ceBug* bug = headless.Game().GetWorld()->SpawnBug("ant", 0, 0, false, false);
    ASSERT_NE(nullptr, bug);
    std::vector<std::string> credits;
    for (const char* role : {"GUI_PROGDES", "GUI_ARTDES", "GUI_MUSSFX", "GUI_TESTING", "GUI_BETATEST"})
    {
        for (const std::string& names : Ids("GUI_CREDITNAMES_", ""))
            credits.push_back(Text(names.c_str()) + "\n" + Text(role));
    }
    const std::vector<cShownIn> world = {
        {"a bug's warning", {bug->GetWarningText()}, 2,
         {"GUI_WARNING", "GUI_DANGER", "GUI_BOMBER", "GUI_WASP", "GUI_WILDBEE", "GUI_POWERFUL", "GUI_RESCUED",
          "GUI_WELCOME", "GUI_BURNING", "GUI_STARTHERE", "OBJHINT_RESCUE01"}},
        {"a bug's floating text", {bug->GetFloatingText()}, 3,
         Join(Join(Ids("TXT_", ""), Ids("GUI_CREDIT", "")),
              {"GUI_CHARGE", "GUI_JUMP", "GUI_ENDMONO", "GUI_YUMMIE", "GUI_PROGDES", "GUI_ARTDES", "GUI_MUSSFX",
               "GUI_TESTING", "GUI_BETATEST"}),
         credits},
    };
    Check(world, laidOut);
    // Every text of the file has been laid out somewhere.
    for (const std::string& id : ids)
        EXPECT_EQ(1u, laidOut.count(id)) << id << " is shown by no item of the table";
}

INSTANTIATE_TEST_SUITE_P(InterfaceWidths, SampleTextsTest, testing::Values(1024, 1600, 1920));

// The objective line at its place during play (top left) and the end reason at its place (top
// middle), against the counter panels of the two sides, which take the top corners: from W 1500 on
// the room between the panels holds them.
class WideScreenTextsTest : public SampleTextsTest
{
};

TEST_P(WideScreenTextsTest, TheObjectiveAndTheEndReasonStayClearOfTheCounterPanels)
{
    const std::vector<std::string> objectives =
        Ids([](const std::string& id) { return !IdIs(id, "BUG_", "") && !IdIs(id, "GUI_", "") && IdIs(id, "", "_OBJ"); });
    ASSERT_FALSE(objectives.empty());
    const float leftPanelEnd = ui->GetTopPanel(0)->GetWidth();
    const float rightPanelStart = ui->GetTopPanel(1)->GetX();
    ASSERT_GT(leftPanelEnd, 0.0f);
    ASSERT_LT(rightPanelStart, GetParam() - 1.0f);
    const struct
    {
        const char* where;
        cText* item;
        float x; // the item's place while the text shows
        std::vector<std::string> texts;
    } lines[] = {{"the objective line", ui->GetBannerText(), 16.0f, [&] {
                      std::vector<std::string> texts;
                      for (const std::string& id : objectives)
                          texts.push_back(Text(id.c_str()) + "\n0:30");
                      return texts;
                  }()},
                 {"the end reason", ui->GetEndReasonText(), 0.0f, [&] {
                      std::vector<std::string> texts;
                      for (const std::string& id : EndReasonIds())
                          texts.push_back(Text(id.c_str()));
                      texts.push_back(std::string(LongName) + " " + Text("GUI_SYWINS"));
                      return texts;
                  }()}};
    for (const auto& shown : lines)
    {
        for (const std::string& text : shown.texts)
        {
            const cLaidOut laid = LayOut(*shown.item, text);
            EXPECT_GE(shown.x + laid.inkLeft, leftPanelEnd) << "\"" << text << "\" as " << shown.where << " at W " << GetParam();
            EXPECT_LE(shown.x + laid.inkRight, rightPanelStart)
                << "\"" << text << "\" as " << shown.where << " at W " << GetParam();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WideScreens, WideScreenTextsTest, testing::Values(1500, 1600, 1920));
