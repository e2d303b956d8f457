// A bug's damage, kills and death: the hit rules with their class exceptions, the statistics and
// medals of a kill, the effects of a death, the essence an enemy leaves, the floating text, and the
// references a bug drops when an entity it points at is deleted.
#include "game/bugs/Bug.h"

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/gui/Text.h"
#include "game/Game.h"
#include "game/entities/Camera.h"
#include "game/entities/Essence.h"
#include "game/entities/Light.h"
#include "game/entities/Nectar.h"
#include "game/entities/Projectile.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

namespace
{

// These numbers are handed straight to AwardMedal, so changing one changes which medal is given.
enum eMedal
{
    MedalBattles = 3,
    MedalAirBattles = 4,
    MedalBombings = 5,
    MedalWinsInRow = 6,
    MedalVeteran = 7,
    MedalNoBattle = 8
};

// The classes whose death is a blast.
bool Explodes(const cString& className)
{
    return className == "bigbangbug" || className == "toxichero_tick";
}

// Covers the poison timer only; ReceiveDamage still takes the direct damage and the freeze from
// these classes.
bool ImmuneToPoison(const cString& className)
{
    return className == "toxichero_tick" || className == "toxichero" || className == "toxicbug" ||
           className == "stinkbug";
}

cLevel* CurrentLevel()
{
    cGame* game = cGame::GetGame();
    return game != nullptr ? game->GetLevel() : nullptr;
}

} // namespace

// Applies one hit and, if it is fatal, moves the bug to bs_dying; Die is not called from here.
// Bugs already dying, dead or trapped, and those with tickClass set, ignore the hit entirely, its
// freeze and poison included. The attacker is used only to remember the poisoner, so attackers
// count their kills themselves through OnKilledEnemy.
void ceBug::ReceiveDamage(float damage, float freezeTime, float poisonTime, ceBug* attacker)
{
    if (state == bs_dying || state == bs_dead || state == bs_trapped || tickClass)
        return;
    hadConflict = true;
    // The longer time wins and times are not added: with 3 seconds left, a freeze of 5 gives 5 and
    // a freeze of 2 leaves 3.
    if (freezeTime > freezeTimer)
        freezeTimer = freezeTime;
    if (poisonTime > poisonTimer)
    {
        poisonTimer = poisonTime;
        // Changes only together with the timer, so a shorter poison does not take over from the
        // bug whose poison is still running.
        poisoner = attacker;
    }
    if (ImmuneToPoison(className))
        poisonTimer = 0.0f;
    // With bigBangClass set, any hit that gets this far is fatal, even one of zero damage.
    health = bigBangClass ? 0.0f : health - damage;
    if (health <= 0.0f)
    {
        poisonEmitter.SetRate(0.0f);
        state = bs_dying;
        poisonTimer = 0.0f;
        FireCarriedSpikes();
    }
    sparkEmitter.SetParticleScale(1.0f);
    // Five sparks per point of damage, rounded down: 2.5 gives 12, and anything under 0.2 gives
    // none, which Burst ignores.
    Burst(sparkEmitter, GetRadius(), GetDirection() * -20.0f + cVector3(0.0f, 0.0f, -5.0f), 20.0f, 0,
          static_cast<int>(5.0f * damage));
    if (health < 0.0f)
        health = 0.0f;
    // From 5 health down, the bee's blows deal its special damage.
    if (className == "bee" && health <= 5.0f)
        meleeDamage = specialDamage;
    // Shrinks in proportion to health, from MarkerSize + 0.2 when full to 0.2 at zero. The test
    // avoids dividing by an initial health of zero.
    markerTargetSize = initialHealth != 0.0f ? MarkerSize * health / initialHealth + 0.2f : 0.2f;
    if (damage != 0.0f)
    {
        hitHighlightTime = 5.0f;
        alertTime = 6.0f;
    }
    else
        alertTime = 2.0f;
}

// Called by the killer once the victim's health has reached zero; the victim must not be null.
// Side 0 earns statistics and medals, while other sides only add to player 1's battles won.
void ceBug::OnKilledEnemy(ceBug* victim)
{
    ShowText(cString("\n") + cInterpreter::GetText(GetStringProperty("WinText")), 5.0f, 0.0f, 0.0f);
    ++kills;
    cGameInterface* ui = world != nullptr ? world->GetInterface() : nullptr;
    auto award = [ui](int medal) {
        if (ui != nullptr)
            ui->AwardMedal(medal);
    };
    cePlayer* player = world != nullptr ? world->GetPlayer(side == 0 ? 0 : 1) : nullptr;
    if (side != 0)
    {
        if (player != nullptr)
            ++player->totalBattlesWon;
        return;
    }
    if (player != nullptr)
    {
        // The counters keep rising past their limits, so the award is requested again on the 26th
        // win and after; AwardMedal has to cope with repeats.
        if (++player->totalBattlesWon >= 25)
            award(MedalBattles);
        if (++player->winsInRow >= 5)
            award(MedalWinsInRow);
        // The count comes last in the condition, so it rises only when both bugs can fly.
        if (canFly && victim->canFly && ++player->airBattlesWon >= 3)
            award(MedalAirBattles);
        if (canFly && !victim->canFly && ++player->bombed >= 5)
            award(MedalBombings);
    }
    // Counts this one bug's kills, while the counters above belong to the player.
    if (kills >= 5)
        award(MedalVeteran);
}

// Ends the bug in one of two ways. A struck bug bursts and may count towards the medal for
// arriving without battle; otherwise it counts as lost, and it either blasts or leaves smoke and
// essence.
void ceBug::Die(bool struck)
{
    wait = flying ? 0.1f : 2.0f;
    poisonEmitter.SetRate(0.0f);
    cePlayer* player0 = world->GetPlayer(0);
    // Either kind of death of a side 0 bug ends the run of wins.
    if (side == 0 && player0 != nullptr)
        player0->winsInRow = 0;
    FireCarriedSpikes();
    state = bs_dead;
    diedStruck = struck;
    health = 0.0f;
    sparkEmitter.SetParticleScale(1.0f);
    const bool blast = Explodes(className);
    if (struck)
    {
        Burst(sparkEmitter, GetRadius(), GetDirection() * -20.0f, 20.0f, 0, static_cast<int>(20.0f * GetRadius()));
        // Both ReceiveDamage and the attack handlers set hadConflict, so a bug that was hit or
        // that attacked does not count here.
        if (side == 0 && !hadConflict && player0 != nullptr && ++player0->reachedWithoutBattle >= 3)
            world->GetInterface()->AwardMedal(MedalNoBattle);
        // The last argument is the pitch, which falls as the bug grows: a radius of 2 gives 1.5, a
        // radius of 3 gives 1.
        PlayBugSound(blast ? BlastSound : BurstSound, blast ? 1.0f : 0.8f,
                     blast ? 0.8f : 3.0f / GetRadius());
        PlayBugSound(HiveBurstSound, 0.6f, 0.7f);
        FlashExplosionLight(0xFFFF4000u, blast ? 5000.0f : 10.0f * GetRadius(), blast ? 1.5f : 0.5f);
    }
    else
    {
        cePlayer* own = world->GetPlayer(side == 0 ? 0 : 1);
        if (own != nullptr)
            ++own->bugsLost;
        if (blast)
            Blast();
        else
        {
            PlayBugSound(BurstSound, 0.8f, 3.0f / GetRadius());
            FlashExplosionLight(0xFFFFFFFFu, 10.0f * GetRadius(), 0.5f);
            Burst(smokeEmitter, 2.0f * GetRadius(), cVector3(), 25.0f, 0, static_cast<int>(30.0f * GetRadius()));
            smokeEmitter.SetRate(0.0f);
            Burst(sparkEmitter, GetRadius(), cVector3(), 50.0f, 0, static_cast<int>(20.0f * GetRadius()));
            DropEssence();
        }
    }
    explosionFlashTime = blast ? 1.5f : 0.5f;
    if (carriedNectar != nullptr)
    {
        // Done first, while carriedNectar still points at the nectar being dropped.
        carriedNectar->PickRandomWaypoint();
        DropNectar();
    }
}

// A toxichero_tick strikes every other bug in play, on either side and at any distance; other
// classes strike only enemies that cannot fly and are nearer than airDistance. ReceiveDamage
// merely marks victims as dying, so an exploding victim does not start its own blast inside this
// loop.
void ceBug::Blast()
{
    PlayBugSound(BlastSound, 1.0f, 0.8f);
    const bool tick = className == "toxichero_tick";
    const cSearchList& members = g_interpreter->GetGroup("Bugs")->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        ceBug* other = FromModule(static_cast<cModule*>(members.GetAt(i)));
        if (other == nullptr || other == this || !other->IsInPlay())
            continue;
        // Damage equal to the victim's own health brings it to exactly zero.
        if (tick)
            other->ReceiveDamage(other->health, 0.0f, 0.0f, nullptr);
        else if (other->side != side && !other->canFly && DistanceTo(other) < airDistance)
            other->ReceiveDamage(specialDamage, 0.0f, 0.0f, nullptr);
    }
    auto* camera = dynamic_cast<ceCamera*>(world->GetCamera());
    if (camera != nullptr)
        camera->StartShake(2.0f, 0.5f);
    smokeEmitter.SetParticleScale(2.0f);
    Burst(smokeEmitter, airDistance / 6.0f, cVector3(0.0f, 0.0f, -3.0f), 50.0f, 2,
          static_cast<int>(40.0f * GetRadius()));
    smokeEmitter.SetRate(0.0f);
    sparkEmitter.SetParticleScale(1.0f);
    Burst(sparkEmitter, GetRadius(), cVector3(), 50.0f, 0, static_cast<int>(20.0f * GetRadius()));
    FlashExplosionLight(0xFFFFFFFFu, 5000.0f, 1.5f);
}

void ceBug::DropEssence()
{
    cLevel* level = CurrentLevel();
    cGame* game = cGame::GetGame();
    const bool twoPlayer = game != nullptr && game->IsTwoPlayer();
    if (level == nullptr || level->IsOfType("menu") || side == 0 || twoPlayer ||
        hiveDamage <= 0.0f)
        return;
    cePlayer* player0 = world->GetPlayer(0);
    const cVector3 position = GetPhysicsPosition();
    const cVector3 facing = GetDirection();
    // A fractional hiveDamage rounds up: 2.5 gives three pieces, for i = 0, 1 and 2.
    for (int i = 0; static_cast<float>(i) < hiveDamage; ++i)
    {
        auto* essence = dynamic_cast<ceEssence*>(world->SpawnEntity("Essence", "ESSENCE"));
        if (essence == nullptr)
            break;
        essence->SetPosition(position);
        // Spreads the pieces alternately ahead and behind along the facing: 0, 50, -50, 100, -100
        // and so on.
        const float step = static_cast<float>((i + 1) / 2) * (i % 2 == 1 ? 50.0f : -50.0f);
        essence->Launch(position + cVector3(0.0f, 0.0f, -100.0f) + facing * step);
        // Credited as each piece is launched, so a failed spawn, which ends the loop, earns
        // nothing.
        if (player0 != nullptr)
            player0->AddEssence(1);
    }
}

// Every flash uses the same light in the world, so a new one moves it away from an earlier
// explosion.
void ceBug::FlashExplosionLight(std::uint32_t colour, float reach, float seconds) const
{
    auto* light = dynamic_cast<ceLight*>(world->FindChild("ExplosionLight"));
    if (light == nullptr)
        return;
    light->SetPosition(GetPhysicsPosition());
    light->Flash(colour, 10.0f, reach, seconds);
}

// The position and velocity must be set before EmitAll, and they stay on the emitter afterwards.
// Callers pass counts cut to whole numbers, so zero is an ordinary case.
void ceBug::Burst(cpeSimplePointEmitter& emitter, float spread, const cVector3& velocity, float velocitySpread,
                  int velocityMode, int count)
{
    if (count <= 0)
        return;
    emitter.SetPosition(GetWorldPosition(), spread, 0);
    emitter.SetVelocity(velocity, velocitySpread, velocityMode);
    emitter.EmitAll(count);
}

void ceBug::ShowText(const cString& text, float duration, float delay, float pause)
{
    cLevel* level = CurrentLevel();
    if (level == nullptr || level->IsOfType("menu"))
        return;
    if (floatingText != nullptr)
    {
        floatingText->SetText(text);
        const std::uint32_t top = side == 0 ? 0x00A0C0FFu : 0x00FF8080u;
        floatingText->SetStyle(top, 1, 10.0f, 10.0f, 0.0f, 0x00808080u, 0.1f);
    }
    textDuration = duration;
    // Starts below zero to hold the text back: a delay of 2 starts at -2 and reaches 0 when the
    // delay is over.
    textElapsed = -delay;
    textPause = pause;
}

// Clears each reference to an entity that is going away, comparing addresses without using the
// entity. It must not be null, because null would match an empty host and set hostLost.
void ceBug::ForgetEntity(const cBody* entity)
{
    if (poisoner == entity)
        poisoner = nullptr;
    if (host == entity)
    {
        host = nullptr;
        // Tells a bug whose host was deleted from one that never had a host, since the pointer is
        // null in both cases.
        hostLost = true;
    }
    if (carriedNectar == entity)
        carriedNectar = nullptr;
    // Taken by reference so that the array's own slot is cleared; the other spikes keep their
    // places.
    for (ceProjectile*& spike : spikes)
        if (spike == entity)
            spike = nullptr;
    // Without the point it walks from the bug has no lane left; without the one it walks to it
    // chooses again among the links that remain.
    if (currentWaypoint == entity)
        currentWaypoint = nextWaypoint = nullptr;
    if (nextWaypoint == entity)
        nextWaypoint = nullptr;
}

// The caller names only the system, not the emitter using it, so all four are told. An emitter
// added to the bug has to join this list.
void ceBug::ForgetParticleSystem(const cParticleSystem* system)
{
    for (cpeSimplePointEmitter* emitter : {&trailEmitter, &poisonEmitter, &smokeEmitter, &sparkEmitter})
        emitter->Detach(system);
}
