// The resource manager (the module "ResourceManager", type "RESOURCEMANAGER"): owns every texture and
// every registered material. It keeps one registry of each, sorted by name, hands them out by name and
// loads them on demand ("Textures/" + name + ".ztx", "Materials/" + name + ".zsc"), records which
// model parts use each managed texture and each registered material, and after each world load frees
// what nothing uses. It creates the fourteen preset materials "SYSTEM/...", loads the optional brand
// logo and releases and re-creates the device-pool textures around a device reset.
//
// Registered materials and textures made through the registry are also its child modules, so script
// module paths reach them; the brand logo stands in the texture registry only, and is permanent so
// that the menu's splash can keep drawing it.
//
// A texture is never deleted while something holds it: replacing or destroying one first takes it off
// every model part stage that uses it and every material stage that binds it. A material's own local
// texture is not destroyed by name while its material is registered.
//
// Threads: the job thread changes the registries during a world load while the main thread draws.
// Every operation here takes the registry lock for its length, and whoever walks the registries or the
// materials' user lists (the renderer's frame) holds it too, briefly: GetLock, with
// platform::ScopedLock; walk, call nothing here that frees. The lock may be entered again by its
// holder. The interpreter's lock comes first in the engine's lock order (script commands reach this
// class with it held), so nothing here takes it while holding the registry lock: material scripts run
// outside it, materials are constructed outside it, and textures and materials taken out of the
// registries are deleted (a module's deletion tells the interpreter) only once the outermost
// operation has let go of the lock.
//
// Script commands of the type (numbers as OnCommand switches on): "CreateMaterial null" 1,
// "LoadMaterial null" 0, "DestroyMaterial null" 2, "DestroyAllMaterials" 3, "Spawn null null" 10,
// "Despawn null" 11, "DespawnAll" 12, "CreateTexture null 256 argb32 mipmapped 0" 4,
// "LoadTexture null mipmapped 0" 5, "DestroyTexture null" 8, "DestroyAllTextures" 9,
// "CopyTexture null null off" 6, "ClearTexture null FF000000" 7, "CopyChannel null a null a off" 13,
// "ClearChannel null a 0" 14; format, kind, channel and filter arguments are the type's constant
// words ("a8", "argb32", "normal", "mipmapped", "temporary", "a", "r", "g", "b", "c", "all", "off",
// "point", "linear"). A word that names no value of its field, or a size outside 1 .. the largest
// texture size, refuses the command with a level-3 message.
#pragma once

#include "base/Array.h"
#include "base/SearchList.h"
#include "base/String.h"
#include "engine/core/Module.h"
#include "platform/os/Lock.h"

#include <cstdint>
#include <thread>

class cCommand;
class cMaterial;
class cModel;
class cTexture;

class cResourceManager : public cModule
{
public:
    enum
    {
        CommandLoadMaterial = 0,
        CommandCreateMaterial = 1,
        CommandDestroyMaterial = 2,
        CommandDestroyAllMaterials = 3,
        CommandCreateTexture = 4,
        CommandLoadTexture = 5,
        CommandCopyTexture = 6,
        CommandClearTexture = 7,
        CommandDestroyTexture = 8,
        CommandDestroyAllTextures = 9,
        CommandSpawn = 10,
        CommandDespawn = 11,
        CommandDespawnAll = 12,
        CommandCopyChannel = 13,
        CommandClearChannel = 14,
    };

    // Named "ResourceManager", empty registries, not initialised; registers the commands once.
    cResourceManager();
    // DestroyAll when still initialised, then empties the lists.
    ~cResourceManager() override;

    // Once: the preset materials, the brand logo when "screenbranding\loading.jpg" exists,
    // "Initialized.".
    void Init();
    // Destroys every unused material whose name does not begin with "SYSTEM/", then every texture
    // with no allocation, no binding and not permanent.
    void FreeUnused();
    // When initialised: every material by force, every texture; then shut down.
    void DestroyAll();

    // Materials.
    void AddMaterial(cMaterial* material, const cString& name);
    cMaterial* CreateMaterial(const cString& name);
    void LoadMaterial(const cString& name);
    cMaterial* GetMaterial(const cString& name, bool load);
    bool DestroyMaterial(cMaterial* material, bool force);
    bool DestroyMaterialByName(const cString& name, bool force);
    void DestroyAllMaterials(bool force);
    // Files the part as a user of the material under the next allocation serial, which the part keeps
    // (see cMaterialAllocation).
    cMaterial* AllocateMaterial(cMaterial* material, cModel* model, int part);
    // Takes every user record of that model part out of the material.
    void ReleaseMaterial(cMaterial* material, cModel* model, int part);

    // Textures.
    // The registered texture of that name; with load, loads a missing one (kind mipmapped, an empty
    // texture when the file is missing). A texture returned with load is managed.
    cTexture* GetTexture(const cString& name, bool load);
    cTexture* LoadTexture(const cString& name, const cString& fileName, int kind, bool withChannels);
    cTexture* LoadTextureDefault(const cString& name, int kind, bool withChannels);
    // A texture made with cTexture::Create (no device texture yet); null, with nothing replaced, when
    // the size or format is refused.
    cTexture* CreateTexture(const cString& name, int width, int height, int format, int kind, bool withChannels);
    cTexture* AllocateTexture(cTexture* texture, cModel* model, int part, int stage);
    void ReleaseTexture(cTexture* texture, cModel* model, int part, int stage);
    // Detaches every holder and deletes the texture; an unregistered name does nothing.
    void DestroyTexture(const cString& name);
    void RemoveTexture(cTexture* texture);
    // Every texture, last first; a material's local texture stays while its material is registered.
    void DestroyAllTextures();
    void ReleaseRenderTargets();
    void RecreateRenderTargets();

    // Script commands and the editor's material list.
    void RegisterCommands();
    void OnCommand(cCommand* command) override;
    // Every registered material's name in registry order, each followed by CR LF.
    cString GetMaterialList();
    // The material list as the block "materiallist" through the application's editor link.
    void SendMaterialList();
    // No generator class is ever registered: logs the missing class and returns null.
    cModule* Spawn(const cString& name, const cString& className);
    void Despawn(const cString& name);
    void DespawnAll();
    void RemoveGenerator(cModule* generator);

    // The registries, in name order (elements are cMaterial and cTexture). Walk them under GetLock.
    const cSearchList& GetMaterials() const { return materials; }
    const cSearchList& GetTextures() const { return textures; }
    platform::RecursiveLock& GetLock() { return lock; }
    bool IsInitialized() const { return initialized; }
    // Whether the caller runs on the thread that made the resource manager, the one that draws frames.
    bool IsDrawingThread() const { return std::this_thread::get_id() == drawingThread; }

    static cResourceManager* GetResourceManager();

private:
    class cGuard;

    void EnterRegistry();
    // At the outermost level: gives the lock up and deletes what was taken out meanwhile.
    void LeaveRegistry();
    // Queues a module taken out of the registries for deletion; nothing when it is queued already.
    void Doom(cModule* module);
    void CreatePresets();
    void LoadBrandLogo();
    // Takes the texture off every model part stage and material stage that holds it.
    void DetachHolders(cTexture* texture);
    // Out of the children and the registry, holders detached, deleted.
    void DeleteTexture(cTexture* texture);
    // Whether the texture is the local texture of a material that is still registered.
    bool IsLocalOfRegisteredMaterial(cTexture* texture) const;
    // Whether that very material is in the registry (compared by address, never dereferenced).
    bool HoldsMaterial(const cMaterial* material) const;
    // The largest width or height CreateTexture accepts.
    static int LargestTextureSize();
    // Command helpers.
    cTexture* FindTextureForCommand(const cString& name);
    bool ReadWord(cCommand* command, int argument, int lowest, int highest, int* value, const char* what);
    void RunCreateTexture(cCommand* command);
    void RunLoadTexture(cCommand* command);
    void RunCopy(cCommand* command, bool channels);
    void RunClearChannel(cCommand* command);

    bool initialized = false;
    bool shutDown = false;
    cSearchList materials;
    cSearchList generatorClasses;
    cSearchList textures;
    cSearchList spawnedGenerators;
    platform::RecursiveLock lock;
    const std::thread::id drawingThread = std::this_thread::get_id();
    // Owned by the thread that holds the lock.
    int lockDepth = 0;
    std::uint64_t allocations = 0;
    bool deleting = false;
    cArray<cModule*> doomed;
};

// Holds the registry lock for a scope of the resource manager's own operations.
class cResourceManager::cGuard
{
public:
    explicit cGuard(cResourceManager& owner) : manager(owner) { manager.EnterRegistry(); }
    ~cGuard() { manager.LeaveRegistry(); }
    cGuard(const cGuard&) = delete;
    cGuard& operator=(const cGuard&) = delete;

private:
    cResourceManager& manager;
};

// The renderer's resource manager, while there is one.
extern cResourceManager* g_resourceManager;
