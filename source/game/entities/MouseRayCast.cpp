// The mouse ray's placement through the cursor and its nearest hit.
#include "game/entities/MouseRayCast.h"

#include "base/Matrix4.h"
#include "engine/core/Group.h"
#include "engine/render/Layer.h"
#include "game/entities/ViewMetrics.h"
#include "game/world/EntitySpawn.h"

#include <cmath>

namespace
{

// tan(pi / 6): half the height of the view at depth 1 for the world layer's field of view of pi / 3.
const float HalfViewSlope = 0.57735026919f;
// A squared distance larger than any contact of the segment can have.
const float NoDistance = 1000000.0f;

} // namespace

ceMouseRayCast::ceMouseRayCast()
{
    type = "MOUSERAYCAST";
    SetCollidable(true);
    SetRecordsContacts(true);
    SetObstacle(false);
}

ceMouseRayCast::~ceMouseRayCast()
{
    RemoveFromGroup("Helpers");
    groups.Clear();
}

cBody* ceMouseRayCast::Spawn(const cString& newName)
{
    return SpawnInstance<ceMouseRayCast>(newName);
}

void ceMouseRayCast::Initialize()
{
    AddToGroup("Helpers");
    cpLine::Initialize();
}

void ceMouseRayCast::AddGroup(const cString& groupName)
{
    AddGroupTo(groups, groupName);
}

void ceMouseRayCast::Update(float step, float frameTime)
{
    if (layer != nullptr)
    {
        PlaceThroughCursor();
        FindNearestHit();
    }
    cpLine::Update(step, frameTime);
}

void ceMouseRayCast::EyeSegment(const cVector3& cursor, int width, int height, int guiWidth, cVector3& nearPoint,
                                cVector3& farPoint)
{
    const cViewMetrics screen = cViewMetrics::Of(width, height, guiWidth);
    const float across = (cursor.x / static_cast<float>(screen.guiWidth) - 0.5f) * HalfViewSlope *
                         static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const float down = (cursor.y / 1200.0f - 0.5f) * HalfViewSlope;
    nearPoint = cVector3(across * 2.0f * NearDepth, -down * 2.0f * NearDepth, NearDepth);
    farPoint = cVector3(across * 2.0f * FarDepth, -down * 2.0f * FarDepth, FarDepth);
}

void ceMouseRayCast::PlaceThroughCursor()
{
    const cViewMetrics screen = cViewMetrics::Current();
    cVector3 nearPoint;
    cVector3 farPoint;
    EyeSegment(cursor, screen.width, screen.height, screen.guiWidth, nearPoint, farPoint);
    cMatrix4 eyeToWorld;
    MatrixInverse(layer->GetView(), eyeToWorld);
    eyeToWorld.TransformPoint(nearPoint);
    eyeToWorld.TransformPoint(farPoint);
    SetPosition(nearPoint);
    SetEnd(farPoint);
}

void ceMouseRayCast::FindNearestHit()
{
    // The contacts are those the latest physics step found for the segment as it lay before.
    hit = nullptr;
    float nearest = NoDistance;
    for (const cContact& contact : contacts)
    {
        cPhysicsEntity* other = contact.GetOther(this);
        if (!Counts(other))
            continue;
        const cVector3 offset = contact.point - position;
        const float distance = offset.Dot(offset);
        // The first that counts is taken whatever its distance; later ones only when strictly nearer.
        if (hit == nullptr || distance < nearest)
        {
            hit = other;
            nearest = distance;
        }
    }
}

bool ceMouseRayCast::Counts(const cPhysicsEntity* other) const
{
    if (groups.GetCount() == 0)
        return true;
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        if (other->IsInGroup(groups.GetAt(i)->GetName()))
            return true;
    }
    return false;
}
