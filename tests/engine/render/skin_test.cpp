// Skinned meshes: vertices bent by one or two bones, weights normalised by their sum, empty and null
// influences on the rest position, the four strongest weights, the skinning interval, a transform in
// the pose of the last deformation that rewrites nothing, a skin without deformers that is never
// rewritten, and the bend on demand: a transform only takes the poses, the first reader of the
// vertices bends them, and until then the pose bound holds them.
#include "engine/render/Skin.h"

#include "engine/render/Bone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

// A bone whose bind pose is the identity and whose pose now moves points by (dx, dy, 0).
void Pose(cBone& bone, float dx, float dy)
{
    const cMatrix4 identity;
    bone.SetPositionXYZ(0.0f, 0.0f, 0.0f);
    bone.UpdateTransform(identity, false);
    bone.SetPositionXYZ(dx, dy, 0.0f);
    bone.UpdateTransform(identity, false);
}

// A bone whose bind pose is the identity and whose pose now is the matrix.
void Pose(cBone& bone, const cMatrix4& pose)
{
    const cMatrix4 identity;
    bone.SetLocalMatrix(identity);
    bone.UpdateTransform(identity, false);
    bone.SetLocalMatrix(pose);
    bone.UpdateTransform(identity, false);
}

cMatrix4 Turned(float angleZ, float angleX, float scale, float dx, float dy, float dz)
{
    cMatrix4 z;
    z.RotateZ(angleZ);
    cMatrix4 x;
    x.RotateX(angleX);
    cMatrix4 pose;
    pose.Multiply(z, x);
    for (int i = 0; i < 12; ++i)
        pose.m[i] *= (i % 4 == 3) ? 1.0f : scale;
    pose.m[12] = dx;
    pose.m[13] = dy;
    pose.m[14] = dz;
    return pose;
}

class SkinTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Pose(a, 2.0f, 0.0f);
        Pose(b, 0.0f, 4.0f);
        skin.AddVertex(1.0f, 1.0f, 1.0f);
        skin.SetSkinned();
    }

    const float* Deformed()
    {
        skin.Deform();
        return skin.GetRenderVertices()[0].position;
    }

    // The bend of a 65-vertex mesh against the plain sums, influences mixed or in runs on one bone.
    void ExpectBendByTheSums(bool runs);

    cBone a;
    cBone b;
    cSkin skin;
};

TEST_F(SkinTest, WeightsBlendTheBoneTransformsAndAreNormalisedByTheirSum)
{
    const struct
    {
        float weightA, weightB;
        bool nullSecond;
        float x, y;
    } cases[] = {
        {1.0f, 0.0f, false, 3.0f, 1.0f}, // follows A
        {0.5f, 0.5f, false, 2.0f, 3.0f}, // midway between A's and B's results
        {2.0f, 0.0f, false, 3.0f, 1.0f}, // a sum other than 1 is divided out
        {0.0f, 0.0f, false, 1.0f, 1.0f}, // no influence: the rest position
        {0.5f, 0.5f, true, 2.0f, 1.0f},  // a null deformer counts the rest position
    };
    for (const auto& c : cases)
    {
        cSkin one;
        one.AddVertex(1.0f, 1.0f, 1.0f);
        one.AddWeight(0, &a, c.weightA);
        one.AddWeight(0, c.nullSecond ? nullptr : &b, c.weightB);
        one.Deform();
        const float* p = one.GetRenderVertices()[0].position;
        EXPECT_FLOAT_EQ(c.x, p[0]) << c.weightA << " " << c.weightB << " " << c.nullSecond;
        EXPECT_FLOAT_EQ(c.y, p[1]) << c.weightA << " " << c.weightB << " " << c.nullSecond;
        EXPECT_FLOAT_EQ(1.0f, p[2]);
    }
}

TEST_F(SkinTest, AVertexKeepsItsFourStrongestInfluencesFilledFromTheLastSlot)
{
    cBone bones[5];
    skin.AddWeight(0, &bones[0], 0.1f);
    EXPECT_EQ(0, skin.GetSkinVertex(0).influences[3].deformer);
    EXPECT_EQ(-1, skin.GetSkinVertex(0).influences[0].deformer);
    for (int i = 1; i < 5; ++i)
        skin.AddWeight(0, &bones[i], 0.1f * static_cast<float>(i + 1));
    float sum = 0.0f;
    for (const cSkinInfluence& influence : skin.GetSkinVertex(0).influences)
    {
        EXPECT_NE(0, influence.deformer);
        sum += influence.weight;
    }
    EXPECT_FLOAT_EQ(1.4f, sum);
    // A second, smaller weight for a deformer already bound changes nothing; a larger one replaces.
    skin.AddInfluence(0, 4, 0.05f);
    skin.AddInfluence(0, 4, 0.9f);
    sum = 0.0f;
    for (const cSkinInfluence& influence : skin.GetSkinVertex(0).influences)
        sum += influence.weight;
    EXPECT_FLOAT_EQ(1.8f, sum);
}

TEST_F(SkinTest, AnInfluenceNamingNoDeformerCountsAsNone)
{
    skin.AddWeight(0, &a, 1.0f);
    skin.GetSkinVertex(0).influences[3].deformer = 7;
    const float* p = Deformed();
    EXPECT_FLOAT_EQ(1.0f, p[0]);
    EXPECT_FLOAT_EQ(1.0f, p[1]);
}

TEST_F(SkinTest, WithIntervalTwoEveryOtherTransformAfterTheBakingOneDeforms)
{
    skin.AddWeight(0, &a, 1.0f);
    skin.SetSkinInterval(2);
    const cMatrix4 identity;
    skin.SetTransform(identity.m, false); // bakes and deforms
    EXPECT_TRUE(skin.IsBaked());
    const bool deforms[] = {true, false, true, false, true};
    float last = skin.GetRenderVertices()[0].position[0];
    for (int i = 0; i < 5; ++i)
    {
        const float dx = 10.0f + static_cast<float>(i);
        Pose(a, dx, 0.0f);
        cMatrix4 parent;
        parent.m[13] = dx;
        skin.SetTransform(parent.m, false);
        const float now = skin.GetRenderVertices()[0].position[0];
        EXPECT_FLOAT_EQ(deforms[i] ? 1.0f + dx : last, now) << i;
        EXPECT_FLOAT_EQ(dx, skin.GetWorldMatrix()[13]) << i; // the mesh still follows its bone
        last = now;
    }
}

TEST_F(SkinTest, ATransformInTheLastDeformedPoseRewritesNothingUntilThePoseOrTheRestChanges)
{
    const struct
    {
        const char* change;
        bool bends;
    } cases[] = {
        {"nothing", false},
        {"bone moved", true},
        {"rest normal", true},
        {"rest vertex", true},
        {"weight", true},
    };
    for (const auto& c : cases)
    {
        cSkin mesh;
        mesh.AddVertex(1.0f, 1.0f, 1.0f);
        mesh.AddWeight(0, &a, 1.0f);
        mesh.SetSkinned();
        Pose(a, 2.0f, 0.0f);
        const cMatrix4 identity;
        mesh.SetTransform(identity.m, false); // bakes and deforms
        mesh.SetTransform(identity.m, false);
        // A mark that only a deformation overwrites.
        mesh.GetRenderVertices()[0].position[2] = -50.0f;
        const std::string change = c.change;
        if (change == "bone moved")
            Pose(a, 3.0f, 0.0f);
        else if (change == "rest normal")
        {
            const float up[3] = {0.0f, 1.0f, 0.0f};
            mesh.SetNormal(0, up);
        }
        else if (change == "rest vertex")
            mesh.GetSkinVertex(0).position[2] = 2.0f;
        else if (change == "weight")
            mesh.AddWeight(0, &b, 0.5f);
        mesh.SetTransform(identity.m, false);
        EXPECT_EQ(c.bends, mesh.GetRenderVertices()[0].position[2] != -50.0f) << c.change;
    }
}

// A bend rounds every position and normal as the per-component sums of the bending rule do, in slot
// order (signed zeros and weights that do not sum to 1 included), and keeps the box of what it wrote:
// the pictures and the golden traces do not move with the way the sums are worked out. Either with
// influences mixed vertex by vertex, or with runs of vertices bound wholly to one bone, as a model's
// meshes mostly are (runs that fill whole fours and runs that break them, zero normals among them).
TEST_F(SkinTest, ABendRoundsEachComponentAsThePerComponentSumsInSlotOrder)
{
    for (const bool runs : {false, true})
        ExpectBendByTheSums(runs);
}

void SkinTest::ExpectBendByTheSums(bool runs)
{
    SCOPED_TRACE(runs ? "runs bound to one bone" : "mixed influences");
    cBone c;
    Pose(a, Turned(0.7f, -0.3f, 1.1f, 0.25f, -3.5f, 1e3f));
    Pose(b, Turned(-2.1f, 1.3f, 0.9f, -1e-3f, 7.0f, 0.125f));
    Pose(c, Turned(0.01f, 0.0f, 1.0f, 0.0f, 0.0f, -0.0f));
    cBone* bones[] = {&a, &b, &c, nullptr};
    cSkin mesh;
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> weights(0.05f, 2.0f);
    const int count = 65;
    for (int v = 0; v < count; ++v)
    {
        if (v == count - 1)
        {
            // Negative zeros wholly bound to one bone, whose sums start at +0 as every other's.
            mesh.AddVertex(-0.0f, -0.0f, -0.0f);
            const float normal[3] = {-0.0f, -0.0f, 1.0f};
            mesh.SetNormal(v, normal);
            mesh.AddWeight(v, &c, 1.0f);
            continue;
        }
        const int kind = v % 8;
        // Zeros of either sign, and values from tiny to large.
        const auto value = [&]() { return kind == 0 ? -0.0f : unit(generator) * std::pow(10.0f, 3.0f * unit(generator)); };
        mesh.AddVertex(value(), value(), value());
        const float normal[3] = {value(), value(), kind == 1 ? 0.0f : value()};
        mesh.SetNormal(v, normal);
        if (runs)
        {
            // Runs of 9, 4 and 7 vertices on bones a, b and c in turn; the zero normals of kind 0
            // bent to length 0.
            const int run = v % 20;
            mesh.AddWeight(v, run < 9 ? &a : run < 13 ? &b : &c, 1.0f);
            continue;
        }
        // 0 to 4 influences, a null deformer among them now and then; a single one of weight 1 every
        // other time, as most vertices of a model have.
        for (int i = 0; i < v % 5; ++i)
            mesh.AddWeight(v, bones[(v + i) % 4], v % 5 == 1 && v % 2 == 0 ? 1.0f : weights(generator));
    }
    // The rest vertices as the mesh holds them (a reader that may write marks the rest changed).
    std::vector<cSkinVertex> restVertices;
    for (int v = 0; v < count; ++v)
        restVertices.push_back(mesh.GetSkinVertex(v));
    // Each vertex bent as the sums give it, and the kept box that of the bent positions.
    const auto expectSums = [&](const char* when) {
        mesh.Deform();
        float low[3] = {INFINITY, INFINITY, INFINITY};
        float high[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (int v = 0; v < count; ++v)
        {
            const cSkinVertex& rest = restVertices[static_cast<size_t>(v)];
            float p[3] = {0.0f, 0.0f, 0.0f};
            float n[3] = {0.0f, 0.0f, 0.0f};
            float total = 0.0f;
            for (const cSkinInfluence& influence : rest.influences)
            {
                if (influence.weight == 0.0f)
                    continue;
                total += influence.weight;
                const cBone* bone = influence.deformer >= 0 ? mesh.GetDeformer(influence.deformer) : nullptr;
                cMatrix4 m;
                if (bone != nullptr)
                    m.MultiplyAffine(bone->GetInverseBindMatrix(), bone->GetSkeletonMatrix());
                for (int k = 0; k < 3; ++k)
                {
                    float bp = rest.position[k];
                    float bn = rest.normal[k];
                    if (bone != nullptr)
                    {
                        bp = rest.position[0] * m.m[k] + rest.position[1] * m.m[4 + k] + rest.position[2] * m.m[8 + k];
                        bp += m.m[12 + k];
                        bn = rest.normal[0] * m.m[k] + rest.normal[1] * m.m[4 + k] + rest.normal[2] * m.m[8 + k];
                    }
                    p[k] += bp * influence.weight;
                    n[k] += bn * influence.weight;
                }
            }
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            float position[3];
            float normal[3];
            for (int k = 0; k < 3; ++k)
            {
                position[k] = total != 0.0f ? p[k] / total : rest.position[k];
                normal[k] = length != 0.0f ? n[k] / length : n[k];
                low[k] = std::min(low[k], position[k]);
                high[k] = std::max(high[k], position[k]);
            }
            const cSkinRenderVertex& bent = mesh.GetRenderVertices()[v];
            EXPECT_EQ(0, std::memcmp(position, bent.position, sizeof(position))) << when << ", vertex " << v;
            EXPECT_EQ(0, std::memcmp(normal, bent.normal, sizeof(normal))) << when << ", vertex " << v;
        }
        cBox box;
        ASSERT_TRUE(mesh.GetVertexBounds(box));
        const float kept[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
        const float expected[6] = {low[0], low[1], low[2], high[0], high[1], high[2]};
        EXPECT_EQ(0, std::memcmp(expected, kept, sizeof(kept))) << when;
    };
    expectSums("first bend");
    // A weight added after a bend counts at the next one. In the mixed mesh vertex 0 had none, so it
    // lands in slot 3; in runs it breaks up the first four bound wholly to one bone.
    mesh.AddWeight(0, &c, 0.75f);
    if (runs)
        restVertices[0] = mesh.GetSkinVertex(0);
    for (int d = 0; d < mesh.GetDeformerCount() && !runs; ++d)
    {
        if (mesh.GetDeformer(d) == &c)
            restVertices[0].influences[3] = {d, 0.75f};
    }
    expectSums("after a weight was added");
}

// Skins loaded from the same mesh bend the same rest, each by its own bones; a change to one skin's
// rest, a weight or a deformer leaves every other skin as it was, and a skin outlives the others.
TEST_F(SkinTest, SkinsOfOneMeshBendByTheirOwnBonesAndARestChangeStaysWithItsSkin)
{
    const auto makeMesh = [](cBone* bone) {
        cSkin* mesh = new cSkin();
        mesh->AddVertex(1.0f, 1.0f, 1.0f);
        mesh->AddVertex(-1.0f, 0.0f, 2.0f);
        mesh->AddWeight(0, bone, 1.0f);
        mesh->AddWeight(1, bone, 1.0f);
        return mesh;
    };
    const struct
    {
        const char* change;
        float firstX, firstY; // of the changed skin's vertex 0
    } cases[] = {
        {"rest vertex", 7.0f, 1.0f},     // (5, 1, 1) moved by A's (2, 0)
        {"weight", 2.0f, 3.0f},          // midway between A's and B's poses
        {"normal", 3.0f, 1.0f},          // the positions stay
        {"deformer added", 3.0f, 1.0f},  // a new deformer slot, vertex 0 still bound to A
    };
    for (const auto& c : cases)
    {
        cSkin* first = makeMesh(&a);
        cSkin* second = makeMesh(&b);
        cSkin* third = makeMesh(&a);
        for (cSkin* mesh : {first, second, third})
            mesh->Deform();
        EXPECT_FLOAT_EQ(3.0f, first->GetRenderVertices()[0].position[0]) << c.change;
        EXPECT_FLOAT_EQ(5.0f, second->GetRenderVertices()[0].position[1]) << c.change;
        const std::string change = c.change;
        if (change == "rest vertex")
            first->GetSkinVertex(0).position[0] = 5.0f;
        else if (change == "weight")
            first->AddWeight(0, &b, 1.0f);
        else if (change == "normal")
        {
            const float up[3] = {0.0f, 1.0f, 0.0f};
            first->SetNormal(1, up);
        }
        else
            first->AddDeformer(nullptr);
        for (cSkin* mesh : {first, second, third})
            mesh->Deform();
        EXPECT_FLOAT_EQ(c.firstX, first->GetRenderVertices()[0].position[0]) << c.change;
        EXPECT_FLOAT_EQ(c.firstY, first->GetRenderVertices()[0].position[1]) << c.change;
        if (change == "normal")
        {
            EXPECT_FLOAT_EQ(1.0f, first->GetRenderVertices()[1].normal[1]);
        }
        // The others bend their own unchanged rest, also once the changed one and the first of them
        // are gone.
        delete first;
        delete third;
        second->Deform();
        const float* kept = second->GetRenderVertices()[0].position;
        EXPECT_FLOAT_EQ(1.0f, kept[0]) << c.change;
        EXPECT_FLOAT_EQ(5.0f, kept[1]) << c.change;
        EXPECT_FLOAT_EQ(1.0f, kept[2]) << c.change;
        EXPECT_FLOAT_EQ(-1.0f, second->GetRenderVertices()[1].position[0]) << c.change;
        EXPECT_FLOAT_EQ(4.0f, second->GetRenderVertices()[1].position[1]) << c.change;
        EXPECT_FLOAT_EQ(-1.0f, second->GetRenderVertices()[1].normal[2]) << c.change;
        delete second;
    }
}

TEST(SkinPlainTest, ASkinWithoutDeformersMovesWithItsBoneAndKeepsItsVertices)
{
    cSkin skin;
    skin.SetVertexCapacity(1);
    skin.SetVertexCount(1, true);
    skin.GetRenderVertices()[0].position[0] = 9.0f;
    skin.AddVertex(1.0f, 0.0f, 0.0f);
    cMatrix4 parent;
    parent.m[12] = 5.0f;
    skin.SetTransform(parent.m, false);
    EXPECT_FLOAT_EQ(9.0f, skin.GetRenderVertices()[0].position[0]);
    EXPECT_FLOAT_EQ(5.0f, skin.GetWorldMatrix()[12]);
    EXPECT_FALSE(skin.IsBaked());
}

} // namespace

namespace
{

// Vertices under every kind of influence: one bone, two blended, a weight sum other than 1, a null
// deformer, an index naming no deformer, and none at all.
void BindMixedVertices(cSkin& skin, cBone& a, cBone& b)
{
    const float rest[][3] = {{1, 0, 0}, {0, 2, 0}, {-1, -1, 3}, {2, 2, -2}, {0.5f, -3, 1}, {-2, 1, -1}, {3, 3, 3}};
    for (const auto& p : rest)
        skin.AddVertex(p[0], p[1], p[2]);
    skin.AddWeight(0, &a, 1.0f);
    skin.AddWeight(1, &b, 1.0f);
    skin.AddWeight(2, &a, 0.3f);
    skin.AddWeight(2, &b, 0.7f);
    skin.AddWeight(3, &a, 2.0f);
    skin.AddWeight(3, &b, 0.5f);
    skin.AddWeight(4, &a, 0.5f);
    skin.AddWeight(4, nullptr, 0.5f);
    skin.AddWeight(5, &b, 1.0f);
    skin.GetSkinVertex(5).influences[0] = {9, 1.0f};
    skin.SetSkinned();
}

TEST(SkinPoseBoundTest, ATransformLeavesTheBendToTheFirstReaderAndThePoseBoundHoldsWhatItBends)
{
    const float Pi = 3.14159265f;
    const struct
    {
        const char* what;
        cMatrix4 a, b;
    } cases[] = {
        {"rest", cMatrix4(), cMatrix4()},
        {"moved apart", Turned(0, 0, 1, 50, 0, 0), Turned(0, 0, 1, -20, 7, 300)},
        {"turned", Turned(Pi / 3, 0, 1, 0, 0, 0), Turned(-Pi / 4, Pi / 5, 1, 1, 2, 3)},
        {"turned about two axes and moved", Turned(2.5f, 1.2f, 1, -400, 1000, -5), Turned(0.1f, -2.9f, 1, 3, -8, 0)},
        {"scaled", Turned(0.7f, 0, 2.5f, 10, 0, 0), Turned(0, 0.4f, 0.2f, 0, 0, 0)},
        {"far off, nearly undoing each other", Turned(0, 0, 1, 1e4f, 0, 0), Turned(Pi, 0, 1, -1e4f, 0, 0)},
    };
    for (const auto& c : cases)
    {
        cBone a;
        cBone b;
        Pose(a, cMatrix4());
        Pose(b, cMatrix4());
        cSkin skin;
        BindMixedVertices(skin, a, b);
        const cMatrix4 identity;
        skin.SetTransform(identity.m, false); // bakes and bends in the rest pose
        EXPECT_FALSE(skin.AreVerticesPending()) << c.what;
        Pose(a, c.a);
        Pose(b, c.b);
        skin.SetTransform(identity.m, false);
        const bool moved = std::string(c.what) != "rest";
        EXPECT_EQ(moved, skin.AreVerticesPending()) << c.what << ": only a changed pose waits for a bend";
        cBox bound;
        ASSERT_TRUE(skin.GetPendingBounds(bound)) << c.what;
        // The poses of the transform count, not those the bones have when the vertices are read.
        const cMatrix4 later = Turned(0, 0, 1, 5000, 0, 0);
        Pose(a, later);
        Pose(b, later);
        const cSkinRenderVertex* bent = skin.GetRenderVertices();
        EXPECT_FALSE(skin.AreVerticesPending()) << c.what;
        cSkin expected;
        BindMixedVertices(expected, a, b);
        Pose(a, c.a);
        Pose(b, c.b);
        expected.Deform();
        ASSERT_EQ(expected.GetVertexCount(), skin.GetVertexCount());
        cBox exact;
        ASSERT_TRUE(skin.GetVertexBounds(exact)) << c.what;
        float low[3] = {1e30f, 1e30f, 1e30f};
        float high[3] = {-1e30f, -1e30f, -1e30f};
        for (int v = 0; v < skin.GetVertexCount(); ++v)
        {
            const float* p = bent[v].position;
            for (int k = 0; k < 3; ++k)
            {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(expected.GetRenderVertices()[v].position[k], p[k]) << c.what << " vertex " << v;
            EXPECT_TRUE(bound.min.x <= p[0] && p[0] <= bound.max.x && bound.min.y <= p[1] && p[1] <= bound.max.y &&
                        bound.min.z <= p[2] && p[2] <= bound.max.z)
                << c.what << " vertex " << v << " at " << p[0] << " " << p[1] << " " << p[2];
        }
        // The box the view test then uses is that of the bent vertices.
        EXPECT_EQ(low[0], exact.min.x) << c.what;
        EXPECT_EQ(low[1], exact.min.y) << c.what;
        EXPECT_EQ(low[2], exact.min.z) << c.what;
        EXPECT_EQ(high[0], exact.max.x) << c.what;
        EXPECT_EQ(high[1], exact.max.y) << c.what;
        EXPECT_EQ(high[2], exact.max.z) << c.what;
    }
}

TEST(SkinPoseBoundTest, AWeightBelowZeroLeavesNoPoseBound)
{
    cBone a;
    Pose(a, cMatrix4());
    cSkin skin;
    skin.AddVertex(1.0f, 0.0f, 0.0f);
    skin.AddVertex(4.0f, 0.0f, 0.0f);
    skin.AddWeight(0, &a, 1.0f);
    skin.GetSkinVertex(1).influences[0] = {0, -0.5f};
    skin.GetSkinVertex(1).influences[1] = {-1, 1.0f};
    skin.SetSkinned();
    const cMatrix4 identity;
    skin.SetTransform(identity.m, false);
    Pose(a, Turned(0, 0, 1, 10, 0, 0));
    skin.SetTransform(identity.m, false);
    cBox bound;
    EXPECT_TRUE(skin.AreVerticesPending());
    EXPECT_FALSE(skin.GetPendingBounds(bound)) << "(4 - 0.5 x 14) / 0.5 = -6 lies outside every deformer's box";
}

// The pose bound in its plain form, one coordinate after another: each deformer's box of the rest
// positions it moves, its centre and half sizes moved by the pose, widened by the rounding margin
// (1e-5 of the sizes summed), all united.
cBox PlainPoseBound(const std::vector<std::vector<const float*>>& movedBy, const std::vector<cMatrix4>& poses)
{
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t d = 0; d < poses.size(); ++d)
    {
        float from[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        float to[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const float* p : movedBy[d])
            for (int c = 0; c < 3; ++c)
            {
                from[c] = std::min(from[c], p[c]);
                to[c] = std::max(to[c], p[c]);
            }
        const float* m = poses[d].m;
        for (int c = 0; c < 3; ++c)
        {
            float centre = m[12 + c];
            float reach = 0.0f;
            float size = std::fabs(m[12 + c]);
            for (int r = 0; r < 3; ++r)
            {
                const float middle = (from[r] + to[r]) * 0.5f;
                const float half = (to[r] - from[r]) * 0.5f;
                centre += middle * m[4 * r + c];
                reach += half * std::fabs(m[4 * r + c]);
                size += (std::fabs(middle) + half) * std::fabs(m[4 * r + c]);
            }
            reach += size * 1e-5f;
            low[c] = std::min(low[c], centre - reach);
            high[c] = std::max(high[c], centre + reach);
        }
    }
    cBox box;
    box.Set(cVector3(low[0], low[1], low[2]), cVector3(high[0], high[1], high[2]));
    return box;
}

TEST(SkinPoseBoundTest, ThePoseBoundIsThatOfThePlainFormToTheBit)
{
    const float Pi = 3.14159265f;
    const cMatrix4 poses[][2] = {
        {Turned(Pi / 3, 0, 1, 0, 0, 0), Turned(-Pi / 4, Pi / 5, 1, 1, 2, 3)},
        {Turned(2.5f, 1.2f, 1, -400, 1000, -5), Turned(0.1f, -2.9f, 1, 3, -8, 0)},
        {Turned(0.7f, 0, 2.5f, 10, 0, 0), Turned(0, 0.4f, 0.2f, -0.0f, 0, 0)},
        {Turned(0, 0, 1, 1e4f, 0, 0), Turned(Pi, 0, 1, -1e4f, 0, 0)},
    };
    const float rest[][3] = {{1, 0, 0}, {0, 2, 0}, {-1, -1.5f, 3}, {2, 2, -2}, {3, 3, 3}};
    for (const auto& pose : poses)
    {
        cBone a;
        cBone b;
        Pose(a, cMatrix4());
        Pose(b, cMatrix4());
        cSkin skin;
        for (const auto& p : rest)
            skin.AddVertex(p[0], p[1], p[2]);
        skin.AddWeight(0, &a, 1.0f);
        skin.AddWeight(2, &a, 1.0f);
        skin.AddWeight(1, &b, 1.0f);
        skin.AddWeight(3, &b, 0.5f);
        skin.SetSkinned();
        const cMatrix4 identity;
        skin.SetTransform(identity.m, false);
        Pose(a, pose[0]);
        Pose(b, pose[1]);
        skin.SetTransform(identity.m, false);
        cBox bound;
        ASSERT_TRUE(skin.GetPendingBounds(bound));
        // Each deformer moves by its inverse bind x skeleton matrix; vertex 4 has no influence and
        // stays with the rest pose.
        cMatrix4 moveA;
        moveA.MultiplyAffine(a.GetInverseBindMatrix(), a.GetSkeletonMatrix());
        cMatrix4 moveB;
        moveB.MultiplyAffine(b.GetInverseBindMatrix(), b.GetSkeletonMatrix());
        const cBox plain =
            PlainPoseBound({{rest[0], rest[2]}, {rest[1], rest[3]}, {rest[4]}}, {moveA, moveB, identity});
        EXPECT_EQ(0, std::memcmp(&plain, &bound, sizeof(cBox)))
            << bound.min.x << " " << bound.min.y << " " << bound.min.z << " " << bound.max.x << " "
            << bound.max.y << " " << bound.max.z;
    }
}

} // namespace
