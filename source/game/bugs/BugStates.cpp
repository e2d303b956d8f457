// The bug's frame: the timers, freezing and poison once per frame, the handler of its state, then
// the physics part that runs in every simulation step. The walking and flying handlers are in
// BugMovement.cpp.
#include "game/bugs/Bug.h"

#include "base/Prefetch.h"
#include "engine/core/SoundManager.h"
#include "engine/render/AnimatedObject.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/replay/ReplaySession.h"
#include "game/world/GameWorld.h"

#include <cmath>

namespace
{

constexpr float Pi = 3.14159265f;
// Health lost per second while poisoned.
constexpr float PoisonDamagePerSecond = 2.0f;

void CountDown(float* timer, float frameTime)
{
    if (*timer == 0.0f)
        return;
    *timer -= frameTime;
    if (*timer < 0.0f)
        *timer = 0.0f;
}

// Runs the emitter for dt, except when that would change nothing: an emitter at rate 0 whose carried
// fraction is below one particle keeps that fraction and emits nothing. Most bugs are neither
// poisoned nor smoking, and each of their emitters is asked in every step.
void ApplyEmitter(cpeEmitter& emitter, float dt)
{
    const float carried = emitter.GetAccumulator();
    if (emitter.GetRate() == 0.0f && carried > -1.0f && carried < 1.0f && std::isfinite(dt))
        return;
    emitter.Apply(dt);
}

} // namespace

void ceBug::Update(float step, float frameTime)
{
    if (kindQueued ? !TakesOverKindNow(frameTime) : !IsClassReady())
        return;
    // A rider spawned onto its host takes its seat only once its kind is in: the kind's job reads
    // the bug's place.
    if (kindQueued && state == bs_riding && host != nullptr)
    {
        SetPosition(SeatOn(host));
        SetDirection(host->GetDirection());
    }
    kindQueued = false;
    PublishKind();
    internalTimer += step;
    if (poisoner != nullptr && poisoner->IsDying())
        poisoner = nullptr;
    // The kind loading left the body disabled; the first frame after it switches it on.
    if (frameTime != 0.0f && !IsDying())
        SetDisabled(false);
    cGame* game = cGame::GetGame();
    if (frameTime != 0.0f && game != nullptr && game->GetLevel() != nullptr)
    {
        // A body killed from outside (the credits) is marked dead by the body's own update, so that
        // the world deletes it; it does nothing more.
        if (IsDying())
        {
            cBody::Update(step, frameTime);
            return;
        }
        if (!RunFrame(frameTime))
            return;
    }
    RunPhysics(step, frameTime);
    // The step moved the bug without its position operations.
    FileInGrid();
}

void ceBug::PrefetchUpdateData(int pass) const
{
    if (pass == 0)
    {
        PrefetchBytes(this, this + 1);
        return;
    }
    // The kind job writes the model's tree; Update reads nothing of it before the take-over either.
    if (kindQueued || !IsClassReady())
        return;
    if (model != nullptr)
        model->PrefetchUpdateData(pass - 1);
    if (pass != 1)
        return;
    cBody::PrefetchUpdateData(pass);
    for (const void* part : {static_cast<const void*>(shadow), static_cast<const void*>(markerCircle),
                             static_cast<const void*>(markerGlow), static_cast<const void*>(flashStar),
                             static_cast<const void*>(warningSprite), static_cast<const void*>(floatingText),
                             static_cast<const void*>(warningText)})
    {
        if (part != nullptr)
            __builtin_prefetch(part);
    }
}

bool ceBug::TakesOverKindNow(float frameTime)
{
    if (frameTime == 0.0f)
        return false;
    // A recording notes the frame of each take-over; a replay allows it in that frame only.
    replay::cSession* session = replay::cSession::Active();
    if (session == nullptr && !game::IsVirtualClockRunning())
        return IsClassReady();
    // Under the virtual clock never in the frame that queued the kind: its job may end within that
    // frame or after it, and a replay, which waits for the jobs of a frame's take-overs as the frame
    // begins, cannot wait for a bug that does not exist yet (nor can a benchmark's fixed battle,
    // which waits for every job between frames).
    if (!kindFrameSeen)
    {
        kindFrameSeen = true;
        return false;
    }
    return session != nullptr ? session->TakesOverKind(*this) : IsClassReady();
}

bool ceBug::RunFrame(float frameTime)
{
    int next = state;
    ApplyEmitter(smokeEmitter, frameTime);
    WarnOfDangerousEnemy(frameTime);
    ShowWarning(frameTime);
    CountDownTimers(frameTime);
    GrowMarker(frameTime);
    if (freezeTimer > 0.0f)
    {
        freezeTimer -= frameTime;
        if (freezeTimer < 0.0f)
            freezeTimer = 0.0f;
        // A frozen living bug decides nothing and does not move in this step.
        if (health > 0.0f)
            return false;
    }
    ApplyPoison(frameTime);
    next = state;
    next = ShowFeedback(next, frameTime);
    CarrySpikes();
    BurnFuse(frameTime);
    next = RunStateHandler(next, frameTime);
    state = next;
    // The next frame's handler tells the animation times it crosses from this one.
    if (model != nullptr)
        lastAnimationTime = model->GetAnimationTime();
    return true;
}

void ceBug::CountDownTimers(float frameTime)
{
    age += frameTime;
    CountDown(&wait, frameTime);
    CountDown(&reloadTimer, frameTime);
    CountDown(&hitHighlightTime, frameTime);
    CountDown(&alertTime, frameTime);
}

void ceBug::ApplyPoison(float frameTime)
{
    if (poisonTimer > 0.0f)
    {
        poisonTimer -= frameTime;
        if (poisonTimer <= 0.0f)
        {
            poisonTimer = 0.0f;
            poisonEmitter.SetRate(0.0f);
        }
        else
            EmitPoisonPuffs();
    }
    if (poisonTimer <= 0.0f || health <= 0.0f)
        return;
    ReceiveDamage(PoisonDamagePerSecond * frameTime, 0.0f, 0.0f, nullptr);
    if (health <= 0.0f && poisoner != nullptr)
    {
        ceBug* killer = poisoner;
        poisoner = nullptr;
        killer->OnKilledEnemy(this);
    }
}

int ceBug::RunStateHandler(int next, float frameTime)
{
    switch (state)
    {
    case bs_new: return UpdateNew(next);
    case bs_wait: return UpdateWait(next);
    case bs_walk: return UpdateWalk(next, frameTime);
    case bs_melee: return UpdateMelee(next);
    case bs_ranged: return UpdateRanged(next, frameTime);
    case bs_special: return UpdateSpecial(next);
    case bs_dying: return UpdateDying(next);
    case bs_dead: return UpdateDead(next, frameTime);
    case bs_trapped: return UpdateTrapped(next);
    case bs_riding: return UpdateRiding(next);
    case bs_jumping: return UpdateJumping(next, frameTime);
    // States 0, 2, 10 and anything outside 1 to 13 have no handler: the bug holds its state.
    default: return next;
    }
}

int ceBug::UpdateNew(int next)
{
    activeMode = 0;
    targetDirection = GetDirection();
    return wait == 0.0f ? bs_walk : next;
}

void ceBug::RunPhysics(float step, float frameTime)
{
    if (flying && (state == bs_wait || (state == bs_walk && !returning)))
        AddAcceleration(cVector3(0.0f, 0.0f, std::sin(internalTimer * Pi) * waveAmplitude));
    if (flying && state == bs_dying)
        AddAcceleration(cVector3(0.0f, 0.0f, 30.0f));
    ApplyEmitter(poisonEmitter, step);
    ApplyEmitter(trailEmitter, step);
    if (frameTime > 0.0f)
        SetSkinningInterval();
    if (freezeTimer <= 0.0f)
        ceActive::Update(step, frameTime);
    EmitTrail();
    ApplyLaneHeight(step);
}

void ceBug::ApplyLaneHeight(float step)
{
    if (!followPath || currentWaypoint == nullptr || nextWaypoint == nullptr)
        return;
    const cVector3 from = currentWaypoint->GetPosition();
    cVector3 u = nextWaypoint->GetPosition() - from;
    u.Normalize();
    cVector3 p = GetPhysicsPosition();
    const float along = (p - from).Dot(u);
    if (along > 0.0f)
        p.z += ((from + u * along).z - p.z) * 2.0f * step;
    else
        p.z += (from.z - p.z) * 0.5f * step;
    // The update files the bug in the grid right after this, so the position is set without it.
    ceActive::SetPosition(p);
}

void ceBug::PrepareSounds()
{
    static const cSoundManager* prepared = nullptr;
    cGame* game = cGame::GetGame();
    if (g_soundManager == nullptr || g_soundManager == prepared || !g_soundManager->HasDevice() ||
        (game != nullptr && game->IsMenuLevel()))
        return;
    prepared = g_soundManager;
    for (const char* name : {BurstSound, HiveBurstSound, BlastSound, WarningSound, AlarmSound})
        g_soundManager->GetSoundData(name);
}

void ceBug::PlayBugSound(const cString& name, float volume, float speed) const
{
    cGame* game = cGame::GetGame();
    if (g_soundManager == nullptr || (game != nullptr && game->IsMenuLevel()))
        return;
    g_soundManager->PlaySound(name, volume, GetSoundPan(), speed, false);
}
