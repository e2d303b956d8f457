// A full-screen rectangle of one colour whose opacity ramps up or down: the interface layer keeps
// three ("TopFader", "MiddleFader", "BottomFader") for the game's screen fades. A fader is hidden
// (inactive) until it is shown or fades in, and hides itself again when it has faded out.
#pragma once

#include "engine/gui/InterfaceObject.h"

#include <cstdint>

class cRectangle;

class cFader : public cInterfaceObject
{
public:
    enum eState
    {
        Darkening = 0,  // level rising
        Lightening = 1, // level falling
        Hidden = 2,
        Shown = 3
    };

    // Type "FADER", named "Fader", black, hidden.
    cFader();

    // Once: the rectangle, with white corners and no size, drawn with "SYSTEM/blendedgui"; the
    // fader starts hidden.
    void LoadResources() override;
    void ReleaseResources() override;
    // The rectangle covers the interface in color, its alpha scaled by the level.
    void Refresh() override;
    // The base's update, then the level moves by rate x step towards its end.
    void Update(float step, float frameTime) override;

    // Fully color from the next frame on.
    void Show();
    // The level rises to 1 over seconds.
    void FadeIn(float seconds);
    // The level falls to 0 over seconds; then the fader hides.
    void FadeOut(float seconds);
    void SetColor(std::uint32_t argb) { color = argb; }
    int GetState() const { return state; }
    float GetLevel() const { return level; }
    std::uint32_t GetColor() const { return color; }
    cRectangle* GetRectangle() const { return rectangle; }

private:
    // The level's change per second for a fade of that length.
    void SetRate(float seconds, float endLevel);

    std::uint32_t color = 0xFF000000u;
    float level = 0.0f;
    float rate = 1.0f;
    int state = Hidden;
    cRectangle* rectangle = nullptr;
};
