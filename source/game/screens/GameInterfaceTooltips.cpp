// The in-game interface's tooltip box, cursor label and hint line, steps of its frame: the tooltip of
// the item of its own under the pointer, faded in beside the pointer and kept on screen; the world's
// cursor label beside the pointer while it has a text; and each new hint of the level shown for ten
// seconds.
#include "game/screens/GameInterface.h"

#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/world/GameWorld.h"

#include <algorithm>

namespace
{
constexpr float TooltipFadeIn = 0.2f;
constexpr float TooltipFadeOut = 0.3f;
constexpr float HintShown = 10.0f;
constexpr std::uint32_t BoxColour = 0x80000000u;
constexpr std::uint32_t Clear = 0x00000000u;
// The cursor label stands right of the pointer's tip, clear of the pointer's picture.
constexpr float CursorLabelOffsetX = 40.0f;
constexpr float CursorLabelOffsetY = 8.0f;
} // namespace

bool cGameInterface::IsOwnTooltipItem(const cInterfaceObject* item) const
{
    if (item == this || item->GetParentItem() == this)
        return true;
    for (int side = 0; side < Sides; ++side)
    {
        if (item == nectarGlow[side] || item == essenceGlow[side] || item == bugIcon[side])
            return true;
    }
    return false;
}

void cGameInterface::UpdateTooltip(float step)
{
    cInterfaceInput* input = cInterfaceInput::GetInstance();
    cInterfaceObject* item = input != nullptr ? input->FindItemAt(true) : nullptr;
    if (tooltipTime != 0.0f)
    {
        tooltipTime -= step;
        if (tooltipTime <= 0.0f)
        {
            tooltipTime = 0.0f;
            tooltipTitleText->SetText("");
            tooltipBodyText->SetText("");
            tooltipBack->SetActive(false);
        }
    }
    const bool onePlayer = !cGame::GetGame()->IsTwoPlayer();
    if (onePlayer && item != nullptr && IsOwnTooltipItem(item))
    {
        // Items with the same title keep the tooltip shown; another title replaces it at once.
        if (!(item->GetTooltip() == tooltipTitleText->GetText()))
        {
            if (item->GetTooltip().StrLen() == 0)
            {
                if (tooltipTime == 0.0f)
                    FadeTooltipOut();
            }
            else
                ShowTooltipOf(item);
        }
    }
    else if (tooltipTitleText->GetText().StrLen() != 0 && tooltipTime == 0.0f)
        FadeTooltipOut();
    PlaceTooltip();
}

void cGameInterface::ShowTooltipOf(const cInterfaceObject* item)
{
    tooltipTitleText->SetText(item->GetTooltip());
    tooltipTitleText->FadeColors(item->GetTooltipTopColor(), item->GetTooltipBottomColor(), TooltipFadeIn);
    tooltipBodyText->SetText(item->GetTooltipDetail());
    tooltipBodyText->FadeColors(item->GetTooltipDetailTopColor(), item->GetTooltipDetailBottomColor(),
                                TooltipFadeIn);
    tooltipBack->FadeTo(BoxColour, TooltipFadeIn);
    // Buy buttons in play explain themselves without a box; during the choice the box helps.
    const bool choosing = state == hs_choosebugs || state == hs_choosepaused;
    const bool noBox = item == this || (item->GetType() == "BUTTON" && !choosing);
    tooltipBack->SetActive(!noBox);
}

void cGameInterface::FadeTooltipOut()
{
    tooltipTitleText->FadeColors(Clear, Clear, TooltipFadeOut);
    tooltipBodyText->FadeColors(Clear, Clear, TooltipFadeOut);
    tooltipBack->FadeTo(Clear, TooltipFadeOut);
    tooltipTime = TooltipFadeOut;
}

void cGameInterface::PlaceTooltip()
{
    const cVector3* cursor = cGame::GetGame()->GetWorld()->GetCursorPosition();
    const float guiWidth = g_renderer != nullptr ? static_cast<float>(g_renderer->GetGuiWidth()) : 0.0f;
    const float w = std::max(tooltipTitleText->GetMeasuredWidth(), tooltipBodyText->GetMeasuredWidth());
    const float h = tooltipBodyText->GetMeasuredHeight();
    // Beside the pointer, pushed left and up near the right and bottom edges.
    const float x = std::min(cursor->x + 48.0f, guiWidth - w - 32.0f);
    tooltipTitleText->SetIPosition(x, std::min(cursor->y, InterfaceHeight - h - 112.0f));
    tooltipBodyText->SetIPosition(x, std::min(cursor->y + 48.0f, InterfaceHeight - h + 48.0f - 112.0f));
    tooltipBack->SetRect(std::min(cursor->x + 32.0f, guiWidth - w - 48.0f),
                         std::min(cursor->y - 8.0f, InterfaceHeight - h - 112.0f - 8.0f), w + 20.0f, h + 76.0f);
}

void cGameInterface::PlaceCursorLabel()
{
    // Behind the main menu the bugs carry no marker, and the pointer no label either.
    const bool shown = cursorLabel->GetText().StrLen() != 0 && !cGame::GetGame()->IsMenuLevel();
    if (cursorLabel->IsActive() != shown)
        cursorLabel->SetActive(shown);
    if (!shown)
        return;
    const cVector3* cursor = cGame::GetGame()->GetWorld()->GetCursorPosition();
    const float x = cursor->x + CursorLabelOffsetX;
    const float y = cursor->y + CursorLabelOffsetY;
    // Placed again only when the pointer has moved: a move lays the text out anew.
    if (x != cursorLabel->GetX() || y != cursorLabel->GetY())
        cursorLabel->SetIPosition(x, y);
}

void cGameInterface::UpdateHint(float step)
{
    if (hintTime != 0.0f)
    {
        hintTime -= step;
        if (hintTime <= 0.0f)
        {
            hintTime = 0.0f;
            hintText->FadeColors(0x00FFFFFFu, 0x00FFFF80u, 2.0f);
        }
        return;
    }
    // The faded hint stays the current text, so the same hint is not shown twice in a row.
    const cString& hint = cGame::GetGame()->GetLevel()->GetCurrentHint();
    if (hint == hintText->GetText())
        return;
    hintTime = HintShown;
    hintText->SetText(hint);
    hintText->FadeColors(0xCFFFFFFFu, 0xCFFFFF80u, TooltipFadeIn);
}
