// The briefing panel of the menu: a tooltip box beside the mouse that shows the texts of the item under
// it (a map level with its description and, for a challenge, its best times; a bug button; a medal),
// or only a grey "locked" title over a level or bug the player has not unlocked. Each frame decides
// from the item under the mouse; the box fades in and out.
#include "game/screens/MenuInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/HighScores.h"
#include "game/players/Profile.h"
#include "game/world/GameWorld.h"

namespace
{
constexpr std::uint32_t ShownTop = 0xCFFFFFC0u;
constexpr std::uint32_t ShownBottom = 0xCFFFC080u;
constexpr float ShowTime = 0.2f;
constexpr float HideTime = 0.3f;
constexpr int AlignLeft = 0;
constexpr int AlignCentre = 1;
// The box is 512 units wide; it opens 48 units beside the cursor.
constexpr float BoxGap = 48.0f;
constexpr float BoxReach = 560.0f;
// The body text of the locked look: only the title shows.
const char* const LockedText = " ";

} // namespace

void cMenuInterface::UpdateBriefingTooltip(float step)
{
    briefingPanel->SetDisabled(false);
    briefingPanel->SetActive(true);
    cInterface* layer = cInterface::GetInstance();
    cInterfaceObject* h = layer != nullptr ? layer->FindItemAt(true) : nullptr;
    if (tooltipTimer != 0.0f)
    {
        tooltipTimer -= step;
        if (tooltipTimer <= 0.0f)
        {
            tooltipTimer = 0.0f;
            briefingTitle->SetText("");
        }
    }
    if (h == nullptr)
    {
        if (briefingTitle->GetText() != "" && tooltipTimer == 0.0f)
            FadeOutBriefing();
    }
    else if (h->GetTooltip() == "")
    {
        // Started again every 0.3 s while the mouse rests on such an item.
        if (tooltipTimer == 0.0f)
            FadeOutBriefing();
    }
    else
    {
        FillBriefing(h);
    }
    PlaceBriefing();
}

void cMenuInterface::FillBriefing(cInterfaceObject* h)
{
    // The start question keeps the level it was asked about.
    cGame* game = cGame::GetGame();
    cProfile* p0 = game != nullptr ? game->GetProfile(0) : nullptr;
    if (mode == mm_startconfirm || p0 == nullptr)
        return;
    const cString& name = h->GetName();
    if (name.Left(5) == "medal" || IsListed(p0->GetUnlockedBugs(), name) || mode == mm_herochoice)
    {
        briefingTitle->SetText(h->GetTooltip());
        briefingText->SetText(h->GetTooltipDetail());
        ShowBriefing();
        return;
    }
    cProfile* p1 = game->IsTwoPlayer() ? game->GetProfile(1) : nullptr;
    if (!IsListed(p0->GetUnlockedLevels(), name) && (p1 == nullptr || !IsListed(p1->GetUnlockedLevels(), name)))
    {
        ShowLockedBriefing();
        return;
    }
    briefingTitle->SetText(h->GetTooltip());
    if (mapBackground->FindChild(name) != nullptr)
    {
        selectedLevel = name;
        if (auto* level = static_cast<cModule*>(game->GetLevelList().Find(name)))
            briefingText->SetText(LevelBriefing(level));
    }
    ShowBriefing();
}

cString cMenuInterface::LevelBriefing(cModule* level)
{
    cString text = cInterpreter::GetText(level->GetStringProperty("Description"));
    cGame* game = cGame::GetGame();
    if (level->GetStringProperty("Type") != "challenge")
        return text;
    auto* table = static_cast<cGame::cHighScores*>(game->GetHighScores().Find(level->GetName()));
    if (table == nullptr)
        return text;
    text = text + "\n\n#C0" + cInterpreter::GetText("GUI_HIGHSCORES") + ":";
    for (int i = 0; i < cGame::cHighScores::Places; ++i)
        text = text + "\n#Ca" + SurvivalTime(table->scores[i]) + "#Ca (" + table->names[i] + ")";
    return text;
}

void cMenuInterface::ShowBriefing()
{
    if (briefingLook == bl_shown)
        return;
    briefingLook = bl_shown;
    briefingTitle->SetStyle(ShownTop, AlignCentre, 36.0f, 56.0f, 0.0f, ShownBottom, 0.0f);
    briefingText->FadeColors(ShownTop, ShownBottom, ShowTime);
    briefingPanel->FadeTo(0xE0FFFFFFu, ShowTime);
    briefingTitle->FadeColors(ShownTop, ShownBottom, ShowTime);
}

void cMenuInterface::ShowLockedBriefing()
{
    briefingTitle->SetText(cInterpreter::GetText("GUI_LOCKED"));
    briefingText->SetText(LockedText);
    if (briefingLook == bl_locked)
        return;
    briefingLook = bl_locked;
    briefingTitle->SetStyle(ShownTop, AlignLeft, 36.0f, 56.0f, 0.0f, ShownBottom, 0.0f);
    briefingTitle->FadeColors(0xCFC0C0C0u, 0x8F808080u, ShowTime);
}

void cMenuInterface::FadeOutBriefing()
{
    briefingLook = bl_none;
    briefingTitle->FadeColors(0, 0, HideTime);
    briefingText->FadeColors(0, 0, HideTime);
    briefingPanel->FadeTo(0, HideTime);
    tooltipTimer = HideTime;
}

void cMenuInterface::PlaceBriefing()
{
    // The box moves only once the map stands still, or on the pages that show bugs and medals.
    cGame* game = cGame::GetGame();
    if (game == nullptr || game->GetWorld() == nullptr)
        return;
    if (mapZoom != 1.0f && mode != mm_results && mode != mm_status && mode != mm_herochoice)
        return;
    const cVector3* cursor = game->GetWorld()->GetCursorPosition();
    const float cx = cursor->x;
    const float cy = cursor->y;
    if (briefingText->GetText() == LockedText)
    {
        // Only the grey title, just right of the cursor: the box and body stay transparent.
        briefingPanel->SetIPosition(cx + BoxGap, cy - 32.0f);
        briefingText->FadeColors(0, 0, 0.0f);
        briefingText->SetColors(0, 0);
        briefingPanel->FadeTo(0, 0.0f);
        briefingPanel->SetColor(0);
        return;
    }
    const float w = g_renderer != nullptr ? static_cast<float>(g_renderer->GetGuiWidth()) : 0.0f;
    const float x = cx + BoxReach <= w ? cx + BoxGap : cx - BoxReach;
    const float y = cy - 700.0f > 16.0f ? cy - 700.0f : 16.0f;
    briefingPanel->SetIPosition(x, y);
}
