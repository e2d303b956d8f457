// The skinned mesh: the model kind that carries the geometry of a node of a loaded model. A skin whose
// node names deformers is skinned: each vertex is bound to up to four bones with weights, and every
// time the skin is transformed its render vertices are recomputed from the bones' current poses
// relative to their bind poses. A skin without deformers moves rigidly with its bone.
//
// The skin keeps its rest pose as skin vertices, one per render vertex in the same order; the render
// vertices (position, normal, ARGB colour, u, v: 36 bytes) keep the colour and texture coordinates
// they were loaded with. A skin can deform only on every n-th transform (the skinning interval). A
// transform that finds every deformer in the pose of the last deformation, and the rest pose as it was,
// leaves the render vertices as they are: they already hold that pose.
//
// A transform that does deform only takes the deformers' poses; the vertices are bent from them when
// first read (drawn, or read by anyone else), so a skin that nobody reads, such as one out of view, is
// not bent at all. Until then the pose bound holds them: each deformer's box of the rest vertices it
// influences, moved by that deformer's pose, all united.
// The deformer bones belong to the model's bone tree; an entry may be null (a name not found).
#pragma once

#include "base/Array.h"
#include "engine/render/Model.h"

#include <cstdint>

class cBone;
struct cSkinPlan;

struct cSkinInfluence
{
    std::int32_t deformer; // index into the skin's deformers, -1 for an empty slot
    float weight;          // 0 for an empty slot
};

// A rest-pose vertex; also the skin-vertex record of the binary model file (56 bytes).
struct cSkinVertex
{
    static constexpr int InfluenceCount = 4;

    float position[3];
    float normal[3];
    cSkinInfluence influences[InfluenceCount];
};
static_assert(sizeof(cSkinVertex) == 56, "the binary model file stores skin vertices as 56-byte records");

// A render vertex of the position-normal-colour-texture layout.
struct cSkinRenderVertex
{
    float position[3];
    float normal[3];
    std::uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(cSkinRenderVertex) == 36, "the vertex layout of a skin is 36 bytes");

class cSkin : public cModel
{
public:
    cSkin();
    ~cSkin() override;

    // The render vertices are bent from the poses SetTransform takes, when read; nothing here.
    void Rebuild() override;
    // Not visible: nothing. Not skinned: the model's transform. Skinned: the first call folds the
    // model's own matrix into the rest pose and bends the render vertices; then every call (or every
    // skinInterval-th one) takes the deformers' poses for the next reader to bend the vertices from,
    // unless the vertices hold those poses already.
    void SetTransform(const float parent[16], bool queue) override;
    // While a bend waits: the pose bound, in the model's space (false when a weight is negative or
    // not a number, as then a vertex may leave its deformers' boxes).
    bool GetPendingBounds(cBox& box) const override;

    // Appends a rest vertex at the position, normal (0, 0, -1), no influences.
    void AddVertex(float x, float y, float z);
    // Makes room for n rest vertices at once, so that a large mesh is not copied at every grow step.
    void ReserveSkinVertices(int n);
    // Sets the rest normal of vertex i when i is below the skin-vertex count.
    void SetNormal(int i, const float n[3]);
    // Binds the vertex to the bone (appended to the deformers when it is not among them) with that
    // weight; a weight of 0 changes nothing.
    void AddWeight(int vertex, cBone* bone, float weight);
    // Keeps the four strongest influences of the vertex: the slot for deformer j (or an empty one, or
    // the weakest) takes the weight when it is larger than what the slot holds.
    void AddInfluence(int vertex, int j, float weight);
    // Appends a deformer entry (null allowed) and returns its index.
    int AddDeformer(cBone* bone)
    {
        MarkRestChanged();
        return deformers.Add(bone);
    }

    void SetSkinned() { skinned = true; }
    bool IsSkinned() const { return skinned; }
    bool IsBaked() const { return baked; }
    void SetSkinInterval(int n) { skinInterval = n; }
    int GetSkinInterval() const { return skinInterval; }

    int GetSkinVertexCount() const { return skinVertices.GetCount(); }
    // The caller may change the rest vertex, so the next transform bends the mesh whatever the pose.
    cSkinVertex& GetSkinVertex(int i)
    {
        MarkRestChanged();
        return skinVertices[i];
    }
    // Replaces the rest pose by count records (the binary model file's skin block).
    void SetSkinVertices(const cSkinVertex* records, int count);
    int GetDeformerCount() const { return deformers.GetCount(); }
    cBone* GetDeformer(int i) const { return deformers[i]; }
    // The render vertices, bent first when a bend waits.
    cSkinRenderVertex* GetRenderVertices() { return reinterpret_cast<cSkinRenderVertex*>(GetVertexData()); }

    // Writes the render vertices from the rest pose and the deformers' poses.
    void Deform();

protected:
    // A skinned mesh is bent anew whenever its bones move; its indices stay.
    bool RewritesVerticesEveryFrame() const override { return skinned; }
    // The waiting bend, from the poses of the transform that asked for it.
    void UpdatePendingVertices() override;

private:
    struct cDeformerBox
    {
        float low[3];
        float high[3];
    };

    // A change of the rest vertices or the deformers comes after a waiting bend, which sees the rest
    // as it was when its poses were taken.
    void MarkRestChanged();
    // Moves the rest pose by the world matrix once and makes the model's own matrix the identity.
    void BakeTransform();
    // Each deformer's inverse bind x skeleton matrix into `into` (the identity for a null entry).
    void ComputePoses(cArray<cMatrix4>& into) const;
    // Takes this transform's poses for a bend on demand, unless the rest pose is unchanged and every
    // deformer is in the pose of the last bend.
    void AwaitPoseChange();
    // One render vertex per skin vertex; vertices the loader did not fill are zeroed.
    void SizeRenderVertices();
    // Writes the render vertices from the rest pose and `poses`.
    void Bend();
    // For each deformer, and last for the rest pose itself (vertices that null, missing or no
    // deformers leave in place), the box of the rest positions it moves.
    void ComputeDeformerBoxes() const;
    // The plan a bend reads, from the rest vertices as they are now (see plan).
    void PlanInfluences();
    // Gives the plan back (the last of its skins deletes it); no plan until the next bend makes one.
    void ReleasePlan();

    cArray<cBone*> deformers;
    bool skinned = false;
    bool baked = false;
    cArray<cSkinVertex> skinVertices;
    int skinInterval = 0;
    int transformCount = 0;
    // Each deformer's inverse bind x skeleton matrix at the last bend, and at the transform that asked
    // for the waiting one.
    cArray<cMatrix4> poses;
    cArray<cMatrix4> nextPoses;
    // The rest vertices or the deformers changed since the last bend (or there was none yet).
    bool restChanged = true;
    // Every vertex's filled influence slots and its rest position and normal in the bend's own form,
    // while the rest vertices and deformers stay as they were planned (null before): the bend reads
    // no empty slot, tests no deformer and streams half the bytes of the whole records. Skins whose
    // rest gives the same plan to the bit, as the bugs of one kind do, share one, so that a frame's
    // bends read it from the cache instead of a copy each.
    cSkinPlan* plan = nullptr;
    // The boxes of ComputeDeformerBoxes, while boxesValid; boxesBounded is false when a weight is
    // negative or not a number.
    mutable cArray<cDeformerBox> deformerBoxes;
    mutable bool boxesValid = false;
    mutable bool boxesBounded = false;
    // The pose bound of the waiting bend, once computed (every part of the skin is tested by it).
    mutable cBox poseBound;
    mutable bool poseBoundValid = false;
};
