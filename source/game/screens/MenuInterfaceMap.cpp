// The campaign map's life in the menu's per-frame update: the picture zooms in and out about the
// screen's centre and follows the mouse sideways, its buttons, markers, labels and hint fade with one
// shared value, and every frame the buttons are dressed from the current profiles (locked, completed,
// new, a challenge, the place to start). Nothing of the dressing is kept between frames.
#include "game/screens/MenuInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/players/Profile.h"

namespace
{
// The picture is 1821 x 1024 pixels, at rest 1200 / 1024 units a pixel (as high as the screen).
constexpr float PictureWidth = 1821.0f;
constexpr float PictureHeight = 1024.0f;
constexpr float RestScale = 1200.0f / 1024.0f;
constexpr float CentreColumn = 910.0f;
constexpr float RestLeft = CentreColumn * RestScale;
// Extra units a pixel at the start of the zoom-in.
constexpr float ZoomScale = 4.0f;

constexpr std::uint32_t Orange = 0xFFCF00u;
constexpr std::uint32_t LightBlue = 0x80CFFFu;

// The attention marker and the completed stamp grow this much while the map is still transparent.
constexpr float MarkerGrowth = 1000.0f;

std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha)
{
    return (alpha << 24) | (rgb & 0xFFFFFFu);
}


// A one-player game shows the story kinds and challenges, a two-player game the versus kinds.
bool IsKindOfGame(const cString& type, bool twoPlayer)
{
    if (twoPlayer)
        return type == "multibattle" || type == "multirandom";
    return type == "gather" || type == "battle" || type == "defense" || type == "rescue" || type == "challenge";
}

int GuiWidth()
{
    return g_renderer != nullptr ? g_renderer->GetGuiWidth() : 0;
}

// The picture's sideways shift in picture pixels: the mouse at a screen edge brings the picture's edge
// to that screen edge.
float MapScroll(int w)
{
    cInterfaceInput* input = cInterfaceInput::GetInstance();
    if (input == nullptr || w == 0)
        return 0.0f;
    const float width = static_cast<float>(w);
    const float m = input->GetMousePosition().x;
    const float rel = (m - static_cast<float>(w / 2)) / width;
    return (2133.0f - width) * rel / 1200.0f * 1024.0f;
}
} // namespace

bool cMenuInterface::IsListed(const cSearchList& list, const cString& name)
{
    return list.Find(name) != nullptr;
}

void cMenuInterface::AnimateCampaignMap(float step)
{
    const int w = GuiWidth();
    const float scroll = MapScroll(w);
    if (mapZoomRate != 0.0f)
    {
        ZoomMap(step, w, scroll);
        return;
    }
    HandOverFinishedMission();
    if (mode == mm_map)
    {
        mapBackground->SetIPosition(static_cast<float>(w / 2) - RestLeft - RestScale * scroll, 0.0f);
        mapBackground->Invalidate();
    }
    if (mapFadeRate == 0.0f && mode != mm_map)
        return;
    FadeMap(step);
    cGame* game = cGame::GetGame();
    cProfile* p0 = game != nullptr ? game->GetProfile(0) : nullptr;
    if (p0 == nullptr)
        return;
    const bool twoPlayer = game->IsTwoPlayer();
    cProfile* p1 = twoPlayer ? game->GetProfile(1) : nullptr;
    if (!twoPlayer || p1 != nullptr)
        UpdateMapHint(p0, p1);
    const cSearchList& children = mapBackground->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        auto* child = static_cast<cModule*>(children.GetAt(i));
        if (child->GetType() == "BUTTON")
            DressMapButton(static_cast<cButton*>(child), p0, p1);
    }
}

void cMenuInterface::ZoomMap(float step, int w, float scroll)
{
    mapZoom += mapZoomRate * step;
    if (mapZoom < 0.0f)
    {
        mapZoom = 0.0f;
        mapZoomRate = 0.0f;
        mapBackground->SetDisabled(true);
    }
    else if (mapZoom > 1.0f)
    {
        mapZoom = 1.0f;
        mapZoomRate = 0.0f;
        mapFadeRate = 1.0f;
        briefingTitle->SetText("");
    }
    else
    {
        mapBackground->SetDisabled(false);
    }
    const float s = ZoomScale * (1.0f - mapZoom) + RestScale;
    mapBackground->SetColor(WithAlpha(0xFFFFFFu, static_cast<std::uint32_t>(224.0f * mapZoom)));
    mapBackground->SetSize(PictureWidth * s, PictureHeight * s);
    mapBackground->SetIPosition(static_cast<float>(w / 2) - CentreColumn * s - s * scroll,
                                600.0f - PictureHeight / 2.0f * s);
}

void cMenuInterface::FadeMap(float step)
{
    mapFade += mapFadeRate * step;
    if (mapFade <= 0.0f)
    {
        mapFade = 0.0f;
        mapFadeRate = 0.0f;
        mapZoomRate = -1.0f;
        // The news have been shown for this visit.
        cGame* game = cGame::GetGame();
        if (cProfile* p0 = game != nullptr ? game->GetProfile(0) : nullptr)
            p0->ClearNews();
    }
    else if (mapFade > 1.0f)
    {
        mapFade = 1.0f;
        mapFadeRate = 0.0f;
    }
}

std::uint32_t cMenuInterface::MapAlpha() const
{
    return static_cast<std::uint32_t>(255.0f * mapFade);
}

void cMenuInterface::UpdateMapHint(cProfile* p0, cProfile* p1)
{
    if (mode == mm_map)
    {
        if (mapNotice != nullptr)
            mapHint->SetText(cInterpreter::GetText(mapNotice));
        else if (p1 != nullptr)
        {
            mapHint->SetText(p0->GetStringProperty("PlayerName") + " " + cInterpreter::GetText("GUI_VERSUS") + " " +
                             p1->GetStringProperty("PlayerName"));
        }
        else if (p0->GetUnlockedLevels().GetCount() == 2)
            mapHint->SetText(cInterpreter::GetText("HINT_MAP_BEGIN"));
        else if (p0->GetUnlockedLevels().GetCount() == 4 && p0->GetCompletedLevels().GetCount() == 1)
            mapHint->SetText(cInterpreter::GetText("HINT_MAP_CHOOSE"));
        else
            mapHint->SetText(cInterpreter::GetText("GUI_CHOOSEMISSION"));
    }
    const std::uint32_t a = MapAlpha();
    mapHint->SetColors(WithAlpha(0xFFFFC0u, a), WithAlpha(0xFFC080u, a));
    mapHint->Invalidate();
}

void cMenuInterface::DressMapButton(cButton* button, cProfile* p0, cProfile* p1)
{
    const cString name = button->GetName();
    cGame* game = cGame::GetGame();
    auto* level = static_cast<cModule*>(game->GetLevelList().Find(name));
    const cString type = level != nullptr ? level->GetStringProperty("Type") : cString();
    const bool forSecond = p1 != nullptr && IsListed(p1->GetUnlockedLevels(), name);
    if (!IsListed(p0->GetUnlockedLevels(), name) && !forSecond)
    {
        DressLockedButton(button, type, game->IsTwoPlayer());
        return;
    }
    const std::uint32_t a = MapAlpha();
    if (mapFadeRate > 0.0f)
    {
        const bool shown = IsKindOfGame(type, game->IsTwoPlayer()) && mapFade != 0.0f;
        button->SetActive(shown);
        if (shown)
            button->SetImage(MapButtonImage(type));
    }
    SetEnabledMarked(button, mapFade > 0.0f);
    button->SetImageColor(0);
    button->SetImageMode(3);
    button->Invalidate();
    if (!button->IsHovered())
    {
        button->Refresh();
        button->TintImage(WithAlpha(0x909090u, a));
    }
    button->SetTooltip(level != nullptr ? cInterpreter::GetText(level->GetStringProperty("NameText")) : cString());
    button->SetTooltipTopColor(0xCFFFFFC0u);
    button->SetTooltipBottomColor(0xCFFFC080u);
    DressMarker(button, type, p0);
}

void cMenuInterface::DressLockedButton(cButton* button, const cString& type, bool twoPlayer)
{
    SetEnabledMarked(button, false);
    if (auto* marker = dynamic_cast<cBody*>(mapBackground->FindDescendant("xcomp_" + button->GetName())))
        marker->SetActive(false);
    button->SetImage("GUI/Map/map_button_empty");
    button->SetImageColor(WithAlpha(0x808080u, MapAlpha()));
    button->Invalidate();
    button->SetTooltip(cInterpreter::GetText("GUI_LOCKED"));
    button->SetTooltipTopColor(0xCFC0C0C0u);
    button->SetTooltipBottomColor(0x8F808080u);
    button->Refresh();
    if (mapFadeRate > 0.0f)
        button->SetActive(IsKindOfGame(type, twoPlayer) && mapFade != 0.0f);
}

void cMenuInterface::SetEnabledMarked(cButton* button, bool on)
{
    if (button->GetEnabled() == on)
        return;
    button->SetEnabled(on);
    button->Invalidate();
}

void cMenuInterface::DressMarker(cButton* button, const cString& type, cProfile* p0)
{
    const cString& name = button->GetName();
    auto* marker = dynamic_cast<ciImagePanel*>(mapBackground->FindDescendant("xcomp_" + name));
    auto* label = dynamic_cast<cText*>(mapBackground->FindDescendant("ztext_" + name));
    // A button of the other kind of game keeps its marker and label as they were.
    if (marker == nullptr || label == nullptr || !button->IsActive() || button->IsDisabled())
        return;
    const cVector3 at = button->GetPosition();
    const float d = 1.0f - mapFade;
    label->SetActive(false);
    const bool isNew = IsListed(p0->GetNewLevels(), name);
    if (IsListed(p0->GetCompletedLevels(), name))
    {
        marker->SetImage("GUI/map/map_completed");
        marker->SetActive(true);
        marker->SetColor(WithAlpha(0xFFFFFFu, static_cast<std::uint32_t>(160.0f * mapFade)));
        // The level just won lands on its button like a stamp while the map fades in.
        const bool stamp = name == p0->GetLastCompletedLevel() && mapFadeRate > 0.0f;
        const float grow = stamp ? MarkerGrowth * d : 0.0f;
        marker->SetSize(102.0f + grow, 103.0f + grow);
        marker->SetIPosition(at.x - grow / 2.0f, at.y - grow / 2.0f);
    }
    else if (type == "challenge" && IsListed(p0->GetUnlockedLevels(), name))
        ShowAttention(marker, label, LightBlue, isNew ? "GUI_NEWCHALLENGE" : nullptr, at);
    else if (isNew)
        ShowAttention(marker, label, Orange, "GUI_NEWMISSION", at);
    else if (p0->GetUnlockedLevels().GetCount() == 2 && IsListed(p0->GetUnlockedLevels(), name))
        ShowAttention(marker, label, Orange, "GUI_STARTHEREMAP", at);
    else if (type != "multibattle" && type != "multirandom")
        ShowAttention(marker, label, Orange, nullptr, at);
    else
        marker->SetActive(false);
}

void cMenuInterface::ShowAttention(ciImagePanel* marker, cText* label, std::uint32_t colour, const char* labelKey,
                                   const cVector3& at)
{
    const float d = 1.0f - mapFade;
    const std::uint32_t a = MapAlpha();
    if (mapFadeRate > 0.0f)
    {
        marker->SetImage("GUI/gizmos/warning_01");
        marker->SetActive(true);
    }
    // Zooms onto the button, centred on the same point. Also placed once the fade-in is complete: the
    // frame that ends it has already stopped the fade, and the marker would stay as large as the frame
    // before left it.
    if (mapFadeRate > 0.0f || mapFade == 1.0f)
    {
        marker->SetSize(144.0f + MarkerGrowth * d, 144.0f + MarkerGrowth * d);
        marker->SetIPosition(at.x - 21.0f - MarkerGrowth / 2.0f * d, at.y - 22.0f - MarkerGrowth / 2.0f * d);
    }
    if (mapFadeRate != 0.0f)
        marker->SetColor(WithAlpha(colour, a));
    else if (mapFade != 0.0f)
        marker->SetColor(WithAlpha(colour, static_cast<int>(4.0f * animTime) % 2 != 0 ? 0xFFu : 0xC0u));
    if (labelKey == nullptr)
        return;
    label->SetActive(true);
    label->SetText(cInterpreter::GetText(labelKey));
    label->SetColors(WithAlpha(0xFFFFFFu, a), WithAlpha(colour, a));
    label->Invalidate();
}
