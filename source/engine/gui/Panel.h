// A framed box: a top-to-bottom gradient fill, a closed border line that can be shaded like a bevel,
// and an optional drop shadow with a soft edge. With an outline of more than two points the fill and
// the border follow that polygon instead of the rectangle. Buttons use panels for their faces and
// the game's screens for their frames.
#pragma once

#include "base/Array.h"
#include "base/Vector3.h"
#include "engine/gui/InterfaceObject.h"

#include <cstdint>

class cLine;
class cRectangle;
class cShape;

class cPanel : public cInterfaceObject
{
public:
    // Type "PANEL", named "Panel"; white fill, plain black border 2 wide, no shadow. The five
    // models are attached in their drawing order: shadow, shadow edge, gradient, fill, border.
    cPanel();

    // Lays the models out from the fields.
    void Refresh() override;

    void SetStyle(std::uint32_t newFillColor, std::uint32_t newFillColor2, int newBorderStyle,
                  std::uint32_t newBorderColor, float newBorderWidth);
    // The shadow's colour (0: none), soft edge width and offset from the panel.
    void SetShadow(std::uint32_t color, float edge, const cVector3& offset);
    // Point i of the outline polygon, in item coordinates; the list grows to hold it.
    void SetOutlinePoint(int i, const cVector3& point);
    void ClearOutline();
    // Empties the fill's points; the next Refresh fills it again from the outline.
    void ClearFill();

    cShape* GetFill() const { return fill; }
    cRectangle* GetGradient() const { return gradient; }
    cLine* GetBorder() const { return border; }
    cRectangle* GetShadow() const { return shadow; }
    cLine* GetShadowLine() const { return shadowLine; }

private:
    void RefreshBorder();
    void RefreshShadow();

    std::uint32_t fillColor = 0xFFFFFFFFu;
    std::uint32_t fillColor2 = 0xFFFFFFFFu;
    int borderStyle = 0;
    std::uint32_t borderColor = 0xFF000000u;
    float borderWidth = 2.0f;
    std::uint32_t shadowColor = 0;
    float shadowEdge = 5.0f;
    cVector3 shadowOffset;
    cShape* fill = nullptr;
    cRectangle* gradient = nullptr;
    cLine* border = nullptr;
    cRectangle* shadow = nullptr;
    cLine* shadowLine = nullptr;
    cArray<cVector3> outline;
};
