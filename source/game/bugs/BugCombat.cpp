// The bug's attacks on an enemy in reach: melee blows (and a rhinobeetle's charge, a bee's sting)
// dealt at the attack animation's hit frames, and ranged attacks: shots, a spider's web and a toxic
// spray. Also the helpers every attack handler shares: the attack animation, crossed animation times,
// the pause after an attack, model nodes, projectiles and attack sounds.
#include "game/bugs/Bug.h"

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/render/AnimatedObject.h"
#include "game/entities/Projectile.h"
#include "game/world/GameWorld.h"

#include <limits>

namespace
{

constexpr float AttackBlend = 0.5f;
// The web's damage is split evenly over its strands: with a specialDamage of 40, each strand is
// launched with 2.
constexpr int WebStrands = 20;
constexpr float WebFiringTime = 1.15f;
constexpr float ShotSpeed = 55.0f;
constexpr float ShotLifetime = 60.0f;
constexpr float SprayRate = 150.0f;
constexpr float SpraySpeed = 55.0f;
// Passed again in each frame of spraying, but ReceiveDamage keeps the longer of the old and new
// times, so poison is topped up to ten seconds and never adds up.
constexpr float SprayPoisonSeconds = 10.0f;

bool IsToxic(const cString& className)
{
    return className == "toxicbug" || className == "toxichero_tick" || className == "toxichero";
}

} // namespace

bool ceBug::IsPlaying(int slot) const
{
    return model != nullptr && model->GetAnimation() == slot;
}

// True only on the call that starts the animation; the handlers then return at once, so hit frames
// are first tested on a later update. False means either that the slot is already playing or that
// there is no model.
bool ceBug::StartAttackAnimation(int slot)
{
    if (model == nullptr || IsPlaying(slot))
        return false;
    model->PlayAnimation(slot, AttackBlend);
    SetModelAnimationSpeed(slot, attackSpeed);
    return true;
}

// Remembers the last speed per slot and skips the model when nothing changed. The slot indexes the
// array unchecked, so it must be a valid one.
void ceBug::SetModelAnimationSpeed(int slot, float speed)
{
    // NaN never equals, so an unknown speed is always set.
    if (model == nullptr || modelAnimationSpeeds[slot] == speed)
        return;
    model->SetAnimationSpeed(slot, speed);
    modelAnimationSpeeds[slot] = speed;
}

// Makes the next speed set for each slot reach the model again. Zero would not do as the marker,
// because a caller could ask for zero itself.
void ceBug::ForgetModelAnimationSpeeds()
{
    for (float& speed : modelAnimationSpeeds)
        speed = std::numeric_limits<float>::quiet_NaN();
}

// The interval is open at the old time and closed at the new one, so a moment counts once even if
// no frame lands on it. With h at 0.5, a step from 0.48 to 0.53 crosses it, and the next step,
// from 0.53, does not. This relies on lastAnimationTime holding the previous update's time.
bool ceBug::Crossed(float h) const
{
    return model != nullptr && lastAnimationTime < h && h <= model->GetAnimationTime();
}

bool ceBug::AnimationPlayedThrough() const
{
    return model != nullptr && model->GetLoopCount() != 0;
}

// Sets the pause and returns the waiting state, so a handler can end its attack in one statement.
// The added 0.1 leaves a short pause even when both limits are zero.
int ceBug::WaitAfterAttack()
{
    wait = random.Range(attackWaitMin, attackWaitMax) + 0.1f;
    return bs_wait;
}

cVector3 ceBug::NodePosition(const char* node, const cVector3& fallback) const
{
    cBone* bone = model != nullptr ? model->FindBone(node) : nullptr;
    return bone != nullptr ? bone->GetWorldPosition() : fallback;
}

// Null without a world, or when the spawned entity is no projectile, so callers must check before
// launching.
ceProjectile* ceBug::SpawnProjectile(const cVector3& at)
{
    auto* shot = world != nullptr ? dynamic_cast<ceProjectile*>(world->SpawnEntity("Projectile", "PROJECTILE")) : nullptr;
    if (shot != nullptr)
        shot->SetPosition(at);
    return shot;
}

void ceBug::PlayAttackSound(const char* property, float volume, bool always)
{
    const cString name = GetStringProperty(property);
    if (name == "" && !always)
        return;
    const float pitch = GetProperty("AttackPitch");
    PlayBugSound(name, volume, random.Range(pitch, 1.4f * pitch));
}

// Takes the state to stay in and returns the one to go to. The first part only picks that state;
// the animation part below still runs, so a blow already under way can land although a pause was
// chosen.
int ceBug::UpdateMelee(int next)
{
    hitHighlightTime = 5.0f;
    hadConflict = true;
    activeMode = 0;
    if (!charging && !flying)
        targetSpeed = 0.0f;
    ceBug* target = FindTarget(meleeDistance, 0.0f, 0.0f, 0.0f);
    // With speed 5 and specialDamage 30, a run at 20 deals 30 and a run at 10 deals 15. This
    // branch comes before the reach test, so a charge needs only a target from FindTarget.
    if (target != nullptr && charging)
    {
        // The charge hits with the force of the run: exactly the special damage at full speed.
        target->ReceiveDamage(GetVelocity().Length() * specialDamage / (speed * 4.0f), 0.0f, 0.0f, nullptr);
        // Cleared so that one charge strikes once; the next update takes the ordinary branches.
        charging = false;
        target->AddAcceleration(GetVelocity());
        next = bs_walk;
        PlayAttackSound("AttackSfx", 0.8f);
    }
    else if (target != nullptr && !InMeleeReach(target) && target->IsTargetable())
    {
        if (!flying)
            next = WaitAfterAttack();
    }
    else if (target != nullptr)
        targetDirection = Unit(target->GetPhysicsPosition() - GetPhysicsPosition());
    else if (!flying)
        next = WaitAfterAttack();
    if (StartAttackAnimation(AnimSlotNormalAttack))
        return next;
    // StartAttackAnimation also returns false without a model, and then there are no hit frames to
    // test.
    if (!IsPlaying(AnimSlotNormalAttack))
        return next;
    for (float h : attackHitFrames)
    {
        // Health is read again for each hit frame, so a target killed by one blow is not struck,
        // or counted as a kill, by the next.
        if (!Crossed(h) || target == nullptr || !(target->GetHealthFraction() > 0.0f))
            continue;
        PlayAttackSound("AttackSfx", 0.6f);
        target->ReceiveDamage(meleeDamage, 0.0f, 0.0f, nullptr);
        if (!(target->GetHealthFraction() > 0.0f))
            OnKilledEnemy(target);
        if (className == "bee")
        {
            // The sting costs the bee its life.
            ReceiveDamage(health, 0.0f, 0.0f, nullptr);
            return bs_dying;
        }
    }
    return AnimationPlayedThrough() ? WaitAfterAttack() : next;
}

int ceBug::UpdateRanged(int next, float frameTime)
{
    targetSpeed = 0.0f;
    hadConflict = true;
    activeMode = 0;
    ceBug* target = FindTarget(meleeDistance, rangedDistance, rangedRange, 0.0f);
    if (target == nullptr)
    {
        // Spray is not reached without a target, so the emitter has to be stopped here or it would
        // go on emitting through the pause.
        poisonEmitter.SetRate(0.0f);
        return WaitAfterAttack();
    }
    targetDirection = Unit(target->GetPhysicsPosition() - GetPhysicsPosition());
    const int slot = className == "spider" ? AnimSlotSpecialAttack : AnimSlotNormalAttack;
    if (StartAttackAnimation(slot))
        return next;
    if (className == "spider")
    {
        if (Crossed(WebFiringTime) && target->IsTargetable())
            ShootWeb(target);
    }
    else if (IsToxic(className))
        Spray(frameTime);
    else if (IsPlaying(slot))
    {
        // Each hit frame crossed in this update fires its own shot, so a long frame that passes
        // two of them fires two.
        for (float h : attackHitFrames)
        {
            if (!Crossed(h))
                continue;
            const cVector3 at = NodePosition("blow", GetPhysicsPosition() + cVector3(0.0f, 0.0f, -3.0f));
            if (ceProjectile* shot = SpawnProjectile(at))
                shot->Launch(GetStringProperty("ProjectileSfx"), pk_shot, ShotSpeed, ShotLifetime,
                             cVector3(0.0f, 0.0f, -5.0f), rangedDamage, false, 0.0f, this, target, 0xFF9F30FFu);
            PlayAttackSound("AttackSfx", 0.6f);
        }
    }
    if (IsPlaying(slot) && AnimationPlayedThrough())
    {
        if (IsToxic(className))
            poisonEmitter.SetRate(0.0f);
        return WaitAfterAttack();
    }
    return next;
}

void ceBug::ShootWeb(ceBug* target)
{
    const cVector3 at = NodePosition("blow", GetPhysicsPosition() + cVector3(0.0f, 0.0f, -3.0f));
    const cString sound = GetStringProperty("ProjectileSfx");
    const float r = target->GetRadius();
    for (int i = 0; i < WebStrands; ++i)
    {
        ceProjectile* strand = SpawnProjectile(at);
        // A failed spawn only thins the web: the sound and the reload below still follow.
        if (strand == nullptr)
            break;
        const float strandSpeed = random.Range(40.0f, 70.0f);
        // Each coordinate is drawn in its own statement, which fixes the order of the random
        // draws. For a radius of 2, the scaled offsets run from -1.4 to 1.4 in x and y and from
        // -2.1 to 0 in z.
        const float z = random.Range(-1.5f * r, 0.0f);
        const float y = random.Range(-r, r);
        const float x = random.Range(-r, r);
        strand->Launch(sound, pk_web, strandSpeed, ShotLifetime, cVector3(x, y, z) * 0.7f,
                       specialDamage / WebStrands, false, 0.0f, this, target, 0xCFFFFFFFu);
        strand->SetBurstColour(0x04FFFFFFu);
        strand->SetTrailColour(0x60008000u);
    }
    PlayAttackSound("AttackBSfx", 0.6f);
    reloadTimer = reload;
}

// Poison flows between the first two hit frames, which here mark the start and end of the spray,
// not single blows. The IsPlaying test also guarantees the model used below.
void ceBug::Spray(float frameTime)
{
    if (!IsPlaying(AnimSlotNormalAttack))
        return;
    const float h0 = attackHitFrames[0];
    const float h1 = attackHitFrames[1];
    const float t = model->GetAnimationTime();
    poisonEmitter.SetParticleColour(0x406F209Fu);
    // Unlike Crossed, this includes the old time, so a first hit frame at 0 still gives its sound
    // when the animation steps from 0 to 0.02.
    if (lastAnimationTime <= h0 && h0 < t)
        PlayAttackSound("AttackSfx", 0.6f, true);
    if (!(h0 < t && t < h1))
    {
        poisonEmitter.SetRate(0.0f);
        return;
    }
    const char* node = className == "toxicbug" ? "blow" : "blow_1";
    const cVector3 facing = GetDirection();
    poisonEmitter.SetRate(SprayRate);
    poisonEmitter.SetPosition(NodePosition(node, GetPhysicsPosition() + cVector3(0.0f, 0.0f, -3.0f)), 0.0f, 0);
    poisonEmitter.SetVelocity(facing * SpraySpeed, 25.0f, 0);
    const cVector3 here = GetPhysicsPosition();
    const cSearchList* list = BugList();
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
    {
        ceBug* other = ReadyBug(list, i);
        if (other == nullptr || other == this || other->side == side || !other->IsTargetable())
            continue;
        const cVector3 offset = other->GetPhysicsPosition() - here;
        // rangedRange is compared with a cosine: for a facing of unit length, 0.5 admits enemies
        // within 60 degrees to either side.
        if (!(offset.LengthSquared() < rangedDistance * rangedDistance) || !(Unit(offset).Dot(facing) > rangedRange))
            continue;
        // Here rangedDamage is a rate per second: 10 over a frame of 0.05 seconds takes 0.5.
        // Passing this bug lets the victim record who poisoned it.
        other->ReceiveDamage(rangedDamage * frameTime, 0.0f, SprayPoisonSeconds, this);
        if (other->health <= 0.0f)
            OnKilledEnemy(other);
    }
}
