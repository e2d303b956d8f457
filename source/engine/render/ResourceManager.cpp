/*
 * Keeps materials and textures in registries by name and records which model parts and material
 * stages use them. The public operations work under one registry lock, held through cGuard, which
 * may be nested. Removing an object first makes its users let go of it, then takes it out of its
 * registry and queues it with Doom. LeaveRegistry empties that queue when the outermost guard
 * ends, with the lock released around the deletion, so destructors may call back into the manager.
 * Init builds the preset materials, and DestroyAll does nothing before Init has run.
 */
#include "engine/render/ResourceManager.h"

#include "engine/core/Console.h"
#include "engine/core/FS_File.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"
#include "platform/files/FileIo.h"

#include <cstring>

// Set by the constructor, so the manager built last is the one found here.
cResourceManager* g_resourceManager = nullptr;

namespace
{

const char* const BrandLogoPath = "screenbranding\\loading.jpg";
const char* const BrandLogoName = "brandlogo";
// Names that begin with this are spared by FreeUnused.
const char* const PresetPrefix = "SYSTEM/";

// The cast is unchecked and relies on AddMaterial being what fills the list, with nothing but
// cMaterial objects.
cMaterial* MaterialAt(const cSearchList& list, int i)
{
    return static_cast<cMaterial*>(list.GetAt(i));
}

cTexture* TextureAt(const cSearchList& list, int i)
{
    return static_cast<cTexture*>(list.GetAt(i));
}

bool IsPresetName(const cString& name)
{
    // Compares only the prefix, and case counts: "SYSTEM/lighted" is a preset name, while
    // "system/lighted" and "SYSTEM" are not.
    return std::strncmp(name, PresetPrefix, std::strlen(PresetPrefix)) == 0;
}

// The preset's lit values shared by several rows: lighting on, stage 0 doubling texture x diffuse.
void SetLit(cMaterial* material)
{
    material->GetRenderStates().lighting = 1;
    material->GetStage(0).colorOp = platform::StageOp::Modulate2x;
}

void SetBlended(cMaterial* material)
{
    material->GetRenderStates().alphaBlendEnable = 1;
    // Depth writes are off so that a see-through surface does not hide what is drawn behind it
    // later.
    material->GetRenderStates().zWriteEnable = 0;
}

// "blendedlighted" and its variants: lit, two-sided, blended, yet writing depth above alpha 64.
void SetBlendedLighted(cMaterial* material)
{
    SetLit(material);
    material->SetTwoSided(true);
    material->GetRenderStates().alphaRef = 64;
    // Differs from SetBlended, which turns depth writes off. The reference of 64 on a scale of 255
    // is about a quarter opaque.
    material->GetRenderStates().zWriteEnable = 1;
    material->GetColors().diffuse = 0xFFFFFFFFu;
}

void SetLightedBright(cMaterial* material)
{
    SetLit(material);
    material->GetColors().diffuse = 0xFFFFFFFFu;
    // 0x40 is 64 of 255, so about a quarter of the ambient light is reflected in each colour
    // channel.
    material->GetColors().ambient = 0xFF404040u;
    material->GetColors().power = 50.0f;
}
} // namespace

cResourceManager::cResourceManager()
{
    SetName("ResourceManager");
    // Must come before RegisterCommands, which asks the interpreter whether this type already has
    // its commands.
    type = "RESOURCEMANAGER";
    RegisterCommands();
    g_resourceManager = this;
}

cResourceManager::~cResourceManager()
{
    // DestroyAll clears the flag, so a manager that was shut down explicitly is not torn down
    // twice.
    if (initialized)
        DestroyAll();
    materials.Clear();
    generatorClasses.Clear();
    textures.Clear();
    spawnedGenerators.Clear();
    // Another manager may have taken over the global since; its pointer must survive the end of
    // this one.
    if (g_resourceManager == this)
        g_resourceManager = nullptr;
}

cResourceManager* cResourceManager::GetResourceManager()
{
    return g_resourceManager;
}

// Repeated calls do nothing until DestroyAll has cleared the flag. The flag is set last, after the
// presets and the logo are in place.
void cResourceManager::Init()
{
    if (initialized)
        return;
    CreatePresets();
    LoadBrandLogo();
    Log("Initialized.", 0);
    initialized = true;
}

void cResourceManager::CreatePresets()
{
    struct cPreset
    {
        const char* name;
        // A plain function pointer, which a lambda converts to only when it captures nothing. That
        // is why the manager is handed in as an argument, though only the water preset uses it.
        void (*apply)(cResourceManager*, cMaterial*);
    };
    static const cPreset presets[] = {
        {"SYSTEM/default", [](cResourceManager*, cMaterial*) {}},
        {"SYSTEM/blended", [](cResourceManager*, cMaterial* m) { SetBlended(m); }},
        {"SYSTEM/blendedgui", [](cResourceManager*, cMaterial* m) { SetBlended(m); m->SetGui(); }},
        {"SYSTEM/xblended", [](cResourceManager*, cMaterial* m) { SetBlended(m); }},
        {"SYSTEM/zblended", [](cResourceManager*, cMaterial* m) { SetBlended(m); m->GetRenderStates().zEnable = 0; }},
        {"SYSTEM/zadditive",
         [](cResourceManager*, cMaterial* m) {
             m->SetTwoSided(true);
             // These factors weight the source by its alpha and add it to what is already there:
             // 0.8 at alpha 0.5 over 0.3 gives 0.4 + 0.3 = 0.7.
             m->GetRenderStates().srcBlend = platform::BlendFactor::SrcAlpha;
             m->GetRenderStates().destBlend = platform::BlendFactor::One;
         }},
        {"SYSTEM/lighted",
         [](cResourceManager*, cMaterial* m) {
             SetLit(m);
             // Ambient outweighs diffuse here: 0x12 is 18 of 255, about 7 percent, and 0x30 is 48
             // of 255, about 19 percent.
             m->GetColors().diffuse = 0xFF121212u;
             m->GetColors().ambient = 0xFF303030u;
         }},
        {"SYSTEM/lightedbright", [](cResourceManager*, cMaterial* m) { SetLightedBright(m); }},
        {"SYSTEM/lightedbright_red",
         [](cResourceManager*, cMaterial* m) {
             SetLightedBright(m);
             // Emissive colour is added whatever the lights do. Red 4 and green 1 of 255 give a
             // faint reddish glow.
             m->GetColors().emissive = 0xFF040100u;
         }},
        {"SYSTEM/blendedlighted", [](cResourceManager*, cMaterial* m) { SetBlendedLighted(m); }},
        {"SYSTEM/blendedlightedbright",
         [](cResourceManager*, cMaterial* m) {
             SetBlendedLighted(m);
             // The same ambient and power as SetLightedBright, here on top of the two-sided
             // variant that keeps alphaRef at 64.
             m->GetColors().ambient = 0xFF404040u;
             m->GetColors().power = 50.0f;
         }},
        {"SYSTEM/blendedlightedbrightwater",
         [](cResourceManager* manager, cMaterial* m) {
             SetLightedBright(m);
             m->SetTwoSided(true);
             m->GetRenderStates().alphaRef = 1;
             // The top byte is the factor's alpha, 0xC0 = 192, and stage 1 takes its mixing weight
             // from it. The white colour bytes play no part in that operation.
             m->GetRenderStates().textureFactor = 0xC0FFFFFFu;
             // Stage 1 mixes 192/255 of the lit colour with the sphere-mapped reflection.
             m->SetStageTexture(1, manager->GetTexture("water_reflection_01", true));
             cMaterialStage& stage = m->GetStage(1);
             // Computes arg1 x alpha + arg2 x (1 - alpha). A lit value of 100 and a reflection of
             // 200 give about 75 + 49 = 125 after rounding. Swapping the two arguments would make
             // the reflection dominate.
             stage.colorOp = platform::StageOp::BlendFactorAlpha;
             stage.colorArg1 = platform::StageArg::Current;
             stage.colorArg2 = platform::StageArg::Texture;
             // Passes on the alpha from stage 0, so the reflection texture's own alpha has no
             // effect on the result.
             stage.alphaOp = platform::StageOp::SelectArg1;
             stage.alphaArg1 = platform::StageArg::Current;
             // The coordinates are generated for the reflection, not read from the mesh.
             stage.texCoordIndex = platform::TexCoordIndex::SphereMap;
         }},
        {"SYSTEM/blendedlightedbright_red",
         [](cResourceManager*, cMaterial* m) {
             SetBlendedLighted(m);
             m->GetColors().ambient = 0xFF404040u;
             m->GetColors().power = 50.0f;
             m->GetColors().emissive = 0xFF040100u;
         }},
        {"SYSTEM/blendedlightedambient",
         [](cResourceManager*, cMaterial* m) {
             SetBlendedLighted(m);
             // Replaces the white diffuse set by SetBlendedLighted, so it has to follow that call.
             // What remains is almost all ambient: 0x90 is 144 of 255, about 56 percent, against
             // under 1 percent diffuse.
             m->GetColors().diffuse = 0xFF020202u;
             m->GetColors().ambient = 0xFF909090u;
             m->GetColors().specular = 0;
         }},
    };
    for (const cPreset& preset : presets)
    {
        cMaterial* material = new cMaterial();
        // Applied before AddMaterial, so a preset can be found by name only once its states are
        // complete.
        preset.apply(this, material);
        AddMaterial(material, preset.name);
    }
}

void cResourceManager::LoadBrandLogo()
{
    // The logo is optional: without the file the manager starts normally and logs nothing.
    if (!platform::GetFileInfo(BrandLogoPath).Exists())
        return;
    Log("Loading brand logo.", 0);
    cTexture* logo = new cTexture();
    logo->LoadJpeg(BrandLogoPath, BrandLogoName);
    logo->SetName(BrandLogoName);
    // The menu's splash keeps showing the logo after the first clean-up.
    logo->SetPermanent();
    // Taken only now, so the registry is not locked while the image is read and decoded.
    cGuard guard(*this);
    // The logo enters the registry but not the child list, which is why DeleteTexture checks the
    // children before removing one.
    textures.Add(logo);
}

// Materials go first on purpose. Destroying one clears its stages, which drops the bindings on its
// stage textures, so the second pass can free them in the same call.
void cResourceManager::FreeUnused()
{
    cGuard guard(*this);
    for (int i = 0; i < materials.GetCount();)
    {
        cMaterial* material = MaterialAt(materials, i);
        // The index moves on only when the material stays. A successful destroy shifts the next
        // entry into position i, and a refused one falls through to the increment, so the loop
        // always ends.
        if (material->GetUsers().GetCount() == 0 && !IsPresetName(material->GetName()) &&
            DestroyMaterial(material, false))
            continue;
        ++i;
    }
    for (int i = 0; i < textures.GetCount();)
    {
        cTexture* texture = TextureAt(textures, i);
        // A texture local to a material keeps a binding to its owner and so counts as used here.
        // It goes when the material itself is deleted.
        if (texture->GetAllocations().GetCount() == 0 && texture->GetBindings().GetCount() == 0 &&
            !texture->IsPermanent())
        {
            DeleteTexture(texture);
            continue;
        }
        ++i;
    }
}

void cResourceManager::DestroyAll()
{
    cGuard guard(*this);
    if (!initialized)
        return;
    // Forced, so materials still in use go as well. They must go before the textures, because
    // DestroyAllTextures skips those local to a material that is still registered.
    DestroyAllMaterials(true);
    DestroyAllTextures();
    initialized = false;
    shutDown = true;
}

// ---- Materials ----

void cResourceManager::AddMaterial(cMaterial* material, const cString& materialName)
{
    cGuard guard(*this);
    // An already managed material is ignored, which keeps it from being registered twice and its
    // user list from being emptied below.
    if (material == nullptr || material->IsManaged())
        return;
    material->SetName(materialName);
    material->SetManaged(true);
    material->GetUsers().SetSize(0);
    if (materials.Find(materialName) != nullptr)
    {
        cConsole::Log("ResourceManager: Cannot add material '" + materialName + "'. Name already exists.", 0, "",
                      "");
        Log("Cannot add material '" + materialName + "'. Name already exists.", 3);
        // On a duplicate name the material ends up as a child of the manager but unmanaged and
        // outside the registry. Nothing is returned, so a caller can tell only from IsManaged.
        material->SetManaged(false);
        AttachChild(material);
        return;
    }
    materials.Add(material);
    // A texture of the same name may hold the child name; the registry is what finds the material.
    if (FindChild(materialName) == nullptr)
        AttachChild(material);
    else
        material->SetParent(this);
}

// Returns null if the name is taken. The name is tested twice because the lock is given up while
// the material is constructed, and another thread may register the same name in that gap.
cMaterial* cResourceManager::CreateMaterial(const cString& materialName)
{
    {
        cGuard guard(*this);
        if (materials.Find(materialName) != nullptr)
        {
            Log("Cannot create material '" + materialName + "'. Name already exists.", 3);
            return nullptr;
        }
    }
    // Constructed outside the lock: the material's constructor asks the interpreter.
    cMaterial* material = new cMaterial();
    cGuard guard(*this);
    if (materials.Find(materialName) != nullptr)
    {
        Log("Cannot create material '" + materialName + "'. Name already exists.", 3);
        // Queued instead of deleted here, so that the destructor runs after the guard has released
        // the lock.
        Doom(material);
        return nullptr;
    }
    AddMaterial(material, materialName);
    return material;
}

void cResourceManager::LoadMaterial(const cString& materialName)
{
    {
        cGuard guard(*this);
        if (materials.Find(materialName) != nullptr)
        {
            Log("Cannot load material '" + materialName + "'. Name already exists.", 3);
            return;
        }
    }
    cFileSystem* fileSystem = cFileSystem::GetFileSystem();
    if (fileSystem == nullptr)
        return;
    // Opened only to learn whether the script exists; RunFile is given the path again, without the
    // extension. The answer is read before the file is closed.
    cFS_File* file = fileSystem->Open("Materials/" + materialName + ".zsc");
    const bool exists = file->Exists();
    fileSystem->CloseFile(file);
    if (!exists)
    {
        Log("Material '" + materialName + "' not found.", 3);
        return;
    }
    // Null if the name was taken since the check above, and then the script is not run. The
    // material is registered before its script starts, so commands in the script can find it by
    // name.
    cMaterial* material = CreateMaterial(materialName);
    // The script runs outside the registry lock; its own commands come back here.
    cInterpreter* interpreter = cInterpreter::GetInterpreter();
    if (material != nullptr && interpreter != nullptr)
        interpreter->RunFile("Materials/" + materialName, material);
}

cMaterial* cResourceManager::GetMaterial(const cString& materialName, bool load)
{
    {
        cGuard guard(*this);
        cMaterial* material = static_cast<cMaterial*>(materials.Find(materialName));
        if (material != nullptr || !load)
            return material;
    }
    // Called with no guard held, because the script must not run under the registry lock.
    // LoadMaterial returns nothing, so the material is looked up again afterwards and is null if
    // loading failed.
    LoadMaterial(materialName);
    cGuard guard(*this);
    cMaterial* material = static_cast<cMaterial*>(materials.Find(materialName));
    if (material != nullptr)
        material->SetManaged(true);
    return material;
}

// Returns true only if the material was taken out of the registry. The object itself lives on
// until the outermost guard ends, so a caller holding one may still read it, but must not keep the
// pointer.
bool cResourceManager::DestroyMaterial(cMaterial* material, bool force)
{
    cGuard guard(*this);
    if (material == nullptr)
        return false;
    // The flag alone is not enough: the material must also be in this manager's list, compared by
    // pointer.
    if (!material->IsManaged() || !HoldsMaterial(material))
    {
        Log("Cannot destroy material '" + material->GetName() + "'. Not managed.", 2);
        return false;
    }
    cArray<cMaterialAllocation>& users = material->GetUsers();
    if (users.GetCount() > 0)
    {
        if (!force)
        {
            Log("Cannot destroy material '" + material->GetName() + "'. Still allocated.", 3);
            return false;
        }
        Log("Material '" + material->GetName() + "' still allocated. Destroying by force.", 2);
        // The parts drawn with it let go of it, so that none keeps a deleted material.
        while (users.GetCount() > 0)
        {
            // Copied, because releasing the part may change the array that the entry sits in.
            const cMaterialAllocation user = users[users.GetCount() - 1];
            // A part that has since switched to another material keeps it; only the stale record
            // is dropped.
            if (user.model->GetPartMaterial(user.part) == material)
                user.model->ReleasePartMaterial(user.part);
            // Removes the record even if the model's release did not, so the count falls on each
            // pass and the loop ends.
            users.RemoveAll(user);
        }
    }
    // AddMaterial leaves a material out of the child list when its name was already held by
    // another child.
    if (GetChildren().Contains(material))
        RemoveChild(material);
    materials.Remove(material);
    material->SetManaged(false);
    // Its stage textures are free for this very clean-up; its local textures go with its deletion.
    for (int stage = 0; stage < cMaterial::StageCount; ++stage)
        material->ClearStage(stage);
    Doom(material);
    return true;
}

bool cResourceManager::DestroyMaterialByName(const cString& materialName, bool force)
{
    cGuard guard(*this);
    cMaterial* material = static_cast<cMaterial*>(materials.Find(materialName));
    if (material == nullptr)
    {
        Log("Cannot destroy material '" + materialName + "'. Material not found.", 2);
        return false;
    }
    return DestroyMaterial(material, force);
}

// Presets are not spared here, unlike in FreeUnused. Without force, used materials stay and are
// stepped over: with A in use and B and C free, A moves i to 1, then B and C are each removed at
// index 1.
void cResourceManager::DestroyAllMaterials(bool force)
{
    cGuard guard(*this);
    for (int i = 0; i < materials.GetCount();)
    {
        if (!DestroyMaterial(MaterialAt(materials, i), force))
            ++i;
    }
}

cMaterial* cResourceManager::AllocateMaterial(cMaterial* material, cModel* model, int part)
{
    cGuard guard(*this);
    if (material == nullptr)
        return nullptr;
    if (!material->IsManaged())
    {
        Log("Cannot allocate material '" + material->GetName() + "'. Not managed.", 3);
        return nullptr;
    }
    // The same number goes into the user record and the model part, so the two can be matched.
    // Allocating a part twice adds two records, and the part keeps the newer number.
    const std::uint64_t serial = ++allocations;
    material->GetUsers().Add(cMaterialAllocation{model, part, 0, serial});
    if (model != nullptr)
        model->GetPart(part).allocation = serial;
    return material;
}

void cResourceManager::ReleaseMaterial(cMaterial* material, cModel* model, int part)
{
    cGuard guard(*this);
    if (material == nullptr)
        return;
    if (!material->IsManaged())
    {
        Log("Cannot release material '" + material->GetName() + "'. Not managed.", 3);
        return;
    }
    cArray<cMaterialAllocation>& users = material->GetUsers();
    int released = 0;
    // Runs backwards so that RemoveAt does not shift entries still to be visited. The serial is
    // not compared, so one call drops all records for this model and part.
    for (int i = users.GetCount() - 1; i >= 0; --i)
    {
        if (users[i].model == model && users[i].part == part)
        {
            users.RemoveAt(i);
            ++released;
        }
    }
    if (released == 0)
        Log("Releasing non-allocated material '" + material->GetName() + "'.", 3);
}

// Compares addresses and never follows the pointer, so it can be asked about a material that may
// already be deleted.
bool cResourceManager::HoldsMaterial(const cMaterial* material) const
{
    for (int i = 0; i < materials.GetCount(); ++i)
    {
        if (materials.GetAt(i) == material)
            return true;
    }
    return false;
}

// ---- Textures ----

cTexture* cResourceManager::GetTexture(const cString& textureName, bool load)
{
    // Held during the load as well, so a second thread asking for the same name waits and then
    // finds the texture instead of loading it again.
    cGuard guard(*this);
    cTexture* texture = static_cast<cTexture*>(textures.Find(textureName));
    if (texture == nullptr && load)
        texture = LoadTexture(textureName, textureName, TextureKind::Mipmapped, false);
    // Whoever asked with load binds it: its allocations must count, however it came to be registered.
    if (texture != nullptr && load)
        texture->SetManaged();
    return texture;
}

// Replaces a registered texture of the same name, and returns null only when that one is local to
// a registered material. Parts and stages that used the old texture lose it; they are not moved
// over to the new one.
cTexture* cResourceManager::LoadTexture(const cString& textureName, const cString& fileName, int kind,
                                        bool withChannels)
{
    cGuard guard(*this);
    cTexture* old = static_cast<cTexture*>(textures.Find(textureName));
    if (old != nullptr)
    {
        if (IsLocalOfRegisteredMaterial(old))
        {
            Log("Cannot replace texture '" + textureName + "'. It belongs to a material.", 3);
            return nullptr;
        }
        DeleteTexture(old);
    }
    cTexture* texture = new cTexture();
    texture->Load(textureName, fileName, kind, withChannels);
    texture->SetName(textureName);
    textures.Add(texture);
    // Names among children are shared with materials. If the name is taken, only the parent is
    // set, and the texture is found through its registry.
    if (FindChild(textureName) == nullptr)
        AttachChild(texture);
    else
        texture->SetParent(this);
    return texture;
}

cTexture* cResourceManager::LoadTextureDefault(const cString& textureName, int kind, bool withChannels)
{
    return LoadTexture(textureName, textureName, kind, withChannels);
}

cTexture* cResourceManager::CreateTexture(const cString& textureName, int width, int height, int format,
                                          int kind, bool withChannels)
{
    cGuard guard(*this);
    cTexture* texture = new cTexture();
    // Created before the old texture is touched, so a failed creation leaves the registered one
    // and its users as they were.
    if (!texture->Create(textureName, width, height, kind, withChannels, format))
    {
        Doom(texture);
        return nullptr;
    }
    cTexture* old = static_cast<cTexture*>(textures.Find(textureName));
    if (old != nullptr)
    {
        if (IsLocalOfRegisteredMaterial(old))
        {
            Log("Cannot replace texture '" + textureName + "'. It belongs to a material.", 3);
            Doom(texture);
            return nullptr;
        }
        DeleteTexture(old);
    }
    texture->SetName(textureName);
    textures.Add(texture);
    if (FindChild(textureName) == nullptr)
        AttachChild(texture);
    else
        texture->SetParent(this);
    return texture;
}

cTexture* cResourceManager::AllocateTexture(cTexture* texture, cModel* model, int part, int stage)
{
    cGuard guard(*this);
    if (texture == nullptr)
        return nullptr;
    // Textures become managed when fetched through GetTexture with load set; others are refused
    // here and in ReleaseTexture.
    if (!texture->IsManaged())
    {
        Log("Cannot allocate texture '" + texture->GetName() + "'. Not managed.", 3);
        return nullptr;
    }
    texture->GetAllocations().Add(cTextureAllocation{model, part, stage});
    return texture;
}

void cResourceManager::ReleaseTexture(cTexture* texture, cModel* model, int part, int stage)
{
    cGuard guard(*this);
    if (texture == nullptr)
        return;
    if (!texture->IsManaged())
    {
        Log("Cannot release texture '" + texture->GetName() + "'. Not managed.", 3);
        return;
    }
    // Removes all records equal to this model, part and stage, so a double allocation is undone by
    // a single release.
    if (texture->GetAllocations().RemoveAll(cTextureAllocation{model, part, stage}) == 0)
        Log("Releasing non-allocated texture '" + texture->GetName() + "'.", 3);
}

void cResourceManager::DestroyTexture(const cString& textureName)
{
    cGuard guard(*this);
    cTexture* texture = static_cast<cTexture*>(textures.Find(textureName));
    if (texture != nullptr)
        RemoveTexture(texture);
}

void cResourceManager::RemoveTexture(cTexture* texture)
{
    cGuard guard(*this);
    if (texture == nullptr)
        return;
    // DeleteTexture does not make this check itself, so a caller that goes to it directly has to
    // decide it first.
    if (IsLocalOfRegisteredMaterial(texture))
    {
        Log("Cannot destroy texture '" + texture->GetName() + "'. It belongs to a material.", 3);
        return;
    }
    DeleteTexture(texture);
}

void cResourceManager::DestroyAllTextures()
{
    cGuard guard(*this);
    // Backwards, because DeleteTexture removes the current entry from the list being walked.
    for (int i = textures.GetCount() - 1; i >= 0; --i)
    {
        cTexture* texture = TextureAt(textures, i);
        if (!IsLocalOfRegisteredMaterial(texture))
            DeleteTexture(texture);
    }
}

// Dynamic textures and render targets are what the device loses on a reset.
static bool IsLostOnReset(const cTexture* texture)
{
    return texture->GetKind() == TextureKind::Dynamic || texture->GetKind() == TextureKind::RenderTarget;
}

// Frees only the device side. The textures stay registered with their users, so
// RecreateRenderTargets can bring them back after the reset without anyone binding them again.
void cResourceManager::ReleaseRenderTargets()
{
    cGuard guard(*this);
    for (int i = 0; i < textures.GetCount(); ++i)
    {
        if (IsLostOnReset(TextureAt(textures, i)))
            TextureAt(textures, i)->Unprepare();
    }
}

void cResourceManager::RecreateRenderTargets()
{
    cGuard guard(*this);
    for (int i = 0; i < textures.GetCount(); ++i)
    {
        if (IsLostOnReset(TextureAt(textures, i)))
            TextureAt(textures, i)->PrepareForRendering();
    }
}

bool cResourceManager::IsLocalOfRegisteredMaterial(cTexture* texture) const
{
    const cArray<cTextureBinding>& bindings = texture->GetBindings();
    for (int i = 0; i < bindings.GetCount(); ++i)
    {
        // Stage -1 marks the record of the owning material, while stages from 0 up are ordinary
        // uses. A texture whose owner has left the registry no longer counts as local and may be
        // deleted.
        if (bindings[i].stage == -1 && HoldsMaterial(bindings[i].material))
            return true;
    }
    return false;
}

// Empties both user lists, so that no part or stage is left pointing at a texture about to be
// queued for deletion.
void cResourceManager::DetachHolders(cTexture* texture)
{
    cArray<cTextureAllocation>& allocations = texture->GetAllocations();
    while (allocations.GetCount() > 0)
    {
        const cTextureAllocation user = allocations[allocations.GetCount() - 1];
        // A part that has moved on to another texture keeps it.
        if (user.model->GetPartTexture(user.part, user.stage) == texture)
            user.model->ReleasePartTexture(user.part, user.stage);
        allocations.RemoveAll(user);
    }
    cArray<cTextureBinding>& bindings = texture->GetBindings();
    for (int i = bindings.GetCount() - 1; i >= 0; --i)
    {
        // Clearing a stage can remove several records at once. If three records shrink to one
        // while i is 2, index 1 is now past the end and is skipped, and index 0 is still handled.
        if (i >= bindings.GetCount())
            continue;
        const cTextureBinding binding = bindings[i];
        // The owner record of a local texture names a material that may be gone; it is never followed.
        if (binding.stage >= 0 && binding.material->GetStageTexture(binding.stage) == texture)
            binding.material->ClearStage(binding.stage);
        bindings.RemoveAll(binding);
    }
}

// Takes no guard of its own: callers must hold one, since the queue is emptied only when a guard
// ends. A texture already queued is left alone.
void cResourceManager::DeleteTexture(cTexture* texture)
{
    if (doomed.FindLast(texture) >= 0)
        return;
    DetachHolders(texture);
    if (GetChildren().Contains(texture))
        RemoveChild(texture);
    textures.Remove(texture);
    Doom(texture);
}

void cResourceManager::EnterRegistry()
{
    lock.Enter();
    // Changed only while the lock is held. The lock must let the same thread enter again, since
    // guarded methods call one another.
    ++lockDepth;
}

void cResourceManager::LeaveRegistry()
{
    // Inner guards only unlock. With DestroyMaterial called from DestroyAllMaterials, the depth
    // falls from 2 to 1 and nothing is deleted; the outer guard takes it to 0 and starts the loop.
    // While deleting is set, a guard ending in a destructor or on another thread leaves its queued
    // objects to the loop already running.
    if (--lockDepth > 0 || deleting)
    {
        lock.Leave();
        return;
    }
    // One at a time with the lock given up: a deletion may come back here (a material lets go of its
    // local textures) and queue more, which this loop then takes too.
    deleting = true;
    while (doomed.GetCount() > 0)
    {
        cModule* module = doomed[0];
        // Taken off the queue before the lock is released, so the object is deleted once and the
        // queue may change meanwhile. Objects go in the order they were queued.
        doomed.RemoveAt(0);
        lock.Leave();
        delete module;
        lock.Enter();
    }
    // Cleared under the same lock that saw the queue empty, so nothing can be queued in between
    // and left behind.
    deleting = false;
    lock.Leave();
}

// Must be called with a guard held. An object already waiting is not added again, since a second
// entry would delete it twice.
void cResourceManager::Doom(cModule* module)
{
    if (doomed.FindLast(module) < 0)
        doomed.Add(module);
}
