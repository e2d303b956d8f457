// The light record's set-ups.
#include "engine/render/Light.h"

#include "base/Vector3.h"

// Fills a light record in place: each set-up writes the kind and the fields that kind needs, and
// leaves the others, such as an earlier range or direction, as they were.
void cLight::SetPoint(float x, float y, float z, std::uint32_t argb, float lightIntensity, float lightRange)
{
    kind = Point;
    position[0] = x;
    position[1] = y;
    position[2] = z;
    color = argb;
    intensity = lightIntensity;
    range = lightRange;
}

void cLight::SetDirectional(float dx, float dy, float dz, float lightIntensity)
{
    kind = Directional;
    cVector3 d(dx, dy, dz);
    d.Normalize();
    direction[0] = d.x;
    direction[1] = d.y;
    direction[2] = d.z;
    color = 0xFFFFFFFFu;
    intensity = lightIntensity;
}
