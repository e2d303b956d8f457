// A bug, the entity of type "BUG": one insect unit of a side, launched from a hive start, walking or
// flying its lane, gathering nectar, fighting and striking the enemy hive. It is a self-steering
// sphere with an animated model, a few sprites and texts drawn with it and four particle emitters.
// Its kind is a name (the bug class: "ant", "wasp", ...) whose script "Scripts/Bugs/<class>" sets the
// kind's properties on it; abilities are chosen by comparing that name exactly.
//
// Kind loading and threads: a kind script loads a model and animations, so it normally runs as a job
// of the bug's worker on the job thread while the main thread runs frames. From the moment the job is
// queued until the main thread has taken the result over, the bug is inert: disabled, out of the
// physics world and ignored by every other bug's search. `classReady` is set last by the job (an
// atomic store that publishes everything the job wrote); the bug's next Update on the main thread
// files it in the physics world again, spawns what the kind asks for (the riding tick of a
// "wasphero_tick") and enables it. The job thread never adds to the live world.
//
// A bug whose kind job is still queued or running is never deleted under it: the world postpones its
// deletion (see cGameWorld::DeleteEntity), or takes the queued jobs out first when it is emptied on
// the job thread.
#pragma once

#include "base/Array.h"
#include "base/Random.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "engine/core/JobHandler.h"
#include "engine/render/ParticlePointEmitter.h"
#include "game/bugs/Active.h"
#include "game/bugs/BugGrid.h"

#include <atomic>
#include <cstdint>

class cAnimatedObject;
class cGameWorld;
class cSearchList;
class cSprite;
class cText;
class ceNectar;
class ceProjectile;
class ceWayPoint;

// The states of the bug's state machine; 0 before Initialize, 2 and 10 are never set.
enum eBugState
{
    bs_none = 0,
    bs_new = 1,
    bs_wait = 3,
    bs_walk = 4,
    bs_melee = 5,
    bs_ranged = 6,
    bs_special = 7,
    bs_dying = 8,
    bs_dead = 9,
    bs_trapped = 11,
    bs_riding = 12,
    bs_jumping = 13
};

class ceBug : public ceActive, public cWorker
{
public:
    // Animation slots of the model.
    enum
    {
        AnimSlotWalk = 0,
        AnimSlotIdle = 1,
        AnimSlotNormalAttack = 2,
        AnimSlotSpecialAttack = 3,
        AnimSlotHurt = 4,
        AnimSlotSpecialMove = 5,
        AnimSlotCount = 6
    };
    // Property numbers, after the active body's 14 to 18.
    enum
    {
        PropertyScaleFactor = 19,
        PropertyCanFly = 20,
        PropertyCanGather = 21,
        PropertySpeed = 22,
        PropertyModel = 23,
        PropertyAnimWalk = 24,
        PropertyAnimSpecialMove = 29,
        PropertyMaterial0 = 30,
        PropertyMaterial1 = 31,
        PropertyAnimBaseSpeed = 32,
        PropertyAnimRatio = 33,
        PropertyRadius = 34,
        PropertyAttackSpeed = 35,
        PropertyAttackWaitMin = 36,
        PropertyAttackWaitMax = 37,
        PropertyAttackHitFrame = 38,
        PropertyInitialHealth = 39,
        PropertyMeleeDamage = 40,
        PropertyRangedDamage = 41,
        PropertySpecialDamage = 42,
        PropertyMeleeDistance = 43,
        PropertyRangedDistance = 44,
        PropertyAirDistance = 45,
        PropertyRangedRange = 46,
        PropertyHiveDamage = 47,
        PropertyReload = 48,
        PropertyWaveAmplitude = 49,
        PropertyWinText = 50,
        PropertyBaseText = 51,
        PropertyAttackSfx = 52,
        PropertyAttackBSfx = 53,
        PropertyProjectileSfx = 54,
        PropertyAttackPitch = 55,
        PropertyPlayerId = 56,
        PropertyFollowPathOn = 57,
        PropertyReturning = 58,
        PropertyFlying = 59,
        PropertyCurrentHealth = 60,
        PropertyWait = 61,
        PropertyInternalTimer = 62,
        PropertyTargetPosition = 63,
        PropertyWaypointPercent = 64,
        PropertyFreezeTimer = 65,
        PropertyPoisonTimer = 66,
        PropertyKills = 67,
        PropertyHadConflict = 68,
        PropertyBugState = 69,
        PropertyReloadTimer = 70,
        PropertyFlyTime = 71,
        PropertyFlyCurrentTime = 72
    };
    // Script command numbers of the type "BUG".
    enum
    {
        CommandSetBugClass = 2,
        CommandSaveSetWaypoints = 3,
        CommandSaveRideOn = 4
    };
    // The number of the kind job.
    static constexpr int JobSetBugClass = 0;
    static constexpr int SpikeSlots = 5;
    static constexpr float MarkerSize = 15.0f;

    // Type "BUG", the start values, the properties and (once per run) the commands; loads nothing and
    // leaves the kind unset (not ready).
    ceBug();
    // The emitters let their systems go; the body deletes the model, sprites and texts.
    ~ceBug() override;

    void OnCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // The model, the sprites and texts, the group "Bugs", the emitters, state new; then the physics
    // entity's own (group "PhysicsEntities").
    void Initialize() override;
    // Nothing at all until the kind is ready; then, on the first call, the kind's result is taken
    // over by the frame; then the steering and physics step.
    void Update(float step, float frameTime) override;
    // Pass 0 the bug's own fields; pass 1 the sprites and texts its frame shows, and from then on its
    // model's passes, one behind. Nothing beyond its own fields while its kind may be loading.
    void PrefetchUpdateData(int pass) const override;
    cBody* Spawn(const cString& newName) override;
    // The physics entity's, then the bug is filed again in the grid of bugs (BugGrid.h).
    void SetPosition(const cVector3& position) override;
    void SetPositionXYZ(float x, float y, float z) override;
    // "SetBugClass", "Save_SetWaypoints" and "Save_RideOn", once per run.
    void RegisterCommands() override;
    // The kind job: "SetBugClass <class>" run at once on the job thread.
    void DoJob(cJob* job) override;

    // Sets the kind. With background set and called off the job thread, the kind script is queued
    // for the job thread and the bug is inert until it has run; otherwise it runs at once.
    void SetBugClass(const cString& name, bool background);
    // Whether a kind job of this bug is queued or running.
    bool HasPendingJobs() const { return GetPendingJobCount() > 0; }
    bool IsClassReady() const { return classReady.load(std::memory_order_acquire); }
    // Whether the bug takes part in the world: its kind has loaded and the main thread has taken it
    // over. Every reader of other bugs skips one that does not, since its kind job may still be
    // writing its class, health and the rest of its kind.
    bool IsInPlay() const { return IsClassReady() && !kindQueued; }
    // The module as a bug, judged by its type "BUG" (which only bugs have); null for any other.
    // Cheaper than a cast: the frame asks it of every member of "Bugs".
    static ceBug* FromModule(cModule* module);
    // Decodes the effects that bugs play by name, once for each sound manager, where bugs sound (a
    // device, no menu level), so that the first death does not decode its explosion in its frame.
    static void PrepareSounds();
    // The effects bugs play by those names: a bug's burst, the burst at the enemy hive, a blast, a
    // warning of a dangerous kind and the hive's alarm.
    static constexpr const char* BurstSound = "sfx/explosion_01";
    static constexpr const char* HiveBurstSound = "sfx/explosion_03";
    static constexpr const char* BlastSound = "sfx/explosion_06";
    static constexpr const char* WarningSound = "sfx/danger_01";
    static constexpr const char* AlarmSound = "sfx/danger_02";

    // Saving (BugSave.cpp): the bug's block of a saved world. The class, the two waypoints and the
    // host, then the body's property lines; never the children, whatever recursive asks.
    cString GetScript(const cString& indent, bool recursive) override;

    // Accessors and small operations.
    int GetPlayerID() const { return side; }
    void SetPlayerID(int newSide);
    const cString& GetBugClass() const { return className; }
    bool CanGather() const { return canGather; }
    bool CanFly() const { return canFly; }
    bool IsFlying() const { return flying; }
    float GetHealthFraction() const;
    float GetHealth() const { return health; }
    float GetInitialHealth() const { return initialHealth; }
    float GetSpeed() const { return speed; }
    int GetState() const { return state; }
    void SetState(int newState) { state = newState; }
    bool IsReturning() const { return returning; }
    void SetReturning(bool on)
    {
        returning = on;
        NoteLanePlace();
    }
    bool IsFollowingPath() const { return followPath; }
    ceWayPoint* GetCurrentWaypoint() const { return currentWaypoint; }
    ceWayPoint* GetNextWaypoint() const { return nextWaypoint; }
    float GetWaypointPercent() const { return waypointPercent; }
    void SetWaypoints(ceWayPoint* waypoint);
    const cVector3& GetTargetPosition() const { return targetPosition; }
    ceNectar* GetCarriedNectar() const { return carriedNectar; }
    ceBug* GetHost() const { return host; }
    float GetScaleFactor() const { return scaleFactor; }
    const float* GetAttackHitFrames() const { return attackHitFrames; }
    float GetWait() const { return wait; }
    float GetInternalTimer() const { return internalTimer; }
    cAnimatedObject* GetModelObject() const { return model; }
    cSprite* GetShadow() const { return shadow; }
    cSprite* GetMarkerCircle() const { return markerCircle; }
    cSprite* GetMarkerGlow() const { return markerGlow; }
    cText* GetFloatingText() const { return floatingText; }
    // Where the glyphs of the floating and the warning text start, in the label's own plane, when no
    // other label is in their way (the world stacks labels that would overlap).
    static cVector3 FloatingTextOrigin() { return cVector3(-60.0f, 20.0f, 0.0f); }
    static cVector3 WarningTextOrigin() { return cVector3(-60.0f, -15.0f, 0.0f); }
    // The stereo pan of the bug's sounds: x / 1000, negated in a reversed level.
    float GetSoundPan() const;

    // Targeting and lanes.
    bool IsTargetable() const;
    float FacingDot(const cBody* other) const;
    float DistanceTo(const cPhysicsEntity* other) const;
    ceBug* FindTarget(float reach, float sight, float minCosine, float airReach) const;
    ceBug* FindStrongestEnemy(float reach) const;
    bool IsGoingForward() const;
    void FindLaneNeighbours(ceBug** ahead, ceBug** oncoming) const;
    float RateWaypoint(ceWayPoint* waypoint) const;
    void AdvanceWaypoints(int count);
    bool CanPickUpNectar() const;
    void PickUpNectar(ceNectar* nectar);
    void DropNectar();
    void RideOn(ceBug* newHost);

    // Damage, kills and death (BugDamage.cpp).
    // A hit: health, freezing and poison; at health 0 the bug starts dying.
    void ReceiveDamage(float damage, float freezeTime, float poisonTime, ceBug* attacker);
    // Called on the killer: the win text, the kill count, the players' statistics and medals.
    void OnKilledEnemy(ceBug* victim);
    // The bug is dead: struck (it reached the enemy's start) or killed; statistics, effects, essence.
    void Die(bool struck);
    // The floating text over the bug; nothing without a level or in the menu level.
    void ShowText(const cString& text, float duration, float delay, float pause);
    // Drops every reference this bug holds to the entity, which is about to be deleted.
    void ForgetEntity(const cBody* entity);
    // Its emitters let go of the particle system, whose holder is about to be deleted.
    void ForgetParticleSystem(const cParticleSystem* system);

    float GetFreezeTimer() const { return freezeTimer; }
    float GetPoisonTimer() const { return poisonTimer; }
    ceBug* GetPoisoner() const { return poisoner; }
    float GetAge() const { return age; }
    float GetReloadTimer() const { return reloadTimer; }
    void SetReloadTimer(float seconds) { reloadTimer = seconds; }
    float GetHitHighlightTime() const { return hitHighlightTime; }
    // The health marker shows for at least that many more seconds.
    void RaiseHitHighlight(float seconds)
    {
        if (hitHighlightTime < seconds)
            hitHighlightTime = seconds;
    }
    float GetAlertTime() const { return alertTime; }
    float GetMeleeDamage() const { return meleeDamage; }
    float GetMarkerTargetSize() const { return markerTargetSize; }
    float GetTextDuration() const { return textDuration; }
    float GetTextElapsed() const { return textElapsed; }
    float GetWarningTime() const { return warningTime; }
    int GetKills() const { return kills; }
    bool HadConflict() const { return hadConflict; }
    // The carried spike of slot i (0 to 4), or null.
    ceProjectile* GetSpike(int i) const { return spikes[i]; }
    bool IsCharging() const { return charging; }

    // Dying, death, rescue, riding and jumping, and the feedback shown over the bug.
    float GetFlyTime() const { return flyTime; }
    float GetFlyCurrentTime() const { return flyCurrentTime; }
    const cVector3& GetJumpStart() const { return jumpStart; }
    std::uint32_t GetWarningColour() const { return warningColour; }
    cText* GetWarningText() const { return warningText; }
    cSprite* GetWarningSprite() const { return warningSprite; }
    cSprite* GetFlashStar() const { return flashStar; }
    float GetMarkerSize() const { return markerSize; }
    float GetExplosionFlashTime() const { return explosionFlashTime; }
    const cpeSimplePointEmitter& GetTrailEmitter() const { return trailEmitter; }
    const cpeSimplePointEmitter& GetPoisonEmitter() const { return poisonEmitter; }
    const cpeSimplePointEmitter& GetSmokeEmitter() const { return smokeEmitter; }

private:
    // The tests' way to put a bug into a state without playing up to it (tests/game/support).
    friend struct cBugSetters;
    // The state machine and movement (BugStates.cpp, BugMovement.cpp).
    // The once-per-frame part; false when the bug is frozen and the update ends there.
    bool RunFrame(float frameTime);
    void CountDownTimers(float frameTime);
    void ApplyPoison(float frameTime);
    int RunStateHandler(int next, float frameTime);
    // The physics part of every simulation step.
    void RunPhysics(float step, float frameTime);
    void ApplyLaneHeight(float step);
    int UpdateNew(int next);
    int UpdateWait(int next);
    int UpdateGroundWait(int next);
    // A waiting walker's decision once its wait has run out.
    int DecideAfterWaiting();
    int UpdateWalk(int next, float frameTime);
    void WalkLink();
    int ChooseNextWaypoint(int next);
    void ArriveHome();
    int Strike(int next);
    void RaiseHiveAlarm();
    void TurnBack();
    int DecideAfterMoving(int next, bool* endHandler);
    // The walk animation, or the swim between two water waypoints.
    void PlayWalkAnimation();
    bool IsOnWaterLink() const;
    // Whether the model has a swim (an animation in slot 5).
    bool CanSwim() const;
    // A "giantwaterbeetle" playing its swim.
    bool IsSwimmingFast() const;
    // The speed of the walk: the bug's speed x "AnimRatio" + "AnimBaseSpeed", with the swimming
    // beetle's factor when asked.
    void SetWalkingSpeed(bool swimFactor);
    int DecideGroundAttack(ceBug* target, int next, bool* endHandler);
    int FreeFlight(int next, float frameTime, bool* endHandler);
    void PickFlightTarget();
    bool InMeleeReach(const ceBug* target) const;
    bool QueuesBehind(const ceBug* ahead) const;
    // Dying, death, rescue, riding and jumping (BugDying.cpp).
    int UpdateDying(int next);
    int UpdateDead(int next, float frameTime);
    int UpdateTrapped(int next);
    void Rescue(int* next);
    int UpdateRiding(int next);
    int UpdateJumping(int next, float frameTime);
    // Whether the host is gone without the dying that starts a jump of the hero chain: struck,
    // killed or deleted.
    bool HostLost() const;
    int JumpFromDyingHost(int next);
    // The jump to a new host of the chain spawned at the side's second start (none when it refuses).
    int JumpToNewHost(const char* hostClass);
    // The jump without a host, to the waypoint nearest the rider.
    int JumpToGround();
    int Land(const cVector3& landing);
    // Where a rider sits on its host: the host model's "Tick" node, else above the host.
    cVector3 SeatOn(const ceBug* seatHost) const;
    void PlayIdleAnimation();

    // Feedback: warnings, texts, markers and trails (BugFeedback.cpp).
    void WarnOfDangerousEnemy(float frameTime);
    void ShowWarning(float frameTime);
    void SetWarningLook(float w);
    void GrowMarker(float frameTime);
    void EmitPoisonPuffs();
    // The flash, the floating text (whose pause may switch the bug to waiting), the marker's
    // visibility and the carried nectar; returns the next state.
    int ShowFeedback(int next, float frameTime);
    void ShowDeathFlash(float frameTime);
    int ShowFloatingText(int next, float frameTime);
    void CarryNectar(float frameTime);
    void SetSkinningInterval();
    void EmitTrail();

    // A sound of the bug, never in the menu level.
    void PlayBugSound(const cString& name, float volume, float speed) const;
    // The essence an enemy bug leaves, fanned out along its facing.
    void DropEssence();
    void Blast();
    void FlashExplosionLight(std::uint32_t colour, float reach, float seconds) const;
    void Burst(cpeSimplePointEmitter& emitter, float spread, const cVector3& velocity, float velocitySpread,
               int velocityMode, int count);

    // Combat, special attacks and carried spikes (BugCombat.cpp, BugSpecial.cpp).
    // The hero classes and their tick forms, which share their abilities.
    static bool IsToxicHero(const cString& name) { return name == "toxichero" || name == "toxichero_tick"; }
    static bool IsWaspHero(const cString& name) { return name == "wasphero" || name == "wasphero_tick"; }
    // The vector scaled to length 1; (0, 0, 0) stays (0, 0, 0), as between two bugs on one point.
    static cVector3 Unit(cVector3 v)
    {
        v.Normalize();
        return v;
    }
    int UpdateMelee(int next);
    int UpdateRanged(int next, float frameTime);
    int UpdateSpecial(int next);
    void ShootWeb(ceBug* target);
    // The toxic spray between the first two hit frames: every enemy in the cone is hurt and poisoned.
    void Spray(float frameTime);
    int UpdateSpikeSpecial(int next);
    int UpdateWaspSting(int next);
    int UpdateBomber(int next);
    // The spikes the bug carries, kept in place every frame, and the fuse of a "bigbangbug".
    void CarrySpikes();
    // The row of the class in the spike racks that CarrySpikes uses, or -1 for a class without.
    static int FindSpikeRack(const cString& name);
    // The class name, and what the frames ask of it kept beside it (tick, big bang, spike rack).
    void TakeClassName(const cString& name);
    void BurnFuse(float frameTime);
    // The spikes still carried fly off when the bug falls.
    void FireCarriedSpikes();
    // Launches and lets go the spike of slot i, then empties the slot.
    void FireSpike(int i, int kind, float speed, float lifetime, const cVector3& aim, float seekRange,
                   std::uint32_t colour, std::uint32_t trailColour);
    // Starts the attack animation of the slot when the model does not play it; true when it did.
    bool StartAttackAnimation(int slot);
    bool IsPlaying(int slot) const;
    // Whether the animation time crossed h in this frame.
    bool Crossed(float h) const;
    bool AnimationPlayedThrough() const;
    // Gives the model's animation of the slot that speed, unless the bug gave it that speed last:
    // the walk's speed is set in every frame and mostly stays, and setting it walks every bone.
    void SetModelAnimationSpeed(int slot, float speed);
    // After a load of the model or of an animation, whose new tracks have speeds of their own.
    void ForgetModelAnimationSpeeds();
    // The pause after an attack; returns the wait state.
    int WaitAfterAttack();
    // The world position of the model's node, or fallback when it has none.
    cVector3 NodePosition(const char* node, const cVector3& fallback) const;
    // What every other bug's search reads of this one, side by side so that a look at a candidate
    // costs one cache line and not one per field (a thousand bugs do not fit in the cache).
    int side = 0;
    int state = bs_none;
    bool canFly = false;
    bool flying = false;
    // A kind queued for the job thread: the bug is taken over at the first step of a frame after the
    // job ended, never between the steps of one, so that the job's timing cannot shift the bug's
    // clocks.
    bool kindQueued = false;
    // While a mission is recorded or replayed: the bug has had a frame since its kind was queued.
    bool kindFrameSeen = false;
    // Set last by the kind load; its release store publishes the kind to the main thread.
    std::atomic<bool> classReady{false};
    // The class is "tick": kept apart from the name so that the searches over every bug compare no
    // strings.
    bool tickClass = false;
    // The lane search reads the direction of travel and the place on the link of every bug of a point.
    bool secondSide = false;
    bool returning = false;
    float initialHealth = 100.0f;
    float waypointPercent = 0.0f;
    ceWayPoint* currentWaypoint = nullptr;
    // The class is "bigbangbug", whose fuse burns every frame; kept for the same reason.
    bool bigBangClass = false;
    // The hero classes with their tick forms, and the "giantwaterbeetle" that swims fast: every
    // frame asks.
    bool toxicHeroClass = false;
    bool waspHeroClass = false;
    bool fastSwimmerClass = false;
    // The bucket of the grid of bugs the bug is filed in; -1 before it has joined "Bugs". The slot
    // is where it was last seen in that bucket.
    int gridBucket = -1;
    int gridSlot = -1;
    // Where the grid files the bug under its waypoint.
    cBugGrid::sLaneFiling laneFiling;
    // Files the bug in the grid by its place and by the waypoint it walks from.
    void FileInGrid();
    // Tells the grid the place along its link and the heading of the bug, after either changed.
    void NoteLanePlace();
    void SetWaypointPercent(float percent)
    {
        waypointPercent = percent;
        NoteLanePlace();
    }
    // A projectile spawned at the place; null when the world has none to give.
    ceProjectile* SpawnProjectile(const cVector3& at);
    // "AttackSfx" or "AttackBSfx" at its pitch; a sound named "" is skipped unless always is set.
    void PlayAttackSound(const char* property, float volume, bool always = false);

    void RegisterProperties();
    // The presentation parts that Initialize makes.
    void MakeSprites();
    void MakeTexts();
    void AttachEmitters();
    // The kind script and everything after it, at once (steps 2.1 to 2.7).
    void LoadKind(const cString& name);
    // On the main thread, once the kind is ready: the physics world again, the tick, enabled.
    void PublishKind();
    // Whether a bug whose kind was queued takes it over in this frame: once its job has finished,
    // in a frame that runs (and, in a replay, in the frame the recording says).
    bool TakesOverKindNow(float frameTime);
    void SpawnRidingTick();
    // The shadow at 3 x radius, shown only for a walker.
    void RebuildShadow();
    void LoadModel(const cString& name);
    void LoadAnimation(int slot, const cString& name);
    void ApplyMaterial(const cString& name);
    // Side 1's models and materials are tinted red, except for the "tick" classes.
    bool IsRedTinted() const;
    void SetWaypointsByName(const cString& current, const cString& next);
    void SetHostByName(const cString& hostName);
    // The lane helpers: the links of a waypoint in this bug's direction of travel.
    int LinkCount(const cBody* waypoint) const;
    ceWayPoint* Link(const cBody* waypoint, int i) const;
    // The rating walk from waypoint; path holds the points already on this walk's way.
    float RateLane(ceWayPoint* waypoint, cArray<const cBody*>& path) const;
    float ScoreWaypoint(ceWayPoint* waypoint, int k) const;
    // What another bug standing on a waypoint adds to its score, f the waypoint's distance factor.
    float PointScore(const ceBug* other, float f) const;
    cVector3 LaneDirection() const;
    // The other ready members of "Bugs", in name order.
    const cSearchList* BugList() const;
    static ceBug* ReadyBug(const cSearchList* list, int i);

    cString className;
    // FindSpikeRack of className, found whenever the class is set: every frame asks it.
    int spikeRack = -1;
    bool canGather = false;
    float speed = 10.0f;
    float meleeDamage = 0.0f;
    float rangedDamage = 0.0f;
    float specialDamage = 0.0f;
    float rangedDistance = 0.0f;
    float meleeDistance = 0.0f;
    float rangedRange = 0.0f;
    float airDistance = 0.0f;
    float hiveDamage = 1.0f;
    float attackSpeed = 1.0f;
    float attackWaitMin = 0.0f;
    float attackWaitMax = 0.0f;
    float attackHitFrames[4] = {0.5f, -1.0f, -1.0f, -1.0f};
    float reload = 0.0f;
    float waveAmplitude = 0.0f;
    bool followPath = false;
    float health = 0.0f;
    float wait = 0.0f;
    float internalTimer = 0.0f;
    cVector3 targetPosition;
    float markerSize = MarkerSize;
    float markerTargetSize = MarkerSize;
    float hitHighlightTime = 0.0f;
    float alertTime = 0.0f;
    float pickUpTime = 0.0f;
    float pickUpDuration = 0.0f;
    float explosionFlashTime = 0.0f;
    float textDuration = 0.0f;
    float textElapsed = 0.0f;
    float textPause = 0.0f;
    bool charging = false;
    float reloadTimer = 0.0f;
    float freezeTimer = 0.0f;
    float poisonTimer = 0.0f;
    float age = 0.0f;
    float warningTime = 0.0f;
    std::uint32_t warningColour = 0xFF8040u;
    int kills = 0;
    bool hadConflict = false;
    float flyTime = 0.0f;
    float flyCurrentTime = 0.0f;
    ceNectar* carriedNectar = nullptr;
    ceWayPoint* nextWaypoint = nullptr;
    const cSearchList* bugs = nullptr;
    cGameWorld* world = nullptr;
    ceProjectile* spikes[SpikeSlots] = {};
    ceBug* poisoner = nullptr;
    ceBug* host = nullptr;
    // The model's animation time after the previous frame's state handler; where a jump began.
    float lastAnimationTime = 0.0f;
    cVector3 jumpStart;
    cpeSimplePointEmitter trailEmitter;
    cpeSimplePointEmitter poisonEmitter;
    float scaleFactor = 1.0f;
    cAnimatedObject* model = nullptr;
    // The speed each animation slot of the model was last given by the bug; NaN where not known.
    float modelAnimationSpeeds[AnimSlotCount];
    cSprite* markerCircle = nullptr;
    cSprite* markerGlow = nullptr;
    cSprite* flashStar = nullptr;
    cSprite* shadow = nullptr;
    cSprite* warningSprite = nullptr;
    cText* floatingText = nullptr;
    cText* warningText = nullptr;
    float animBaseSpeed = 0.0f;
    float animRatio = 1.0f;
    cRandom random;
    cpeSimplePointEmitter smokeEmitter;
    cpeSimplePointEmitter sparkEmitter;
    // Main-thread bookkeeping of the kind load: the bug left the physics world for the job, and the
    // kind asked for its riding tick.
    bool unfiledForKind = false;
    std::atomic<bool> tickWanted{false};
    // The rider's host was deleted under it; the rider jumps to the ground instead of reading it.
    bool hostLost = false;
    // The bug died by striking, straight into the dead state.
    bool diedStruck = false;
};
