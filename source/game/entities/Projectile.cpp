// The projectile's set-up, its flight by kind (straight shots, seekers, webs) and its end: a blast
// around it, a hit on its target or a miss, each with its smoke, sound and light.
#include "game/entities/Projectile.h"

#include "base/MemoryManager.h"
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/bugs/Bug.h"
#include "game/entities/Light.h"
#include "game/level/Level.h"
#include "game/world/EntitySpawn.h"
#include "game/world/GameWorld.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float Pi = 3.14159265f;
constexpr float Radius = 2.5f;
constexpr float GrownSize = 5.0f;
// Seekers aim 3 above the bug's centre and lead it by 0.3 s of its velocity.
const cVector3 SeekOffset(0.0f, 0.0f, -3.0f);
constexpr float LeadSeconds = 0.3f;
// A seeker without a target lets its aim point sink this fast.
constexpr float SinkSpeed = 40.0f;

// Replaces the top byte of the colour: 0xFFFF80FF with alpha 0x80 becomes 0x80FF80FF. Alpha is
// expected to be 0 to 255.
std::uint32_t WithAlpha(std::uint32_t argb, std::uint32_t alpha)
{
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

// Without a game the answer is false, so sounds are not held back.
bool IsMenuLevel()
{
    cGame* game = cGame::GetGame();
    return game != nullptr && game->IsMenuLevel();
}

// Relies on the enum keeping kinds 2 to 5 together. Both blasts count as seekers, as they fly the
// same way and differ only in how they end.
bool IsSeeker(int kind)
{
    return kind >= pk_airseeker && kind <= pk_groundseeker;
}

} // namespace

ceProjectile::ceProjectile()
{
    type = "PROJECTILE";
    random.SetState(game::GetTickCount());
}

ceProjectile::~ceProjectile()
{
    trailEmitter.ClearSystems();
    burstEmitter.ClearSystems();
}

cBody* ceProjectile::Spawn(const cString& newName)
{
    return SpawnInstance<ceProjectile>(newName);
}

void ceProjectile::UpdateProperty(cProperty* property)
{
    cBody::UpdateProperty(property);
}

void ceProjectile::CommitProperty(cProperty* property)
{
    cBody::CommitProperty(property);
}

cSprite* ceProjectile::MakeSprite(std::uint32_t colour, const char* texture)
{
    cSprite* made = ZNEW cSprite();
    made->SetColor(colour);
    made->SetMaterial("SYSTEM/xblended");
    made->SetTextureByName(texture, 0);
    made->SetSize(0.0f, 0.0f);
    made->Rebuild();
    return made;
}

// Has to run before Launch: it resets the target size and the held flag, which Launch then sets,
// and Launch styles a web only if the head sprite exists.
void ceProjectile::Initialize()
{
    headSprite = MakeSprite(0xFFFF80FFu, "particles/blob_01");
    glowSprite = MakeSprite(0xFFFFFFFFu, "GUI/gizmos/glow_star_01");
    targetSize = GrownSize;
    SetRadius(Radius);
    AddToGroup("Projectiles");
    AddContactGroup("Bugs");
    // Hits are decided by distance; the physics step only records the contacts.
    SetRecordsContacts(true);
    held = true;
    cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world != nullptr)
    {
        if (cParticleSystem* smoke = world->GetParticleSystem("ps_projectilesmoke"))
        {
            // Both emitters feed the same smoke system; they differ in scale, rate and colour.
            burstEmitter.Attach(smoke);
            trailEmitter.Attach(smoke);
        }
        trailEmitter.SetParticleScale(0.3f);
        // No trail until the flight code of a kind sets a rate.
        trailEmitter.SetRate(0.0f);
        trailEmitter.SetVelocity(cVector3(), 5.0f, cpeSimplePointEmitter::SpreadAnyDirection);
    }
    AddModel(headSprite);
    AddModel(glowSprite);
    cpSphere::Initialize();
}

void ceProjectile::Launch(const cString& newSound, int newKind, float newSpeed, float newLifetime, const cVector3& aim,
                          float newDamage, bool newHeld, float newSeekRange, ceBug* newOwner, ceBug* newTarget,
                          std::uint32_t newColour)
{
    kind = newKind;
    speed = newSpeed;
    lifetime = newLifetime;
    age = 0.0f;
    // The side is copied, so that seeking and blasting can still tell friend from enemy after the
    // owner is gone.
    side = newOwner != nullptr ? newOwner->GetPlayerID() : 0;
    target = newTarget;
    owner = newOwner;
    if (headSprite != nullptr)
        headSprite->SetColor(newColour);
    damage = newDamage;
    trailEmitter.SetParticleColour(WithAlpha(newColour, 0x80u));
    burstEmitter.SetParticleColour(WithAlpha(newColour, 0x40u));
    held = newHeld;
    // With a target the aim is an offset from the bug; without one it is a point in the world.
    aimPoint = target != nullptr ? target->GetPhysicsPosition() + aim : aim;
    aimOffset = aim;
    seekRange = newSeekRange;
    sound = newSound;
    colour = newColour;
    if (kind != pk_web || headSprite == nullptr)
        return;
    // Each strand is a piece of web of its own size, picture and tilt, drawn from its aim.
    random.SetState(static_cast<std::uint32_t>(static_cast<int>(aim.x * 1000.0f)));
    // A web grows to between 5 and 20, where other kinds stop at 5. Because the generator was just
    // seeded from the aim's x, webs with the same x look alike.
    targetSize = GrownSize + 15.0f * random.Float(1.0f);
    headSprite->SetCameraFacing(false);
    headSprite->SetTextureByName("Particles/pe_spiderweb", 0);
    headSprite->SetFrameGrid(2);
    headSprite->SetFrame(random.Int(4));
    // The draws stand in separate statements because C++ leaves the order of evaluating arguments
    // open; inside the constructor call the same seed could give different tilts.
    const float z = random.Range(-30.0f, 0.0f);
    const float y = random.Range(-50.0f, 50.0f);
    const float x = random.Range(-50.0f, 50.0f);
    SetDirection(cVector3(x, y, z));
    if (glowSprite != nullptr)
        glowSprite->SetColor(0x02FFFFFFu);
}

void ceProjectile::Release()
{
    // Update neither moves nor ages a held projectile, so its lifetime starts to count from here.
    held = false;
    Burst(20.0f, cpeSimplePointEmitter::SpreadAnyDirection, 20);
}

void ceProjectile::SetModel(const cString& name, float scale)
{
    // The model object is made once; later calls load another model into it.
    if (model == nullptr)
    {
        model = ZNEW cAnimatedObject();
        AttachChild(model);
    }
    model->LoadModel(scale, 0xFFFFFFFFu, name);
}

float ceProjectile::GetSoundPan() const
{
    const float pan = GetPhysicsPosition().x / 1000.0f;
    cGame* game = cGame::GetGame();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    return level != nullptr && level->IsReversed() ? -pan : pan;
}

void ceProjectile::ForgetEntity(const cBody* entity)
{
    if (target == entity)
        target = nullptr;
    if (owner != entity)
        return;
    // A projectile already in flight goes on without its owner; its kills are then credited to
    // nobody.
    owner = nullptr;
    // A spike still carried has nothing left to ride on.
    if (held)
        Kill();
}

void ceProjectile::LetGoIfDead(ceBug** bug)
{
    ceBug* b = *bug;
    // The negated comparison also treats a fraction that is not a number as dead, which a plain
    // "<= 0" would not.
    if (b != nullptr && (b->IsDying() || b->GetInitialHealth() == 0.0f || !(b->GetHealthFraction() > 0.0f)))
        *bug = nullptr;
}

void ceProjectile::Grow(float step)
{
    if (size != targetSize)
    {
        // The gap to the target shrinks by 2 * step each time, so the same line grows a new shot
        // and shrinks a falling web.
        size += (targetSize - size) * 2.0f * step;
        if (headSprite != nullptr)
        {
            headSprite->SetSize(size, size);
            headSprite->Rebuild();
        }
    }
    if (headSprite != nullptr)
        headSprite->AddRoll(Pi * step);
    if (glowSprite != nullptr)
    {
        glowSprite->AddRoll(-Pi / 2.0f * step);
        // The pulse swings between one and two times the size, following the glow's own roll.
        const float pulse = 1.5f * size + 0.5f * size * std::sin(glowSprite->GetRoll());
        glowSprite->SetSize(pulse, pulse);
        glowSprite->Rebuild();
    }
}

void ceProjectile::Update(float step, float frameTime)
{
    Grow(step);
    // Remembered before the owner may be let go, to tell an owner lost in this step from one that
    // was never there.
    const ceBug* carrier = owner;
    LetGoIfDead(&owner);
    // A spike still carried by a bug that was killed without falling has nothing left to ride on.
    if (held && carrier != nullptr && owner == nullptr)
        Kill();
    LetGoIfDead(&target);
    // Taken before the flight moves anything: the kinds that fly straight steer and test by the
    // aim point and position as they stood at the start of the step.
    cVector3 direction = aimPoint - GetPhysicsPosition();
    const float distance = direction.Length();
    direction.Normalize();
    if (speed != 0.0f && !held)
    {
        // Age also runs while a web sticks and falls, so a lifetime shorter than the flight plus
        // WebSeconds cuts the web short.
        age += step;
        trailEmitter.SetPosition(GetPhysicsPosition(), 0.0f, cpeSimplePointEmitter::SpreadAnyDirection);
        trailEmitter.Apply(step);
        if (age > lifetime)
        {
            // Without a target the end becomes a miss, or still a blast for the blast kinds. The
            // switch below runs all the same, but Impact does nothing on a dying projectile.
            target = nullptr;
            if (IsSeeker(kind))
                burstEmitter.SetParticleColour(WithAlpha(colour, 0x20u));
            Impact();
        }
        switch (kind)
        {
        case pk_shot: FlyStraight(step, direction, distance, 3.0f); break;
        case pk_web:
            // No distance is below -1, so a web never ends through FlyStraight; StickWeb decides
            // its arrival instead.
            FlyStraight(step, direction, distance, -1.0f);
            StickWeb(distance);
            break;
        case pk_webstuck: HoldWeb(step); break;
        case pk_webfalling: FallFromWeb(step, direction, distance); break;
        case pk_airseeker:
        case pk_airblast:
        case pk_groundblast:
        // Seek moves the aim point, so its direction replaces the one computed above and the model
        // turns with the new course.
        case pk_groundseeker: direction = Seek(step); break;
        default: break;
        }
    }
    // The model points along the flight.
    if ((kind == pk_shot || IsSeeker(kind)) && direction.LengthSquared() > 0.0f)
        SetDirection(direction);
    cpSphere::Update(step, frameTime);
}

void ceProjectile::FlyStraight(float step, const cVector3& direction, float distance, float hitDistance)
{
    trailEmitter.SetRate(kind == pk_shot ? 1.25f * speed : speed);
    // The aim point follows the bug, but the direction was computed earlier, so the change steers
    // the next update.
    if (target != nullptr)
        aimPoint = target->GetPhysicsPosition() + aimOffset;
    SetPosition(GetPhysicsPosition() + direction * (step * speed));
    if (distance < hitDistance)
        Impact();
}

void ceProjectile::StickWeb(float distance)
{
    // This is the distance before the step's move. Until it falls below 1 the web keeps flying.
    if (!(distance < 1.0f))
        return;
    kind = pk_webstuck;
    // The damage is dealt once, on sticking. The bug is given the same 6 seconds that the web's
    // timer runs.
    if (target != nullptr)
        target->ReceiveDamage(damage, WebSeconds, 0.0f, nullptr);
    webTimer = WebSeconds;
}

void ceProjectile::HoldWeb(float step)
{
    trailEmitter.SetRate(5.0f);
    trailEmitter.SetVelocity(cVector3(0.0f, 0.0f, -5.0f), 10.0f, cpeSimplePointEmitter::SpreadAnyDirection);
    trailEmitter.SetParticleColour(0x4000C000u);
    // While the timer runs the web's position is left as it is.
    webTimer -= step;
    if (webTimer > 0.0f)
        return;
    kind = pk_webfalling;
    if (target != nullptr)
    {
        const cVector3 at = target->GetPhysicsPosition();
        // Pushes the aim point to three times its offset from the bug, so the web drifts outward:
        // with the bug at x 0 and the aim at x 10, it heads for x 30. Without a target the aim
        // point stays put and the web ends almost at once.
        aimPoint = at + (aimPoint - at) * 3.0f;
    }
}

void ceProjectile::FallFromWeb(float step, const cVector3& direction, float distance)
{
    trailEmitter.SetRate(5.0f);
    SetPosition(GetPhysicsPosition() + direction * (step * speed));
    targetSize = 0.0f;
    if (distance < 3.0f)
    {
        // Dropping the target sends Impact to Miss, so the bug is not hurt a second time.
        target = nullptr;
        Impact();
    }
}

// Runs on every step of a seeker's flight, so it switches to whichever suitable enemy is nearest
// now. When none qualifies the earlier target is kept, including one given by Launch.
void ceProjectile::ChooseSeekTarget()
{
    const cSearchList& bugs = g_interpreter->GetGroup("Bugs")->GetMembers();
    const bool wantsFlyer = kind == pk_airseeker || kind == pk_airblast;
    const cVector3 here = GetPhysicsPosition();
    // This is a squared distance, so a seek range above 1000 gains nothing.
    float best = 1000000.0f;
    for (int i = 0; i < bugs.GetCount(); ++i)
    {
        auto* bug = dynamic_cast<ceBug*>(static_cast<cModule*>(bugs.GetAt(i)));
        if (bug == nullptr || !bug->IsInPlay() || !bug->IsTargetable() || bug->IsFlying() != wantsFlyer ||
            bug->GetPlayerID() == side)
            continue;
        const float d2 = (bug->GetPhysicsPosition() - here).LengthSquared();
        if (d2 < best && d2 < seekRange * seekRange)
        {
            target = bug;
            // The offset given at launch no longer applies once the seeker has picked a bug
            // itself.
            aimOffset = SeekOffset;
            best = d2;
        }
    }
}

cVector3 ceProjectile::Seek(float step)
{
    ChooseSeekTarget();
    trailEmitter.SetRate(1.25f * speed);
    if (target != nullptr)
    {
        const cVector3 predicted = target->GetPhysicsPosition() + target->GetVelocity() * LeadSeconds + aimOffset;
        // The aim point slides toward the prediction instead of jumping, which bends the path. At
        // speed 100 and a step of 0.02 it covers 100 * 0.02 * 0.04 = 0.08 of the gap.
        aimPoint = aimPoint + (predicted - aimPoint) * (step * speed * 0.04f);
    }
    else
        aimPoint.z += SinkSpeed * step;
    cVector3 direction = aimPoint - GetPhysicsPosition();
    float distance = direction.Length();
    direction.Normalize();
    // The move is cut at the aim point, so a long step cannot overshoot it.
    SetPosition(GetPhysicsPosition() + direction * std::min(distance, step * speed));
    // With a target, arrival is judged by the bug's present position, since the aim point may lag
    // behind or lead it.
    if (target != nullptr)
        distance = (target->GetPhysicsPosition() + aimOffset - GetPhysicsPosition()).Length();
    const float reach = kind == pk_airblast ? 20.0f : kind == pk_airseeker ? 16.0f : 8.0f;
    if (distance < reach)
        Impact();
    return direction;
}

void ceProjectile::Impact()
{
    if (IsDying())
        return;
    // The blast kinds go off whether or not they have a target, even when their lifetime runs out.
    if (kind == pk_airblast || kind == pk_groundblast)
        Blast();
    else if (target != nullptr)
        Hit();
    else
        Miss();
}

void ceProjectile::Blast()
{
    if (!IsMenuLevel())
        PlaySound(sound, 1.0f, random.Range(0.8f, 1.3f));
    FlashLight(4.0f, 80.0f);
    const bool againstFlyers = kind == pk_airblast;
    const cVector3 here = GetPhysicsPosition();
    const cSearchList& bugs = g_interpreter->GetGroup("Bugs")->GetMembers();
    for (int i = 0; i < bugs.GetCount(); ++i)
    {
        auto* bug = dynamic_cast<ceBug*>(static_cast<cModule*>(bugs.GetAt(i)));
        // The blast asks CanFly where the seeking asks IsFlying, so what it hurts can differ from
        // what it may chase. Bugs without health are skipped, so one that is already dead is not
        // credited again.
        if (bug == nullptr || !bug->IsInPlay() || bug->GetPlayerID() == side || bug->CanFly() != againstFlyers ||
            !((bug->GetPhysicsPosition() - here).LengthSquared() < BlastRadius * BlastRadius) ||
            bug->GetInitialHealth() == 0.0f || !(bug->GetHealthFraction() > 0.0f))
            continue;
        // Every bug within the radius takes the full damage, whatever its distance.
        bug->ReceiveDamage(damage, 0.0f, 10.0f, owner);
        if (owner != nullptr && !(bug->GetHealthFraction() > 0.0f))
            owner->OnKilledEnemy(bug);
    }
    Burst(30.0f, cpeSimplePointEmitter::SpreadAnyDirection, 30);
    Burst(30.0f, cpeSimplePointEmitter::SpreadHorizontalFull, 50);
    target = nullptr;
    Kill();
}

void ceProjectile::Hit()
{
    // Impact calls this only with a target. One without health left takes no damage and earns no
    // credit, but the sound, light and smoke still follow.
    if (target->GetHealthFraction() > 0.0f)
    {
        target->ReceiveDamage(damage, 0.0f, 0.0f, nullptr);
        if (!(target->GetHealthFraction() > 0.0f) && owner != nullptr)
            owner->OnKilledEnemy(target);
    }
    target = nullptr;
    if (!IsMenuLevel())
        PlaySound(sound, 1.0f, random.Range(0.8f, 1.3f));
    FlashLight(3.0f, 50.0f);
    Burst(30.0f, cpeSimplePointEmitter::SpreadAnyDirection, kind == pk_webfalling ? 0 : 40);
    Kill();
}

void ceProjectile::Miss()
{
    // Only the anti-air hit sound and the ground seeker have a miss sound; other kinds end
    // silently.
    if ((sound == "sfx/attack_antiairhit" || kind == pk_groundseeker) && !IsMenuLevel())
        PlaySound("sfx/attack_antiairmiss", 0.6f, 1.0f);
    // A falling web has already shrunk away, so it leaves no smoke.
    Burst(30.0f, cpeSimplePointEmitter::SpreadAnyDirection, kind == pk_webfalling ? 0 : 40);
    Kill();
}

void ceProjectile::Burst(float velocitySpread, int velocityMode, int count)
{
    burstEmitter.SetPosition(GetPhysicsPosition(), 3.0f, cpeSimplePointEmitter::SpreadAnyDirection);
    burstEmitter.SetVelocity(cVector3(0.0f, 0.0f, -2.0f), velocitySpread, velocityMode);
    // A count of 0 still places the emitter but emits nothing.
    if (count > 0)
        burstEmitter.EmitAll(count);
}

void ceProjectile::FlashLight(float intensity, float reach) const
{
    cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    // The light is looked up by name for each flash and shared by all projectiles, so a new flash
    // moves it away from the last one. A world without it simply gets no flash.
    auto* light = world != nullptr ? dynamic_cast<ceLight*>(world->FindChild("ProjectileLight")) : nullptr;
    if (light == nullptr)
        return;
    light->SetPosition(GetPhysicsPosition());
    light->Flash(colour, intensity, reach, 0.3f);
}

void ceProjectile::PlaySound(const cString& name, float volume, float speed) const
{
    // An empty name is a projectile without a sound and is passed over.
    if (g_soundManager != nullptr && name.StrLen() > 0)
        g_soundManager->PlaySound(name, volume, GetSoundPan(), speed, false);
}
