// A hive start's properties, its cool-down after a launch and its burning after a strike.
#include "game/players/Start.h"

#include "engine/core/Property.h"
#include "game/Game.h"
#include "game/level/Level.h"

#include <cmath>

namespace
{

const float LaunchSpeed = 30.0f;
const float BurnBurstSpeed = 45.0f;
const float SmokeSpeed = 35.0f;
const float SpreadRadius = 10.0f;
const int BurnBurst = 100;

int Truncated(float value)
{
    return std::isfinite(value) && std::fabs(value) < 2147483648.0f ? static_cast<int>(value) : 0;
}

// Whether a world file read now turns the sides round: a reversed level not resumed from a save.
bool SidesSwapped()
{
    cGame* game = cGame::GetGame();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    return level != nullptr && level->IsReversed() && !level->IsFromSave();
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
    const float value = property->GetValueCount() > 0 ? property->GetValue(0) : 0.0f;
    switch (property->GetId())
    {
    case PropertySideId:
        sideId = Truncated(value);
        if (SidesSwapped())
            sideId = sideId == 0 ? 1 : 0;
        break;
    case PropertyIndex: index = Truncated(value); break;
    default: ceWayPoint::CommitProperty(property); break;
    }
}

cBody* ceStart::GetLinkedBody() const
{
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
    const cVector3 start = GetWorldPosition();
    const cVector3 link = linked->GetWorldPosition();
    *point = start * 0.7f + link * 0.3f;
    *direction = link - start;
    direction->Normalize();
    return true;
}

void ceStart::OnBugLaunched()
{
    cVector3 point;
    cVector3 direction;
    if (!GetEmission(&point, &direction))
        return;
    launchEmitter.SetPosition(point, SpreadRadius, 0);
    cVector3 velocity = direction * LaunchSpeed;
    velocity.z -= 8.0f;
    launchEmitter.SetVelocity(velocity, 25.0f, 0);
    launchCooldown = CooldownSeconds;
}

void ceStart::StartBurning()
{
    cVector3 point;
    cVector3 direction;
    if (!GetEmission(&point, &direction))
        return;
    burnEmitter.SetPosition(point, SpreadRadius, 0);
    cVector3 velocity = direction * BurnBurstSpeed;
    velocity.z -= 4.0f;
    burnEmitter.SetVelocity(velocity, 20.0f, 0);
    burnEmitter.EmitAll(BurnBurst);
    velocity = direction * SmokeSpeed;
    velocity.z -= 4.0f;
    burnEmitter.SetVelocity(velocity, 5.0f, 0);
    burnTimer = BurnSeconds;
}

void ceStart::Update(float step, float frameTime)
{
    if (frameTime != 0.0f)
    {
        if (launchCooldown != 0.0f)
        {
            launchCooldown -= frameTime;
            if (launchCooldown <= 0.0f)
                launchCooldown = 0.0f;
            launchEmitter.SetRate(launchCooldown * 50.0f);
            launchEmitter.Apply(frameTime);
        }
        if (burnTimer != 0.0f)
        {
            burnTimer -= frameTime;
            if (burnTimer <= 0.0f)
            {
                burnTimer = 0.0f;
                strikeCount = 0;
            }
            burnEmitter.SetRate(burnTimer > 5.0f ? 50.0f : burnTimer * 10.0f);
            burnEmitter.Apply(frameTime);
        }
    }
    ceWayPoint::Update(step, frameTime);
}
