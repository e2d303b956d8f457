// A hive start's properties, its cool-down after a launch and its burning after a strike.
#include "game/players/Start.h"

#include "engine/core/Property.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/world/GameWorld.h"

namespace
{

// Runs the smoke effects of a hive start and the timers behind them. OnBugLaunched and
// StartBurning each ask GetEmission for a point and direction toward the linked body, aim an
// emitter there and start a timer; without a link they do nothing. Update runs the timers down by
// frame time and derives the emission rates from them, so the smoke thins out until its timer
// reaches 0.
const float LaunchSpeed = 30.0f;
const float BurnBurstSpeed = 45.0f;
const float SmokeSpeed = 35.0f;
const float SpreadRadius = 10.0f;
const int BurnBurst = 100;

// Whether a world file read now turns the sides round: a reversed level not resumed from a save.
bool SidesSwapped()
{
    cGame* game = cGame::GetGame();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    // Saves hold the side as it stands after the turn, since UpdateProperty reports the member;
    // turning it again on a resume would undo it.
    return level != nullptr && level->IsReversed() && !level->IsFromSave();
}

// The emitter leaves from the point with the velocity raised by lift (height grows toward negative
// z), both spread at random in every direction.
void AimEmitter(cpeSimplePointEmitter& emitter, const cVector3& point, cVector3 velocity, float lift, float spread)
{
    emitter.SetPosition(point, SpreadRadius, 0);
    // The velocity is a copy, so the caller's stays as it was. A level velocity with a lift of 8
    // gets a z of -8.
    velocity.z -= lift;
    emitter.SetVelocity(velocity, spread, 0);
}

} // namespace

ceStart::ceStart()
{
    type = "START";
    RegisterBodyCommands();
    RegisterProperty("SideID", PropertySideId, 0.0f);
    RegisterProperty("Index", PropertyIndex, 0.0f);
}

void ceStart::Initialize()
{
    AddToGroup("Starts");
    ceWayPoint::Initialize();
}

void ceStart::UpdateProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertySideId: property->SetValue(static_cast<float>(sideId), 0); break;
    case PropertyIndex: property->SetValue(static_cast<float>(index), 0); break;
    default: ceWayPoint::UpdateProperty(property); break;
    }
}

void ceStart::CommitProperty(cProperty* property)
{
    // A property without values counts as 0.
    const float value = property->GetValueCount() > 0 ? property->GetValue(0) : 0.0f;
    switch (property->GetId())
    {
    case PropertySideId:
        sideId = cGameWorld::Whole(value);
        if (SidesSwapped())
            sideId = sideId == 0 ? 1 : 0;
        break;
    case PropertyIndex: index = cGameWorld::Whole(value); break;
    default: ceWayPoint::CommitProperty(property); break;
    }
}

cBody* ceStart::GetLinkedBody() const
{
    // Only the first outgoing link is looked at; if it is missing or null, the first incoming one
    // serves instead.
    if (GetOutgoingCount() > 0 && GetOutgoing(0) != nullptr)
        return GetOutgoing(0);
    if (GetIncomingCount() > 0)
        return GetIncoming(0);
    return nullptr;
}

bool ceStart::GetEmission(cVector3* point, cVector3* direction) const
{
    const cBody* linked = GetLinkedBody();
    if (linked == nullptr)
        return false;
    // The point lies three tenths of the way to the linked body: from x = 0 toward x = 100 it is
    // at 30. The outputs are written only when the result is true.
    const cVector3 start = GetWorldPosition();
    const cVector3 link = linked->GetWorldPosition();
    *point = start * 0.7f + link * 0.3f;
    *direction = link - start;
    // Unit length lets the callers set the speed by multiplying with their own constant.
    direction->Normalize();
    return true;
}

void ceStart::OnBugLaunched()
{
    cVector3 point;
    cVector3 direction;
    if (!GetEmission(&point, &direction))
        return;
    AimEmitter(launchEmitter, point, direction * LaunchSpeed, 8.0f, 25.0f);
    launchCooldown = CooldownSeconds;
}

void ceStart::StartBurning()
{
    cVector3 point;
    cVector3 direction;
    if (!GetEmission(&point, &direction))
        return;
    AimEmitter(burnEmitter, point, direction * BurnBurstSpeed, 4.0f, 20.0f);
    // The burst must leave before the emitter is aimed again, or it would take the slower,
    // narrower smoke velocity.
    burnEmitter.EmitAll(BurnBurst);
    // The steady smoke that follows the burst.
    AimEmitter(burnEmitter, point, direction * SmokeSpeed, 4.0f, 5.0f);
    // A strike during a fire starts the full burning time over.
    burnTimer = BurnSeconds;
}

void ceStart::Update(float step, float frameTime)
{
    // A frame time of 0 freezes timers and smoke, while the way point below is still updated.
    if (frameTime != 0.0f)
    {
        if (launchCooldown != 0.0f)
        {
            launchCooldown -= frameTime;
            if (launchCooldown <= 0.0f)
                launchCooldown = 0.0f;
            // The rate falls with the time left: 0.5 seconds give 25, and the last pass sets it to
            // 0.
            launchEmitter.SetRate(launchCooldown * 50.0f);
            launchEmitter.Apply(frameTime);
        }
        if (burnTimer != 0.0f)
        {
            burnTimer -= frameTime;
            if (burnTimer <= 0.0f)
            {
                burnTimer = 0.0f;
                // Strikes are forgotten once the fire has burnt out.
                strikeCount = 0;
            }
            // The rate holds at 50 until 5 seconds are left, then falls without a jump: 5 seconds
            // still give 50, 2 give 20.
            burnEmitter.SetRate(burnTimer > 5.0f ? 50.0f : burnTimer * 10.0f);
            burnEmitter.Apply(frameTime);
        }
    }
    ceWayPoint::Update(step, frameTime);
}
