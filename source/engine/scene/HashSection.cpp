// Cell names of the spatial hash.
#include "engine/scene/HashSection.h"

#include "base/String.h"

namespace
{

// Writes v in decimal at out and returns the end. Every look-up of a cell writes its name, so this
// does by hand what a printf-style call would do far more slowly.
char* WriteDecimal(char* out, int v)
{
    unsigned magnitude = static_cast<unsigned>(v);
    if (v < 0)
    {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    char digits[10];
    int count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

} // namespace

cHashSection::cHashSection(int level_, int x_, int y_, int z_) : level(level_), x(x_), y(y_), z(z_)
{
    char buffer[FormatBufferSize];
    FormatName(buffer, level, x, y, z);
    name = buffer;
}

void cHashSection::FormatName(char* buffer, int level, int x, int y, int z)
{
    char* out = WriteDecimal(buffer, level);
    *out++ = ':';
    out = WriteDecimal(out, x);
    *out++ = ',';
    out = WriteDecimal(out, y);
    *out++ = ',';
    out = WriteDecimal(out, z);
    *out = '\0';
}
