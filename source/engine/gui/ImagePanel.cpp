// The image panel's picture, layout and fade.
#include "engine/gui/ImagePanel.h"

#include "engine/render/Color.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

// Shows one sprite sized to the item and blends its colour over time. SetImage takes the item's
// size from the texture, Refresh lays the sprite out from that size, and Update advances the fade
// that FadeTo has set up. A nonzero fadeDuration marks a fade as running.
ciImagePanel::ciImagePanel()
{
    type = "IMAGEPANEL";
    image = ZNEW cSprite();
    image->SetCameraFacing(false);
    image->SetMaterial("SYSTEM/blendedgui");
    AddModel(image);
}

void ciImagePanel::SetImage(const cString& name)
{
    cResourceManager* resources = cResourceManager::GetResourceManager();
    if (resources != nullptr)
    {
        if (cTexture* texture = resources->GetTexture(name, true))
            image->SetPartTexture(0, 0, texture);
    }
    // When the name yields no texture, the sprite keeps its earlier one and the size is taken from
    // that again.
    if (const cTexture* texture = image->GetPartTexture(0, 0))
    {
        width = static_cast<float>(texture->GetPictureWidth());
        height = static_cast<float>(texture->GetPictureHeight());
        dirty = true;
    }
}

void ciImagePanel::SetColor(std::uint32_t argb)
{
    image->SetColor(argb);
}

void ciImagePanel::FadeTo(std::uint32_t target, float duration)
{
    fadeFrom = image->GetColor();
    fadeTo = target;
    fadeElapsed = 0.0f;
    fadeDuration = duration;
}

void ciImagePanel::Refresh()
{
    // A 64 x 32 picture gets its centre at (31, 15) and so spans -1 to 63 across.
    image->SetSize(width, height);
    // Sprites are centred on their position.
    image->SetLocalPosition(width / 2.0f - 1.0f, height / 2.0f - 1.0f, 0.0f);
    image->Rebuild();
    cInterfaceObject::Refresh();
}

void ciImagePanel::Update(float step, float frameTime)
{
    if (fadeDuration != 0.0f)
    {
        // Brings back a panel that an earlier fade to alpha 0 has hidden.
        disabled = false;
        fadeElapsed += step;
        // Keeps the blend factor from passing 1 on the last step.
        if (fadeElapsed > fadeDuration)
            fadeElapsed = fadeDuration;
        image->SetColor(LerpColor(fadeFrom, fadeTo, fadeElapsed / fadeDuration));
        if (fadeElapsed >= fadeDuration)
        {
            fadeElapsed = 0.0f;
            fadeDuration = 0.0f;
            if ((fadeTo >> 24) == 0)
                disabled = true;
        }
    }
    cInterfaceObject::Update(step, frameTime);
}
