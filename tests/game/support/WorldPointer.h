// The mouse put over a point of the 3D world, for tests of what lies under the pointer: the point is
// taken through the world layer's view of the moment into eye space and from there to the window
// pixel whose ray (the mouse ray's line of sight, a vertical field of view of pi/3) passes through it.
// The camera steers after the cursor, so a test puts the mouse there again before every frame.
#pragma once

#include "base/Matrix4.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/render/Layer.h"
#include "engine/scene/PhysicsEntity.h"
#include "game/entities/ViewMetrics.h"
#include "game/world/GameWorld.h"

#include <cmath>

// A window pixel: where a world point lands on the screen.
struct cScreenPixel
{
    int x, y;
};

// Where a world point lands on a screen of width x height pixels under the world layer's view and
// projection, as the drawing tests read their frames.
inline cScreenPixel ProjectToScreen(cGameWorld& world, const cVector3& point, int width, int height)
{
    cVector3 eye = point;
    world.GetLayer()->GetView().TransformPoint(eye);
    const float* m = world.GetLayer()->GetProjection().m;
    const float x = eye.x * m[0] + eye.y * m[4] + eye.z * m[8] + m[12];
    const float y = eye.x * m[1] + eye.y * m[5] + eye.z * m[9] + m[13];
    const float w = eye.x * m[3] + eye.y * m[7] + eye.z * m[11] + m[15];
    return {static_cast<int>((x / w + 1.0f) * 0.5f * width), static_cast<int>((1.0f - y / w) * 0.5f * height)};
}

// The window pixel of a point in interface units (the interface 1200 units high).
inline cScreenPixel PixelOfUnits(float guiX, float guiY)
{
    const cInterfaceInput* input = cInterfaceInput::GetInstance();
    return {static_cast<int>(std::lround(guiX * input->GetMouseMaxX() / input->GetWidth())),
            static_cast<int>(std::lround(guiY * input->GetMouseMaxY() / 1200.0f))};
}

// The window pixel whose mouse ray passes through the world point.
inline cScreenPixel MousePixelOver(cGameWorld& world, const cVector3& point)
{
    const float halfSlope = 0.57735026919f; // tan(pi / 6)
    cVector3 eye;
    world.GetLayer()->GetView().TransformPoint(point, eye);
    const cViewMetrics screen = cViewMetrics::Current();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const float across = eye.x / (2.0f * eye.z);
    const float down = -eye.y / (2.0f * eye.z);
    return PixelOfUnits(static_cast<float>(screen.guiWidth) * (across / (halfSlope * aspect) + 0.5f),
                        1200.0f * (down / halfSlope + 0.5f));
}

inline void PutMouseOver(cGameWorld& world, const cVector3& point)
{
    const cScreenPixel pixel = MousePixelOver(world, point);
    cInterfaceInput::GetInstance()->SetMousePixel(pixel.x, pixel.y);
}

inline void PutMouseOver(cGameWorld& world, const cPhysicsEntity* entity)
{
    PutMouseOver(world, entity->GetPhysicsPosition());
}

// Frames of the given length with the mouse kept over the entity until the world hovers it; false
// when it never does.
inline bool HoverOver(cGameWorld& world, cPhysicsEntity* entity, float frame)
{
    for (int i = 0; i < 100; ++i)
    {
        PutMouseOver(world, entity);
        world.Update(frame, frame);
        if (world.GetHoveredEntity() == entity)
            return true;
    }
    return false;
}
