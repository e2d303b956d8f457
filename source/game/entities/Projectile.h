// A projectile, the entity of type "PROJECTILE": a shot that a bug fires, a small glowing ball that
// flies by itself, follows or seeks a bug of the other side, and on arrival hurts that bug, blasts
// every suitable enemy around it or catches its target in a freezing web. It shows two sprites (and,
// for a carried spike, a model), trails smoke, bursts into smoke when it ends and flashes the world's
// projectile light. Bug code spawns it from the "PROJECTILE" prototype, sets it up with Launch and
// lets it go with Release; from then on it runs on its own until it ends itself through Impact.
//
// The target and the owner are plain pointers kept safe two ways: a bug that dies or whose body is
// killed is let go at the next step, and the world's deletion notice (ForgetEntity) clears them
// before a bug is deleted. Projectiles are never saved with a world.
#pragma once

#include "base/Random.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "engine/render/ParticlePointEmitter.h"
#include "engine/scene/pSphere.h"

#include <cstdint>

class cAnimatedObject;
class cSprite;
class ceBug;

// How a projectile flies and how it ends; Launch is given 0 and 2 to 6, a web reaches 7 and 8 itself.
enum eProjectileKind
{
    pk_shot = 0,
    pk_airseeker = 2,
    pk_airblast = 3,
    pk_groundblast = 4,
    pk_groundseeker = 5,
    pk_web = 6,
    pk_webstuck = 7,
    pk_webfalling = 8
};

class ceProjectile : public cpSphere
{
public:
    static constexpr float BlastRadius = 35.0f;
    static constexpr float WebSeconds = 6.0f;

    // Type "PROJECTILE", held, seeded from the tick count; no sprites until Initialize.
    ceProjectile();
    // The emitters let their systems go; the body deletes the sprites and the model.
    ~ceProjectile() override;

    // Both pass straight to the body's: mass and momenta are neither read nor applied.
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // The sprites, radius 2.5, the group "Projectiles", contacts with "Bugs" kept rather than
    // resolved, the smoke emitters, then the physics entity's own.
    void Initialize() override;
    // The size and spin, the flight of its kind, then the physics entity's update.
    void Update(float step, float frameTime) override;
    cBody* Spawn(const cString& newName) override;

    // Sets the projectile up for flight. The owner is required (its side is taken); with a target
    // the aim is relative to it, without one the aim is a point.
    void Launch(const cString& sound, int kind, float speed, float lifetime, const cVector3& aim, float damage,
                bool held, float seekRange, ceBug* owner, ceBug* target, std::uint32_t colour);
    // Lets a held projectile fly, with a burst of smoke.
    void Release();
    // Loads a model shown with the projectile (a carried spike).
    void SetModel(const cString& name, float scale);
    // The stereo pan of its sounds: x / 1000, negated in a reversed level.
    float GetSoundPan() const;
    // Ends the projectile: a blast, a hit or a miss by its kind and target; nothing once it is dying.
    void Impact();
    // The world is about to delete the entity: a target or owner that it is lets go; a projectile
    // still carried by a deleted owner goes with it.
    void ForgetEntity(const cBody* entity);
    // Its emitters let go of the particle system, whose holder is about to be deleted.
    void ForgetParticleSystem(const cParticleSystem* system);

    void SetTrailColour(std::uint32_t argb) { trailEmitter.SetParticleColour(argb); }
    void SetBurstColour(std::uint32_t argb) { burstEmitter.SetParticleColour(argb); }

    int GetKind() const { return kind; }
    bool IsHeld() const { return held; }
    float GetAge() const { return age; }
    float GetDamage() const { return damage; }
    float GetSpeed() const { return speed; }
    float GetLifetime() const { return lifetime; }
    float GetSeekRange() const { return seekRange; }
    float GetSize() const { return size; }
    std::uint32_t GetColour() const { return colour; }
    const cString& GetSound() const { return sound; }
    const cVector3& GetAimPoint() const { return aimPoint; }
    ceBug* GetTarget() const { return target; }
    ceBug* GetOwner() const { return owner; }
    cAnimatedObject* GetModelObject() const { return model; }
    cSprite* GetHeadSprite() const { return headSprite; }

private:
    static cSprite* MakeSprite(std::uint32_t colour, const char* texture);
    void Grow(float step);
    // A bug that is dead, dying or killed is let go.
    static void LetGoIfDead(ceBug** bug);
    // The flight of each kind; direction and distance are those toward the aim point.
    void FlyStraight(float step, const cVector3& direction, float distance, float hitDistance);
    void StickWeb(float distance);
    void HoldWeb(float step);
    void FallFromWeb(float step, const cVector3& direction, float distance);
    // Returns the direction toward the new aim point.
    cVector3 Seek(float step);
    void ChooseSeekTarget();
    void Blast();
    void Hit();
    void Miss();
    // The burst of smoke at the end: count particles, spread 3 around, velocity (0, 0, -2) spread
    // velocitySpread in the mode.
    void Burst(float velocitySpread, int velocityMode, int count);
    void FlashLight(float intensity, float reach) const;
    void PlaySound(const cString& name, float volume, float speed) const;

    cSprite* headSprite = nullptr;
    cSprite* glowSprite = nullptr;
    cAnimatedObject* model = nullptr;
    cRandom random;
    int kind = pk_shot;
    float size = 0.0f;
    float targetSize = 0.0f;
    cVector3 aimPoint;
    cVector3 aimOffset;
    ceBug* target = nullptr;
    ceBug* owner = nullptr;
    float speed = 0.0f;
    float lifetime = 0.0f;
    float damage = 0.0f;
    float age = 0.0f;
    float webTimer = 0.0f;
    bool held = true;
    float seekRange = 0.0f;
    int side = 0;
    std::uint32_t colour = 0;
    cString sound;
    cpeSimplePointEmitter trailEmitter;
    cpeSimplePointEmitter burstEmitter;
};
