// The game world: the one module "GameWorld" (type "GAMEWORLD") that is the parent of every entity of
// the current world. It holds what a world file sets for the world as a whole (fog, the playing area,
// flight height, camera limits, wind and dust particles, ambient sound), owns the world's render
// layer, the physics world, the in-game interface and the prototypes from which every entity is spawned, and keeps
// references to the standard entities of a mission.
//
// Entities are made only through SpawnEntity, from one prototype per class found by its exact type
// string; each new entity is initialised once and then filed as a child (its name made unique), its
// light record listed for the layer, a physics entity filed in the physics world. DeleteEntity undoes
// every filing. Clear empties the world for the
// next load and leaves it disabled; Destroy also releases the prototypes and the layer.
//
// Threads: a world load clears and refills the world on the job thread while the main thread keeps
// running frames. The frame update walks the world only while `ready` is set and marks itself with
// `updating`; Clear first drops `ready` and then waits for `updating` to end, so the two never meet.
// Both flags are atomic for that reason.
#pragma once

#include "base/Array.h"
#include "base/SearchList.h"
#include "base/Vector3.h"
#include "engine/gui/EventHandler.h"
#include "engine/render/ParticleField.h"
#include "engine/scene/Body.h"

#include <atomic>
#include <cstdint>

class cGameInterface;
class cGroup;
class cLayer;
class cLevel;
class cParticleSystem;
class cPhysicsEntity;
class cPhysicsWorld;
class cSoundChannel;
class cePlayer;
class ceBug;
class ceGameGizmo;
class ceStart;
class cText;
struct cLight;

class cGameWorld : public cBody, public cEventHandler
{
public:
    static constexpr int LayerSortKey = 128;

    // Property numbers, after the body's.
    enum
    {
        PropertyFogType = 11,
        PropertyFogColor = 12,
        PropertyFogStart = 13,
        PropertyFogEnd = 14,
        PropertyOffset = 15,
        PropertyWidth = 16,
        PropertyHeight = 17,
        PropertyFlyHeight = 18,
        PropertyMaxCamDistance = 19,
        PropertyMinCamDistance = 20,
        PropertyMinAngle = 21,
        PropertyMaxYaw = 22,
        PropertyWindParticle = 23,
        PropertyDustParticle = 24,
        PropertyDustType = 25,
        PropertyAmbientSfx = 26
    };
    // Script command numbers, after the body's "ConnectTo" (0) and "DisconnectFrom" (1).
    enum
    {
        CommandSpawnEntity = 2,
        CommandDespawnEntity = 3
    };

    // Named "GameWorld", type "GAMEWORLD", active; makes the in-game interface (disabled, with the
    // world as its event handler, in the interface layer), registers the properties, seeds the
    // world's generator from the tick count and registers the commands once per run.
    cGameWorld();
    // Destroy, then the in-game interface leaves the interface layer and is deleted.
    ~cGameWorld() override;

    // "SpawnEntity" and "DespawnEntity"; the body's commands otherwise.
    void OnCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;

    // The world's script vocabulary for the type "GAMEWORLD", with the fog constants.
    void RegisterCommands();

    // The frame (GameWorldFrame.cpp): pause and freeze, dead entities, cursor, particle fields, the
    // camera, fixed simulation steps of 0.01 s with the gizmo refresh, the ambience, the view and the
    // bug counts. Runs whole only while the world is ready; marks itself with `updating`.
    void Update(float step, float frameTime) override;
    // Steers the camera toward the cursor, the selected entity or the menu's view.
    void UpdateCamera(float dt);
    // Forgets the selected bug once its floating text has less than 3 s to run.
    void ReleaseSelectedEntity();
    // Points the quads of every held particle system at the camera.
    void UpdateParticleHolders();
    // After a world script has run (WorldSetup.cpp): the settings onto the layer, the standard
    // entities, the players' starting values, the start gizmos, the camera; then the world is live.
    void SetupAfterLoad();
    // The world's layer and the in-game interface switched off. Main thread: the game's frame calls
    // it whenever the game screen is not shown, so that a load never switches what a frame reads.
    void Hide();
    // A world load's frame handshake: true while a frame update walks the world.
    bool IsUpdating() const { return updating; }
    // The camera's distance as steered; its target; the interface width the steering uses.
    float GetCameraDistance() const { return cameraDistance; }
    float GetCameraTargetDistance() const { return cameraTargetDistance; }
    // The farthest camera distance for the interface width: maxCamDistance x 1920 / width.
    float GetEffectiveMaxDistance() const;
    bool IsMenuMode() const { return menuMode; }
    void SetZoomHeld(bool on) { zoomHeld = on; }
    float GetStepAccumulator() const { return stepAccumulator; }
    cBody* GetMouseRay() const { return mouseRay; }
    cBody* GetExplosionLight() const { return explosionLight; }
    cBody* GetProjectileLight() const { return projectileLight; }

    // Prototypes and entities.
    // The first time only: the world layer (key 128) in the renderer's list, the physics world, the
    // fifteen prototypes,
    // and the world's own position and direction locked against world files.
    void CreatePrototypes();
    bool ArePrototypesCreated() const { return prototypesCreated; }
    // Names the entity after its own type and adds it to the prototypes.
    void AddPrototype(cBody* entity);
    // A new entity of the class (a prototype's exact type string) under the name, which is made
    // unique among the children; null, with a warning, for a class without a prototype. The entity
    // belongs to the world.
    cBody* SpawnEntity(const cString& name, const cString& className);
    // Deletes the child of exactly that name, if there is one. The world's camera and players are
    // refused with a warning: the view, the in-game interface and the level go on using them.
    void DespawnEntity(const cString& name);
    // Takes one child out of every list it was filed in, then deletes it; null only marks the change.
    // A bug whose kind job is still queued or running is not deleted under the job: it stays
    // disabled and is deleted by DeletePostponedEntities once its jobs are done.
    void DeleteEntity(cBody* entity);
    // Deletes the postponed entities whose jobs are done; once per frame.
    void DeletePostponedEntities();
    void DeleteAllEntities();
    // Empties the world for the next load: not ready, no children, no lights, layer and interface
    // disabled, not paused. Waits while a frame update runs.
    void Clear();
    // Clear, then the prototypes, the world layer and the physics world go: back to the state before
    // CreatePrototypes.
    void Destroy();
    const cSearchList& GetPrototypes() const { return prototypes; }

    // The small operations the entities, the level, the screens and the editor use.
    float GetFlyHeight() const { return menuMode ? DefaultFlyHeight : flyHeight; }
    std::uint32_t GetDustColor() const { return dustColor; }
    void SetFogStart(float start) { fogStart = start; }
    void SetFogColor(std::uint32_t argb) { fogColor = argb; }
    // A property value truncated toward zero; one that no int holds (a huge number, or not a number
    // at all) counts as 0.
    static int Whole(float value);
    // Fog and dust back to what every world script starts from.
    void ResetFog();
    // The world's settings onto its layer: bug counts reset, clear colour and fog from the fog
    // settings, the light list; on a live world also a fresh step accumulator. Runs after every
    // property commit on a live world and at the start of the set-up after a load.
    void ApplySettings();
    cGameInterface* GetInterface() const { return gameInterface; }
    cLayer* GetLayer() const { return layer; }
    cPhysicsWorld* GetPhysicsWorld() const { return physicsWorld; }
    cBody* GetCamera() const { return camera; }
    float GetTime() const { return time; }
    bool IsPaused() const { return paused; }
    void SetPaused(bool on) { paused = on; }
    bool IsFrozen() const { return frozen; }
    void SetFrozen(bool on) { frozen = on; }
    bool IsReady() const { return ready; }
    // Set by every spawn and deletion; the editor reads and clears it.
    bool HaveEntitiesChanged() const { return entitiesChanged; }
    void ClearEntitiesChanged() { entitiesChanged = false; }
    cVector3* GetCursorPosition() { return &cursor; }
    // Bugs of side 0 or 1; 0 for any other side.
    int GetBugCount(int side) const;
    cePlayer* GetPlayer(int side) const;
    // Clears the chosen card of each player, then follows the entity with the camera.
    void SetSelectedEntity(cBody* entity);
    cBody* GetSelectedEntity() const { return selectedEntity; }
    cBody* GetHoveredEntity() const { return hoveredEntity; }
    // Launching (GameWorldLaunch.cpp). A bug of the class at the start of that side and index, from
    // the "BUG" prototype, counted for its side; null without such a start or at a burning start.
    // A trapped bug belongs to side 0 and waits two waypoints along the lane; an immediate spawn
    // loads its kind at once and plays no sound.
    ceBug* SpawnBug(const cString& className, int side, int startIndex, bool trapped, bool immediate);
    // The player launches its chosen card's kind at one of its starts; a launch that makes no bug
    // costs nothing.
    void LaunchBug(cePlayer* player, int side, ceStart* start);
    // The in-game interface's own events: start gizmo clicks, the right button's zoom and cancel,
    // the keyboard player's start keys; everything else goes on to the interface.
    void OnEvent(cInterfaceObject* sender, int code, int userId, float a, float b, cInterfaceObject* param) override;
    bool IsZoomHeld() const { return zoomHeld; }
    // The first start, in name order, of that side and index; null when there is none.
    ceStart* FindStart(int side, int index) const;
    // The child of exactly that name, or null.
    cBody* FindChild(const cString& childName) const;
    // The system held by the particle holder of that name; null when that child is no holder.
    cParticleSystem* GetParticleSystem(const cString& holderName) const;
    // Spawns a particle holder of that name and hands it the system.
    void AddParticleHolder(const cString& holderName, cParticleSystem* system);
    // Once per world load, after Clear and before the world script: the world back in its layer and
    // the six particle presets, each in a holder of its name and attached to its field.
    void CreateParticlePresets();
    // The holder of the wind's seeds, which "WindParticle" shows.
    static constexpr const char* WindHolderName = "ps_windobject0";
    // The five force fields that move the presets' particles.
    enum eParticleField
    {
        FieldGlow,
        FieldHoleSmoke,
        FieldProjectileSmoke,
        FieldSpark,
        FieldWind
    };
    const cpeField& GetParticleField(eParticleField which) const;
    const cArray<cLight*>& GetLights() const { return lights; }

private:
    static constexpr float DefaultFlyHeight = 60.0f;

    void RegisterProperties();
    // "WindParticle": off for "" or "0", else on with that texture; nothing without the holder.
    void ApplyWindParticle(const cString& texture);
    // Takes the entity out of the light list, the physics world and every world reference.
    void Unfile(cBody* entity);
    // The deletion notice: the world's own references, the mouse rays, the start gizmos, the
    // particle fields and emitters, and every bug, nectar, flower and projectile let go of the entity
    // about to be deleted.
    void ForgetReferencesTo(cBody* entity);
    // Every field and emitter lets go of the system, whose holder is about to be deleted.
    void ForgetParticleSystem(const cParticleSystem* system);
    // The world's camera and players, without which a running mission cannot go on.
    bool IsIndispensable(const cBody* entity) const;
    // The mouse player: player1 in a two-player game, else player0; its side.
    cePlayer* MousePlayer() const;
    int MouseSide() const;
    // A character of the keyboard player: "A" to "D" launch from side 0's starts 0 to 3, space
    // cancels the chosen card.
    void HandleStartKey(int character);
    // Whether the entity's deletion has to wait for its jobs (it is then kept disabled).
    bool PostponeDeletion(cBody* entity);
    // For emptying the world: takes the entity's queued jobs out of the queue and waits for one that
    // runs on the other thread, so that it can be deleted now.
    static void ReleaseJobs(cBody* entity);
    // The entity as a member of the physics world, when it joined "PhysicsEntities"; else null.
    static cPhysicsEntity* AsPhysicsEntity(cBody* entity);
    void DetachFieldSystems();
    // The interpreter's group of that name; null without an interpreter.
    static cGroup* FindGroup(const char* groupName);
    // Frame parts (GameWorldFrame.cpp).
    void DeleteDeadEntities();
    void ReadCursor();
    void ApplyFields(float step);
    void RunFixedSteps(float step, float frameTime);
    void RefreshGizmos();
    // What lies under the mouse: a bug shows its health marker and gets the cursor label with its
    // name and health, a start gizmo of the mouse player shows whether a bug can leave there; the
    // label goes when the mouse leaves; the ray follows the cursor.
    void UpdateHover();
    void LabelBug(ceBug* bug, cText* label);
    void LabelGizmo(ceGameGizmo* gizmo, cText* label);
    // A gizmo the mouse has left: the look of its start, for each player with a chosen card.
    void ShowStartLook(ceGameGizmo* gizmo);
    // No hovered entity and an empty cursor label.
    void ForgetHoveredEntity();
    void UpdateAmbience(float step);
    void UpdateView();
    void CountBugs();
    // Labels shown over bugs that would cover each other on screen are stacked (WorldLabels.cpp).
    void StackBugLabels();
    // Set-up parts (WorldSetup.cpp).
    void SpawnStandardEntities();
    cBody* SpawnDarkLight(const cString& lightName);
    void SpawnStartGizmos();
    void SetupPlayers(cLevel* level);
    void SetupParticleFields();

    std::uint32_t randomState = 0;
    cLayer* layer = nullptr;
    cPhysicsWorld* physicsWorld = nullptr;
    cGameInterface* gameInterface = nullptr;
    int fogType = 0;
    std::uint32_t fogColor = 0xFF000000u;
    float fogStart = 0.0f;
    float fogEnd = 1000.0f;
    cVector3 offset{0.0f, -50.0f, 0.0f};
    float width = 280.0f;
    float height = 200.0f;
    float flyHeight = DefaultFlyHeight;
    float maxCamDistance = 300.0f;
    float minCamDistance = 150.0f;
    float minAngle = 0.8975979f;
    float maxYaw = 1.5f;
    std::uint32_t dustColor = 0;
    bool prototypesCreated = false;
    float stepAccumulator = 0.0f;
    float time = 0.0f;
    std::atomic<bool> updating{false};
    std::atomic<bool> ready{false};
    bool paused = false;
    bool frozen = false;
    bool entitiesChanged = false;
    bool menuMode = false;
    bool zoomHeld = false;
    float cameraDistance = 0.0f;
    float cameraTargetDistance = 0.0f;
    float yaw = 0.0f;
    float targetYaw = 0.0f;
    float ambientVolume = 0.0f;
    float ambientTargetVolume = 1.0f;
    float ambientFadeSpeed = 0.3f;
    cSoundChannel* ambientChannel = nullptr;
    cArray<cLight*> lights;
    cBody* camera = nullptr;
    cBody* explosionLight = nullptr;
    cBody* projectileLight = nullptr;
    cePlayer* player0 = nullptr;
    cePlayer* player1 = nullptr;
    cBody* mouseRay = nullptr;
    cSearchList prototypes;
    cArray<cBody*> postponedDeletions;
    cBody* selectedEntity = nullptr;
    int bugCount[2] = {0, 0};
    cVector3 cursor;
    cBody* hoveredEntity = nullptr;
    cpeField glowField;
    cpeField holeSmokeField;
    cpeField projectileSmokeField;
    cpeField sparkField;
    cpeField windField;
};
