// A box of hash cells at one level of the spatial hash: first and last cell coordinate on each axis.
#pragma once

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
