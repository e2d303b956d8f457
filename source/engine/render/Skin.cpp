// Skinned meshes: influences, baking and deformation (see Skin.h).
#include "engine/render/Skin.h"

#include "base/Vector3.h"
#include "engine/render/Bone.h"

#include <cmath>
#include <cstring>

namespace
{
const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// p x M with the translation, or v x the 3 x 3 part without it. Inlined into the vertex loop, where
// it is the bulk of the work.
inline __attribute__((always_inline)) void Transform(const cMatrix4& m, const float in[3], bool translate,
                                                     float out[3])
{
    for (int c = 0; c < 3; ++c)
    {
        out[c] = in[0] * m.m[c] + in[1] * m.m[4 + c] + in[2] * m.m[8 + c];
        if (translate)
            out[c] += m.m[12 + c];
    }
}
} // namespace

cSkin::cSkin()
{
    vertexType = VertexType::PositionNormalColorUv;
}

cSkin::~cSkin()
{
    deformers.Clear();
    skinVertices.Clear();
    poses.Clear();
    nextPoses.Clear();
}

void cSkin::Rebuild()
{
    needsRebuild = false;
}

void cSkin::AddVertex(float x, float y, float z)
{
    cSkinVertex vertex;
    std::memset(&vertex, 0, sizeof(vertex));
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    vertex.normal[2] = -1.0f;
    for (cSkinInfluence& influence : vertex.influences)
        influence.deformer = -1;
    skinVertices.Add(vertex);
    restChanged = true;
}

void cSkin::ReserveSkinVertices(int n)
{
    const int count = skinVertices.GetCount();
    if (n <= count)
        return;
    skinVertices.SetSize(n);
    skinVertices.SetSize(count);
}

void cSkin::SetNormal(int i, const float n[3])
{
    if (i < 0 || i >= skinVertices.GetCount())
        return;
    std::memcpy(skinVertices[i].normal, n, sizeof(float) * 3);
    restChanged = true;
}

void cSkin::SetSkinVertices(const cSkinVertex* records, int count)
{
    skinVertices.SetSize(count);
    if (count > 0)
        std::memcpy(skinVertices.GetData(), records, sizeof(cSkinVertex) * static_cast<size_t>(count));
    restChanged = true;
}

void cSkin::AddWeight(int vertex, cBone* bone, float weight)
{
    if (weight == 0.0f)
        return;
    int j = deformers.FindLast(bone);
    if (j < 0)
        j = AddDeformer(bone);
    AddInfluence(vertex, j, weight);
}

void cSkin::AddInfluence(int vertex, int j, float weight)
{
    if (weight == 0.0f || vertex < 0 || vertex >= skinVertices.GetCount())
        return;
    cSkinInfluence* slots = skinVertices[vertex].influences;
    int k = 0;
    for (int i = 1; i < cSkinVertex::InfluenceCount; ++i)
    {
        if (slots[i].deformer == j)
            k = i;
        else if (slots[k].deformer == j)
            continue;
        else if (slots[i].deformer == -1)
            k = i;
        else if (slots[k].deformer == -1)
            continue;
        else if (slots[i].weight < slots[k].weight)
            k = i;
    }
    if (slots[k].weight < weight)
    {
        slots[k].deformer = j;
        slots[k].weight = weight;
        restChanged = true;
    }
}

void cSkin::SetTransform(const float parent[16], bool queue)
{
    if (!visible)
        return;
    if (!skinned)
    {
        cModel::SetTransform(parent, queue);
        return;
    }
    needsRebuild = false;
    if (!baked)
    {
        cModel::SetTransform(Identity, queue);
        BakeTransform();
        cModel::SetTransform(parent, queue);
        Deform();
        Rebuild();
        return;
    }
    bool deform = true;
    if (skinInterval >= 2)
    {
        deform = transformCount % skinInterval == 0;
        ++transformCount;
    }
    cModel::SetTransform(parent, queue);
    if (deform)
    {
        DeformWhenPoseChanged();
        Rebuild();
    }
}

void cSkin::BakeTransform()
{
    for (cSkinVertex& vertex : skinVertices)
    {
        float moved[3];
        Transform(worldMatrix, vertex.position, true, moved);
        std::memcpy(vertex.position, moved, sizeof(moved));
        Transform(worldMatrix, vertex.normal, false, moved);
        std::memcpy(vertex.normal, moved, sizeof(moved));
    }
    localMatrix.SetIdentity();
    baked = true;
    restChanged = true;
}

void cSkin::ComputePoses(cArray<cMatrix4>& into) const
{
    into.SetSize(deformers.GetCount());
    for (int d = 0; d < deformers.GetCount(); ++d)
    {
        if (deformers[d] != nullptr)
            into[d].MultiplyAffine(deformers[d]->GetInverseBindMatrix(), deformers[d]->GetSkeletonMatrix());
        else
            into[d].SetIdentity();
    }
}

void cSkin::Deform()
{
    ComputePoses(poses);
    Bend();
}

void cSkin::DeformWhenPoseChanged()
{
    ComputePoses(nextPoses);
    const int count = deformers.GetCount();
    const bool samePose = !restChanged && GetVertexCount() == skinVertices.GetCount() && poses.GetCount() == count &&
                          (count == 0 || std::memcmp(poses.GetData(), nextPoses.GetData(),
                                                     sizeof(cMatrix4) * static_cast<size_t>(count)) == 0);
    if (samePose)
        return;
    poses.SetSize(count);
    if (count > 0)
        std::memcpy(poses.GetData(), nextPoses.GetData(), sizeof(cMatrix4) * static_cast<size_t>(count));
    Bend();
}

void cSkin::Bend()
{
    const int count = skinVertices.GetCount();
    const int had = GetVertexCount();
    if (had < count)
    {
        SetVertexCapacity(count);
        // Vertices the loader did not fill show no leftover memory as colour or coordinates.
        std::memset(vertexData + static_cast<size_t>(had) * sizeof(cSkinRenderVertex), 0,
            sizeof(cSkinRenderVertex) * static_cast<size_t>(count - had));
    }
    SetVertexCount(count, true);
    restChanged = false;
    cSkinRenderVertex* out = GetRenderVertices();
    const int deformerCount = deformers.GetCount();
    for (int v = 0; v < count; ++v)
    {
        const cSkinVertex& vertex = skinVertices[v];
        float p[3] = {0.0f, 0.0f, 0.0f};
        float n[3] = {0.0f, 0.0f, 0.0f};
        float total = 0.0f;
        for (const cSkinInfluence& influence : vertex.influences)
        {
            const float w = influence.weight;
            // An empty slot adds nothing: the sums start at +0 and can never become -0.
            if (w == 0.0f)
                continue;
            total += w;
            const int d = influence.deformer;
            const bool bent = d >= 0 && d < deformerCount && deformers[d] != nullptr;
            float bp[3];
            float bn[3];
            if (bent)
            {
                Transform(poses[d], vertex.position, true, bp);
                Transform(poses[d], vertex.normal, false, bn);
            }
            else
            {
                std::memcpy(bp, vertex.position, sizeof(bp));
                std::memcpy(bn, vertex.normal, sizeof(bn));
            }
            for (int c = 0; c < 3; ++c)
            {
                p[c] += bp[c] * w;
                n[c] += bn[c] * w;
            }
        }
        cSkinRenderVertex& target = out[v];
        for (int c = 0; c < 3; ++c)
            target.position[c] = total != 0.0f ? p[c] / total : vertex.position[c];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int c = 0; c < 3; ++c)
            target.normal[c] = length != 0.0f ? n[c] / length : n[c];
    }
}
