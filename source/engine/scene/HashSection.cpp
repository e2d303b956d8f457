// Cell names of the spatial hash.
#include "engine/scene/HashSection.h"

#include "base/String.h"

cHashSection::cHashSection(int level_, int x_, int y_, int z_) : level(level_), x(x_), y(y_), z(z_)
{
    char buffer[FormatBufferSize];
    FormatName(buffer, level, x, y, z);
    name = buffer;
}

void cHashSection::FormatName(char* buffer, int level, int x, int y, int z)
{
    FormatBuffer(buffer, "%d:%d,%d,%d", level, x, y, z);
}
