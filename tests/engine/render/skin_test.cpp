// Skinned meshes: vertices bent by one or two bones, weights normalised by their sum, empty and null
// influences on the rest position, the four strongest weights, the skinning interval, a transform in
// the pose of the last deformation that rewrites nothing, and a skin without deformers that is never
// rewritten.
#include "engine/render/Skin.h"

#include "engine/render/Bone.h"

#include <gtest/gtest.h>

#include <string>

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
