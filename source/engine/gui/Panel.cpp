// The panel's layout: the rectangle or the outline polygon, the bevel shading of its border, and
// the shadow whose edge fades out.
#include "engine/gui/Panel.h"

#include "engine/render/Line.h"
#include "engine/render/Rectangle.h"
#include "engine/render/Shape.h"

#include <cmath>

namespace
{

// Builds a framed box from five models that live as long as the panel and are laid out again from
// the stored fields. The setters only store values and set dirty; Refresh does the work. It first
// chooses between polygon and rectangle, then lets RefreshBorder shade and stroke the points it
// has just set, and RefreshShadow place the shadow. The shadow is a width by height rectangle in
// both cases.
const char* const Material = "SYSTEM/blendedgui";

} // namespace

cPanel::cPanel()
{
    type = "PANEL";
    SetName("Panel");
    shadow = ZNEW cRectangle();
    shadowLine = ZNEW cLine();
    gradient = ZNEW cRectangle();
    fill = ZNEW cShape();
    border = ZNEW cLine();
    AddModel(shadow);
    AddModel(shadowLine);
    AddModel(gradient);
    AddModel(fill);
    AddModel(border);
    // Reaches the models through the item's list, so it has to follow the AddModel calls.
    for (int i = 0; i < GetModelCount(); ++i)
        GetModel(i)->SetMaterial(Material);
    dirty = true;
}

void cPanel::SetStyle(std::uint32_t newFillColor, std::uint32_t newFillColor2, int newBorderStyle,
                      std::uint32_t newBorderColor, float newBorderWidth)
{
    fillColor = newFillColor;
    fillColor2 = newFillColor2;
    borderStyle = newBorderStyle;
    borderColor = newBorderColor;
    borderWidth = newBorderWidth;
    dirty = true;
}

void cPanel::SetShadow(std::uint32_t color, float edge, const cVector3& offset)
{
    shadowColor = color;
    shadowEdge = edge;
    shadowOffset = offset;
    dirty = true;
}

void cPanel::SetOutlinePoint(int i, const cVector3& point)
{
    // Points skipped on the way are filled with the origin: setting point 3 of an empty outline
    // makes four points, 0 to 2 at (0, 0, 0), which is already enough for Refresh to use the
    // polygon. The index must not be negative.
    while (outline.GetCount() <= i)
        outline.Add(cVector3(0.0f, 0.0f, 0.0f));
    outline[i] = point;
    dirty = true;
}

void cPanel::ClearOutline()
{
    outline.SetSize(0);
    dirty = true;
}

void cPanel::ClearFill()
{
    fill->ClearPoints();
    dirty = true;
}

void cPanel::Refresh()
{
    fill->ClearPoints();
    border->ClearPoints();
    // A polygon needs at least three points; with fewer, the rectangle is drawn and the stored
    // points are ignored.
    if (outline.GetCount() > 2)
    {
        // Size 0 hides the gradient behind the polygon, which is filled with fillColor alone, so
        // fillColor2 has no effect there.
        gradient->SetSize(0.0f, 0.0f);
        for (int i = 0; i < outline.GetCount(); ++i)
        {
            const cVector3& p = outline[i];
            fill->SetPoint(i, p.x, p.y, p.z);
            border->SetPoint(i, p.x, p.y, p.z);
        }
        fill->SetColor(fillColor);
    }
    else
    {
        gradient->SetSize(width, height);
        border->SetPoint(0, 0.0f, 0.0f, 0.0f);
        border->SetPoint(1, width, 0.0f, 0.0f);
        border->SetPoint(2, width, height, 0.0f);
        border->SetPoint(3, 0.0f, height, 0.0f);
    }
    fill->Rebuild();
    gradient->SetColors(fillColor, fillColor, fillColor2, fillColor2);
    gradient->Rebuild();
    // Must come after the points are set, because the shading works on them.
    RefreshBorder();
    RefreshShadow();
    cInterfaceObject::Refresh();
}

void cPanel::RefreshBorder()
{
    // Styles 1 to 4 shade the border as lit from the top left (1, 3) or the bottom right (2, 4);
    // 3 and 4 turn the segments round, so the bevel looks pressed. Setting the points made every
    // point colour white again, which is the unshaded border.
    if (borderStyle >= 1 && borderStyle <= 4)
    {
        const bool fromTopLeft = borderStyle == 1 || borderStyle == 3;
        const float sign = fromTopLeft ? 1.0f : -1.0f;
        const bool reverse = borderStyle >= 3;
        // Style 1 passes (1, 2, -2) and style 2 passes (-1, -2, -2); styles 3 and 4 pass the same
        // two directions with reverse set.
        border->Shade(std::sin(3.14159265f / 4.0f), sign * 1.0f, sign * 2.0f, -2.0f, reverse);
    }
    border->SetCentreColor(borderColor);
    border->SetStroke(borderWidth, borderColor);
    border->SetClosed(true);
    border->Rebuild();
}

void cPanel::RefreshShadow()
{
    shadow->SetColors(shadowColor, shadowColor, shadowColor, shadowColor);
    if (shadowColor != 0)
        shadow->SetSize(width, height);
    else
        shadow->SetSize(0.0f, 0.0f);
    shadow->SetLocalPosition(shadowOffset.x, shadowOffset.y, shadowOffset.z);
    shadow->Rebuild();

    shadowLine->ClearPoints();
    // With no edge or no colour the line stays without points, so nothing is left of an earlier
    // shadow.
    if (shadowEdge != 0.0f && shadowColor != 0)
    {
        const float ox = shadowOffset.x;
        const float oy = shadowOffset.y;
        shadowLine->SetPoint(0, ox, oy, 0.0f);
        shadowLine->SetPoint(1, ox + width, oy, 0.0f);
        shadowLine->SetPoint(2, ox + width, oy + height, 0.0f);
        shadowLine->SetPoint(3, ox, oy + height, 0.0f);
        shadowLine->SetCentreColor(shadowColor);
        // Masking keeps the red, green and blue and sets alpha to 0, so 0x80102030 fades to
        // 0x00102030 without a shift in hue.
        shadowLine->SetStroke(shadowEdge, shadowColor & 0x00FFFFFFu);
        shadowLine->SetClosed(true);
    }
    shadowLine->Rebuild();
}
