// The texts of the results page and of the status page, which share the status panel: the preparation
// both make (bug grid, medals, buttons, the reveal's start), the finished mission's outcome, survival
// time and high scores or statistics, and the profile's progress. The mode switch fills them before
// the page slides in.
#include "game/screens/MenuInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "game/Game.h"
#include "game/HighScores.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const char* const GridClasses[cMenuInterface::StatusBugButtons] = {
    "ant",        "militant",    "bee",          "wildbee", "littlebeetle", "rhinobeetle",      "stagbeetle",
    "stinkbug",   "toxicbug",    "spider",       "caterpillar", "poisonpillar", "bigbangbug", "wasp",
    "bomberbee",  "waterbeetle", "giantwaterbeetle", "beetlehero", "toxichero", "wasphero"};
const char* const HeroClasses[cMenuInterface::HeroCount] = {"beetlehero", "toxichero", "wasphero"};
const char* const PlaceTexts[] = {"GUI_1STPLACE", "GUI_2NDPLACE", "GUI_3RDPLACE", "GUI_4THPLACE", "GUI_5THPLACE"};

cString Number(int value)
{
    return cString(value, 1);
}

cString Text(const char* id)
{
    return cInterpreter::GetText(id);
}

// A float counter of a module as a whole number, the fraction dropped. A damaged profile's value
// beyond the range of a whole number stands at the end of the range, and one that is no number at 0.
int Whole(cModule* module, const char* name)
{
    const float value = module != nullptr ? module->GetProperty(name) : 0.0f;
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Two counts added, the sum kept within a whole number.
int Sum(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

cString Blanks(int count)
{
    cString blanks;
    for (int i = 0; i < count; ++i)
        blanks += " ";
    return blanks;
}

// The in-game interface of the finished mission, unless a world load may be changing it right now.
cGameInterface* FinishedMission(cGame* game)
{
    if (game->GetWorld() == nullptr || game->GetFadeState() == cGame::fs_loading)
        return nullptr;
    return game->GetWorld()->GetInterface();
}
} // namespace

int cMenuInterface::EssenceTotal(cProfile* profile)
{
    // Far below any essence a player gathers, and far enough from the end of the range that the
    // essence still needed is a whole number too.
    constexpr int Lowest = -1000000000;
    return std::max(Whole(profile, "TotalEssence"), Lowest);
}

cString cMenuInterface::SurvivalTime(float seconds)
{
    // Times come from levels and profiles: one that is negative or not a number reads as none, and
    // one beyond what hundredths of a second in an int can count reads as the longest.
    constexpr float Longest = 21474000.0f;
    const float shown = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, Longest);
    const int hundredths = static_cast<int>(shown * 100.0f);
    const int whole = hundredths / 100;
    return Number(whole / 60) + ":" + cString(whole % 60, -2) + "." + cString(hundredths % 100, -2);
}

cMenuInterface::cMedalTier cMenuInterface::MedalTier(int count)
{
    if (count < 5)
        return {0xFF808080u, 0xCF808080u, 0xCF404040u};
    if (count < 10)
        return {0xFFFFFFFFu, 0xCFCF8000u, 0xCF804000u};
    if (count < 25)
        return {0xFFFFFFFFu, 0xCFFFFFFFu, 0xCFCFCFCFu};
    return {0xFFFFFFFFu, 0xCFFFFF80u, 0xCFFFFF00u};
}

void cMenuInterface::FillResultsScreen()
{
    PreparePage(true);
}

void cMenuInterface::FillStatusPage()
{
    PreparePage(false);
}

void cMenuInterface::PreparePage(bool results)
{
    cGame* game = cGame::GetGame();
    for (int i = 0; i < HeroCount; ++i)
        heroButtons[i]->SetBug(game->FindBugInfo(HeroClasses[i]));
    for (int i = 0; i < StatusBugButtons; ++i)
    {
        ceBugInfo* card = game->FindBugInfo(GridClasses[i]);
        statusBugButtons[i]->SetBug(card);
        statusBugButtons[i]->SetName(card != nullptr ? card->GetClassName() : cString("lockedbug"));
        statusBugButtons[i]->kind = ciBugButton::bb_hidden;
    }
    cProfile* profile = game->GetProfile(0);
    if (profile != nullptr)
        shownEssence = EssenceTotal(profile);
    statusAgainButton->SetActive(false);
    statusAgainButton->SetEnabled(false);
    cGameInterface* ui = FinishedMission(game);
    const bool lost = ui != nullptr && !ui->IsWon();
    if (results && (game->IsTwoPlayer() || lost))
    {
        statusAgainButton->SetActive(true);
        statusAgainButton->SetEnabled(true);
        statusAgainButton->SetText(Text(game->IsTwoPlayer() ? "GUI_PLAYAGAIN" : "GUI_TRYAGAIN"));
    }
    statusOkButton->SetText(Text(results ? "GUI_GOTOMAP" : "GUI_OK"));
    cString right;
    statusHeadline->SetText("");
    const cString left = results ? ResultsTexts(right) : StatusTexts();
    for (int i = 0; i < MedalCount; ++i)
    {
        FillMedal(i, !results);
        const cMedalTier tier = MedalTier(profile != nullptr ? profile->GetMedalCount(i) : 0);
        // Everything starts transparent; the reveal fades the medals in.
        medalImages[i]->SetColor(tier.image == 0xFF808080u ? 0x00808080u : 0x00FFFFFFu);
        medalTexts[i]->SetColors(tier.top & 0x00FFFFFFu, tier.bottom & 0x00FFFFFFu);
        medalImages[i]->SetActive(false);
    }
    medalRevealStep = -3;
    bugRevealStep = -40;
    statusLeftText->SetText(left);
    statusRightText->SetText(right);
}

// Medal i's picture and count text for its profile count, in the large (status page, earned medal)
// or the small layout.
void cMenuInterface::FillMedal(int i, bool large)
{
    const cProfile* profile = cGame::GetGame()->GetProfile(0);
    const int count = profile != nullptr ? profile->GetMedalCount(i) : 0;
    const cString number = cString(i + 1, -2);
    if (count < 5)
        medalTexts[i]->SetText(Number(count) + "/5");
    else if (count < 10)
        medalTexts[i]->SetText(Number(count) + "/10");
    else if (count < 25)
        medalTexts[i]->SetText(Number(count) + "/25");
    else
        medalTexts[i]->SetText(Number(count));
    const char* metal = count >= 25 ? "GUI/main/medal_gold_" : count >= 10 ? "GUI/main/medal_silver_" : "GUI/main/medal_brass_";
    medalImages[i]->SetImage(metal + number);
    const float x = static_cast<float>(95 * i);
    if (large)
    {
        medalImages[i]->SetSize(90.0f, 90.0f);
        medalImages[i]->SetIPosition(x + 40.0f, 154.0f);
    }
    else
    {
        medalImages[i]->SetSize(60.0f, 60.0f);
        medalImages[i]->SetIPosition(x + 55.0f, 169.0f);
    }
    medalImages[i]->Invalidate();
    medalTexts[i]->Invalidate();
}

cString cMenuInterface::ResultsTexts(cString& right)
{
    cGame* game = cGame::GetGame();
    cLevel* level = game->GetLevel();
    cGameInterface* ui = FinishedMission(game);
    if (level == nullptr || ui == nullptr)
        return "";
    cGameWorld* world = game->GetWorld();
    const bool challenge = level->IsOfType("challenge");
    cePlayer* first = world->GetPlayer(0);
    cePlayer* second = world->GetPlayer(1);
    cString left;
    int place = cGame::cHighScores::Places;
    if (challenge)
    {
        const float time = level->GetProperty("DefenseTime");
        left = Text("GUI_SURVIVEDFOR") + " " + SurvivalTime(time);
        // The time is entered once per mission; a page refilled after the hero choice shows that place.
        if (!missionRecord.scoreEntered)
        {
            missionRecord.scoreEntered = true;
            missionRecord.place = game->AddProfileHighScore(time);
            if (missionRecord.place < cGame::cHighScores::Places)
                game->WriteConfig();
        }
        place = missionRecord.place;
        if (place < cGame::cHighScores::Places)
            left = left + " " + Text(PlaceTexts[place]);
        right = " ";
        statusLeftText->SetColors(0xCF4040FFu, 0xCFC0C0FFu);
        statusRightText->SetColors(0xCFFFFF00u, 0xCFFFFF80u);
    }
    else if (game->IsTwoPlayer() && first != nullptr && second != nullptr)
    {
        cProfile* p0 = game->GetProfile(0);
        cProfile* p1 = game->GetProfile(1);
        statusHeadline->SetText("#Cb" + Number(Whole(p0, "CurrentWinsMulti")) + "#Ca : #Cr" +
                                Number(Whole(p1, "CurrentWinsMulti")));
        const cString name0 = p0 != nullptr ? p0->GetStringProperty("PlayerName") : cString();
        const cString name1 = p1 != nullptr ? p1->GetStringProperty("PlayerName") : cString();
        if (first->GetHiveHealth() > 0.0f && second->GetHiveHealth() > 0.0f)
        {
            left = name0;
            right = name1;
            statusLeftText->SetColors(0xCFFF8000u, 0xCFFFC080u);
            statusRightText->SetColors(0xCFFF8000u, 0xCFFFC080u);
        }
        else
        {
            const bool won = ui->IsWon();
            left = name0 + " " + Text(won ? "GUI_WON" : "GUI_LOST");
            right = name1 + " " + Text(won ? "GUI_LOST" : "GUI_WON");
            statusLeftText->SetColors(won ? 0xCF00FF00u : 0xCFFF0000u, 0xCFFFC080u);
            statusRightText->SetColors(won ? 0xCFFF0000u : 0xCF00FF00u, 0xCFFFC080u);
        }
    }
    else
    {
        const bool won = ui->IsWon();
        left = cInterpreter::GetText(level->GetStringProperty(won ? "WinText" : "LoseText"));
        statusLeftText->SetColors(won ? 0xCF00FF00u : 0xCFFF0000u, 0xCFFFC080u);
    }
    left += "\n";
    if (challenge)
        return left + HighScoreRows(right, place);
    if (first != nullptr)
        left = left + Statistics(0, true);
    if (!game->IsTwoPlayer())
        right = "";
    else if (second != nullptr)
        right = right + Statistics(1, false);
    return left;
}

// The level's five best times; the row of this mission's place in green.
cString cMenuInterface::HighScoreRows(cString& right, int place)
{
    cGame* game = cGame::GetGame();
    cString left = "\n#ca#Cy" + Blanks(39) + Text("GUI_HIGHSCORES") + ":";
    right += "\n\n";
    const auto* table = static_cast<const cGame::cHighScores*>(game->GetHighScores().Find(game->GetLevel()->GetName()));
    for (int i = 0; i < cGame::cHighScores::Places; ++i)
    {
        const cString colour = i == place ? "\n#ca#Cg" : "\n#ca#Ca";
        const cString name = table != nullptr ? table->names[i] : cString("-");
        const float score = table != nullptr ? table->scores[i] : 0.0f;
        right = right + colour + Blanks(10) + SurvivalTime(score);
        left = left + colour + Blanks(25) + name;
    }
    return left;
}

// The five statistics lines of one side; the right column's first line opens with its own break.
cString cMenuInterface::Statistics(int side, bool first) const
{
    cGame* game = cGame::GetGame();
    cePlayer* player = game->GetWorld()->GetPlayer(side);
    const int initial = static_cast<int>(game->GetLevel()->GetProperty("InitialNectar"));
    const int spent = initial - player->GetNectarCount() + player->totalGatheredNectar;
    return cString(first ? "\n#Cc" : "\n\n#Cc") + Text("GUI_NECTARGATHERED") + ": " +
           Number(player->totalGatheredNectar) + "\n#Cc" + Text("GUI_NECTARSPENT") + ": " + Number(spent) +
           "\n#Cy" + Text("GUI_BUGSCREATED") + ": " + Number(player->bugsCreated) + "\n#Cr" + Text("GUI_BUGSLOST") +
           ": " + Number(player->bugsLost) + "\n#Cg" + Text("GUI_BUGSDEFEATED") + ": " + Number(player->totalBattlesWon);
}

// The current profile's progress: unlocked levels by kind, bug kinds, time and games played.
cString cMenuInterface::StatusTexts() const
{
    cGame* game = cGame::GetGame();
    cProfile* profile = game->GetProfile(0);
    if (profile == nullptr)
        return "";
    int missions = 0;
    int challenges = 0;
    int twoPlayer = 0;
    const cSearchList& unlocked = profile->GetUnlockedLevels();
    for (int i = 0; i < unlocked.GetCount(); ++i)
    {
        auto* level = static_cast<cLevel*>(game->GetLevelList().Find(unlocked.GetAt(i)->GetName()));
        if (level == nullptr)
            continue;
        const cString type = level->GetStringProperty("Type");
        if (type == "gather" || type == "battle" || type == "defense" || type == "rescue")
            ++missions;
        else if (type == "challenge")
            ++challenges;
        else if (type == "multibattle" || type == "multirandom")
            ++twoPlayer;
    }
    const int minutes = Whole(profile, "PlayTime") / 60;
    const int wins = Whole(profile, "TotalWins");
    const int losses = Whole(profile, "TotalLosses");
    const int winsMulti = Whole(profile, "TotalWinsMulti");
    const int lossesMulti = Whole(profile, "TotalLossesMulti");
    return "#Cc" + Text("GUI_MISSIONSUNLOCKED") + ": " + Number(missions) + "/39  #Cg" +
           Number(profile->GetCompletedLevels().GetCount()) + " " + Text("GUI_COMPLETEDPERIOD") + "\n#Cc" +
           Text("GUI_CHALLENGESUNLOCKED") + ": " + Number(challenges) + "/5" + "\n#Cc" + Text("GUI_2PLUNLOCKED") +
           ": " + Number(twoPlayer) + "/18" + "\n\n#Cy" + Text("GUI_BUGSUNLOCKED") + ": " +
           Number(profile->GetUnlockedBugs().GetCount()) + "/20" + "\n\n#Ca" + Text("GUI_TIMEPLAYED") + ": " +
           Number(minutes / 60) + " " + Text("GUI_HOURS") + " " + Number(minutes % 60) + " " + Text("GUI_MINUTES") +
           "\n\n#Cb" + Text("GUI_MISSIONSPLAYED") + ": " + Number(Sum(wins, losses)) + " (#Cg" + Number(wins) + " " +
           Text("GUI_WINS") + ", #Cr" + Number(losses) + " " + Text("GUI_LOSSES") + "#Cb)" + "\n#Cb" +
           Text("GUI_2PLPLAYED") + ": " + Number(Sum(winsMulti, lossesMulti)) + " (#Cg" + Number(winsMulti) + " " +
           Text("GUI_WINS") + ", #Cr" + Number(lossesMulti) + " " + Text("GUI_LOSSES") + "#Cb)";
}
