// The bug's movement handlers: a new bug's start, waiting and queueing, walking its lane with the
// choice of the next waypoint, the strike on the enemy start, a gatherer's way home, free flight,
// and the decision to attack after moving.
#include "game/bugs/Bug.h"

#include "engine/core/Interpreter.h"
#include "engine/core/Group.h"
#include "engine/gui/Text.h"
#include "engine/render/AnimatedObject.h"
#include "game/Game.h"
#include "game/entities/Flower.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

#include <algorithm>

namespace
{

// Within this distance of the next waypoint a walker has reached it.
constexpr float ArrivalDistance = 20.0f;
// A bug slows down behind one of its side within 30 and queues within 20.
constexpr float SlowDistance = 30.0f;
constexpr float QueueDistance = 20.0f;
constexpr int StrikeMedal = 9;
constexpr int StrikesForMedal = 3;
constexpr float WalkBlend = 0.5f;
constexpr float SwimBlend = 1.0f;
// A giant water beetle swims this much faster than it walks.
constexpr float SwimFactor = 1.5f;

cLevel* CurrentLevel()
{
    cGame* game = cGame::GetGame();
    return game != nullptr ? game->GetLevel() : nullptr;
}

// False when there is no game or level, so a negated test such as !LevelTypeIs("rescue") holds
// then.
bool LevelTypeIs(const char* type)
{
    cLevel* level = CurrentLevel();
    return level != nullptr && level->IsOfType(type);
}

bool IsTwoPlayerGame()
{
    cGame* game = cGame::GetGame();
    return game != nullptr && game->IsTwoPlayer();
}

// Works on its own copy and hands a zero vector back as it is, so a bug standing exactly on its
// target gets a zero direction, not a division by zero.
cVector3 Normalized(cVector3 v)
{
    if (v.LengthSquared() > 0.0f)
        v.Normalize();
    return v;
}

} // namespace

// Both radii widen the reach, so big bugs strike from further apart: radii 8 and 10 with a
// meleeDistance of 4 give 22, and a distance of exactly 22 still counts.
bool ceBug::InMeleeReach(const ceBug* target) const
{
    return DistanceTo(target) <= target->GetRadius() + GetRadius() + meleeDistance;
}

// Accepts null, so callers pass on what FindLaneNeighbours found without checking it.
bool ceBug::QueuesBehind(const ceBug* ahead) const
{
    return ahead != nullptr && DistanceTo(ahead) < QueueDistance && FacingDot(ahead) > 0.0f &&
           ahead->side == side;
}

void ceBug::TurnBack()
{
    // The direction is flipped before the link is read, because LinkCount and Link follow the lane
    // by the returning flag. In the other order the bug would be sent on the way it was already
    // going.
    SetReturning(true);
    nextWaypoint = currentWaypoint != nullptr && LinkCount(currentWaypoint) > 0 ? Link(currentWaypoint, 0) : nullptr;
}

// Returns the state to go on with; next is what the caller keeps if nothing changes. A flyer in
// the air hovers until its wait is over, then picks a new target and moves off.
int ceBug::UpdateWait(int next)
{
    if (!flying)
        return UpdateGroundWait(next);
    targetSpeed = 0.0f;
    activeMode = 1;
    SetWalkingSpeed(false);
    // The test is for exactly 0, so whatever counts wait down has to stop there. A negative
    // remainder would leave the bug hovering.
    if (wait != 0.0f)
        return next;
    PickFlightTarget();
    return bs_walk;
}

// Picks a random point round the world's offset and then, for a gatherer on its way out, replaces
// it with the nearest nectar. With width 1000, height 600 and no offset, x lies from -200 to 150
// and y from -180 to 180.
void ceBug::PickFlightTarget()
{
    const float w = world->GetProperty("Width");
    const float h = world->GetProperty("Height");
    const float ox = world->GetProperty("Offset", 0);
    const float oy = world->GetProperty("Offset", 1);
    const float y = oy + random.Range(-0.3f * h, 0.3f * h);
    const float x = ox + random.Range(-0.2f * w, 0.15f * w);
    targetPosition = cVector3(x, y, -world->GetFlyHeight());
    if (!canGather || returning)
        return;
    const cSearchList& flowers = g_interpreter->GetGroup("Flowers")->GetMembers();
    // This limit is compared with squared distances, so nectar 1000 units away or more is ignored
    // and the random point stands.
    float best = 1000000.0f;
    for (int i = 0; i < flowers.GetCount(); ++i)
    {
        auto* flower = dynamic_cast<ceFlower*>(static_cast<cModule*>(flowers.GetAt(i)));
        if (flower == nullptr || flower->GetNectar() == nullptr)
            continue;
        cVector3 spot;
        flower->GetNectarPosition(spot);
        const float d2 = (spot - GetPhysicsPosition()).LengthSquared();
        if (d2 < best)
        {
            best = d2;
            targetPosition = spot;
        }
    }
}

// A rescue guard whose alertTime has run out gets its wait topped up to 0.1 as long as FindTarget
// finds nothing, so it stays put. A target sets the wait to 0 and the guard decides in this same
// call.
int ceBug::UpdateGroundWait(int next)
{
    // Standing still: a walker goes back to its idle loop, so an attack played through starts again.
    if (!canFly)
        PlayIdleAnimation();
    // In a rescue level every enemy on the ground guards its place, a flyer that has not taken off too.
    if (LevelTypeIs("rescue") && side == 1 && alertTime <= 0.0f && wait < 0.1f)
        wait = FindTarget(meleeDistance, rangedDistance, rangedRange, airDistance) != nullptr ? 0.0f : 0.1f;
    activeMode = 0;
    targetSpeed = 0.0f;
    if (wait != 0.0f)
        return next;
    next = DecideAfterWaiting();
    SetWalkingSpeed(false);
    return next;
}

// Later checks outrank earlier ones: a bug told to queue still attacks when a target is in reach,
// and the queueing result stands only if no attack or hold applies.
int ceBug::DecideAfterWaiting()
{
    ceBug* target = FindTarget(meleeDistance, rangedDistance, rangedRange, airDistance);
    ceBug* ahead = nullptr;
    ceBug* oncoming = nullptr;
    FindLaneNeighbours(&ahead, &oncoming);
    int next = bs_walk;
    if (tickClass && !returning && currentWaypoint != nullptr)
        TurnBack();
    if (QueuesBehind(ahead))
        next = bs_wait;
    if (target == nullptr)
        return next;
    if (className == "spider" && reloadTimer <= 0.0f)
        return bs_ranged;
    if (InMeleeReach(target) && meleeDamage != 0.0f)
        return target->IsTargetable() ? bs_melee : bs_wait;
    // The second search passes 0 as air distance, so a target found only through the air reach
    // does not start a ranged attack. The tests inside still look at the first target.
    if (rangedDamage != 0.0f && FindTarget(meleeDistance, rangedDistance, rangedRange, 0.0f) != nullptr)
    {
        if (target->IsTargetable())
            return bs_ranged;
        if (DistanceTo(target) < target->GetRadius() + GetRadius() + 2.0f)
            return bs_wait;
    }
    return next;
}

// On the lane, a set nextWaypoint means walking the link and a null one means choosing the next
// link. AdvanceWaypoints leaves a bug it has moved along in the second case.
int ceBug::UpdateWalk(int next, float frameTime)
{
    activeMode = 0;
    if (tickClass && !returning && currentWaypoint != nullptr && textElapsed == 0.0f)
        TurnBack();
    PlayWalkAnimation();
    bool endHandler = false;
    if (!followPath)
        next = FreeFlight(next, frameTime, &endHandler);
    else
    {
        if (currentWaypoint == nullptr)
            SetWaypointPercent(0.0f);
        else if (nextWaypoint != nullptr)
            WalkLink();
        else
            next = ChooseNextWaypoint(next);
        // Both values are needed: Strike reports the death through next, while ArriveHome kills a
        // tick and leaves next unchanged. A dead bug must not go on to look for targets.
        if (state == bs_dead || next == bs_dead)
            return next;
        next = DecideAfterMoving(next, &endHandler);
    }
    // The flag is set by branches that start a special move or the bug's own death; the walking
    // speed is then left alone.
    if (!endHandler)
        SetWalkingSpeed(true);
    return next;
}

bool ceBug::IsOnWaterLink() const
{
    return currentWaypoint != nullptr && nextWaypoint != nullptr && currentWaypoint->IsWater() &&
           nextWaypoint->IsWater();
}

void ceBug::PlayWalkAnimation()
{
    if (model == nullptr)
        return;
    if (!IsPlaying(AnimSlotWalk) && !IsPlaying(AnimSlotSpecialMove))
        model->PlayAnimation(AnimSlotWalk, WalkBlend);
    // At a waypoint there may be no next one yet. Leaving here lets a swim run on across the point
    // instead of falling back to the walk.
    if (currentWaypoint == nullptr || nextWaypoint == nullptr)
        return;
    // Between two water waypoints the bug swims; a kind without a swim goes on walking.
    if (IsOnWaterLink() && CanSwim())
    {
        if (!IsPlaying(AnimSlotSpecialMove))
            model->PlayAnimation(AnimSlotSpecialMove, SwimBlend);
    }
    else if (!IsPlaying(AnimSlotWalk))
        model->PlayAnimation(AnimSlotWalk, WalkBlend);
}

bool ceBug::CanSwim() const
{
    for (int i = 0; model != nullptr && i < model->GetBoneCount(); ++i)
    {
        if (model->GetBone(i)->HasAnimation(AnimSlotSpecialMove))
            return true;
    }
    return false;
}

bool ceBug::IsSwimmingFast() const
{
    return fastSwimmerClass && IsPlaying(AnimSlotSpecialMove);
}

// Ties the step rate to the real velocity: at 40 with animRatio 0.02 and animBaseSpeed 0.3 it is
// 1.1. A fast swimmer with swimFactor set counts as moving at 60, which gives 1.5.
void ceBug::SetWalkingSpeed(bool swimFactor)
{
    if (model == nullptr)
        return;
    float moving = GetVelocity().Length();
    if (swimFactor && IsSwimmingFast())
        moving *= SwimFactor;
    const float walkingSpeed = moving * animRatio + animBaseSpeed;
    SetModelAnimationSpeed(AnimSlotWalk, walkingSpeed);
    // The swimming strokes keep pace with the bug as its steps do.
    if (IsPlaying(AnimSlotSpecialMove))
        SetModelAnimationSpeed(AnimSlotSpecialMove, walkingSpeed);
}

void ceBug::WalkLink()
{
    const cVector3 position = GetPhysicsPosition();
    // Aims from where the bug is, not along the link, so one pushed aside still heads for the
    // waypoint.
    targetDirection = Normalized(nextWaypoint->GetPosition() - position);
    cVector3 link = nextWaypoint->GetPosition() - currentWaypoint->GetPosition();
    const float length = link.Length();
    // The place is the bug's offset projected on the link, as a fraction: 30 along and 10 beside a
    // link of 100 gives 0.3. FindLaneNeighbours measures its gaps with this value. Two waypoints
    // on one spot give 0.
    SetWaypointPercent(length > 0.0f ? (position - currentWaypoint->GetPosition()).Dot(link * (1.0f / length)) / length
                                     : 0.0f);
    targetSpeed = speed;
    if (canFly && !flying)
        targetSpeed = speed * 0.8f;
    else if (IsSwimmingFast())
        targetSpeed = speed * SwimFactor;
    else if (charging)
        targetSpeed = speed * 4.0f;
    // Halves whichever speed was chosen above: a poisoned charger with speed 10 moves at 20.
    if (poisonTimer != 0.0f)
        targetSpeed *= 0.5f;
    if ((nextWaypoint->GetPosition() - position).Length() >= ArrivalDistance)
        return;
    SetWaypoints(nextWaypoint);
    // A flyer takes off at the first waypoint it reaches on foot. A returning one is left out,
    // since FreeFlight has put it down on the lane to walk the rest of the way home.
    if (canFly && !flying && !returning)
    {
        flying = true;
        followPath = false;
        targetPosition = position + targetDirection * targetSpeed;
        targetPosition.z = -world->GetFlyHeight();
    }
}

// Called when the bug stands at a waypoint without a next one. At a fork the best rated link wins
// and equal scores keep the earlier link; a single link is taken unrated, which saves
// RateWaypoint's walk of the lane.
int ceBug::ChooseNextWaypoint(int next)
{
    const int count = LinkCount(currentWaypoint);
    ceWayPoint* chosen = count > 0 ? Link(currentWaypoint, 0) : nullptr;
    float best = count >= 2 && chosen != nullptr ? RateWaypoint(chosen) : 0.0f;
    for (int i = 1; count >= 2 && i < count; ++i)
    {
        ceWayPoint* option = Link(currentWaypoint, i);
        const float score = option != nullptr ? RateWaypoint(option) : 0.0f;
        if (option != nullptr && score > best)
        {
            chosen = option;
            best = score;
        }
    }
    nextWaypoint = chosen;
    // On a lane A-B-C-D, secondLast holds when the bug chooses at B, last when it chooses at C and
    // atEnd when it stands at D.
    const bool atEnd = count == 0;
    const bool last = chosen != nullptr && LinkCount(chosen) == 0;
    ceWayPoint* after = chosen != nullptr && !last ? Link(chosen, 0) : nullptr;
    const bool secondLast = after != nullptr && LinkCount(after) == 0;
    SetWaypointPercent(0.0f);
    if (returning)
    {
        if (atEnd)
            ArriveHome();
        return next;
    }
    if (secondLast && !canGather && (side == 1 || IsTwoPlayerGame()) && !LevelTypeIs("rescue"))
        RaiseHiveAlarm();
    if (last)
    {
        // The gatherer turns one point before the lane's end, replacing the nextWaypoint set
        // above, and so does not go on to Strike.
        if (canGather)
            TurnBack();
        else
            ShowText(cInterpreter::GetText(GetStringProperty("BaseText")), 7.0f, 0.0f, 0.0f);
    }
    return atEnd ? Strike(next) : next;
}

void ceBug::ArriveHome()
{
    if (tickClass)
    {
        Kill();
        return;
    }
    if (carriedNectar != nullptr)
    {
        // In a one-player game side 1 has no player to credit, but its nectar is used up all the
        // same.
        cePlayer* player = side == 0 || IsTwoPlayerGame() ? world->GetPlayer(side) : nullptr;
        if (player != nullptr)
            player->AddNectar(3);
        carriedNectar->Kill();
        DropNectar();
    }
    SetReturning(false);
    nextWaypoint = LinkCount(currentWaypoint) > 0 ? Link(currentWaypoint, 0) : nullptr;
    // The bug turns about and aims where it now faces: the steering of the rest of this frame would
    // otherwise swing it back toward the home it just left.
    SetDirection(GetDirection() * -1.0f);
    targetDirection = GetDirection();
}

void ceBug::RaiseHiveAlarm()
{
    warningTime = 10.0f;
    if (warningText != nullptr)
        warningText->SetText(cInterpreter::GetText("GUI_DANGER"));
    warningColour = 0xFF0000u;
    PlayBugSound(AlarmSound, 0.8f, 1.0f);
}

// The bug is spent by its strike. During the credits it is killed without doing damage, and next
// comes back unchanged.
int ceBug::Strike(int next)
{
    cLevel* level = CurrentLevel();
    if (level != nullptr && level->IsCreditsRunning())
    {
        Kill();
        return next;
    }
    cePlayer* enemy = world->GetPlayer(side == 1 ? 0 : 1);
    cGameInterface* ui = world->GetInterface();
    if (level != nullptr && !LevelTypeIs("menu") && ui != nullptr && ui->GetState() == cGameInterface::hs_playing)
    {
        // Without an opposing player the level's own enemy base takes the damage.
        if (enemy != nullptr)
            enemy->DamageHive(hiveDamage);
        else
            level->DamageEnemyBase(hiveDamage);
    }
    // A lane may end at a waypoint that is no start; then nothing burns and no strike is counted.
    auto* start = dynamic_cast<ceStart*>(currentWaypoint);
    if (start != nullptr)
    {
        start->StartBurning();
        if (side == 0)
        {
            start->AddStrike();
            if (start->GetStrikeCount() >= StrikesForMedal && ui != nullptr)
                ui->AwardMedal(StrikeMedal);
        }
    }
    Die(true);
    SetWaypointPercent(0.0f);
    return bs_dead;
}

// Runs after the movement step and may override its speed, direction and state. An attack is
// decided last, so it outranks queueing.
int ceBug::DecideAfterMoving(int next, bool* endHandler)
{
    ceBug* target = FindTarget(meleeDistance, rangedDistance, rangedRange, airDistance);
    ceBug* ahead = nullptr;
    ceBug* oncoming = nullptr;
    FindLaneNeighbours(&ahead, &oncoming);
    if (LevelTypeIs("rescue") && side == 1 && !canFly && alertTime <= 0.0f)
    {
        // Sighting a target keeps the guard walking for a while after losing it, because it
        // returns to waiting only once alertTime has run out.
        if (target != nullptr)
            alertTime = 2.0f;
        else
            next = bs_wait;
    }
    if (ahead != nullptr)
    {
        const float gap = DistanceTo(ahead);
        // Replaces the speed set by WalkLink with a ramp: full speed at a gap of 30, half at 24,
        // none at 18 and backwards below that, so the bugs move apart again.
        if (gap < SlowDistance && FacingDot(ahead) > 0.0f)
            targetSpeed = (gap - 18.0f) * speed / 12.0f;
        if (QueuesBehind(ahead))
        {
            // A gatherer stuck behind a waiting bug that does not gather goes home instead of
            // queueing, as the one in front may hold its place for long.
            if (canGather && !returning && !ahead->canGather && ahead->state == bs_wait)
            {
                TurnBack();
                next = bs_walk;
            }
            else
            {
                next = bs_wait;
                wait = random.Range(1.5f, 3.0f);
            }
        }
    }
    // Of two bugs of a side that meet, only the returning one steers aside. A direction of (1, 0)
    // becomes (1, -0.7), about (0.82, -0.57) once normalized.
    if (oncoming != nullptr && returning)
    {
        const float gap = DistanceTo(oncoming);
        if (gap > 0.0f && gap < 40.0f)
        {
            const cVector3 t = targetDirection;
            targetDirection = Normalized(t - cVector3(-t.y, t.x, 0.0f) * 0.7f);
        }
    }
    // Losing the target ends a charge, so the next target starts it anew with its text.
    if (target == nullptr || canFly)
    {
        charging = false;
        return next;
    }
    return DecideGroundAttack(target, next, endHandler);
}

// The order of the checks is the order of preference. A bug with a ranged target returns before
// the special moves and the charge are considered.
int ceBug::DecideGroundAttack(ceBug* target, int next, bool* endHandler)
{
    const bool inReach = InMeleeReach(target);
    if (className == "spider" && reloadTimer <= 0.0f)
        return bs_ranged;
    if (inReach && meleeDamage != 0.0f)
        return target->IsTargetable() ? bs_melee : bs_wait;
    // Reached only by a kind without melee damage, since the check above returns for the others.
    // Targets that can fly do not set it off, even on the ground.
    if (inReach && bigBangClass)
    {
        if (target->CanFly())
            return next;
        ReceiveDamage(0.0f, 0.0f, 0.0f, nullptr);
        ShowText(cString("\n") + cInterpreter::GetText(GetStringProperty("WinText")), 8.0f, 0.0f, 0.0f);
        *endHandler = true;
        return bs_dying;
    }
    if (rangedDamage != 0.0f && className != "spider" &&
        FindTarget(meleeDistance, rangedDistance, rangedRange, 0.0f) != nullptr)
    {
        if (target->IsTargetable())
            return bs_ranged;
        if (DistanceTo(target) < target->GetRadius() + GetRadius() + 2.0f)
            return bs_wait;
        return next;
    }
    if ((className == "toxichero" || className == "toxichero_tick") && reloadTimer == 0.0f)
        return bs_special;
    if (target->IsFlying() && (className == "caterpillar" || className == "poisonpillar") && reloadTimer == 0.0f)
        return bs_special;
    // The charging flag makes the text appear once per charge, and WalkLink turns it into four
    // times the speed.
    if (!target->IsFlying() && className == "rhinobeetle" && !charging)
    {
        ShowText(cInterpreter::GetText("GUI_CHARGE"), 4.0f, 0.0f, 0.0f);
        charging = true;
    }
    return next;
}

// Picks or updates targetPosition, handles arrival there, then steers. It also serves a bug that
// is off its path without flying, which gets the arrival check but no steering.
int ceBug::FreeFlight(int next, float frameTime, bool* endHandler)
{
    bool chasing = false;
    if (flying)
    {
        ceBug* target = FindTarget(meleeDistance, rangedDistance, rangedRange, airDistance);
        if (target != nullptr && meleeDamage != 0.0f)
        {
            targetPosition = target->GetPhysicsPosition();
            chasing = true;
            // The reach is 2.5 times as generous as on the ground, while both bugs may be moving.
            if (DistanceTo(target) <= target->GetRadius() + GetRadius() + 2.5f * meleeDistance)
                next = target->IsTargetable() ? bs_melee : bs_wait;
        }
        else if (target != nullptr && className == "bomberbee" && reloadTimer <= 0.0f)
        {
            // The special move depends on the strongest enemy, not the one found first: if that is
            // a gatherer, or there is none, the bug flies on.
            ceBug* strongest = FindStrongestEnemy(airDistance);
            *endHandler = true;
            return strongest != nullptr && !strongest->CanGather() ? bs_special : next;
        }
        else if (target != nullptr && (className == "wasphero" || className == "wasphero_tick") &&
                 reloadTimer <= 0.0f)
        {
            *endHandler = true;
            return target->IsTargetable() ? bs_special : next;
        }
        else if (target == nullptr && returning && currentWaypoint != nullptr)
            targetPosition = currentWaypoint->GetPosition();
    }
    cVector3 position = GetPhysicsPosition();
    const cVector3 d = targetPosition - position;
    if (d.Length() < 2.0f * GetRadius())
    {
        if (flying && returning && currentWaypoint != nullptr)
        {
            // The limit is squared, so the target must lie within 5 of the waypoint to land.
            // Otherwise the bug first heads for the waypoint and lands on a later frame.
            if ((currentWaypoint->GetPosition() - targetPosition).LengthSquared() < 25.0f)
            {
                followPath = true;
                flying = false;
            }
            else
                targetPosition = currentWaypoint->GetPosition();
        }
        else
        {
            next = bs_wait;
            wait = random.Range(0.2f, 2.0f);
        }
    }
    if (!flying)
        return next;
    cVector3 horizontal(d.x, d.y, 0.0f);
    // A returning flyer keeps its height until it is within 30 of its target, measured flat;
    // others adjust it all the way. Each frame closes a share of the difference: 40 at a frame
    // time of 0.05 shrinks by 1.6.
    if (!(returning && horizontal.Length() >= 30.0f))
    {
        position.z += (targetPosition.z - position.z) * 0.8f * frameTime;
        SetPosition(position);
    }
    targetDirection = Normalized(horizontal);
    // Slows down near the target: 10 away gives 0.4 of the speed, 40 or more gives all of it, and
    // the 0.2 keeps the bug from stalling short. A chase runs at full speed.
    targetSpeed = chasing ? speed : std::min(1.0f, d.Length() / 50.0f + 0.2f) * speed;
    return next;
}
