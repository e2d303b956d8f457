// The medal banner: each medal earned in a mission is announced once, lowest index first, by a
// ten-second banner whose gold medal zooms in to the middle of the screen with its name and cause,
// holds, then shrinks and flies off to the top left, paying the player 10 essence as it goes. After a
// victory or defeat it runs at double speed while the end waits for it.
#include "game/screens/GameInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/players/Player.h"
#include "game/world/GameWorld.h"

#include <cstdio>

namespace
{
constexpr float BannerLength = 10.0f;
constexpr float ZoomEnd = 8.5f;     // the medal reaches its size
constexpr float CauseShown = 7.0f;  // the cause has faded in
constexpr float ShrinkStart = 2.0f; // the medal starts to leave
constexpr float EssenceTime = 0.7f; // the essence is paid
constexpr int BannerEssence = 10;
constexpr float HeldSize = 256.0f;

int GuiWidth()
{
    return g_renderer != nullptr ? g_renderer->GetGuiWidth() : 0;
}

// An alpha 0 to 255 (whole) in the top byte of the colour's RGB.
std::uint32_t WithAlpha(std::uint32_t rgb, float alpha)
{
    int a = static_cast<int>(alpha);
    a = a < 0 ? 0 : (a > 255 ? 255 : a);
    return (static_cast<std::uint32_t>(a) << 24) | (rgb & 0x00FFFFFFu);
}

// The medal's number in its names: i + 1 in two digits, "01" to "10".
cString MedalName(const char* prefix, int medal)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s%02d", prefix, medal + 1);
    return name;
}
} // namespace

void cGameInterface::UpdateMedalBanner(float step)
{
    if (medalBannerTime <= 0.0f && (state == hs_playing || state == hs_end))
        StartMedalBanner();
    else if (medalBannerTime > 0.0f)
        RunMedalBanner(step);
}

void cGameInterface::StartMedalBanner()
{
    int medal = 0;
    while (medal < MedalCount && !(medalEarned[medal] && !medalShown[medal]))
        ++medal;
    if (medal == MedalCount)
        return;
    medalNameText->SetText(cInterpreter::GetText(MedalName("MEDAL_NAME_", medal)));
    medalCauseText->SetText(cInterpreter::GetText(MedalName("MEDAL_CAUSE_", medal)));
    medalImage->SetImage(MedalName("GUI/main/medal_gold_", medal));
    medalBannerTime = BannerLength;
    medalShown[medal] = true;
    if (g_soundManager != nullptr)
        g_soundManager->PlaySound("sfx/medal_04", 1.0f, 0.0f, 1.0f, false);
}

void cGameInterface::RunMedalBanner(float step)
{
    const float before = medalBannerTime;
    medalBannerTime -= nextState == hs_over ? 2.0f * step : step;
    const float t = medalBannerTime;
    PlaceMedalBanner(t);
    ShowMedalBanner(true);
    if (before > EssenceTime && t <= EssenceTime)
    {
        const cGame* game = cGame::GetGame();
        cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
        if (cePlayer* own = world != nullptr ? world->GetPlayer(0) : nullptr)
            own->AddEssence(BannerEssence);
    }
    if (t <= 0.0f)
    {
        medalBannerTime = 0.0f;
        ShowMedalBanner(false);
    }
}

void cGameInterface::PlaceMedalBanner(float t)
{
    const int w = GuiWidth();
    const float centre = static_cast<float>(w / 2);
    if (t > ZoomEnd)
    {
        const float size = 600.0f - (BannerLength - t) * 400.0f + 256.0f;
        const float shown = BannerLength - t;
        medalImage->SetRect(centre - size / 2.0f, 256.0f - size / 2.0f + 32.0f, size, size);
        medalImage->SetColor(WithAlpha(0xFFFFFFu, shown * 255.0f / 1.5f));
        medalNameText->SetColors(WithAlpha(0xFFFFC0u, shown * 255.0f / 1.5f), WithAlpha(0xFFC080u, shown * 192.0f / 1.5f));
        medalCauseText->SetColors(0x00000000u, 0x00000000u);
    }
    else if (t >= ShrinkStart)
    {
        medalImage->SetRect(centre - HeldSize / 2.0f, 160.0f, HeldSize, HeldSize);
        medalImage->SetColor(0xFFFFFFFFu);
        medalNameText->SetColors(0xFFFFFFC0u, 0x80FFC080u);
        if (t > CauseShown)
        {
            const float shown = ZoomEnd - t;
            medalCauseText->SetColors(WithAlpha(0xFFFFC0u, shown * 255.0f / 1.5f),
                                      WithAlpha(0xFFC080u, shown * 192.0f / 1.5f));
        }
    }
    else
    {
        const float size = 100.0f * t + 56.0f;
        const float half = size / 2.0f;
        float x = centre - half;
        float y = 256.0f - half + 32.0f;
        if (t <= 1.0f)
        {
            x -= static_cast<float>(w) * (1.0f - t) * 0.5f;
            y -= (1.0f - t) * 352.0f;
        }
        medalImage->SetRect(x, y, size, size);
        medalImage->SetColor(WithAlpha(0xFFFFFFu, t * 255.0f * 0.5f));
        const std::uint32_t top = WithAlpha(0xFFFFC0u, t * 255.0f * 0.5f);
        const std::uint32_t bottom = WithAlpha(0xFFC080u, t * 192.0f * 0.5f);
        medalNameText->SetColors(top, bottom);
        medalCauseText->SetColors(top, bottom);
    }
}

void cGameInterface::ShowMedalBanner(bool on)
{
    medalImage->SetActive(on);
    medalNameText->SetActive(on);
    medalCauseText->SetActive(on);
}
