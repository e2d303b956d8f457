// The options screen and the volume bars: the check boxes for full screen, high resolution and custom
// cursors, the OK button that writes the configuration (and asks for a reset when the screen choices
// changed), and the effects and music bars of the options screen and the pause panel, which follow
// the mouse while the button is held after a press on them.
#include "game/screens/MenuInterface.h"

#include "engine/core/SoundManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"

namespace
{
constexpr float BoxSide = 48.0f;
constexpr float SampleInterval = 0.2f;
// The screen size of the choice without high resolution, wide and narrow displays.
constexpr int PlainHeight = 600;
constexpr int WideWidth = 960;
constexpr int NarrowWidth = 800;
} // namespace

void cMenuInterface::ShowTicked(cButton* box)
{
    box->SetImage(box->IsChecked() ? "GUI/menu/check_in" : "GUI/menu/check_out");
    // Setting an image adopts the picture's size.
    box->SetSize(BoxSide, BoxSide);
    box->Invalidate();
}

void cMenuInterface::TickBox(cButton* box, bool ticked)
{
    if (ticked)
        box->Check();
    else
        box->Uncheck();
    ShowTicked(box);
}

void cMenuInterface::OnOptionsClick(cInterfaceObject* sender)
{
    if (sender == optionsOkButton)
    {
        ApplyScreenChoices();
        return;
    }
    if (sender != fullscreenBox && sender != hiresBox && sender != cursorBox)
        return;
    // The click has already toggled the box.
    auto* box = static_cast<cButton*>(sender);
    ShowTicked(box);
    // The cursor choice takes effect at once; the screen choices wait for OK.
    cGame* game = cGame::GetGame();
    if (box == cursorBox && game != nullptr)
        game->ApplyCustomCursors(box->IsChecked());
}

void cMenuInterface::ApplyScreenChoices()
{
    cGame* game = cGame::GetGame();
    if (game == nullptr)
        return;
    const bool fullscreen = fullscreenBox->IsChecked();
    const bool hires = hiresBox->IsChecked();
    // The boxes showed the screen of this run; an unchanged choice keeps it, a changed one becomes
    // the configured screen.
    if (fullscreen == !game->RunsWindowed() && hires == (game->RunWidth() == 0))
    {
        game->WriteConfig();
        SetMode(mm_mainmenu);
        return;
    }
    game->DropScreenOverride();
    game->windowed = !fullscreen;
    if (hires)
    {
        game->width = 0;
        game->height = 0;
    }
    else
    {
        game->height = PlainHeight;
        game->width = g_renderer != nullptr && g_renderer->IsWidescreen() ? WideWidth : NarrowWidth;
    }
    game->WriteConfig();
    // The reset rebuilds every subsystem, this menu included, from the new configuration.
    game->resetPending = true;
}

int cMenuInterface::VolumeBarIndex(const cInterfaceObject* item, ciImagePanel* const* bars, ciImagePanel* const* fills)
{
    for (int i = 0; i < 2; ++i)
    {
        if (item != nullptr && (item == bars[i] || item == fills[i]))
            return i;
    }
    return -1;
}

void cMenuInterface::OnVolumeBarEvent(cInterfaceObject* sender, int code, float x)
{
    if ((mode != mm_options && mode != mm_pause) || (code != InterfaceEvent::Move && code != InterfaceEvent::Down))
        return;
    ciImagePanel* const* bars = mode == mm_pause ? pauseVolumeBars : optionsVolumeBars;
    ciImagePanel* const* fills = mode == mm_pause ? pauseVolumeFills : optionsVolumeFills;
    const int index = VolumeBarIndex(sender, bars, fills);
    cInterface* layer = cInterface::GetInstance();
    // A bar follows the mouse only while the button is held after a press on that same bar.
    if (index < 0 || layer == nullptr || VolumeBarIndex(layer->GetPressedItem(), bars, fills) != index)
        return;
    float position = x;
    if (code == InterfaceEvent::Down)
    {
        float y = 0.0f;
        position = layer->GetMousePosition().x;
        cInterfaceInput::ToItemCoordinates(sender, &position, &y);
    }
    // A bar's texture may be wider than the scale; no volume goes past full.
    float volume = position / VolumeBarLength;
    volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    if (g_soundManager == nullptr)
        return;
    if (index == 1)
    {
        g_soundManager->SetMusicVolume(volume);
        return;
    }
    g_soundManager->SetSFXVolume(volume);
    // Dragging plays the sample at most five times a second.
    if (inputDelay == 0.0f)
    {
        g_soundManager->PlaySound("sfx/attack_antiairhit", 1.0f, 0.0f, 1.0f, false);
        inputDelay = SampleInterval;
    }
}
