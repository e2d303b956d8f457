// The fader's states and its one rectangle.
#include "engine/gui/Fader.h"

#include "engine/render/Rectangle.h"

// Ramps the opacity of one coloured rectangle that covers the interface. Show, FadeIn and FadeOut
// choose a state and a rate and activate the item; Update then moves the level, and Refresh turns
// colour and level into the rectangle's corners. A fade-out that reaches 0 deactivates the item
// again.
cFader::cFader()
{
    type = "FADER";
    SetName("Fader");
}

void cFader::LoadResources()
{
    if (resourcesLoaded)
        return;
    cInterfaceObject::LoadResources();
    rectangle = ZNEW cRectangle();
    rectangle->SetColors(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    rectangle->SetSize(0.0f, 0.0f);
    rectangle->SetMaterial("SYSTEM/blendedgui");
    AddModel(rectangle);
    SetActive(false);
}

void cFader::ReleaseResources()
{
    if (!resourcesLoaded || rectangle == nullptr)
        return;
    RemoveModel(rectangle);
    delete rectangle;
    rectangle = nullptr;
}

void cFader::Refresh()
{
    if (rectangle != nullptr)
    {
        // The alpha byte is scaled and cut to a whole number: 0xFF000000 at level 0.5 gives 127,
        // so each corner becomes 0x7F000000.
        const std::uint32_t alpha = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * level);
        const std::uint32_t corner = (alpha << 24) | (color & 0x00FFFFFFu);
        rectangle->SetColors(corner, corner, corner, corner);
        rectangle->SetSize(GetInterfaceWidth(), InterfaceHeight);
        rectangle->Rebuild();
    }
    cInterfaceObject::Refresh();
}

void cFader::Update(float step, float frameTime)
{
    cInterfaceObject::Update(step, frameTime);
    switch (state)
    {
    case Darkening:
        level += rate * step;
        if (level >= 1.0f)
        {
            // A long step can overshoot, and a level above 1 could carry the alpha past its 8
            // bits.
            level = 1.0f;
            state = Shown;
        }
        Refresh();
        break;
    case Lightening:
        level -= rate * step;
        if (level <= 0.0f)
        {
            level = 0.0f;
            state = Hidden;
            SetActive(false);
        }
        Refresh();
        break;
    default:
        break;
    }
}

void cFader::Show()
{
    state = Darkening;
    // With no rate the next update leaves the level at 1 and turns Darkening into Shown.
    rate = 0.0f;
    level = 1.0f;
    SetActive(true);
}

void cFader::FadeIn(float seconds)
{
    state = Darkening;
    SetRate(seconds, 1.0f);
    SetActive(true);
}

void cFader::FadeOut(float seconds)
{
    state = Lightening;
    SetRate(seconds, 0.0f);
    SetActive(true);
}

void cFader::SetRate(float seconds, float endLevel)
{
    // A fade of no length reaches its end at the next update; 1 / 0 would leave the level no number
    // in a frame without time.
    if (seconds > 0.0f)
    {
        // The rate is for the whole range: a 2 s fade moves 0.5 a second, so one begun at level
        // 0.5 ends after 1 s.
        rate = 1.0f / seconds;
        return;
    }
    rate = 0.0f;
    level = endLevel;
}
