// The menu's per-frame update: the only place where the menu's own time passes. It fires the armed
// follow-up mode, turns the clocks of the results page and the map, lets the main menu's buttons
// wobble, keeps the help page, the volume bars and the name cursor current, hands a finished mission
// to the results page, and ends with the moves and fades of every item.
#include "game/screens/MenuInterface.h"

#include "base/Matrix4.h"
#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float Pi = 3.14159265358979f;
constexpr float HalfSecond = 0.5f;
constexpr float CountStep = 0.05f;
constexpr float VolumeBarHeight = 26.0f;

// The help picture's place on each page.
const float HelpImageX[cMenuInterface::HelpPages] = {148, 148, 143, 148, 148, 148};
const float HelpImageY[cMenuInterface::HelpPages] = {302, 302, 302, 354, 354, 302};

// A volume bar's colour: green when empty, yellow when full, brighter under the mouse.
std::uint32_t VolumeColour(float v, bool hovered)
{
    const std::uint32_t base = hovered ? 0x8000FF00u : 0x4000FF00u;
    return base + (static_cast<std::uint32_t>(127.0f * v) << 24) + (static_cast<std::uint32_t>(255.0f * v) << 16);
}
} // namespace

void cMenuInterface::Update(float step, float frameTime)
{
    animTime += step;
    if (pendingDelay != 0.0f)
    {
        pendingDelay -= step;
        if (pendingDelay <= 0.0f)
        {
            pendingDelay = 0.0f;
            SetMode(pendingMode);
        }
    }
    if (inputDelay != 0.0f)
    {
        inputDelay -= step;
        if (inputDelay <= 0.0f)
            inputDelay = 0.0f;
    }
    CountSteps(step);
    SpinGlow(step);
    UpdateWobble(step);
    if (mode == mm_help)
        UpdateHelpPage();
    if (mode == mm_pause)
        UpdateVolumeBars(pauseVolumeFills, pauseVolumeBars);
    else if (mode == mm_options)
        UpdateVolumeBars(optionsVolumeFills, optionsVolumeBars);
    else if (mode == mm_results || mode == mm_status)
        AnimateResultsPage(halfSecondSteps, countSteps);
    cursorBlink += step;
    if (cursorBlink > 0.5f)
        cursorBlink -= 0.5f;
    AnimateCampaignMap(step);

    cGame* game = cGame::GetGame();
    const bool loading = game == nullptr || game->GetFadeState() == cGame::fs_loading;
    // The main menu follows 1.5 s after the menu level has loaded; armed once.
    if (mode == mm_returntomenu && pendingMode != mm_mainmenu && !loading)
    {
        pendingMode = mm_mainmenu;
        pendingDelay = 1.5f;
    }
    if (mode == mm_newplayer)
        nameText->SetText(newName + (cursorBlink < 0.25f ? "#o3#O3|" : "#o1#O1|"));
    if (game != nullptr && game->GetWorld() != nullptr && game->GetLevel() != nullptr && mode != mm_ingame)
        UpdateBriefingTooltip(step);
    else
        spareText->SetActive(false);
    cInterfaceObject::Update(step, frameTime);
}

void cMenuInterface::CountSteps(float step)
{
    halfSecondSteps = 0;
    revealTimer += step;
    while (revealTimer > HalfSecond)
    {
        revealTimer -= HalfSecond;
        ++halfSecondSteps;
    }
    countSteps = 0;
    countTimer += step;
    while (countTimer > CountStep)
    {
        countTimer -= CountStep;
        ++countSteps;
    }
}

void cMenuInterface::SpinGlow(float step)
{
    // Half a turn a second about its own centre, whether or not the page shows.
    cSprite* glow = essenceGlow->GetImage();
    cMatrix4 local;
    std::memcpy(local.m, glow->GetLocalMatrix(), sizeof(local.m));
    local.RotateZ(step * Pi);
    std::memcpy(glow->GetLocalMatrix(), local.m, sizeof(local.m));
}

void cMenuInterface::UpdateWobble(float step)
{
    for (int i = 0; i < WobbledButtons; ++i)
    {
        if (buttonWobble[i] == 0.0f)
            continue;
        buttonWobble[i] -= 4.0f * step;
        if (buttonWobble[i] <= 0.0f)
            buttonWobble[i] = 0.0f;
        const float a = buttonWobble[i];
        const float phi = 2.0f * Pi * (animTime - buttonWobblePhase[i]);
        mainButtons[i]->SetImageMargin(a * std::sin(phi), a * std::cos(phi));
        mainButtons[i]->Invalidate();
    }
}

void cMenuInterface::UpdateHelpPage()
{
    const cString n(helpPage + 1, 0);
    helpPageTitle->SetText(cInterpreter::GetText("GUI_HELP_PAGE") + " " + n + "/6\n" +
                           cInterpreter::GetText("GUI_HELP_PAGE_0" + n));
    helpText->SetText(cInterpreter::GetText("GUI_HELP_DESC_0" + n));
    helpPrevButton->SetEnabled(helpPage > 0);
    helpNextButton->SetEnabled(helpPage < HelpPages - 1);
    if (helpPage < 0 || helpPage >= HelpPages)
        return;
    helpImage->SetImage("GUI/menu/help_page_0" + n);
    helpImage->SetIPosition(HelpImageX[helpPage], HelpImageY[helpPage]);
    helpImage->Invalidate();
}

void cMenuInterface::UpdateVolumeBars(ciImagePanel* const* fills, ciImagePanel* const* bars)
{
    const bool sound = g_soundManager != nullptr && g_soundManager->HasDevice();
    const float volumes[2] = {sound ? g_soundManager->GetSFXVolume() : 0.0f,
                              sound ? g_soundManager->GetMusicVolume() : 0.0f};
    cInterface* layer = cInterface::GetInstance();
    cInterfaceObject* under = layer != nullptr ? layer->FindItemAt(false) : nullptr;
    for (int i = 0; i < 2; ++i)
    {
        const float v = volumes[i];
        // Cut off at the volume, not squeezed.
        fills[i]->SetSize(VolumeBarLength * v, VolumeBarHeight);
        fills[i]->GetImage()->SetSourceRect(0.0f, 0.0f, v, 1.0f);
        fills[i]->SetColor(VolumeColour(v, under != nullptr && (under == fills[i] || under == bars[i])));
    }
}

void cMenuInterface::HandOverFinishedMission()
{
    // A mission that ended in victory or defeat reaches the results page once its end banner is over
    // and the map has stopped zooming. No world is read while a load rebuilds it.
    cGame* game = cGame::GetGame();
    if (mapZoomRate != 0.0f || mode != mm_ingame || game == nullptr || game->GetWorld() == nullptr ||
        game->GetFadeState() == cGame::fs_loading)
        return;
    cGameInterface* ui = game->GetWorld()->GetInterface();
    if (ui == nullptr || ui->GetState() != cGameInterface::hs_over)
        return;
    ui->SetState(cGameInterface::hs_hidden);
    SetMode(mm_results);
    fromMainMenu = false;
}
