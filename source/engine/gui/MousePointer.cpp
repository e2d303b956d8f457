// The mouse pointer: its drawn arrow and ring, and the cursor image that replaces them.
#include "engine/gui/MousePointer.h"

#include "engine/render/Color.h"
#include "engine/render/RadialPoly.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace
{

// Draws the mouse pointer either as an arrow with a ring or as a cursor image. LoadResources
// creates the three models, so it has to run before SetTexture can give the image a picture.
// SetTexture switches the mode from 0 to 1, and Refresh turns the mode into visibility, so that
// the drawn shapes and the image do not show together.
constexpr float Pi = 3.14159265358979f;

// The pointer's direction, (0, -1, 0) turned by -pi/3 about z, taken backwards: the way from the tip
// into the drawn arrow.
void BackwardDirection(float* dx, float* dy)
{
    // The sine is about -0.866 and the cosine 0.5, which gives the unit vector (0.866, 0.5): right
    // and down where y grows downward.
    const float angle = -Pi / 3.0f;
    *dx = -std::sin(angle);
    *dy = std::cos(angle);
}

} // namespace

cMousePointer::cMousePointer()
{
    type = "MOUSEPOINTER";
    SetName("MousePointer");
    SetKey(4000);
    passThrough = true;
}

void cMousePointer::LoadResources()
{
    image = ZNEW cSprite();
    image->SetCameraFacing(false);
    arrow = ZNEW cRadialPoly();
    ring = ZNEW cRadialPoly();
    for (cModel* model : {static_cast<cModel*>(arrow), static_cast<cModel*>(ring), static_cast<cModel*>(image)})
    {
        model->SetMaterial("SYSTEM/blendedgui");
        AddModel(model);
    }
    cInterfaceObject::LoadResources();
    dirty = true;
}

void cMousePointer::SetTexture(const cString& name)
{
    mode = 1;
    // Before LoadResources only the mode is kept, not the name.
    if (image == nullptr)
        return;
    image->SetPartTextureByName(0, 0, name);
    if (const cTexture* texture = image->GetPartTexture(0, 0))
    {
        image->SetSize(ImageScale * static_cast<float>(texture->GetPictureWidth()),
                       ImageScale * static_cast<float>(texture->GetPictureHeight()));
        image->SetCornerOrigin();
        // The offsets are not multiplied by ImageScale, so a new scale moves the mouse to another
        // spot of the picture unless they change too.
        image->SetLocalPosition(ImageLeft, ImageTop, 0.0f);
        image->MarkForRebuild();
    }
    dirty = true;
}

void cMousePointer::Refresh()
{
    if (arrow != nullptr && ring != nullptr && image != nullptr)
    {
        float dx = 0.0f;
        float dy = 0.0f;
        BackwardDirection(&dx, &dy);

        arrow->SetSides(4);
        arrow->SetProfilePoint(0, 0.0f, 1.0f, 0.0f);
        arrow->SetProfilePoint(1, -0.75f, -1.0f, 0.0f);
        arrow->SetProfilePoint(2, 0.0f, -0.5f, 0.0f);
        arrow->SetProfilePoint(3, 0.75f, -1.0f, 0.0f);
        arrow->SetColor(MakeColor(0x40, color));
        arrow->SetSegment(0, 16.0f, -1.0472f, 0xC0FFFFFFu);
        arrow->SetSegment(1, 4.0f, 0.0f, 0x00FFFFFFu);
        arrow->Rebuild();
        // Moving the arrow back by 16, the size of segment 0, to about (13.9, 8) puts its tip on
        // the mouse. The two 16s belong together, as do -1.0472 and the angle in
        // BackwardDirection.
        arrow->SetLocalPosition(16.0f * dx, 16.0f * dy, 0.0f);

        ring->SetSides(16);
        ring->SetColor(MakeColor(0x60, color));
        ring->SetSegment(0, 40.0f, 0.0f, 0x00FFFFFFu);
        ring->Rebuild();
        ring->SetLocalPosition(20.0f * dx, 20.0f * dy, 0.0f);

        arrow->SetVisible(mode == 0);
        ring->SetVisible(mode == 0);
        image->SetVisible(mode == 1);
    }
    cInterfaceObject::Refresh();
}
