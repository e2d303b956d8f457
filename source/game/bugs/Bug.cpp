// The bug's construction, its properties and commands, its small operations and its frame entry.
// The kind loading is in BugKind.cpp, the presentation parts in BugPresentation.cpp, targeting and
// lanes in BugTargeting.cpp and BugLanes.cpp.
#include "game/bugs/Bug.h"

#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/bugs/BugGrid.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/world/EntitySpawn.h"
#include "game/world/GameWorld.h"

namespace
{

// Marker colours of the two sides.
const std::uint32_t MarkerCircleColour[2] = {0xFF4040FFu, 0xFFFF4040u};
// Index 0 is side 0 and index 1 every other side, as SetPlayerID picks them. The glow keeps the
// circle's strong channel and raises the two weak ones from 40 to 80, so it is a paler shade of
// the same colour.
const std::uint32_t MarkerGlowColour[2] = {0xFF8080FFu, 0xFFFF8080u};

// Properties hold floats, so a flag is on for whatever is not exactly 0: 1, 0.5 and -1 all count
// as on.
bool IsOn(const cProperty* property)
{
    return property->GetValue(0) != 0.0f;
}

// Writes exactly 1 or 0, so that a flag written by UpdateProperty reads back the same through IsOn
// in CommitProperty.
float AsFlag(bool on)
{
    return on ? 1.0f : 0.0f;
}

} // namespace

// The type has to be set before RegisterCommands, which asks the interpreter for the commands of
// that type; until then it still holds the "ACTIVE" of the base constructor.
ceBug::ceBug()
{
    type = "BUG";
    // Seeded from the tick count, so bugs built while the count stands still start from the same
    // random state.
    random.SetState(game::GetTickCount());
    // The array of speeds has no initial value in the class, so it must be marked as not known
    // before a speed is compared with it.
    ForgetModelAnimationSpeeds();
    RegisterProperties();
    RegisterCommands();
}

// The grid is shared by all bugs and refers to them by pointer, so the bug has to leave both of
// its filings, by place and by lane, before its memory goes.
ceBug::~ceBug()
{
    cBugGrid::Get().Remove(this, &gridBucket);
    cBugGrid::Get().FileOnLane(this, -1, false, 0.0f, &laneFiling);
    for (cpeSimplePointEmitter* emitter : {&trailEmitter, &poisonEmitter, &smokeEmitter, &sparkEmitter})
        emitter->ClearSystems();
}

// The fourth argument ranks the properties that must be set early: the side (120) before the scale
// (110) before the model (100). Each id registered here needs its case, or its range in the
// default branch, in both UpdateProperty and CommitProperty.
void ceBug::RegisterProperties()
{
    RegisterProperty("ScaleFactor", PropertyScaleFactor, 1.0f, 110);
    RegisterProperty("CanFly", PropertyCanFly, 0.0f);
    RegisterProperty("CanGather", PropertyCanGather, 0.0f);
    RegisterProperty("Speed", PropertySpeed, 10.0f);
    RegisterStringProperty("Model", PropertyModel, "", 100);
    const char* const animations[] = {"AnimWalk", "AnimIdle", "AnimNormalAttack", "AnimSpecialAttack", "AnimHurt",
                                      "AnimSpecialMove"};
    // The names stand in the order of the animation slots, which is also the order of the property
    // numbers: slot 4, "AnimHurt", becomes property 24 + 4 = 28. CommitProperty subtracts the same
    // base to get the slot back.
    for (int slot = 0; slot < 6; ++slot)
        RegisterStringProperty(animations[slot], PropertyAnimWalk + slot, "");
    RegisterStringProperty("Material0", PropertyMaterial0, "");
    RegisterStringProperty("Material1", PropertyMaterial1, "");
    RegisterProperty("AnimBaseSpeed", PropertyAnimBaseSpeed, 0.0f);
    RegisterProperty("AnimRatio", PropertyAnimRatio, 1.0f);
    RegisterProperty("Radius", PropertyRadius, 1.0f);
    RegisterProperty("InitialHealth", PropertyInitialHealth, 100.0f);
    RegisterProperty("MeleeDamage", PropertyMeleeDamage, 0.0f);
    RegisterProperty("MeleeDistance", PropertyMeleeDistance, 0.0f);
    RegisterProperty("RangedDamage", PropertyRangedDamage, 0.0f);
    RegisterProperty("RangedDistance", PropertyRangedDistance, 0.0f);
    RegisterProperty("RangedRange", PropertyRangedRange, 0.0f);
    RegisterProperty("SpecialDamage", PropertySpecialDamage, 0.0f);
    RegisterProperty("AirDistance", PropertyAirDistance, 0.0f);
    RegisterProperty("HiveDamage", PropertyHiveDamage, 1.0f);
    RegisterProperty("AttackSpeed", PropertyAttackSpeed, 1.0f);
    RegisterProperty("AttackWaitMin", PropertyAttackWaitMin, 0.0f);
    RegisterProperty("AttackWaitMax", PropertyAttackWaitMax, 0.0f);
    RegisterProperty("AttackHitFrame", PropertyAttackHitFrame, 0.0f);
    RegisterProperty("WaveAmplitude", PropertyWaveAmplitude, 0.0f);
    RegisterProperty("Reload", PropertyReload, 0.0f);
    RegisterStringProperty("WinText", PropertyWinText, "");
    RegisterStringProperty("BaseText", PropertyBaseText, "");
    RegisterStringProperty("AttackSfx", PropertyAttackSfx, "");
    RegisterProperty("AttackPitch", PropertyAttackPitch, 1.0f);
    RegisterStringProperty("AttackBSfx", PropertyAttackBSfx, "");
    RegisterStringProperty("ProjectileSfx", PropertyProjectileSfx, "");
    // The side first, so that a saved bug's model and materials load with its colouring known.
    RegisterProperty("Save_PlayerID", PropertyPlayerId, 0.0f, 120);
    const char* const saved[] = {"Save_FollowPathOn", "Save_Returning", "Save_Flying", "Save_CurrentHealth",
        "Save_Wait", "Save_InternalTimer", "Save_TargetPosition", "Save_WaypointPercent", "Save_FreezeTimer",
        "Save_PoisonTimer", "Save_Kills", "Save_HadConflict", "Save_BugState", "Save_ReloadTimer", "Save_FlyTime",
        "Save_FlyCurrentTime"};
    // The names must keep the order of the enum from PropertyFollowPathOn on: i = 12,
    // "Save_BugState", gets 57 + 12 = 69, which is PropertyBugState. A name inserted in the middle
    // would shift the numbers of those after it.
    for (int i = 0; i < 16; ++i)
        RegisterProperty(saved[i], PropertyFollowPathOn + i, 0.0f);
}

// Commands belong to the type and not to one bug, so the first bug built with an interpreter
// present registers them and later ones return at once.
void ceBug::RegisterCommands()
{
    if (g_interpreter == nullptr || g_interpreter->HasCommandsOf(type))
        return;
    g_interpreter->AddCommand(this, CommandSetBugClass, "SetBugClass ant");
    g_interpreter->AddCommand(this, CommandSaveSetWaypoints, "Save_SetWaypoints null null");
    g_interpreter->AddCommand(this, CommandSaveRideOn, "Save_RideOn null");
}

cBody* ceBug::Spawn(const cString& newName)
{
    return SpawnInstance<ceBug>(newName);
}

void ceBug::OnCommand(cCommand* command)
{
    const int count = command->GetArgCount();
    // A missing argument reads as "null", the word that the waypoint and host lookups below take
    // as none.
    const cString first = count > 0 ? command->GetArg(0)->GetText() : cString("null");
    switch (command->GetId())
    {
    case CommandSetBugClass:
        // A saved bug: its property lines that follow carry every kind value, so no script runs.
        TakeClassName(first);
        // Stored after the class name is taken: the release pairs with the acquire in
        // IsClassReady, so a thread that sees true also sees the name. No job was queued on this
        // path, so the bug is enabled right here instead of by a later Update.
        classReady.store(true, std::memory_order_release);
        SetDisabled(false);
        break;
    case CommandSaveSetWaypoints:
        SetWaypointsByName(first, count > 1 ? command->GetArg(1)->GetText() : cString("null"));
        break;
    case CommandSaveRideOn:
        SetHostByName(first);
        break;
    default:
        cBody::OnCommand(command);
        break;
    }
}

// Restores the link a saved bug was on. A name gives no waypoint when it is "null", when the bug
// has no world, when the world has no such child or when the child is of another type.
void ceBug::SetWaypointsByName(const cString& current, const cString& next)
{
    auto find = [this](const cString& name) -> ceWayPoint* {
        if (name == "null" || world == nullptr)
            return nullptr;
        cBody* child = world->FindChild(name);
        return child != nullptr ? dynamic_cast<ceWayPoint*>(child) : nullptr;
    };
    currentWaypoint = find(current);
    // Puts the bug at the start of the link. In a saved bug the property lines come after this
    // command, so "Save_WaypointPercent" then moves it to its real place.
    SetWaypointPercent(0.0f);
    nextWaypoint = find(next);
    // The lane table is keyed by the waypoint the bug walks from, so a changed current waypoint
    // needs a new filing.
    FileInGrid();
}

void ceBug::SetHostByName(const cString& hostName)
{
    // Cleared first, so that each way the lookup can fail leaves the bug without a host and not
    // with the former one. The host is found only if it is already in the list of bugs.
    host = nullptr;
    if (hostName == "null" || bugs == nullptr)
        return;
    cModule* member = static_cast<cModule*>(bugs->Find(hostName));
    host = member != nullptr ? dynamic_cast<ceBug*>(member) : nullptr;
}

// Copies the live fields into the property, the opposite way to CommitProperty. A field that
// changes during play needs its case here, or the property would go on showing the value last
// committed.
void ceBug::UpdateProperty(cProperty* property)
{
    const int id = property->GetId();
    switch (id)
    {
    case PropertyScaleFactor: property->SetValue(scaleFactor, 0); break;
    case PropertyCanFly: property->SetValue(AsFlag(canFly), 0); break;
    case PropertyCanGather: property->SetValue(AsFlag(canGather), 0); break;
    case PropertySpeed: property->SetValue(speed, 0); break;
    case PropertyAnimBaseSpeed: property->SetValue(animBaseSpeed, 0); break;
    case PropertyAnimRatio: property->SetValue(animRatio, 0); break;
    case PropertyRadius: property->SetValue(GetRadius(), 0); break;
    case PropertyAttackSpeed: property->SetValue(attackSpeed, 0); break;
    case PropertyAttackWaitMin: property->SetValue(attackWaitMin, 0); break;
    case PropertyAttackWaitMax: property->SetValue(attackWaitMax, 0); break;
    case PropertyAttackHitFrame:
        for (int i = 0; i < 4; ++i)
            property->SetValue(attackHitFrames[i], i);
        break;
    case PropertyInitialHealth: property->SetValue(initialHealth, 0); break;
    case PropertyMeleeDamage: property->SetValue(meleeDamage, 0); break;
    case PropertyRangedDamage: property->SetValue(rangedDamage, 0); break;
    case PropertySpecialDamage: property->SetValue(specialDamage, 0); break;
    case PropertyMeleeDistance: property->SetValue(meleeDistance, 0); break;
    case PropertyRangedDistance: property->SetValue(rangedDistance, 0); break;
    case PropertyAirDistance: property->SetValue(airDistance, 0); break;
    case PropertyRangedRange: property->SetValue(rangedRange, 0); break;
    case PropertyHiveDamage: property->SetValue(hiveDamage, 0); break;
    case PropertyReload: property->SetValue(reload, 0); break;
    case PropertyWaveAmplitude: property->SetValue(waveAmplitude, 0); break;
    case PropertyPlayerId: property->SetValue(static_cast<float>(side), 0); break;
    case PropertyFollowPathOn: property->SetValue(AsFlag(followPath), 0); break;
    case PropertyReturning: property->SetValue(AsFlag(returning), 0); break;
    case PropertyFlying: property->SetValue(AsFlag(flying), 0); break;
    case PropertyCurrentHealth: property->SetValue(health, 0); break;
    case PropertyWait: property->SetValue(wait, 0); break;
    case PropertyInternalTimer: property->SetValue(internalTimer, 0); break;
    case PropertyTargetPosition: property->SetVector(targetPosition.x, targetPosition.y, targetPosition.z); break;
    case PropertyWaypointPercent: property->SetValue(waypointPercent, 0); break;
    case PropertyFreezeTimer: property->SetValue(freezeTimer, 0); break;
    case PropertyPoisonTimer: property->SetValue(poisonTimer, 0); break;
    case PropertyKills: property->SetValue(static_cast<float>(kills), 0); break;
    case PropertyHadConflict: property->SetValue(AsFlag(hadConflict), 0); break;
    case PropertyBugState: property->SetValue(static_cast<float>(state), 0); break;
    case PropertyReloadTimer: property->SetValue(reloadTimer, 0); break;
    case PropertyFlyTime: property->SetValue(flyTime, 0); break;
    case PropertyFlyCurrentTime: property->SetValue(flyCurrentTime, 0); break;
    default:
        // The model, animation, material and text properties keep what was committed to them.
        if (id >= PropertyModel && id <= PropertyMaterial1)
            break;
        // The range 50 to 55 also takes in "AttackPitch", a number which, like the texts before
        // it, has no field in the bug and lives in its property alone.
        if (id >= PropertyWinText && id <= PropertyAttackPitch)
            break;
        ceActive::UpdateProperty(property);
        break;
    }
}

// Carries a property's new value into the bug. Some cases go through a setter or a rebuild because
// more than one field depends on the value: the shadow, the grid's filing, the marker colours or a
// loaded model.
void ceBug::CommitProperty(cProperty* property)
{
    const int id = property->GetId();
    const float value = property->GetValue(0);
    const cString& text = property->GetText();
    // An empty text and the text "0" both mean that no name is given; materials and animations are
    // then left as they are, while the model's text is passed on in either case.
    const bool noName = text.StrLen() == 0 || text == "0";
    switch (id)
    {
    case PropertyScaleFactor: scaleFactor = value; break;
    case PropertyCanFly:
        canFly = IsOn(property);
        // The shadow is shown only for a walker, so its visibility has to follow the flag.
        RebuildShadow();
        break;
    case PropertyCanGather: canGather = IsOn(property); break;
    case PropertySpeed: speed = value; break;
    case PropertyModel: LoadModel(text); break;
    case PropertyMaterial0:
    case PropertyMaterial1:
        if (!noName)
            ApplyMaterial(text);
        break;
    case PropertyAnimBaseSpeed: animBaseSpeed = value; break;
    case PropertyAnimRatio: animRatio = value; break;
    case PropertyRadius:
        SetRadius(value);
        // The searches reach as far as the largest radius of a filed bug: a grown one counts at once.
        if (bugs != nullptr)
            cBugGrid::Get().NoteRadius(GetRadius());
        // The shadow is sized at 3 x radius, so a radius of 2 needs one of 6.
        RebuildShadow();
        break;
    case PropertyAttackSpeed: attackSpeed = value; break;
    case PropertyAttackWaitMin: attackWaitMin = value; break;
    case PropertyAttackWaitMax: attackWaitMax = value; break;
    case PropertyAttackHitFrame:
        // Values not given count as 0, not as "no hit".
        for (int i = 0; i < 4; ++i)
            attackHitFrames[i] = property->GetValue(i);
        break;
    case PropertyInitialHealth: initialHealth = value; break;
    case PropertyMeleeDamage: meleeDamage = value; break;
    case PropertyRangedDamage: rangedDamage = value; break;
    case PropertySpecialDamage: specialDamage = value; break;
    case PropertyMeleeDistance: meleeDistance = value; break;
    case PropertyRangedDistance: rangedDistance = value; break;
    case PropertyAirDistance: airDistance = value; break;
    case PropertyRangedRange: rangedRange = value; break;
    case PropertyHiveDamage: hiveDamage = value; break;
    case PropertyReload: reload = value; break;
    case PropertyWaveAmplitude: waveAmplitude = value; break;
    // SetPlayerID also clears the heading and the next waypoint, so the side has to be committed
    // before "Save_Returning"; its rank of 120 sees to that.
    case PropertyPlayerId: SetPlayerID(static_cast<int>(value)); break;
    case PropertyFollowPathOn: followPath = IsOn(property); break;
    // Through the setter, because the grid keeps the bug's heading on its lane and must hear of
    // the change; the waypoint percent below does the same for its place.
    case PropertyReturning: SetReturning(IsOn(property)); break;
    case PropertyFlying: flying = IsOn(property); break;
    case PropertyCurrentHealth: health = value; break;
    case PropertyWait: wait = value; break;
    case PropertyInternalTimer: internalTimer = value; break;
    case PropertyTargetPosition: property->GetVector(targetPosition); break;
    case PropertyWaypointPercent: SetWaypointPercent(value); break;
    case PropertyFreezeTimer: freezeTimer = value; break;
    case PropertyPoisonTimer: poisonTimer = value; break;
    case PropertyKills: kills = static_cast<int>(value); break;
    case PropertyHadConflict: hadConflict = IsOn(property); break;
    // Sets the number only; no state handler runs here, and the timers of the state come from
    // their own properties.
    case PropertyBugState: state = static_cast<int>(value); break;
    case PropertyReloadTimer: reloadTimer = value; break;
    case PropertyFlyTime: flyTime = value; break;
    case PropertyFlyCurrentTime: flyCurrentTime = value; break;
    default:
        // Numbers 24 to 29 are the animations: 28 loads slot 28 - 24 = 4. The model's own number,
        // 23, is left out by the strict comparison, as it has its case above.
        if (id > PropertyModel && id <= PropertyAnimSpecialMove)
        {
            if (!noName)
                LoadAnimation(id - PropertyAnimWalk, text);
            break;
        }
        if (id >= PropertyWinText && id <= PropertyAttackPitch)
            break;
        ceActive::CommitProperty(property);
        break;
    }
}

// Moves the bug to another side and brings along what depends on it: the grid's two filings, the
// marker colours and the direction of travel. It may run before Initialize has made the markers,
// hence the null checks.
void ceBug::SetPlayerID(int newSide)
{
    side = newSide;
    // Where it was filed, found as a bug of its new side.
    cBugGrid::Get().NoteSide(this, side, gridBucket);
    const int colour = side == 0 ? 0 : 1;
    if (markerCircle != nullptr)
    {
        markerCircle->SetColor(MarkerCircleColour[colour]);
        markerCircle->MarkForRebuild();
    }
    if (markerGlow != nullptr)
    {
        markerGlow->SetColor(MarkerGlowColour[colour]);
        markerGlow->MarkForRebuild();
    }
    returning = false;
    // Heading and side must both be set before the lane filing below, which derives the direction
    // from them: with returning just cleared, side 0 files as false and side 1 as true.
    secondSide = side != 0;
    // Under the waypoint it was filed under, in its new side's table.
    cBugGrid::Get().FileOnLane(this, cBugGrid::BucketOfSide(laneFiling.bucket, side), secondSide != returning,
                               waypointPercent, &laneFiling);
    // The next waypoint was chosen among the links of the old direction of travel, so it no longer
    // holds.
    nextWaypoint = nullptr;
}

// Health 50 of 200 gives 0.25. An initial health of 0 gives 0 instead of a division by zero. The
// result is not clamped, so health above the initial value gives more than 1.
float ceBug::GetHealthFraction() const
{
    return initialHealth != 0.0f ? health / initialHealth : 0.0f;
}

// Puts the bug at the start of a lane from this waypoint, with the next one still to be chosen.
// The filing comes last, so that the grid sees the new waypoint and the percent of 0 together.
void ceBug::SetWaypoints(ceWayPoint* waypoint)
{
    currentWaypoint = waypoint;
    SetWaypointPercent(0.0f);
    nextWaypoint = nullptr;
    FileInGrid();
}

// At x = 250 the pan is 0.25, or -0.25 in a reversed level. Without a game or a level the bug
// counts as not reversed. The value is not limited here: x = 1500 gives 1.5.
float ceBug::GetSoundPan() const
{
    const float pan = GetPhysicsPosition().x / 1000.0f;
    cGame* game = cGame::GetGame();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    const bool reversed = level != nullptr && level->IsReversed();
    return reversed ? -pan : pan;
}
