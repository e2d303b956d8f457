#include "engine/render/Material.h"

#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/render/Model.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Texture.h"
#include "platform/os/Lock.h"

#include <algorithm>
#include <atomic>

namespace
{

// Every construction takes the next number, on whichever thread it happens.
std::atomic<int> g_materialsConstructed{0};

// A stage from a script number, truncated toward zero; numbers far outside the stages give -1 (which
// names no stage) rather than an integer they cannot be converted to.
int StageFromNumber(float number)
{
    if (!(number > -2.0f && number < static_cast<float>(cMaterial::StageCount + 1)))
        return -1;
    return static_cast<int>(number);
}

// Local textures are this size on both sides.
constexpr int LocalTextureSize = 128;

bool IsStage(int stage)
{
    return stage >= 0 && stage < cMaterial::StageCount;
}

// The smallest length at which a queue no layer takes is compacted.
constexpr int SmallestCompactedQueue = 256;

} // namespace

cMaterial::cMaterial()
{
    SetName("mat" + cString(g_materialsConstructed.fetch_add(1), 0));
    type = "MATERIAL";
    colors.diffuse = 0xFF808080u;
    colors.ambient = 0xFF404040u;
    colors.emissive = 0;
    colors.specular = 0;
    colors.power = 100.0f;

    cInterpreter* interpreter = cInterpreter::GetInterpreter();
    if (interpreter != nullptr && !interpreter->HasCommandsOf(type))
    {
        interpreter->AddCommand(this, CommandAssignLocalToStage, "AssignLocalToStage null 0");
        interpreter->AddCommand(this, CommandClearStage, "ClearStage 0");
    }
}

cMaterial::~cMaterial()
{
    // No texture may keep a binding to a material that is gone.
    for (int stage = 0; stage < StageCount; ++stage)
        ClearStage(stage);
    ReleaseLocalTextures();
    localTextures.Clear();
    users.Clear();
    queuedParts.Clear();
}

void cMaterial::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandAssignLocalToStage:
        AssignLocalToStage(command->GetArg(0)->GetText(), StageFromNumber(command->GetArg(1)->GetFloat()));
        break;
    case CommandClearStage:
        ClearStage(StageFromNumber(command->GetArg(0)->GetFloat()));
        break;
    default:
        break;
    }
}

void cMaterial::Update(float)
{
    for (cTexture* texture : stageTextures)
    {
        if (texture != nullptr && texture->HasChannelData() && texture->IsChannelDataDirty())
            texture->WriteChannelData();
    }
}

void cMaterial::AssignLocalToStage(const cString& localName, int stage)
{
    cSearchable* local = localTextures.Find(name + "/" + localName);
    if (local != nullptr && IsStage(stage))
        SetStageTexture(stage, static_cast<cTexture*>(local));
}

void cMaterial::SetStageTexture(int stage, cTexture* texture)
{
    if (texture == nullptr || !IsStage(stage))
        return;
    if (stageTextures[stage] != texture)
        ClearStage(stage);
    texture->PrepareForRendering();
    texture->GetBindings().Add(cTextureBinding{this, stage});
    stageTextures[stage] = texture;
}

void cMaterial::ClearStage(int stage)
{
    if (!IsStage(stage) || stageTextures[stage] == nullptr)
        return;
    stageTextures[stage]->GetBindings().RemoveAll(cTextureBinding{this, stage});
    stageTextures[stage] = nullptr;
}

void cMaterial::ListQueuedPart(cModel* model, int index)
{
    cModelPart& part = model->GetPart(index);
    if (gui || part.listed || part.allocation == 0 || g_resourceManager == nullptr ||
        !g_resourceManager->IsDrawingThread())
        return;
    if (queuedParts.GetCount() >= std::max(compactAt, SmallestCompactedQueue))
        CompactQueuedParts(*g_resourceManager);
    queuedParts.Add(cMaterialAllocation{model, index, 0, part.allocation});
    part.listed = true;
}

void cMaterial::TakeQueuedParts(cArray<cMaterialAllocation>& taken)
{
    taken.SetSize(0);
    // Parts are mostly queued in the order they were made in: the search for the next entry's user
    // starts where the last one's ended while the serials rise.
    const cMaterialAllocation* searchFrom = users.begin();
    std::uint64_t lastSerial = 0;
    for (const cMaterialAllocation& entry : queuedParts)
    {
        if (entry.serial < lastSerial)
            searchFrom = users.begin();
        lastSerial = entry.serial;
        searchFrom = FindUser(searchFrom, entry.serial);
        // A released allocation's model may be gone: only current users are read.
        if (!IsUserAt(searchFrom, entry))
            continue;
        cModelPart& part = entry.model->GetPart(entry.part);
        part.listed = false;
        if (part.queued)
            taken.Add(entry);
    }
    queuedParts.SetSize(0);
    auto bySerial = [](const cMaterialAllocation& a, const cMaterialAllocation& b) { return a.serial < b.serial; };
    if (!std::is_sorted(taken.begin(), taken.end(), bySerial))
        std::sort(taken.begin(), taken.end(), bySerial);
    auto sameSerial = [](const cMaterialAllocation& a, const cMaterialAllocation& b) { return a.serial == b.serial; };
    taken.SetSize(static_cast<int>(std::unique(taken.begin(), taken.end(), sameSerial) - taken.begin()));
}

const cMaterialAllocation* cMaterial::FindUser(const cMaterialAllocation* from, std::uint64_t serial) const
{
    // The users are in serial order and every one before from has a smaller serial: the first few
    // are looked at one by one, as the next user is often among them, then the rest halved.
    auto before = [](const cMaterialAllocation& u, std::uint64_t s) { return u.serial < s; };
    const cMaterialAllocation* end = users.end();
    for (int looked = 0; looked < 4 && from != end; ++looked, ++from)
    {
        if (!before(*from, serial))
            return from;
    }
    return std::lower_bound(from, end, serial, before);
}

bool cMaterial::IsUserAt(const cMaterialAllocation* user, const cMaterialAllocation& entry) const
{
    return user != users.end() && user->serial == entry.serial && user->model == entry.model &&
           user->part == entry.part;
}

void cMaterial::CompactQueuedParts(cResourceManager& resources)
{
    platform::ScopedLock<platform::RecursiveLock> guard(resources.GetLock());
    cArray<cMaterialAllocation> kept;
    TakeQueuedParts(kept);
    for (const cMaterialAllocation& entry : kept)
    {
        queuedParts.Add(entry);
        entry.model->GetPart(entry.part).listed = true;
    }
    compactAt = 2 * queuedParts.GetCount();
}

cTexture* cMaterial::GetStageTexture(int i) const
{
    return IsStage(i) ? stageTextures[i] : nullptr;
}

void cMaterial::SetTwoSided(bool on)
{
    twoSided = on;
    renderStates.alphaBlendEnable = 1;
    renderStates.zWriteEnable = 0;
}

cTexture* cMaterial::CreateLocalTexture(const cString& localName, int kind)
{
    cResourceManager* resources = cResourceManager::GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    const cString fullName = name + "/" + localName;
    // A local texture of that name is replaced: it goes first, so that the list never keeps it.
    if (cTexture* old = static_cast<cTexture*>(localTextures.Find(fullName)))
        ReleaseLocalTexture(resources, old);
    cTexture* texture =
        resources->CreateTexture(fullName, LocalTextureSize, LocalTextureSize, TextureFormat::A8R8G8B8, kind, false);
    if (texture == nullptr)
        return nullptr;
    localTextures.Add(texture);
    texture->GetBindings().Add(cTextureBinding{this, -1});
    return texture;
}

cTexture* cMaterial::FindLocalTexture(const cString& localName)
{
    cResourceManager* resources = cResourceManager::GetResourceManager();
    return resources != nullptr ? resources->GetTexture(name + "/" + localName, false) : nullptr;
}

void cMaterial::ReleaseLocalTextures()
{
    cResourceManager* resources = cResourceManager::GetResourceManager();
    while (localTextures.GetCount() > 0)
        ReleaseLocalTexture(resources, static_cast<cTexture*>(localTextures.GetAt(0)));
}

void cMaterial::ReleaseLocalTexture(cResourceManager* resources, cTexture* texture)
{
    localTextures.Remove(texture);
    // Without the owner's record the resource manager lets the texture go.
    texture->GetBindings().RemoveAll(cTextureBinding{this, -1});
    if (resources != nullptr)
        resources->RemoveTexture(texture);
}
