/*
 * Holds a model's geometry and keeps its use of materials and textures registered. The parts share
 * one vertex buffer, while each has its own index buffer, material and stage textures.
 * SetTransform composes the world matrix, rebuilds if asked and queues the parts, which their
 * materials then list for drawing. Assignments release the old resource before allocating the new
 * one, so the resource manager's records follow the parts. Size changes raise a version on the
 * kept arrays, and ClearParts has the device forget their keys before the memory is freed.
 */
#include "engine/render/Model.h"

#include "base/MemoryManager.h"
#include "engine/render/Material.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstring>

namespace
{
// A stride of 0 makes the computed sizes 0 bytes, so such a kind gets no vertex buffer and counts
// no vertices.
struct cVertexLayout
{
    std::uint32_t formatCode;
    int stride;
};

// Declared rows without a stride are used by no kind.
const cVertexLayout VertexLayouts[VertexType::Count] = {
    {0x042, 16}, {0x142, 24}, {0x112, 0}, {0x052, 0}, {0x152, 36}, {0x212, 0}, {0x242, 0}, {0x252, 0},
};

bool IsStage(int stage)
{
    return stage >= 0 && stage < cModelPart::StageCount;
}
} // namespace

cModel::cModel()
{
    // Part 0 exists from the start, and ClearParts keeps one part too.
    EnsureParts(1);
}

cModel::~cModel()
{
    // Must run while the parts still exist, as it gives back their materials, textures and index
    // memory.
    ClearParts();
    parts.Clear();
}

std::uint32_t cModel::GetVertexFormatCode(int typeIndex)
{
    return typeIndex >= 0 && typeIndex < VertexType::Count ? VertexLayouts[typeIndex].formatCode : 0;
}

int cModel::GetVertexStride(int typeIndex)
{
    return typeIndex >= 0 && typeIndex < VertexType::Count ? VertexLayouts[typeIndex].stride : 0;
}

// An override has to clear needsRebuild as well, as cLine does by calling this one; otherwise
// SetTransform would rebuild each time.
void cModel::Rebuild()
{
    needsRebuild = false;
}

void cModel::Update(float)
{
}

void cModel::UpdatePendingVertices()
{
    verticesPending = false;
}

bool cModel::GetPendingBounds(cBox&) const
{
    return false;
}

// Reads the first three floats of each vertex as its position, and scans only when the cached box
// is no longer valid. Returns false and leaves box alone when there are no vertices.
bool cModel::GetVertexBounds(cBox& box) const
{
    const std::uint8_t* vertex = GetVertexData();
    const int count = GetVertexCount();
    const int stride = GetVertexStride(vertexType);
    if (count <= 0 || stride <= 0 || vertex == nullptr)
        return false;
    if (!boundsValid)
    {
        // The limits start inside out, so the first vertex sets both low and high.
        float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (int v = 0; v < count; ++v, vertex += stride)
        {
            float p[3];
            std::memcpy(p, vertex, sizeof(p));
            for (int k = 0; k < 3; ++k)
            {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
        }
        bounds.Set(cVector3(low[0], low[1], low[2]), cVector3(high[0], high[1], high[2]));
        boundsValid = true;
    }
    box = bounds;
    return true;
}

void cModel::SetTransform(const float parent[16], bool queue)
{
    // A hidden model keeps its old world matrix, and a pending rebuild waits until it is visible
    // again.
    if (!visible)
        return;
    cMatrix4 parentMatrix;
    std::memcpy(parentMatrix.m, parent, sizeof(parentMatrix.m));
    worldMatrix.MultiplyAffine(localMatrix, parentMatrix);
    // The rebuild comes before queueing because an override may change the parts that the loop
    // goes over.
    if (needsRebuild)
        Rebuild();
    if (queue)
    {
        for (int i = 0; i < parts.GetCount(); ++i)
            QueuePart(i);
    }
}

void cModel::QueuePart(int index)
{
    cModelPart& part = parts[index];
    // Set even when the material does not list the part: the flag lets SetPartMaterial queue it
    // again, and TakeQueuedParts drops entries without it.
    part.queued = true;
    if (part.material != nullptr)
        part.material->ListQueuedPart(this, index);
}

// Swaps the model's rotation and scale for the camera's axes, keeping its world position. Call it
// after SetTransform, which would overwrite the result.
void cModel::FaceCamera(const cMatrix4& inverseView)
{
    // Saved first, because both branches below overwrite the translation with the camera's.
    const float x = worldMatrix.m[12];
    const float y = worldMatrix.m[13];
    const float z = worldMatrix.m[14];
    if (roll != 0.0f)
    {
        cMatrix4 turn;
        turn.RotateZ(roll);
        worldMatrix.MultiplyAffine(turn, inverseView);
    }
    else
        worldMatrix = inverseView;
    worldMatrix.m[12] = x;
    worldMatrix.m[13] = y;
    worldMatrix.m[14] = z;
}

void cModel::ClearParts()
{
    for (int i = 0; i < parts.GetCount(); ++i)
    {
        // Released while the index still names this part, since the resource manager identifies a
        // user by model, part and stage.
        ReleasePartMaterial(i);
        for (int stage = 0; stage < cModelPart::StageCount; ++stage)
            ReleasePartTexture(i, stage);
        cModelPart& part = parts[i];
        // Done before the memory is freed, so that the device holds no key for an array that is
        // gone.
        ForgetKeptArray(part.keptIndices);
        MemFree(part.indexData);
        part.indexData = nullptr;
        part.indexBytesUsed = 0;
        part.indexBytesAllocated = 0;
    }
    ForgetKeptArray(keptVertices);
    MemFree(vertexData);
    vertexData = nullptr;
    vertexBytesUsed = 0;
    vertexBytesAllocated = 0;
    boundsValid = false;
    parts.SetSize(1);
    // Zero bytes mean no material, no textures, no index data, not queued and no kept-array key.
    std::memset(static_cast<void*>(&parts[0]), 0, sizeof(cModelPart));
}

// Only grows the list. The new parts are zeroed so that the release functions find nothing to give
// back in them.
void cModel::EnsureParts(int n)
{
    const int count = parts.GetCount();
    if (n <= count)
        return;
    parts.SetSize(n);
    std::memset(static_cast<void*>(&parts[count]), 0, sizeof(cModelPart) * static_cast<size_t>(n - count));
}

// Frees the old block even when the new size is 0 and null is returned, so the caller must store
// the result. Bytes beyond the copied ones are not initialised here.
std::uint8_t* cModel::Resize(std::uint8_t* data, int oldBytes, int newBytes)
{
    std::uint8_t* resized = nullptr;
    if (newBytes > 0)
    {
        resized = static_cast<std::uint8_t*>(MemAlloc(newBytes, __FILE__, __LINE__));
        if (data != nullptr)
            std::memcpy(resized, data, static_cast<size_t>(std::min(oldBytes, newBytes)));
    }
    MemFree(data);
    return resized;
}

// Allocates exactly n vertices, so it shrinks as well as grows: at stride 24, n = 10 gives 240
// bytes. A negative n counts as 0, and shrinking cuts the used bytes to fit.
void cModel::SetVertexCapacity(int n)
{
    const int bytes = GetVertexStride(vertexType) * std::max(n, 0);
    if (bytes == vertexBytesAllocated)
        return;
    boundsValid = false;
    ++keptVertices.version;
    vertexData = Resize(vertexData, vertexBytesAllocated, bytes);
    vertexBytesAllocated = bytes;
    vertexBytesUsed = std::min(vertexBytesUsed, vertexBytesAllocated);
}

void cModel::SetVertexCount(int n, bool grow)
{
    const int bytes = GetVertexStride(vertexType) * std::max(n, 0);
    if (grow && bytes > vertexBytesAllocated)
        SetVertexCapacity(n);
    // Without grow the count is clipped to the capacity: at stride 24 with 240 bytes allocated,
    // asking for 12 vertices (288 bytes) gives 10.
    const int used = std::min(bytes, vertexBytesAllocated);
    if (used != vertexBytesUsed)
    {
        boundsValid = false;
        ++keptVertices.version;
    }
    vertexBytesUsed = used;
}

void cModel::SetIndexCapacity(int part, int n)
{
    cModelPart& p = GetPart(part);
    const int bytes = GetIndexSize() * std::max(n, 0);
    if (bytes == p.indexBytesAllocated)
        return;
    ++p.keptIndices.version;
    p.indexData = Resize(p.indexData, p.indexBytesAllocated, bytes);
    p.indexBytesAllocated = bytes;
    p.indexBytesUsed = std::min(p.indexBytesUsed, p.indexBytesAllocated);
}

// Follows SetVertexCount's rules for one part's indices, but leaves the bounds valid, as they
// depend on vertices alone.
void cModel::SetIndexCount(int part, int n, bool grow)
{
    const int bytes = GetIndexSize() * std::max(n, 0);
    if (grow && bytes > GetPart(part).indexBytesAllocated)
        SetIndexCapacity(part, n);
    cModelPart& p = GetPart(part);
    const int used = std::min(bytes, p.indexBytesAllocated);
    if (used != p.indexBytesUsed)
        ++p.keptIndices.version;
    p.indexBytesUsed = used;
}

int cModel::GetVertexCount() const
{
    const int stride = GetVertexStride(vertexType);
    return stride > 0 ? vertexBytesUsed / stride : 0;
}

std::uint8_t* cModel::GetIndexData(int part)
{
    cModelPart& p = GetPart(part);
    // The caller may write through the pointer, so each call counts as a change, even one made
    // only to read.
    ++p.keptIndices.version;
    return p.indexData;
}

// An array the model rewrites every frame is left at its default here, without a key from Keyed.
platform::cGfxKeptArrays cModel::GetKeptArrays(int part)
{
    platform::cGfxKeptArrays kept;
    if (!RewritesVerticesEveryFrame())
        kept.vertices = Keyed(keptVertices);
    cModelPart& p = GetPart(part);
    if (!RewritesIndicesEveryFrame())
        kept.indices = Keyed(p.keptIndices);
    return kept;
}

const platform::cGfxKeptArray& cModel::Keyed(platform::cGfxKeptArray& array)
{
    static std::atomic<std::uint64_t> lastKey{0};
    // Key 0 means none was given yet. The counter is shared by all models and the first key is 1;
    // relaxed order is enough because only uniqueness matters.
    if (array.key == 0)
        array.key = lastKey.fetch_add(1, std::memory_order_relaxed) + 1;
    return array;
}

void cModel::ForgetKeptArray(platform::cGfxKeptArray& array)
{
    if (array.key != 0 && g_d3dDevice != nullptr)
        g_d3dDevice->ForgetKeptArray(array.key);
    // The next Keyed call then takes a new number, so the old key is not used again for this
    // array.
    array.key = 0;
}

int cModel::GetIndexCount(int part)
{
    return GetPart(part).indexBytesUsed / GetIndexSize();
}

cMaterial* cModel::GetPartMaterial(int part)
{
    return GetPart(part).material;
}

cTexture* cModel::GetPartTexture(int part, int stage)
{
    cModelPart& p = GetPart(part);
    return IsStage(stage) ? p.textures[stage] : nullptr;
}

void cModel::ReleasePartMaterial(int part)
{
    cModelPart& p = GetPart(part);
    if (p.material == nullptr)
        return;
    if (g_resourceManager != nullptr)
        g_resourceManager->ReleaseMaterial(p.material, this, part);
    // Its entry in the old material's queue names the released allocation: that queue drops it.
    p.material = nullptr;
    // The queued flag is left alone, so that SetPartMaterial can pass a waiting part on to its new
    // material.
    p.allocation = 0;
    p.listed = false;
}

void cModel::SetPartMaterial(int part, cMaterial* material)
{
    ReleasePartMaterial(part);
    GetPart(part).material = material;
    if (material != nullptr && material->IsManaged() && g_resourceManager != nullptr)
        g_resourceManager->AllocateMaterial(material, this, part);
    // Has to follow the allocation: ListQueuedPart ignores a part whose allocation is 0.
    if (GetPart(part).queued)
        QueuePart(part);
}

void cModel::SetPartMaterialByName(int part, const cString& materialName)
{
    if (g_resourceManager == nullptr)
        return;
    cMaterial* material = g_resourceManager->GetMaterial(materialName, true);
    // The name is compared first so that a missing default is not looked up twice. If neither is
    // found, the part keeps its present material.
    if (material == nullptr && materialName != "SYSTEM/default")
        material = g_resourceManager->GetMaterial("SYSTEM/default", true);
    if (material != nullptr)
        SetPartMaterial(part, material);
}

void cModel::SetMaterial(const cString& materialName)
{
    for (int i = 0; i < parts.GetCount(); ++i)
        SetPartMaterialByName(i, materialName);
}

void cModel::SetMaterial(cMaterial* material)
{
    for (int i = 0; i < parts.GetCount(); ++i)
        SetPartMaterial(i, material);
}

void cModel::ReleasePartTexture(int part, int stage)
{
    cModelPart& p = GetPart(part);
    if (!IsStage(stage) || p.textures[stage] == nullptr)
        return;
    // Only a successful allocation is given back; a texture that is not managed was never
    // recorded.
    if (p.textureAllocated[stage] && g_resourceManager != nullptr)
        g_resourceManager->ReleaseTexture(p.textures[stage], this, part, stage);
    p.textures[stage] = nullptr;
    p.textureAllocated[stage] = false;
}

void cModel::SetPartTexture(int part, int stage, cTexture* texture)
{
    if (!IsStage(stage))
        return;
    ReleasePartTexture(part, stage);
    cModelPart& p = GetPart(part);
    p.textures[stage] = texture;
    if (texture != nullptr && texture->IsManaged() && g_resourceManager != nullptr)
        p.textureAllocated[stage] = g_resourceManager->AllocateTexture(texture, this, part, stage) != nullptr;
}

void cModel::SetPartTextureByName(int part, int stage, const cString& textureName)
{
    // There is no fallback as there is for materials: an unknown name leaves the part's texture as
    // it was.
    cTexture* texture = g_resourceManager != nullptr ? g_resourceManager->GetTexture(textureName, true) : nullptr;
    if (texture != nullptr)
        SetPartTexture(part, stage, texture);
}

void cModel::SetTextureByName(const cString& textureName, int stage)
{
    for (int i = 0; i < parts.GetCount(); ++i)
        SetPartTextureByName(i, stage, textureName);
}

void cModel::SetTexture(cTexture* texture)
{
    for (int i = 0; i < parts.GetCount(); ++i)
        SetPartTexture(i, 0, texture);
}

// Changes only the local matrix; the world position follows at the next SetTransform while the
// model is visible.
void cModel::SetLocalPosition(float x, float y, float z)
{
    localMatrix.m[12] = x;
    localMatrix.m[13] = y;
    localMatrix.m[14] = z;
}

void cModel::SetClipSize(float width, float height)
{
    clipWidth = width;
    clipHeight = height;
}
