// The special attacks of the bug classes that have one: the spikes that caterpillars, the wasp and
// toxic heroes carry on their bodies (kept in place every frame, fired in the special attack or when
// the bug falls), the wasp heroes' sting, the bomber bee's bombs, and the fuse of a "bigbangbug".
#include "game/bugs/Bug.h"

#include "engine/render/AnimatedObject.h"
#include "game/entities/Projectile.h"

#include <cstdio>

namespace
{

constexpr float SpikeScale = 1.5f;
constexpr int SpikeSlots = ceBug::SpikeSlots;
const cVector3 Below(0.0f, 0.0f, -3.0f);
// A held spike points at this point below and behind its node.
const cVector3 HangingAim(1.0f, 0.0f, 100.0f);

// How a class carries its spikes: the slots, the model, the node of each slot and where the spike
// sits, and how it is held.
struct cSpikeRack
{
    // One or two class names share a row; an unused second place is null and FindSpikeRack skips
    // it.
    const char* classes[2];
    int slots;
    // Null leaves the projectile as SpawnProjectile made it.
    const char* model;
    // printf pattern of the node name of slot i (given i + 1), or a fixed name.
    const char* node;
    // Added to the node's height when the node is found; the fallback position goes without it.
    float nodeOffsetZ;
    // Where the spike sits when the model lacks the node: at the bug's own position, or else 3
    // below it.
    bool fallbackAtCentre;
    float speed;
    float lifetime;
    // The slots from this one on point outward, away from the bug; the others hang below it.
    int firstOutwardSlot;
    std::uint32_t colour;
};

// A row's place in this table is the number kept in spikeRack. The slot counts must agree with
// those in UpdateSpikeSpecial (4, 5 and 1), and a firstOutwardSlot of SpikeSlots means that no
// slot points outward.
const cSpikeRack Racks[] = {
    {{"caterpillar", nullptr}, 4, "Props/caterpillar_spike", "Spike%d", 0.0f, false, 65.0f, 3.0f, 3, 0xFFCF9F6Fu},
    {{"wasphero", "wasphero_tick"}, 1, "Props/wasphero_spike", "blow", 0.0f, true, 100.0f, 5.0f, 0, 0xFFFF2020u},
    {{"poisonpillar", nullptr}, 5, "Props/poisonpillar_spike", "spike_%d", -1.0f, false, 65.0f, 3.0f, SpikeSlots,
     0xFF9F30FFu},
    {{"toxichero", "toxichero_tick"}, 1, nullptr, "blow_2", -1.0f, false, 100.0f, 5.0f, SpikeSlots, 0xFF9F30FFu},
};

// The firing times of the spike slots in the special attack of the spike classes.
const float CaterpillarTimes[] = {0.5f, 0.7f, 0.9f, 1.1f};
// One time per slot, in slot order, measured on the animation's clock.
const float PoisonpillarTimes[] = {2.0f, 2.33f, 2.67f, 3.0f, 3.6f};
constexpr float ToxicHeroTime = 1.0f;
constexpr float StingFromAbove = 3.0f;
constexpr float StingFromLevel = 4.1f;

} // namespace

// The index comes from the element's distance to the table's start, so the loop has to go by
// reference. "wasphero_tick" gives 1; a class without spikes gives -1, on which CarrySpikes does
// nothing.
int ceBug::FindSpikeRack(const cString& name)
{
    for (const cSpikeRack& rack : Racks)
        for (const char* rackClass : rack.classes)
            if (rackClass != nullptr && name == rackClass)
                return static_cast<int>(&rack - Racks);
    return -1;
}

// Runs before the state handler, so a spike fired in this frame leaves from the node's current
// place. A held spike is launched anew each time but not released; its slot keeps the pointer
// until FireSpike or FireCarriedSpikes lets it go.
void ceBug::CarrySpikes()
{
    if (health <= 0.0f || spikeRack < 0)
        return;
    const cSpikeRack* rack = &Racks[spikeRack];
    const cVector3 p = GetPhysicsPosition();
    for (int i = 0; i < rack->slots; ++i)
    {
        // Firing sets reloadTimer, so empty slots stay empty until it has run down and are then
        // all filled in the same frame. A failed spawn leaves the slot null and is tried again in
        // the next frame.
        if (spikes[i] == nullptr && reloadTimer <= 0.0f)
        {
            spikes[i] = SpawnProjectile(p);
            if (spikes[i] != nullptr && rack->model != nullptr)
                spikes[i]->SetModel(rack->model, SpikeScale);
        }
        if (spikes[i] == nullptr)
            continue;
        char node[16];
        // Nodes count from 1: slot 0 of the caterpillar looks for "Spike1". A fixed name such as
        // "blow" has no conversion, and the number is ignored.
        std::snprintf(node, sizeof(node), rack->node, i + 1);
        const cVector3 fallback = rack->fallbackAtCentre ? p : p + Below;
        cBone* bone = model != nullptr ? model->FindBone(node) : nullptr;
        const cVector3 x = bone != nullptr ? bone->GetWorldPosition() + cVector3(0.0f, 0.0f, rack->nodeOffsetZ) : fallback;
        spikes[i]->SetPosition(x);
        // For the caterpillar slots 0 to 2 hang and slot 3 points outward. Outward, the offset
        // from the bug is stretched fifty times: (0, 0, 2) becomes (0, 0, 100).
        const cVector3 aim = i >= rack->firstOutwardSlot ? (x - p) * 50.0f : x - HangingAim;
        spikes[i]->Launch(GetStringProperty("ProjectileSfx"), pk_shot, rack->speed, rack->lifetime, aim, specialDamage,
                          true, 0.0f, this, nullptr, rack->colour);
        spikes[i]->SetTrailColour(0x80000000u);
    }
}

// The sparks are set up and run here. The smoke is only set up: RunFrame runs its emitter at the
// start of the next frame.
void ceBug::BurnFuse(float frameTime)
{
    cBone* spark = bigBangClass && model != nullptr ? model->FindBone("spark") : nullptr;
    if (spark == nullptr)
        return;
    const bool dying = state == bs_dying;
    sparkEmitter.SetPosition(spark->GetWorldPosition(), 0.0f, 0);
    sparkEmitter.SetVelocity(GetVelocityAt(cVector3(0.0f, 0.0f, -10.0f)), 20.0f, 0);
    sparkEmitter.SetRate(dying ? 100.0f : 30.0f);
    sparkEmitter.SetParticleScale(dying ? 0.7f : 0.4f);
    sparkEmitter.Apply(frameTime);
    // A dying bug leaves the smoke emitter's position and rate as they were last set.
    if (dying)
        return;
    smokeEmitter.SetPosition(spark->GetWorldPosition(), 0.0f, 0);
    smokeEmitter.SetVelocity(cVector3(), 3.0f, 0);
    smokeEmitter.SetRate(5.0f);
}

// The slot must hold a spike; callers check that and restart reloadTimer themselves. The slot is
// emptied first, or CarrySpikes would pull the flying spike back to its node in the next frame.
void ceBug::FireSpike(int i, int kind, float shotSpeed, float lifetime, const cVector3& aim, float seekRange,
                      std::uint32_t colour, std::uint32_t trailColour)
{
    ceProjectile* spike = spikes[i];
    spikes[i] = nullptr;
    spike->Launch(GetStringProperty("ProjectileSfx"), kind, shotSpeed, lifetime, aim, specialDamage, true, seekRange,
                  this, nullptr, colour);
    spike->Release();
    spike->SetTrailColour(trailColour);
    PlayAttackSound("AttackBSfx", 0.6f);
}

// Lets go of whatever is held, at once and without regard to animation or reload time. It walks
// all slots, since those beyond the class's own count are null.
void ceBug::FireCarriedSpikes()
{
    const cVector3 p = GetPhysicsPosition();
    for (int i = 0; i < SpikeSlots; ++i)
    {
        ceProjectile* spike = spikes[i];
        if (spike == nullptr)
            continue;
        spikes[i] = nullptr;
        const cVector3 offset = spike->GetPhysicsPosition() - p;
        const float n = static_cast<float>(i);
        const cString sound = GetStringProperty("ProjectileSfx");
        std::uint32_t burst = 0x80000000u;
        if (toxicHeroClass)
        {
            // The forward part outweighs the offset: offset (0, 0, 3) and direction (1, 0, 0) give
            // (20, 0, 3) * 15 = (300, 0, 45).
            spike->Launch(sound, pk_groundblast, 100.0f, 5.0f, (offset + GetDirection() * 20.0f) * 15.0f, specialDamage,
                          true, airDistance + 50.0f, this, nullptr, 0xFF9F30FFu);
            burst = 0x406F209Fu;
        }
        else if (className == "poisonpillar")
        {
            // Later slots live longer: 2.5 for slot 0 up to 4.5 for slot 4.
            spike->Launch(sound, pk_airblast, 60.0f, 2.5f + 0.5f * n, offset * 50.0f, specialDamage, true, airDistance,
                          this, nullptr, 0xFF9F30FFu);
            burst = 0x406F209Fu;
        }
        else if (waspHeroClass)
            spike->Launch(sound, pk_airseeker, 100.0f, 4.0f, offset * 4.0f, specialDamage, true, 2.0f * airDistance,
                          this, nullptr, 0xFFFF2020u);
        else
            spike->Launch(sound, pk_airseeker, 65.0f, 3.5f + 0.5f * n, offset * 50.0f, specialDamage, true, airDistance,
                          this, nullptr, 0xFFCF9F6Fu);
        spike->Release();
        spike->SetBurstColour(burst);
    }
}

int ceBug::UpdateSpecial(int next)
{
    hadConflict = true;
    activeMode = 0;
    if (className == "caterpillar" || className == "poisonpillar" || toxicHeroClass)
        return UpdateSpikeSpecial(next);
    if (waspHeroClass)
        return UpdateWaspSting(next);
    if (className == "bomberbee")
        return UpdateBomber(next);
    return next;
}

int ceBug::UpdateSpikeSpecial(int next)
{
    targetSpeed = 0.0f;
    if (StartAttackAnimation(AnimSlotSpecialAttack))
        return next;
    const bool caterpillar = className == "caterpillar";
    const bool poisonpillar = className == "poisonpillar";
    const float* times = caterpillar ? CaterpillarTimes : poisonpillar ? PoisonpillarTimes : &ToxicHeroTime;
    const int count = caterpillar ? 4 : poisonpillar ? 5 : 1;
    const cVector3 p = GetPhysicsPosition();
    for (int i = 0; i < count && IsPlaying(AnimSlotSpecialAttack); ++i)
    {
        // Crossed relies on lastAnimationTime, which RunFrame stores after the handler. A long
        // frame may cross several times: going from 0.45 to 0.75, a caterpillar fires slots 0 and
        // 1 together.
        if (!Crossed(times[i]))
            continue;
        if (spikes[i] != nullptr)
        {
            const cVector3 x = spikes[i]->GetPhysicsPosition();
            const float lifetime = 3.0f + 0.5f * static_cast<float>(i);
            if (caterpillar)
                FireSpike(i, pk_airseeker, 60.0f, lifetime, (x - p) * 50.0f, airDistance, 0xFFCF9F6Fu, 0x80000000u);
            else if (poisonpillar)
                FireSpike(i, pk_airblast, 60.0f, lifetime, (x - p) * 50.0f, airDistance, 0xFF9F30FFu, 0x406F209Fu);
            else
                FireSpike(i, pk_groundblast, 100.0f, 5.0f, ((x - p) + GetDirection() * 20.0f) * 15.0f,
                          airDistance + 50.0f, 0xFF9F30FFu, 0x406F209Fu);
        }
        // Restarted at each crossed time, even for an empty slot, so the reload counts from the
        // last one.
        reloadTimer = reload;
    }
    return IsPlaying(AnimSlotSpecialAttack) && AnimationPlayedThrough() ? WaitAfterAttack() : next;
}

int ceBug::UpdateWaspSting(int next)
{
    ceBug* target = FindTarget(0.0f, 0.0f, 0.0f, airDistance);
    const int wanted = target != nullptr && !target->CanFly() ? AnimSlotNormalAttack : AnimSlotSpecialAttack;
    // The kind of sting is settled only when the animation starts; a target of the other sort
    // found later does not switch it.
    if (!IsPlaying(AnimSlotNormalAttack) && !IsPlaying(AnimSlotSpecialAttack))
    {
        StartAttackAnimation(wanted);
        return next;
    }
    const bool fromAbove = IsPlaying(AnimSlotSpecialAttack);
    if (target != nullptr)
    {
        cVector3 toTarget = target->GetPhysicsPosition() - GetPhysicsPosition();
        // The level sting ignores height: (3, 4, 12) becomes (3, 4, 0), hence the direction (0.6,
        // 0.8, 0).
        if (!fromAbove)
            toTarget.z = 0.0f;
        targetDirection = Unit(toTarget);
        targetSpeed = fromAbove ? speed : speed / 2.0f;
    }
    if (Crossed(fromAbove ? StingFromAbove : StingFromLevel))
    {
        if (spikes[0] != nullptr)
        {
            const cVector3 offset = spikes[0]->GetPhysicsPosition() - GetPhysicsPosition();
            if (fromAbove)
                FireSpike(0, pk_airseeker, 100.0f, 4.0f, offset * 4.0f, 2.0f * airDistance, 0xFFFF2020u, 0x80000000u);
            else
                FireSpike(0, pk_groundseeker, 100.0f, 3.0f, offset * 2.0f, 2.0f * airDistance, 0xFFFF2020u,
                          0x80000000u);
        }
        reloadTimer = reload;
    }
    return AnimationPlayedThrough() ? WaitAfterAttack() : next;
}

int ceBug::UpdateBomber(int next)
{
    targetSpeed = speed / 2.0f;
    ceBug* strongest = FindStrongestEnemy(airDistance);
    // An enemy that can gather counts as none: the bug goes back to walking, and with strongest
    // null no hit frame drops a bomb.
    if (strongest == nullptr || strongest->CanGather())
    {
        strongest = nullptr;
        next = bs_walk;
    }
    else
    {
        const cVector3 p = GetPhysicsPosition();
        // The bug's own height is left out, so it does not dive: from (0, 0, 50) towards (40, 30,
        // 0) the direction is (0.8, 0.6, 0).
        targetDirection = Unit(strongest->GetPhysicsPosition() - cVector3(p.x, p.y, 0.0f));
    }
    if (StartAttackAnimation(AnimSlotSpecialAttack))
        return next;
    // Each hit frame crossed drops its own bomb; reloadTimer is set here but not asked.
    for (float h : attackHitFrames)
    {
        if (!Crossed(h) || strongest == nullptr || !strongest->IsTargetable())
            continue;
        ceProjectile* bomb = SpawnProjectile(NodePosition("BombDrop", GetPhysicsPosition() + Below));
        if (bomb == nullptr)
            continue;
        bomb->Launch(GetStringProperty("ProjectileSfx"), pk_shot, 40.0f, 60.0f, Below, specialDamage, false, 0.0f, this,
                     strongest, 0xFFFF8000u);
        // A bomb is never held in a slot, so it is released as soon as it is launched.
        bomb->Release();
        bomb->SetTrailColour(0x80CF6000u);
        reloadTimer = reload;
        PlayAttackSound("AttackSfx", 0.6f);
    }
    return AnimationPlayedThrough() ? bs_walk : next;
}
