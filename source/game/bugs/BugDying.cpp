// The states in which a bug does not fight of its own accord: its death fall, lying dead and sinking,
// the trapped bug of a rescue level waiting for its rescuer, and the tick that rides the heroes of
// a chain, jumping on to the next one when its host dies and from the last one to the ground, where
// the credits roll begins.
#include "game/bugs/Bug.h"

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/gui/Text.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MenuInterface.h"
#include "game/world/GameWorld.h"

namespace
{

// Dead bugs sink into the ground at this speed.
constexpr float SinkSpeed = 10.0f;
// A jump's arc rises 400 x f x (1 - f) above the straight line: 100 at half time.
constexpr float JumpArc = 400.0f;
constexpr float ChainJumpTime = 5.0f;
constexpr float GroundJumpTime = 3.5f;

cVector3 Normalized(cVector3 v)
{
    if (v.LengthSquared() > 0.0f)
        v.Normalize();
    return v;
}

// The host that takes over from a dying host of the hero chain, or null at the chain's end.
const char* NextHostOf(const cString& hostClass)
{
    if (hostClass == "wasphero_tick")
        return "beetlehero_tick";
    if (hostClass == "beetlehero_tick")
        return "toxichero_tick";
    return nullptr;
}

} // namespace

int ceBug::UpdateDying(int next)
{
    if (flying)
        activeMode = 1;
    else
    {
        activeMode = 0;
        targetSpeed = 0.0f;
    }
    hitHighlightTime = 5.0f;
    if (model != nullptr && !IsPlaying(AnimSlotHurt))
    {
        model->PlayAnimation(AnimSlotHurt, 0.5f);
        SetModelAnimationSpeed(AnimSlotHurt, bigBangClass ? 1.75f : 1.5f);
    }
    const float r = GetRadius();
    if (health <= 0.0f)
    {
        smokeEmitter.SetPosition(GetWorldPosition(), r, 0);
        smokeEmitter.SetVelocity(cVector3(), 15.0f, 0);
        smokeEmitter.SetRate((flying ? 10.0f : 3.0f) * r);
    }
    const bool fallen = flying ? GetPhysicsPosition().z > -5.0f : model == nullptr || AnimationPlayedThrough();
    if (!fallen)
        return next;
    if (health > 0.0f)
        return WaitAfterAttack();
    Die(false);
    return bs_dead;
}

int ceBug::UpdateDead(int next, float frameTime)
{
    activeMode = 0;
    targetSpeed = 0.0f;
    if (wait == 0.0f)
    {
        // The world deletes the killed body in its next update.
        Kill();
        return next;
    }
    cVector3 p = GetPhysicsPosition();
    p.z += SinkSpeed * frameTime;
    SetPosition(p);
    // The flash star stays where the bug died.
    const float* star = flashStar->GetLocalMatrix();
    flashStar->SetLocalPosition(star[12], star[13], star[14] - SinkSpeed * frameTime);
    return next;
}

int ceBug::UpdateTrapped(int next)
{
    PlayIdleAnimation();
    for (int i = 0; i < bugs->GetCount(); ++i)
    {
        ceBug* other = ReadyBug(bugs, i);
        if (other == nullptr || other == this || other->side != 0)
            continue;
        if (DistanceTo(other) < 1.5f * (GetRadius() + other->GetRadius() + 5.0f))
            Rescue(&next);
    }
    activeMode = 0;
    targetSpeed = 0.0f;
    return next;
}

void ceBug::Rescue(int* next)
{
    const cString rescued = cInterpreter::GetText("GUI_RESCUED");
    warningTime = 10.0f;
    nextWaypoint = nullptr;
    *next = bs_walk;
    warningText->SetText(rescued);
    warningColour = 0x00FF00u;
    if (world != nullptr && world->GetInterface() != nullptr)
        world->GetInterface()->ShowVictory(rescued);
    if (!canFly)
        return;
    targetPosition = GetPhysicsPosition();
    targetPosition.z = -world->GetFlyHeight();
    SetReturning(false);
    flying = true;
    followPath = false;
    wait = 0.0f;
}

bool ceBug::HostLost() const
{
    if (hostLost)
        return true;
    if (host == nullptr || !host->IsClassReady())
        return false;
    return host->IsDying() || (host->state == bs_dead && host->diedStruck);
}

int ceBug::UpdateRiding(int next)
{
    if (HostLost())
        return JumpToGround();
    if (host == nullptr)
        return next;
    SetCollidable(false);
    if (model != nullptr && (!IsPlaying(AnimSlotSpecialMove) || AnimationPlayedThrough()))
    {
        model->PlayAnimation(AnimSlotSpecialMove, 0.1f);
        SetModelAnimationSpeed(AnimSlotSpecialMove, random.Range(0.75f, 0.5f));
    }
    SetPosition(SeatOn(host));
    targetDirection = host->GetDirection();
    if (!host->IsClassReady())
        return next;
    // A host that died through its death fall counts as dying, even when it went on to lie dead
    // before this rider looked.
    if (host->state == bs_dying || host->state == bs_dead)
        return JumpFromDyingHost(next);
    return next;
}

int ceBug::JumpFromDyingHost(int next)
{
    if (host->className == "toxichero_tick")
        return JumpToGround();
    const char* hostClass = NextHostOf(host->className);
    if (hostClass != nullptr)
        return JumpToNewHost(hostClass);
    // A host outside the chain leaves its rider to jump to the ground once it lies dead.
    return host->state == bs_dead ? JumpToGround() : next;
}

int ceBug::JumpToNewHost(const char* hostClass)
{
    host = world != nullptr ? world->SpawnBug(hostClass, side, 1, false, false) : nullptr;
    hostLost = false;
    flyTime = ChainJumpTime;
    ShowText(cInterpreter::GetText("GUI_JUMP"), 6.0f, 0.0f, 0.0f);
    warningTime = 5.0f;
    warningText->SetText(" ");
    warningColour = 0xC0A0B0u;
    jumpStart = GetPhysicsPosition();
    return bs_jumping;
}

int ceBug::JumpToGround()
{
    host = nullptr;
    hostLost = false;
    flyTime = GroundJumpTime;
    cGame* game = cGame::GetGame();
    if (game != nullptr && game->GetMenu() != nullptr)
        game->GetMenu()->DisableSaveQuit();
    const cSearchList& waypoints = g_interpreter->GetGroup("WayPoints")->GetMembers();
    float nearest = 10000.0f;
    for (int i = 0; i < waypoints.GetCount(); ++i)
    {
        auto* waypoint = dynamic_cast<ceWayPoint*>(static_cast<cModule*>(waypoints.GetAt(i)));
        if (waypoint == nullptr)
            continue;
        const float d = (waypoint->GetPosition() - GetPhysicsPosition()).Length();
        if (d < nearest)
        {
            nearest = d;
            currentWaypoint = waypoint;
        }
    }
    jumpStart = GetPhysicsPosition();
    return bs_jumping;
}

int ceBug::UpdateJumping(int next, float frameTime)
{
    // A landing host struck, killed or deleted in mid-air: the jump goes to the ground instead.
    if (HostLost())
    {
        flyCurrentTime = 0.0f;
        JumpToGround();
    }
    cVector3 landing = GetPhysicsPosition();
    if (host != nullptr)
        landing = SeatOn(host);
    else if (currentWaypoint != nullptr)
        landing = currentWaypoint->GetPosition();
    if (flyTime == 0.0f)
        return next;
    flyCurrentTime += frameTime;
    if (flyCurrentTime > flyTime)
        return Land(landing);
    const float f = flyCurrentTime / flyTime;
    SetPosition(jumpStart * (1.0f - f) + landing * f - cVector3(0.0f, 0.0f, JumpArc * f * (1.0f - f)));
    cVector3 across = landing - jumpStart;
    across.z = 0.0f;
    targetDirection = Normalized(across);
    return next;
}

int ceBug::Land(const cVector3& landing)
{
    flyTime = flyCurrentTime = 0.0f;
    SetPosition(landing);
    if (host != nullptr)
        return bs_riding;
    ShowText(cInterpreter::GetText("GUI_ENDMONO"), 25.0f, 2.0f, 0.0f);
    SetReturning(true);
    if (world != nullptr)
        world->SetSelectedEntity(this);
    cGame* game = cGame::GetGame();
    if (game != nullptr && game->GetLevel() != nullptr)
        game->GetLevel()->StartCredits();
    return bs_walk;
}

cVector3 ceBug::SeatOn(const ceBug* seatHost) const
{
    const cVector3 above = seatHost->GetPhysicsPosition() + cVector3(0.0f, 0.0f, -3.0f);
    // A host whose kind still loads on the job thread has a model that only that thread touches.
    return seatHost->IsClassReady() ? seatHost->NodePosition("Tick", above) : above;
}

void ceBug::PlayIdleAnimation()
{
    if (model == nullptr || (IsPlaying(AnimSlotIdle) && !AnimationPlayedThrough()))
        return;
    model->PlayAnimation(AnimSlotIdle, 0.1f);
    SetModelAnimationSpeed(AnimSlotIdle, random.Range(0.75f, 0.5f));
}
