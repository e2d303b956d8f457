// A box of hash cells at one level of the spatial hash: first and last cell coordinate on each axis.
#pragma once

#include "base/Box.h"

class cHashRange
{
public:
    // Ranges differ when any bound or the level differs; count follows from the bounds.
    bool operator!=(const cHashRange& other) const
    {
        return x0 != other.x0 || x1 != other.x1 || y0 != other.y0 || y1 != other.y1 || z0 != other.z0 ||
               z1 != other.z1 || level != other.level;
    }
    bool operator==(const cHashRange& other) const { return !(*this != other); }

    int x0 = 0, x1 = 0;
    int y0 = 0, y1 = 0;
    int z0 = 0, z1 = 0;
    // (x1 - x0 + 1)(y1 - y0 + 1)(z1 - z0 + 1); 64 bits, as a huge box may span more cells than an int.
    long long count = 0;
    int level = 0;
};

// Bounds within which a box keeps the first and last cells of the range it is filed under: on each
// axis a minimum in [minFrom, minTo) lies in the range's first cell and a maximum in [maxFrom, maxTo)
// in its last. They are set so that this holds exactly as the division into cells rounds, and may be
// narrower than the cells; a NaN bound is never held. A test of them spares the divisions of a full
// range check for a box that has not left its cells, as nearly every box in a step has not.
class cHashRangeBounds
{
public:
    bool Holds(const cBox& box) const
    {
        return box.min.x >= minFrom.x && box.min.x < minTo.x && box.max.x >= maxFrom.x && box.max.x < maxTo.x &&
               box.min.y >= minFrom.y && box.min.y < minTo.y && box.max.y >= maxFrom.y && box.max.y < maxTo.y &&
               box.min.z >= minFrom.z && box.min.z < minTo.z && box.max.z >= maxFrom.z && box.max.z < maxTo.z;
    }

    // Holds nothing until set.
    cVector3 minFrom, minTo, maxFrom, maxTo;
};
