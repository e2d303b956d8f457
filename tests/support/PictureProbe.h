// For drawing tests on the sample data: the colour a sample picture has at a point (by default its
// middle), as the generator of the sample data draws it, and whether a pixel read back lies near
// such a colour.
#pragma once

#include "support/FrameProbe.h"

#include "../../tools/ScreenTextures.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The colour of the picture `name` of `pictures` at (x, y), by default its middle; -1s for an unknown
// name. A test that probes many pictures makes the sample pictures once and looks them up here.
inline cRgb ProbeOf(const std::vector<art::NamedPicture>& pictures, const std::string& name, int x = -1, int y = -1)
{
    for (const art::NamedPicture& named : pictures)
    {
        if (named.name != art::FileName(name))
            continue;
        const art::Color& c =
            named.picture.At(x < 0 ? named.picture.width / 2 : x, y < 0 ? named.picture.height / 2 : y);
        return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
    }
    return {-1, -1, -1};
}

// The colour of the sample picture `name` at (x, y), by default its middle; -1s for an unknown name.
inline cRgb ProbeOf(const std::string& name, int x = -1, int y = -1)
{
    return ProbeOf(art::ScreenPictures(), name, x, y);
}

// Whether the R, G, B of the pixel each lie within `tolerance` of the colour.
inline bool Near(const unsigned char* pixel, const cRgb& colour, int tolerance)
{
    return std::abs(pixel[0] - colour.r) <= tolerance && std::abs(pixel[1] - colour.g) <= tolerance &&
           std::abs(pixel[2] - colour.b) <= tolerance;
}
