// Skinned meshes: influences, baking and deformation (see Skin.h).
#include "engine/render/Skin.h"

#include "base/ByteHash.h"
#include "base/Float4.h"
#include "base/Vector3.h"
#include "base/MemoryManager.h"
#include "engine/render/Bone.h"
#include "platform/os/Lock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// p x M with the translation, or v x the 3 x 3 part without it (the bake of the rest vertices).
void Transform(const cMatrix4& m, const float in[3], bool translate, float out[3])
{
    for (int c = 0; c < 3; ++c)
    {
        out[c] = in[0] * m.m[c] + in[1] * m.m[4 + c] + in[2] * m.m[8 + c];
        if (translate)
            out[c] += m.m[12 + c];
    }
}

// A bound's margin, as a share of the sizes summed in it, for the rounding of a bend's arithmetic
// (its transforms and its division by the weights' sum), a few ulps of those sizes.
const float RoundingMargin = 1e-5f;

// Grows the box (low, high) to hold the box (from, to) moved by m, with the rounding margin; false
// when the moved box is no box of numbers (a pose or a rest position out of range). The three
// coordinates are worked as lanes, each in the order of its scalar form: the centre is m's
// translation plus the middle's rows in turn, the reach the half sizes' rows in turn from 0, and the
// size from the translation's magnitude.
bool UniteMoved(const cMatrix4& m, const float from[3], const float to[3], tFloat4& low, tFloat4& high)
{
    using namespace float4;
    const tFloat4 translation = Load(m.m + 12);
    tFloat4 centre = translation;
    tFloat4 reach = Splat(0.0f);
    tFloat4 size = Abs(translation);
    for (int r = 0; r < 3; ++r)
    {
        const float middle = (from[r] + to[r]) * 0.5f;
        const float half = (to[r] - from[r]) * 0.5f;
        const tFloat4 row = Load(m.m + 4 * r);
        const tFloat4 rowSize = Abs(row);
        centre += Splat(middle) * row;
        reach += Splat(half) * rowSize;
        size += Splat(std::fabs(middle) + half) * rowSize;
    }
    reach += size * Splat(RoundingMargin);
    const tFloat4 movedLow = centre - reach;
    const tFloat4 movedHigh = centre + reach;
    for (int c = 0; c < 3; ++c)
    {
        if (!std::isfinite(movedLow[c]) || !std::isfinite(movedHigh[c]))
            return false;
    }
    low = Min(low, movedLow);
    high = Max(high, movedHigh);
    return true;
}
// A filled influence slot as a bend reads it: the pose that moves the vertex, or -1 for a null or
// missing deformer (the rest position counts), and its weight.
struct cPlannedInfluence
{
    std::int32_t pose;
    float weight;
};

// A rest vertex as a bend reads it: the position and the normal, each padded to four lanes, without
// the influence slots that the plan holds.
struct cPlannedRest
{
    float position[4];
    float normal[4];
};

// Four rest vertices from a multiple of four, as x, y and z of the four: the position, then the normal.
struct cPlannedQuad
{
    float x[4];
    float y[4];
    float z[4];
    float normalX[4];
    float normalY[4];
    float normalZ[4];
};
} // namespace

// The influences and rest vertices a bend reads (see cSkin::plan), shared while identical to the bit.
struct cSkinPlan
{
    cArray<cPlannedInfluence> influences;
    // How many filled slots each vertex has, vertex after vertex.
    cArray<std::uint8_t> counts;
    cArray<cPlannedRest> rest;
    // For each four vertices from a multiple of four: the pose that binds all four wholly (one filled
    // slot, of weight 1, on a deformer), which a bend then moves together, else -1 (also for the
    // last vertices when fewer than four); and the rest vertices of each full four. Made from the
    // three arrays above, so not hashed.
    cArray<std::int32_t> quadPoses;
    cArray<cPlannedQuad> quadRest;
    // A hash of the three, to find an identical plan by.
    std::uint64_t key = 0;
    int users = 0;
    cSkinPlan* next = nullptr;
};

namespace
{
// Every plan in use, guarded by their lock: skins are bent on the job thread during a world load.
platform::Lock g_planLock;
cSkinPlan* g_plans = nullptr;

template <class T>
std::uint64_t HashArray(std::uint64_t hash, const cArray<T>& array)
{
    return HashBytes(array.GetData(), sizeof(T) * static_cast<size_t>(array.GetCount()), hash);
}

template <class T>
bool SameBytes(const cArray<T>& a, const cArray<T>& b)
{
    return a.GetCount() == b.GetCount() &&
           (a.GetCount() == 0 ||
               std::memcmp(a.GetData(), b.GetData(), sizeof(T) * static_cast<size_t>(a.GetCount())) == 0);
}

// The quads of the plan (see cSkinPlan::quadPoses) from its counts, influences and rest vertices.
void PlanQuads(cSkinPlan& plan)
{
    const int quadCount = plan.counts.GetCount() / 4;
    plan.quadPoses.SetSize((plan.counts.GetCount() + 3) / 4);
    plan.quadRest.SetSize(quadCount);
    if (quadCount < plan.quadPoses.GetCount())
        plan.quadPoses[quadCount] = -1;
    int influence = 0;
    for (int q = 0; q < quadCount; ++q)
    {
        int pose = -1;
        bool whole = true;
        for (int k = 0; k < 4; ++k)
        {
            const int v = q * 4 + k;
            const int filled = plan.counts[v];
            const cPlannedInfluence* first = filled > 0 ? &plan.influences[influence] : nullptr;
            if (first == nullptr || filled != 1 || first->pose < 0 || first->weight != 1.0f ||
                (k > 0 && first->pose != pose))
                whole = false;
            else
                pose = first->pose;
            influence += filled;
            const cPlannedRest& rest = plan.rest[v];
            cPlannedQuad& quad = plan.quadRest[q];
            quad.x[k] = rest.position[0];
            quad.y[k] = rest.position[1];
            quad.z[k] = rest.position[2];
            quad.normalX[k] = rest.normal[0];
            quad.normalY[k] = rest.normal[1];
            quad.normalZ[k] = rest.normal[2];
        }
        plan.quadPoses[q] = whole ? pose : -1;
    }
}

// The plan in use that is identical to the one made, when there is one (the made one is then
// deleted), else the made one, now in use.
cSkinPlan* SharePlan(cSkinPlan* made)
{
    made->key = HashArray(HashArray(HashArray(ByteHashStart, made->influences), made->counts), made->rest);
    platform::ScopedLock<platform::Lock> guard(g_planLock);
    for (cSkinPlan* plan = g_plans; plan != nullptr; plan = plan->next)
    {
        if (plan->key == made->key && SameBytes(plan->counts, made->counts) &&
            SameBytes(plan->influences, made->influences) && SameBytes(plan->rest, made->rest))
        {
            ++plan->users;
            delete made;
            return plan;
        }
    }
    made->users = 1;
    made->next = g_plans;
    g_plans = made;
    return made;
}

void GiveBackPlan(cSkinPlan* plan)
{
    platform::ScopedLock<platform::Lock> guard(g_planLock);
    if (--plan->users > 0)
        return;
    for (cSkinPlan** link = &g_plans; *link != nullptr; link = &(*link)->next)
    {
        if (*link == plan)
        {
            *link = plan->next;
            break;
        }
    }
    delete plan;
}
} // namespace

cSkin::cSkin()
{
    vertexType = VertexType::PositionNormalColorUv;
}

cSkin::~cSkin()
{
    ReleasePlan();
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
    MarkRestChanged();
    skinVertices.Add(vertex);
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
    MarkRestChanged();
    std::memcpy(skinVertices[i].normal, n, sizeof(float) * 3);
}

void cSkin::SetSkinVertices(const cSkinVertex* records, int count)
{
    MarkRestChanged();
    skinVertices.SetSize(count);
    if (count > 0)
        std::memcpy(skinVertices.GetData(), records, sizeof(cSkinVertex) * static_cast<size_t>(count));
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
        MarkRestChanged();
        slots[k].deformer = j;
        slots[k].weight = weight;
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
        AwaitPoseChange();
        Rebuild();
    }
}

void cSkin::MarkRestChanged()
{
    if (verticesPending)
        UpdatePendingVertices();
    restChanged = true;
    ReleasePlan();
    boxesValid = false;
    poseBoundValid = false;
}

void cSkin::BakeTransform()
{
    MarkRestChanged();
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
    verticesPending = false;
    ComputePoses(poses);
    Bend();
}

void cSkin::AwaitPoseChange()
{
    ComputePoses(nextPoses);
    const int count = deformers.GetCount();
    const bool samePose = !restChanged && GetVertexCount() == skinVertices.GetCount() && poses.GetCount() == count &&
                          (count == 0 || std::memcmp(poses.GetData(), nextPoses.GetData(),
                                                     sizeof(cMatrix4) * static_cast<size_t>(count)) == 0);
    verticesPending = !samePose;
    poseBoundValid = false;
    // The vertex count is right at once: readers of the count alone do not bend.
    if (verticesPending)
        SizeRenderVertices();
}

void cSkin::UpdatePendingVertices()
{
    verticesPending = false;
    const int count = nextPoses.GetCount();
    poses.SetSize(count);
    if (count > 0)
        std::memcpy(poses.GetData(), nextPoses.GetData(), sizeof(cMatrix4) * static_cast<size_t>(count));
    Bend();
}

void cSkin::SizeRenderVertices()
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
}

void cSkin::ComputeDeformerBoxes() const
{
    const int deformerCount = deformers.GetCount();
    deformerBoxes.SetSize(deformerCount + 1);
    for (cDeformerBox& box : deformerBoxes)
    {
        std::fill(box.low, box.low + 3, FLT_MAX);
        std::fill(box.high, box.high + 3, -FLT_MAX);
    }
    boxesBounded = true;
    const auto grow = [](cDeformerBox& box, const float p[3]) {
        for (int c = 0; c < 3; ++c)
        {
            box.low[c] = std::min(box.low[c], p[c]);
            box.high[c] = std::max(box.high[c], p[c]);
        }
    };
    cDeformerBox& rest = deformerBoxes[deformerCount];
    for (const cSkinVertex& vertex : skinVertices)
    {
        bool influenced = false;
        for (const cSkinInfluence& influence : vertex.influences)
        {
            const float w = influence.weight;
            if (w == 0.0f)
                continue;
            // A bent vertex is its influences' average only while every weight is a positive number.
            if (!(w > 0.0f) || !std::isfinite(w))
                boxesBounded = false;
            const int d = influence.deformer;
            const bool bent = d >= 0 && d < deformerCount && deformers[d] != nullptr;
            grow(bent ? deformerBoxes[d] : rest, vertex.position);
            influenced = true;
        }
        if (!influenced)
            grow(rest, vertex.position);
    }
    boxesValid = true;
}

bool cSkin::GetPendingBounds(cBox& box) const
{
    if (!verticesPending)
        return GetVertexBounds(box);
    if (poseBoundValid)
    {
        box = poseBound;
        return true;
    }
    if (!boxesValid)
        ComputeDeformerBoxes();
    const int deformerCount = deformers.GetCount();
    if (!boxesBounded || nextPoses.GetCount() != deformerCount)
        return false;
    // Lane 3 of each is never kept.
    tFloat4 low = float4::Splat(FLT_MAX);
    tFloat4 high = float4::Splat(-FLT_MAX);
    const cMatrix4 identity;
    for (int d = 0; d <= deformerCount; ++d)
    {
        const cDeformerBox& moved = deformerBoxes[d];
        if (moved.low[0] <= moved.high[0] &&
            !UniteMoved(d < deformerCount ? nextPoses[d] : identity, moved.low, moved.high, low, high))
            return false;
    }
    if (!(low[0] <= high[0]))
        return false;
    poseBound.Set(cVector3(low[0], low[1], low[2]), cVector3(high[0], high[1], high[2]));
    poseBoundValid = true;
    box = poseBound;
    return true;
}

void cSkin::PlanInfluences()
{
    const int count = skinVertices.GetCount();
    const int deformerCount = deformers.GetCount();
    cSkinPlan* made = ZNEW cSkinPlan();
    made->counts.SetSize(count);
    made->rest.SetSize(count);
    for (int v = 0; v < count; ++v)
    {
        const cSkinVertex& vertex = skinVertices[v];
        cPlannedRest& rest = made->rest[v];
        std::memcpy(rest.position, vertex.position, sizeof(vertex.position));
        std::memcpy(rest.normal, vertex.normal, sizeof(vertex.normal));
        rest.position[3] = 0.0f;
        rest.normal[3] = 0.0f;
        std::uint8_t filled = 0;
        for (const cSkinInfluence& influence : vertex.influences)
        {
            // An empty slot adds nothing: the sums start at +0 and can never become -0.
            if (influence.weight == 0.0f)
                continue;
            const int d = influence.deformer;
            const bool bent = d >= 0 && d < deformerCount && deformers[d] != nullptr;
            made->influences.Add({bent ? d : -1, influence.weight});
            ++filled;
        }
        made->counts[v] = filled;
    }
    PlanQuads(*made);
    plan = SharePlan(made);
}

void cSkin::ReleasePlan()
{
    if (plan == nullptr)
        return;
    GiveBackPlan(plan);
    plan = nullptr;
}

namespace
{
// Four vectors of four into the four vectors of their lanes: a's lane k, b's, c's and d's into k.
void Transpose(tFloat4 a, tFloat4 b, tFloat4 c, tFloat4 d, tFloat4 rows[4])
{
    const tFloat4 ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const tFloat4 ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const tFloat4 cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const tFloat4 cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    rows[0] = __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5);
    rows[1] = __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7);
    rows[2] = __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5);
    rows[3] = __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7);
}

// Four vectors of x, y, z (and a fourth lane) into x, y and z of the four.
void ToComponents(const tFloat4 vectors[4], tFloat4& x, tFloat4& y, tFloat4& z)
{
    tFloat4 rows[4];
    Transpose(vectors[0], vectors[1], vectors[2], vectors[3], rows);
    x = rows[0];
    y = rows[1];
    z = rows[2];
}

// Back: x, y and z of four into the four vectors (their fourth lanes a copy of z).
void ToVectors(tFloat4 x, tFloat4 y, tFloat4 z, tFloat4 vectors[4])
{
    Transpose(x, y, z, z, vectors);
}

// x, y and z of four normals divided by their lengths, each left as it is at length 0: lane by lane
// the operations of one normal, x x + y y + z z, its root and the three divisions.
void Normalize(tFloat4& x, tFloat4& y, tFloat4& z)
{
    using namespace float4;
    const tFloat4 lengths = SquareRoot(x * x + y * y + z * z);
    const tInt4 divided = lengths != Splat(0.0f);
    x = divided ? x / lengths : x;
    y = divided ? y / lengths : y;
    z = divided ? z / lengths : z;
}

// Divides each of four bent normals by its length into the first count of the vertices.
void NormalizeFour(const tFloat4 normals[4], cSkinRenderVertex* out, int count)
{
    using namespace float4;
    tFloat4 x;
    tFloat4 y;
    tFloat4 z;
    ToComponents(normals, x, y, z);
    Normalize(x, y, z);
    tFloat4 unit[4];
    ToVectors(x, y, z, unit);
    for (int lane = 0; lane < count; ++lane)
        Store3(out[lane].normal, unit[lane]);
}

// A pose's elements that move a point, each in all four lanes: a bend of four vertices by one pose
// reads them, and the fours of a run bound to one bone share them.
struct cSplatPose
{
    // Element r * 4 + c of the matrix at r * 3 + c, for the rows r 0 to 3 and the columns c 0 to 2.
    tFloat4 elements[12];

    void Set(const cMatrix4& pose)
    {
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 3; ++c)
                elements[r * 3 + c] = float4::Splat(pose.m[r * 4 + c]);
        }
    }
};

// Four vertices bound wholly to one pose, bent together: each lane takes a vertex through the same
// operations as a lone vertex of one slot, component by component (p x M, from +0), then its normal
// divided by its length; the box grows by the four in vertex order.
void BendQuad(const cSplatPose& pose, const cPlannedQuad& rest, cSkinRenderVertex* out, tFloat4& low, tFloat4& high)
{
    using namespace float4;
    const tFloat4* e = pose.elements;
    const tFloat4 x = Load(rest.x);
    const tFloat4 y = Load(rest.y);
    const tFloat4 z = Load(rest.z);
    const tFloat4 normalX = Load(rest.normalX);
    const tFloat4 normalY = Load(rest.normalY);
    const tFloat4 normalZ = Load(rest.normalZ);
    tFloat4 position[3];
    tFloat4 normal[3];
    const auto move = [&](int c) {
        position[c] = Splat(0.0f) + (((x * e[c] + y * e[3 + c]) + z * e[6 + c]) + e[9 + c]);
        normal[c] = Splat(0.0f) + ((normalX * e[c] + normalY * e[3 + c]) + normalZ * e[6 + c]);
    };
    move(0);
    move(1);
    move(2);
    Normalize(normal[0], normal[1], normal[2]);
    // A render vertex holds its position and normal as six floats in a row: the position with the
    // normal's x go in one store of four, the normal's y and z in one of two.
    tFloat4 heads[4];
    Transpose(position[0], position[1], position[2], normal[0], heads);
    const tFloat4 tails01 = __builtin_shufflevector(normal[1], normal[2], 0, 4, 1, 5);
    const tFloat4 tails23 = __builtin_shufflevector(normal[1], normal[2], 2, 6, 3, 7);
    const auto write = [&](int k, const tFloat4& tails, int half) {
        // Lane 3 of a head is a normal's x, which the box never reads.
        low = Min(low, heads[k]);
        high = Max(high, heads[k]);
        std::memcpy(out[k].position, &heads[k], sizeof(float) * 4);
        std::memcpy(out[k].normal + 1, reinterpret_cast<const float*>(&tails) + half * 2, sizeof(float) * 2);
    };
    static_assert(offsetof(cSkinRenderVertex, normal) == offsetof(cSkinRenderVertex, position) + sizeof(float) * 3,
                  "the normal follows the position");
    write(0, tails01, 0);
    write(1, tails01, 1);
    write(2, tails23, 0);
    write(3, tails23, 1);
}
} // namespace

void cSkin::Bend()
{
    // Four lanes at a time (x, y, z and a lane that is never kept), each lane in the order of the
    // per-component form: p x M = ((x row0 + y row1) + z row2) + row3, then P + that x w, the slots
    // in slot order.
    using namespace float4;
    SizeRenderVertices();
    if (plan == nullptr)
        PlanInfluences();
    const int count = skinVertices.GetCount();
    restChanged = false;
    cSkinRenderVertex* out = GetRenderVertices();
    const cPlannedInfluence* influence = plan->influences.GetData();
    // The box of the bent positions, kept for the view test that reads them next.
    tFloat4 low = Splat(FLT_MAX);
    tFloat4 high = Splat(-FLT_MAX);
    const cPlannedRest* restVertices = plan->rest.GetData();
    const std::uint8_t* filledCounts = plan->counts.GetData();
    const std::int32_t* quadPoses = plan->quadPoses.GetData();
    // Whether the four vertices from v (a multiple of four) are bent together.
    const auto isQuad = [quadPoses](int v) { return quadPoses[v >> 2] >= 0; };
    // The pose of the last four bent together.
    cSplatPose splatPose;
    int splatPoseIndex = -1;
    // The vertex moved by the pose: its position and its normal.
    const auto bend = [](const cMatrix4& pose, const cPlannedRest& vertex, tFloat4& bent, tFloat4& bentNormal) {
        const float* m = pose.m;
        const tFloat4 row0 = Load(m);
        const tFloat4 row1 = Load(m + 4);
        const tFloat4 row2 = Load(m + 8);
        const float* at = vertex.position;
        const float* facing = vertex.normal;
        bent = WeighRows(at[0], at[1], at[2], row0, row1, row2) + Load(m + 12);
        bentNormal = WeighRows(facing[0], facing[1], facing[2], row0, row1, row2);
    };
    // The vertices go in blocks: the first pass bends a block's positions and normals, the second
    // divides each normal by its length, four normals at a time. Apart, neither pass waits on the
    // long chain of the other.
    constexpr int BlockSize = 64;
    tFloat4 bentNormals[BlockSize];
    for (int blockStart = 0; blockStart < count; blockStart += BlockSize)
    {
        const int blockCount = std::min(BlockSize, count - blockStart);
        for (int i = 0; i < blockCount; ++i)
        {
            const int v = blockStart + i;
            if ((v & 3) == 0 && isQuad(v))
            {
                const int pose = quadPoses[v >> 2];
                if (pose != splatPoseIndex)
                {
                    splatPose.Set(poses[pose]);
                    splatPoseIndex = pose;
                }
                // Their normals too: the second pass leaves them.
                BendQuad(splatPose, plan->quadRest[v >> 2], out + v, low, high);
                influence += 4;
                i += 3;
                continue;
            }
            const cPlannedRest& vertex = restVertices[v];
            // Lane 3 of each is worked on and never kept.
            const tFloat4 rest = Load(vertex.position);
            tFloat4 position;
            tFloat4 n = Splat(0.0f);
            const int filled = filledCounts[v];
            if (filled == 1 && influence->pose >= 0 && influence->weight == 1.0f)
            {
                // Bound wholly to one bone, as most vertices are: the sums from +0 take the bent values
                // times 1, and the division by the weights' sum of 1 leaves them so.
                tFloat4 bent;
                tFloat4 bentNormal;
                bend(poses[influence->pose], vertex, bent, bentNormal);
                position = Splat(0.0f) + bent;
                n += bentNormal;
                ++influence;
            }
            else
            {
                const tFloat4 restNormal = Load(vertex.normal);
                tFloat4 p = Splat(0.0f);
                float total = 0.0f;
                for (const cPlannedInfluence* end = influence + filled; influence != end; ++influence)
                {
                    const float w = influence->weight;
                    total += w;
                    const tFloat4 weight = Splat(w);
                    if (influence->pose >= 0)
                    {
                        tFloat4 bent;
                        tFloat4 bentNormal;
                        bend(poses[influence->pose], vertex, bent, bentNormal);
                        p += bent * weight;
                        n += bentNormal * weight;
                    }
                    else
                    {
                        p += rest * weight;
                        n += restNormal * weight;
                    }
                }
                position = total != 0.0f ? p / Splat(total) : rest;
            }
            low = Min(low, position);
            high = Max(high, position);
            Store3(out[v].position, position);
            bentNormals[i] = n;
        }
        // A last block's normals past its end are worked on and never kept.
        std::fill(bentNormals + blockCount, bentNormals + (blockCount + 3) / 4 * 4, Splat(0.0f));
        cSkinRenderVertex* blockOut = out + blockStart;
        for (int i = 0; i < blockCount; i += 4)
        {
            if (!isQuad(blockStart + i))
                NormalizeFour(bentNormals + i, blockOut + i, std::min(4, blockCount - i));
        }
    }
    cBox box;
    box.Set(cVector3(low[0], low[1], low[2]), cVector3(high[0], high[1], high[2]));
    KeepVertexBounds(box);
}
