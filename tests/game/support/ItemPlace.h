// Where an interface item stands on the screen, in interface units: its corner is the sum of its own
// corner and its ancestors' corners.
#pragma once

#include "engine/gui/InterfaceObject.h"

struct cItemPlace
{
    float x, y;
};

inline cItemPlace CornerOf(const cInterfaceObject& item)
{
    cItemPlace corner = {0.0f, 0.0f};
    for (const cInterfaceObject* at = &item; at != nullptr; at = at->GetParentItem())
    {
        corner.x += at->GetX();
        corner.y += at->GetY();
    }
    return corner;
}

inline cItemPlace MiddleOf(const cInterfaceObject& item)
{
    cItemPlace middle = {item.GetWidth() * 0.5f, item.GetHeight() * 0.5f};
    for (const cInterfaceObject* at = &item; at != nullptr; at = at->GetParentItem())
    {
        middle.x += at->GetX();
        middle.y += at->GetY();
    }
    return middle;
}
