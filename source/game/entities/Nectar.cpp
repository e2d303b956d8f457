// The nectar's hand-over to bugs, its growth and glow, and its flight to a lane point.
#include "game/entities/Nectar.h"

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Contact.h"
#include "game/TickSource.h"
#include "game/bugs/Bug.h"
#include "game/bugs/Lanes.h"
#include "game/entities/Flower.h"
#include "game/entities/WayPoint.h"
#include "game/world/EntitySpawn.h"

#include <cmath>

namespace
{

const float Pi = 3.14159265f;
// The search for a lane point: this many visits at most, the last of them taking any dry point.
const int MaxVisits = 5000;
const int AnyPointVisits = 500;
const float NearDistance = 100.0f;
// A lying nectar rests this far above its lane, and its flight rises 50 above the straight line.
const float RestHeight = 2.5f;
// The product t * (1 - t) peaks at 0.25 halfway through the flight, so 200 * 0.25 gives the 50. Up
// is negative z, which is why Fly subtracts it.
const float ArcFactor = 200.0f;

// The sprite starts with no size and stays invisible until Grow gives it one. Initialize hands
// both sprites to AddModel.
cSprite* MakeSprite(std::uint32_t colour, const char* texture)
{
    cSprite* sprite = ZNEW cSprite();
    sprite->SetColor(colour);
    sprite->SetMaterial("SYSTEM/xblended");
    sprite->SetTextureByName(texture, 0);
    sprite->SetSize(0.0f, 0.0f);
    sprite->Rebuild();
    return sprite;
}

} // namespace

ceNectar::ceNectar()
{
    type = "NECTAR";
    RegisterBodyCommands();
    SetRecordsContacts(true);
    SetMovable(false);
    random.SetState(game::GetTickCount());
}

cBody* ceNectar::Spawn(const cString& newName)
{
    return SpawnInstance<ceNectar>(newName);
}

void ceNectar::Initialize()
{
    dropSprite = MakeSprite(0xFFFFFFFFu, "particles/nectar_01");
    glowSprite = MakeSprite(0xFFFFFFC0u, "GUI/gizmos/glow_star_01");
    glowSprite->SetLocalPosition(0.0f, 0.0f, 0.0f);
    // Only the target is set. The size itself is still 0, so Grow swells the drop from nothing.
    targetSize = GrownSize;
    SetRadius(Radius);
    AddToGroup("Nectars");
    AddContactGroup("Bugs");
    flower = nullptr;
    carrier = nullptr;
    AddModel(dropSprite);
    AddModel(glowSprite);
    cpSphere::Initialize();
}

void ceNectar::SetPosition(const cVector3& position)
{
    // A running flight goes on, now from here to here: only its arc still shows.
    flightTarget = position;
    flightStart = position;
    cpSphere::SetPosition(position);
}

// The old flower's slot must be cleared before the pointer to it is overwritten. The new flower is
// only remembered here; its own slot is not touched.
void ceNectar::AttachToFlower(ceFlower* newFlower)
{
    if (flower != nullptr)
        flower->ClearNectar();
    carrier = nullptr;
    flower = newFlower;
    waypoint = nullptr;
}

// Leaves the nectar lying. Unlike the other two hand-overs it keeps the lane point.
void ceNectar::DetachFromFlower()
{
    if (flower != nullptr)
        flower->ClearNectar();
    carrier = nullptr;
    flower = nullptr;
}

// The bug must not be null. The nectar's own links are settled before PickUpNectar, so the bug is
// called with a nectar that already names it as carrier.
void ceNectar::GiveToBug(ceBug* bug)
{
    if (flower != nullptr)
        flower->ClearNectar();
    flower = nullptr;
    carrier = bug;
    waypoint = nullptr;
    bug->PickUpNectar(this);
}

// The flower's slot is not cleared here, since the flower itself is going away.
void ceNectar::ForgetEntity(const cBody* entity)
{
    if (carrier == entity)
        carrier = nullptr;
    if (flower == entity)
        flower = nullptr;
    if (waypoint == entity)
        waypoint = nullptr;
}

void ceNectar::Update(float step, float frameTime)
{
    HandOver();
    Grow(step);
    Fly(step);
    cpSphere::Update(step, frameTime);
}

void ceNectar::HandOver()
{
    // Only a carrier blocks the search: a nectar still on its flower can be taken as well as a
    // lying one.
    if (carrier != nullptr || IsDying())
        return;
    if (ceBug* taker = FindTaker())
        GiveToBug(taker);
}

ceBug* ceNectar::FindTaker() const
{
    for (const cContact& contact : GetContacts())
    {
        // The nectar may be either side of the contact, so the other side is picked by comparison.
        // The type test that follows is what makes the static_cast to a bug valid.
        cPhysicsEntity* other = contact.a == this ? contact.b : contact.a;
        if (other == nullptr || !(other->GetType() == "BUG"))
            continue;
        auto* bug = static_cast<ceBug*>(other);
        if (bug->CanPickUpNectar())
            return bug;
    }
    return nullptr;
}

void ceNectar::Grow(float step)
{
    if (dropSprite == nullptr)
        return;
    if (size != targetSize)
    {
        // Each step closes 2 * step of the remaining gap, fast at first and then ever slower: with
        // a step of 0.05 the size goes 0, 0.5, 0.95 on its way to 5.
        size += (targetSize - size) * step * 2.0f;
        dropSprite->SetSize(size, size);
        dropSprite->Rebuild();
    }
    dropSprite->AddRoll(Pi * step);
    // The glow turns the other way and pulses between one and two drop sizes every 4 seconds.
    glowSprite->AddRoll(-(Pi / 2.0f) * step);
    const float glow = size * (1.5f + 0.5f * std::sin(glowSprite->GetRoll()));
    glowSprite->SetSize(glow, glow);
    glowSprite->Rebuild();
}

void ceNectar::Fly(float step)
{
    // A flight time of 0 means that no flight is running.
    if (flightTime == 0.0f)
        return;
    flightElapsed += step;
    cVector3 position;
    // Past the end the nectar lands exactly on the target, and the zeroed time stops the flight.
    if (flightElapsed > flightTime)
    {
        position = flightTarget;
        flightTime = 0.0f;
        flightElapsed = 0.0f;
    }
    else
    {
        // One second into a 2 second flight t is 0.5: the nectar is midway between the ends and 50
        // above the line.
        const float t = flightElapsed / flightTime;
        position = flightStart * (1.0f - t) + flightTarget * t;
        position.z -= ArcFactor * t * (1.0f - t);
    }
    // The physics position and the translation, leaving the flight's ends alone.
    cpSphere::SetPosition(position);
}

void ceNectar::PickRandomWaypoint()
{
    const cSearchList& points = g_interpreter->GetGroup("WayPoints")->GetMembers();
    const int n = points.GetCount();
    if (n == 0)
        return;
    // How many eligible visits to pass over before one is taken, not an index into the group.
    const int wanted = n == 1 ? 0 : random.Int(n);
    cBody* chosen = nullptr;
    int counted = 0;
    // The visits wrap round the group, so a point can be counted repeatedly. With 10 points, of
    // which 1, 4 and 8 are near and dry, and wanted 7, the eligible visits are 1, 4, 8, 11, 14,
    // 18, 21 and 24, and the last one picks point 4.
    for (int visit = 0; visit < MaxVisits && chosen == nullptr; ++visit)
    {
        auto* point = dynamic_cast<cBody*>(static_cast<cModule*>(points.GetAt(visit % n)));
        if (point == nullptr || lanes::IsWater(point))
            continue;
        const bool near = (point->GetPosition() - GetPhysicsPosition()).Length() < NearDistance;
        // The counter moves only for eligible points, because && skips the increment for the
        // others. From visit 4500 on distance no longer matters.
        if ((near || visit >= MaxVisits - AnyPointVisits) && counted++ == wanted)
            chosen = point;
    }
    // With no dry point found the lane point and any running flight stay as they were.
    if (chosen == nullptr)
        return;
    waypoint = dynamic_cast<ceWayPoint*>(chosen);

    // Half the time a link leading into the point is used, otherwise one leading out. If that side
    // has none, or the link is water, the flight ends at the point itself.
    const bool incoming = random.Int(100) < 50;
    const int links = incoming ? chosen->GetIncomingCount() : chosen->GetOutgoingCount();
    cBody* link = nullptr;
    if (links > 0)
    {
        const int i = links == 1 ? 0 : random.Int(links);
        link = incoming ? chosen->GetIncoming(i) : chosen->GetOutgoing(i);
    }

    flightStart = GetPhysicsPosition();
    if (link != nullptr && !lanes::IsWater(link))
    {
        // t is the share of the way from the chosen point to the link. At 0.25 the nectar lands a
        // quarter of the way along and keeps the chosen point; from 0.5 on the link is nearer and
        // becomes its lane point.
        const float t = random.Float(1.0f);
        flightTarget = link->GetPosition() * t + chosen->GetPosition() * (1.0f - t);
        if (t >= 0.5f)
            waypoint = dynamic_cast<ceWayPoint*>(link);
    }
    else
        flightTarget = chosen->GetPosition();
    flightTarget.z -= RestHeight;
    flightElapsed = 0.0f;
    // Set last, this non-zero time is what makes Fly start moving the nectar on the next update.
    flightTime = FlightSeconds;
}
