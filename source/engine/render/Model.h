// A model: drawable geometry attached to a body. One vertex array in one of a few fixed vertex layouts,
// and one or more parts, each with its own 16-bit index array, material and up to eight stage
// textures. The body hands the model its world transform every frame; the model then rebuilds its
// geometry when marked and queues its parts, and the renderer draws the queued parts.
//
// cModel is the base of every kind of geometry: kinds build their vertices and indices in Rebuild.
// Vertex and index arrays belong to the model and grow only, keeping their contents. Materials and
// textures are shared through the resource manager, which counts each part that uses them: every
// binding of a registered material or a managed texture allocates there, and every change or
// clearing releases there what was allocated.
//
// The device may keep copies of the arrays from draw to draw (see GetKeptArrays): every writer's access
// to an array, and every change of its size, gives it a new version, and freeing it lets the device's
// copy go.
//
// Naming a part by its index creates it and every part before it. Models are filled on the job thread
// during a world load (their body not yet drawn) and on the main thread otherwise.
#pragma once

#include "base/Array.h"
#include "base/Box.h"
#include "base/Matrix4.h"
#include "base/String.h"
#include "platform/gfx/GfxTypes.h"

#include <cstdint>

class cBody;
class cMaterial;
class cTexture;

// Rows of the vertex table; the type of a model is its row.
namespace VertexType
{
enum : int
{
    PositionColor = 0,          // x, y, z, ARGB: 16 bytes
    PositionColorUv = 1,        // x, y, z, ARGB, u, v: 24 bytes
    PositionNormalColorUv = 4,  // x, y, z, normal, ARGB, u, v: 36 bytes
    Count = 8,
};
}

struct cModelPart
{
    static constexpr int StageCount = 8;

    std::uint8_t* indexData;
    int indexBytesUsed;
    int indexBytesAllocated;
    cMaterial* material;
    cTexture* textures[StageCount];
    // Whether the part holds a resource manager allocation of the stage's texture, the one it gives
    // back when the texture goes: textures the manager does not manage (fonts) are bound without one.
    bool textureAllocated[StageCount];
    bool queued;
    // In the queue of its material (see cMaterial::ListQueuedPart).
    bool listed;
    // The serial of the part's allocation of its material; 0 while it holds none.
    std::uint64_t allocation;
    // The indices as the device may keep them; no key until first drawn.
    platform::cGfxKeptArray keptIndices;
};

class cModel
{
public:
    // Visible, identity matrices, vertex type 0, 16-bit indices, one empty part.
    cModel();
    // ClearParts, then frees the part array.
    virtual ~cModel();

    // Kinds build their vertices and indices here; the base clears the rebuild mark.
    virtual void Rebuild();
    // Per-frame step of kinds that move (particle systems); nothing here.
    virtual void Update(float dt);
    // When visible: world = local x parent, Rebuild when marked, and the parts queued when asked
    // (each listed with its material for the 3D layers).
    virtual void SetTransform(const float parent[16], bool queue);

    // Releases every part's material and textures, frees the index and vertex data; one empty part
    // remains.
    void ClearParts();
    // Grows the part count to n with empty parts; never shrinks.
    void EnsureParts(int n);

    // The vertex table: the draw code of a type and its stride in bytes (0 for unused rows).
    static std::uint32_t GetVertexFormatCode(int vertexType);
    static int GetVertexStride(int vertexType);

    void SetVertexCapacity(int n);
    void SetVertexCount(int n, bool grow);
    void SetIndexCapacity(int part, int n);
    void SetIndexCount(int part, int n, bool grow);

    // The vertices, brought up to date first when they wait for it (see AreVerticesPending). The
    // mutable one is the writers': the vertex box is computed anew after it. Readers that only read
    // take the constant one, which keeps the box.
    std::uint8_t* GetVertexData()
    {
        BringVerticesUpToDate();
        boundsValid = false;
        ++keptVertices.version;
        return vertexData;
    }
    const std::uint8_t* GetVertexData() const
    {
        BringVerticesUpToDate();
        return vertexData;
    }
    int GetVertexCount() const;
    // The box of the vertex positions in model space, computed when first asked after the vertices
    // changed; false without vertices.
    bool GetVertexBounds(cBox& box) const;
    // Whether the vertices wait for an update that their next reader brings (a skin's deformation).
    bool AreVerticesPending() const { return verticesPending; }
    // While the vertices are pending: a box sure to hold them as the update will leave them, got
    // without that update; false when the kind knows none.
    virtual bool GetPendingBounds(cBox& box) const;
    int GetVertexType() const { return vertexType; }
    void SetVertexType(int typeIndex)
    {
        vertexType = typeIndex;
        boundsValid = false;
    }
    int GetIndexType() const { return indexType; }
    // Bytes per index: 2 for 16-bit indices, 4 for 32-bit ones.
    int GetIndexSize() const { return indexType == 0 ? 2 : 4; }
    // The mutable indices: a new version of them.
    std::uint8_t* GetIndexData(int part);
    int GetIndexCount(int part);
    int GetPartCount() const { return parts.GetCount(); }
    // Creates the part and every part before it when missing.
    cModelPart& GetPart(int part)
    {
        if (part >= parts.GetCount())
            EnsureParts(part + 1);
        return parts[part];
    }
    // The vertices and the part's indices as the device may keep them between draws, each array given its
    // key when first asked; an array its kind writes anew for every frame has no key and is streamed.
    // Read after the vertices, which a reader may bring up to date first.
    platform::cGfxKeptArrays GetKeptArrays(int part);
    cMaterial* GetPartMaterial(int part);
    cTexture* GetPartTexture(int part, int stage);
    cBody* GetOwner() const { return owner; }
    void SetOwner(cBody* body) { owner = body; }
    const float* GetWorldMatrix() const { return worldMatrix.m; }
    float* GetLocalMatrix() { return localMatrix.m; }

    // Materials: release the old one, bind and allocate the new one (registered materials only); a
    // queued part is listed with the new one.
    void SetPartMaterial(int part, cMaterial* material);
    // By name, loaded on demand; a name that gives no material binds "SYSTEM/default", and when even
    // that is missing the part keeps what it had.
    void SetPartMaterialByName(int part, const cString& name);
    void SetMaterial(const cString& name);
    void SetMaterial(cMaterial* material);
    void ReleasePartMaterial(int part);

    // Textures: release the old one, bind the new one and allocate it when it is managed.
    void SetPartTexture(int part, int stage, cTexture* texture);
    // By name, loaded on demand; nothing changes when no texture is found.
    void SetPartTextureByName(int part, int stage, const cString& name);
    void SetTextureByName(const cString& name, int stage);
    void SetTexture(cTexture* texture);
    void ReleasePartTexture(int part, int stage);

    void SetLocalPosition(float x, float y, float z);
    bool IsVisible() const { return visible; }
    void SetVisible(bool on) { visible = on; }
    void MarkForRebuild() { needsRebuild = true; }
    bool NeedsRebuild() const { return needsRebuild; }
    bool IsYDown() const { return yDown; }
    void SetYDown(bool on) { yDown = on; }
    bool IsLineList() const { return lineList; }
    void SetLineList(bool on) { lineList = on; }
    bool IsCameraFacing() const { return cameraFacing; }
    void SetCameraFacing(bool on) { cameraFacing = on; }
    float GetRoll() const { return roll; }
    // For a camera-facing model: the world rotation becomes the inverse view (turned by the roll
    // about the view direction first), the world translation stays.
    void FaceCamera(const cMatrix4& inverseView);
    void AddRoll(float delta) { roll += delta; }
    float GetClipWidth() const { return clipWidth; }
    float GetClipHeight() const { return clipHeight; }
    void SetClipSize(float width, float height);

protected:
    // Kinds that write their vertices (or indices) anew for every frame say so.
    virtual bool RewritesVerticesEveryFrame() const { return false; }
    virtual bool RewritesIndicesEveryFrame() const { return false; }
    // Kinds that compute their vertices on demand set verticesPending and write them here.
    virtual void UpdatePendingVertices();
    // A kind that has just written its vertices, and met every position on the way, hands in their
    // box (as GetVertexBounds would find it) so that no reader scans them again.
    void KeepVertexBounds(const cBox& box)
    {
        bounds = box;
        boundsValid = true;
    }

    std::uint8_t* vertexData = nullptr;
    cArray<cModelPart> parts;
    int vertexBytesUsed = 0;
    int vertexBytesAllocated = 0;
    int vertexType = VertexType::PositionColor;
    int indexType = 0;
    bool visible = true;
    cMatrix4 localMatrix;
    cMatrix4 worldMatrix;
    cBody* owner = nullptr;
    float clipWidth = 0.0f;
    float clipHeight = 0.0f;
    bool needsRebuild = false;
    bool yDown = false;
    bool lineList = false;
    bool cameraFacing = false;
    float roll = 0.0f;
    bool verticesPending = false;

private:
    // A reader that finds the vertices pending updates them first, through a constant model too: the
    // vertices it then sees are the ones the model stands for.
    void BringVerticesUpToDate() const
    {
        if (verticesPending)
            const_cast<cModel*>(this)->UpdatePendingVertices();
    }
    // Queued, and listed with its material when it holds an allocation of one.
    void QueuePart(int part);
    // The array as the device may keep it: given a key unique in the process at its first draw.
    static const platform::cGfxKeptArray& Keyed(platform::cGfxKeptArray& array);
    // The array is freed: the device lets its copy go, and a new array gets a new key.
    static void ForgetKeptArray(platform::cGfxKeptArray& array);
    // A block of newBytes keeping the first bytes of the old one (null for 0 bytes).
    static std::uint8_t* Resize(std::uint8_t* data, int oldBytes, int newBytes);

    platform::cGfxKeptArray keptVertices;
    // The box of GetVertexBounds while boundsValid.
    mutable cBox bounds;
    mutable bool boundsValid = false;
};
