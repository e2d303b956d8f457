// The results page's animation on the menu's frame clocks: the essence count-up with the hero choice
// it may open, the half-second sequence that credits the finished mission to the profiles and reveals
// the medals, the closing fade of the medals and the reveal of the bug grid. A per-mission record
// keeps a page refilled after the hero choice from crediting anything twice.
#include "game/screens/MenuInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

#include <cstdint>

using cMedalTier = cMenuInterface::cMedalTier;

namespace
{
cMedalTier TierOf(int count)
{
    return cMenuInterface::MedalTier(count);
}
const char* const Heroes[] = {"beetlehero", "toxichero", "wasphero"};

cString Number(int value)
{
    return cString(value, 1);
}

void AddTo(cProfile* profile, const char* name, float amount)
{
    if (profile != nullptr)
        profile->SetProperty(name, profile->GetProperty(name) + amount);
}

bool Owns(const cProfile* profile, const char* bugClass)
{
    return profile != nullptr && profile->GetUnlockedBugs().Find(bugClass) != nullptr;
}

// The in-game interface of the finished mission, unless a world load may be changing it right now.
cGameInterface* FinishedMission(cGame* game)
{
    if (game == nullptr || game->GetWorld() == nullptr || game->GetFadeState() == cGame::fs_loading)
        return nullptr;
    return game->GetWorld()->GetInterface();
}

} // namespace

void cMenuInterface::AnimateResultsPage(int halfSteps, int counts)
{
    cGame* game = cGame::GetGame();
    if (game == nullptr)
        return;
    if (game->IsTwoPlayer())
    {
        essenceText->SetActive(false);
        essenceIcon->SetActive(false);
        essenceGlow->SetActive(false);
    }
    else
    {
        // The essence line and the steps below also run in the frame that opens the hero choice,
        // and see its mode.
        CountUpEssence(counts);
        ShowEssenceLine();
    }
    RevealBugs(counts);
    if (medalRevealStep < 10 && halfSteps > 0)
        StepMedalSequence();
}

void cMenuInterface::CountUpEssence(int counts)
{
    cProfile* profile = cGame::GetGame()->GetProfile(0);
    for (int n = 0; n < counts && profile != nullptr; ++n)
    {
        const int total = EssenceTotal(profile);
        if (shownEssence < total)
        {
            shownEssence += shownEssence < total - 21 ? 11 : 1;
            if (g_soundManager != nullptr)
                g_soundManager->PlaySound("sfx/essencecount_01", 0.7f, 0.0f, 1.0f, false);
        }
        // Asked in the results page only: once the choice has opened, the count goes on alone.
        if (mode == mm_results && HeroChoiceDue())
            SetMode(mm_herochoice);
    }
}

// A threshold passed with fewer heroes than it stands for, and a hero left to choose: one the profile
// does not own and the game has a card of (a choice without one would have no way out).
bool cMenuInterface::HeroChoiceDue() const
{
    cGame* game = cGame::GetGame();
    const cProfile* profile = game->GetProfile(0);
    int owned = 0;
    bool offered = false;
    for (const char* hero : Heroes)
    {
        if (Owns(profile, hero))
            ++owned;
        else if (game->FindBugInfo(hero) != nullptr)
            offered = true;
    }
    const int reached = shownEssence >= 3000 ? 3 : shownEssence >= 2000 ? 2 : shownEssence >= 1000 ? 1 : 0;
    return offered && owned < reached;
}

void cMenuInterface::ShowEssenceLine()
{
    const int s = shownEssence;
    cString line = Number(s);
    if (s >= 3000)
        line = line + " " + cInterpreter::GetText("GUI_ESSENCE");
    else
    {
        // The next hero's threshold; a negative total still aims at the first one.
        const int hero = s < 1000 ? 0 : s < 2000 ? 1 : 2;
        const int next = 1000 * (hero + 1);
        const char* const more[] = {"GUI_MOREESSENCE1", "GUI_MOREESSENCE2", "GUI_MOREESSENCE3"};
        line = line + "/" + Number(next) + "      " + cInterpreter::GetText("GUI_YOUNEED") + " " + Number(next - s) +
               " " + cInterpreter::GetText(more[hero]);
    }
    essenceText->SetText(line);
    essenceText->SetActive(true);
    essenceIcon->SetActive(true);
    essenceGlow->SetActive(true);
}

void cMenuInterface::RevealBugs(int counts)
{
    if (medalRevealStep < 10)
        return;
    cGame* game = cGame::GetGame();
    const cProfile* first = game->GetProfile(0);
    const cProfile* second = game->IsTwoPlayer() ? game->GetProfile(1) : nullptr;
    for (int n = 0; n < counts && bugRevealStep < 20; ++n, ++bugRevealStep)
    {
        if (bugRevealStep < 0)
            continue;
        // From the middle of the grid outwards: 9, 10, 8, 11, ..., 0, 19.
        const int k = bugRevealStep % 2 == 0 ? 9 - bugRevealStep / 2 : 10 + (bugRevealStep - 1) / 2;
        ciBugButton* button = statusBugButtons[k];
        if (button->GetKind() != ciBugButton::bb_hidden)
            continue;
        button->kind = ciBugButton::bb_locked;
        button->revealTime = 0.0f;
        const ceBugInfo* card = button->GetBug();
        if (card == nullptr)
            continue;
        const char* bugClass = card->GetClassName();
        const bool together = card->GetClassName() == "stinkbug" || card->GetClassName() == "rhinobeetle";
        if (Owns(first, bugClass) || (game->IsTwoPlayer() && second != nullptr && (Owns(second, bugClass) || together)))
            button->kind = ciBugButton::bb_unlocked;
    }
}

void cMenuInterface::StepMedalSequence()
{
    cGame* game = cGame::GetGame();
    const bool results = mode == mm_results && game->GetLevel() != nullptr;
    if (medalRevealStep < 0)
    {
        if (results && medalRevealStep == -2)
        {
            CreditMission();
            MarkRescuedBug();
        }
        ++medalRevealStep;
        return;
    }
    if (!results)
        medalRevealStep = 10;
    else
    {
        cGameInterface* ui = FinishedMission(game);
        if (game->GetProfile(0) == nullptr || ui == nullptr)
            return;
        int i = medalRevealStep;
        while (i < MedalCount && !ui->HasMedal(i))
            ++i;
        if (i < MedalCount)
        {
            RevealMedal(i);
            medalRevealStep = i + 1;
        }
        else
            medalRevealStep = 11;
    }
    if (medalRevealStep >= 10)
        CloseMedalFade();
}

void cMenuInterface::RevealMedal(int i)
{
    RaiseMedal(i);
    const int count = cGame::GetGame()->GetProfile(0)->GetMedalCount(i);
    medalImages[i]->SetActive(true);
    if (g_soundManager != nullptr)
        g_soundManager->PlaySound("sfx/medal_hitonly", 1.0f, 0.0f, 1.0f, false);
    FillMedal(i, true);
    const cMedalTier tier = TierOf(count);
    medalImages[i]->SetColor(tier.image);
    medalTexts[i]->SetColors(tier.top, tier.bottom);
    medalTexts[i]->Invalidate();
}

void cMenuInterface::CloseMedalFade()
{
    cGame* game = cGame::GetGame();
    const cProfile* profile = game->GetProfile(0);
    if (game->IsTwoPlayer() || profile == nullptr)
        return;
    for (int i = 0; i < MedalCount; ++i)
    {
        ciImagePanel* image = medalImages[i];
        if (image->IsActive() && !image->IsDisabled())
            continue;
        const int count = profile->GetMedalCount(i);
        const float t = 1.0f + 0.2f * static_cast<float>(i);
        cMedalTier tier = TierOf(count);
        // The results page keeps the medals not earned in this mission darker than the earned ones.
        if (mode == mm_results)
        {
            tier.image = count < 5 ? 0xFF404040u : 0xFFC0C0C0u;
            if (count < 5)
                tier = {tier.image, 0xCF404040u, 0xCF202020u};
        }
        image->SetActive(true);
        image->FadeTo(tier.image, t);
        medalTexts[i]->FadeColors(tier.top, tier.bottom, t);
    }
}

void cMenuInterface::CreditOutstanding()
{
    cGame* game = cGame::GetGame();
    if (game == nullptr || game->GetLevel() == nullptr)
        return;
    CreditMission();
    cGameInterface* ui = FinishedMission(game);
    if (ui == nullptr || game->IsTwoPlayer())
        return;
    for (int i = 0; i < MedalCount; ++i)
    {
        if (ui->HasMedal(i))
            RaiseMedal(i);
    }
}

// Medal i's counter of the current profile, raised once per finished mission.
bool cMenuInterface::RaiseMedal(int i)
{
    cProfile* profile = cGame::GetGame()->GetProfile(0);
    if (profile == nullptr || missionRecord.medalRaised[i])
        return false;
    profile->AddMedal(i, 1);
    missionRecord.medalRaised[i] = true;
    return true;
}

void cMenuInterface::CreditMission()
{
    cGame* game = cGame::GetGame();
    cGameInterface* ui = FinishedMission(game);
    if (missionRecord.credited || ui == nullptr)
        return;
    missionRecord.credited = true;
    if (game->IsTwoPlayer())
    {
        CreditTwoPlayers();
        return;
    }
    cProfile* profile = game->GetProfile(0);
    if (profile == nullptr)
        return;
    cGameWorld* world = game->GetWorld();
    cLevel* level = game->GetLevel();
    const bool challenge = level->IsOfType("challenge");
    if (const cePlayer* player = world->GetPlayer(0))
        AddTo(profile, "TotalEssence", static_cast<float>(player->GetEssenceCount()));
    if (ui->IsWon())
    {
        if (!challenge)
            AddTo(profile, "TotalWins", 1.0f);
        profile->CompleteLevel(level->GetName(), true);
    }
    else if (!challenge)
        AddTo(profile, "TotalLosses", 1.0f);
    AddTo(profile, "PlayTime", world->GetTime());
}

void cMenuInterface::CreditTwoPlayers()
{
    cGame* game = cGame::GetGame();
    cGameWorld* world = game->GetWorld();
    cProfile* first = game->GetProfile(0);
    cProfile* second = game->GetProfile(1);
    const float time = world->GetTime();
    AddTo(first, "PlayTime", time);
    AddTo(second, "PlayTime", time);
    const cePlayer* left = world->GetPlayer(0);
    const cePlayer* right = world->GetPlayer(1);
    if (left != nullptr && right != nullptr && left->GetHiveHealth() > 0.0f && right->GetHiveHealth() > 0.0f)
        return; // nobody won
    const bool won = world->GetInterface()->IsWon();
    AddTo(won ? first : second, "TotalWinsMulti", 1.0f);
    AddTo(won ? first : second, "CurrentWinsMulti", 1.0f);
    AddTo(won ? second : first, "TotalLossesMulti", 1.0f);
    if (first != nullptr && second != nullptr)
        statusHeadline->SetText("#Cb" + Number(static_cast<int>(first->GetProperty("CurrentWinsMulti"))) + "#Ca : #Cr" +
                                Number(static_cast<int>(second->GetProperty("CurrentWinsMulti"))));
}

// A won rescue shows its rescued bug at once, before the grid's reveal.
void cMenuInterface::MarkRescuedBug()
{
    cGame* game = cGame::GetGame();
    cGameInterface* ui = FinishedMission(game);
    cLevel* level = game->GetLevel();
    if (ui == nullptr || game->IsTwoPlayer() || !ui->IsWon() || !level->IsOfType("rescue"))
        return;
    const cString rescued = level->GetStringProperty("RescueBug");
    for (ciBugButton* button : statusBugButtons)
    {
        if (button->GetBug() != nullptr && button->GetBug()->GetClassName() == rescued)
        {
            button->kind = ciBugButton::bb_rescued;
            button->revealTime = 0.0f;
        }
    }
}
