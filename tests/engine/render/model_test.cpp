// Models and their parts: parts made by naming them, vertex and index storage that grows and keeps
// its contents, the transform and queueing, and materials and textures counted by the resource
// manager until the parts let go of them.
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The tests change models through their part, storage and by-name setters, then read the result
// from the model and from the users and allocations that materials and textures keep. Calls that
// take a part index extend the part list as far as that index, even some that only read, so asking
// about part 3 of a new model takes it from 1 part to 4. Materials and textures are shared, so
// releasing them is judged by their counts as well as by the model's own state.
TEST_F(ResourceTest, NamingAPartCreatesItAndEveryPartBeforeItEmpty)
{
    cModel model;
    EXPECT_EQ(1, model.GetPartCount());
    EXPECT_EQ(nullptr, model.GetPartMaterial(3));
    EXPECT_EQ(4, model.GetPartCount());
    for (int part = 0; part < 4; ++part)
    {
        EXPECT_EQ(0, model.GetIndexCount(part));
        EXPECT_EQ(nullptr, model.GetPartTexture(part, 7));
    }
    model.SetPartMaterialByName(40, "SYSTEM/blended");
    EXPECT_EQ(41, model.GetPartCount());
    EXPECT_EQ(manager->GetMaterial("SYSTEM/blended", false), model.GetPartMaterial(40));
}

TEST_F(ResourceTest, VertexAndIndexStorageGrowsKeepingItsBytesAndCountsStayWithinCapacity)
{
    const struct
    {
        int type, stride;
        unsigned code;
    } layouts[] = {{0, 16, 0x042}, {1, 24, 0x142}, {4, 36, 0x152}, {2, 0, 0x112}};
    for (const auto& layout : layouts)
    {
        EXPECT_EQ(layout.stride, cModel::GetVertexStride(layout.type));
        EXPECT_EQ(layout.code, cModel::GetVertexFormatCode(layout.type));
    }

    cModel model;
    model.SetVertexType(VertexType::PositionColorUv);
    model.SetVertexCapacity(2);
    // Two vertices of 24 bytes fill the storage exactly, so byte 47, read after the growth, is the
    // last one written.
    std::memset(model.GetVertexData(), 0xAB, 48);
    // The flag decides what happens past the capacity: false cuts 5 down to 2, true enlarges the
    // storage to hold all 5.
    model.SetVertexCount(5, false);
    EXPECT_EQ(2, model.GetVertexCount()) << "only the capacity is used";
    model.SetVertexCount(5, true);
    EXPECT_EQ(5, model.GetVertexCount());
    EXPECT_EQ(0xAB, model.GetVertexData()[47]) << "growth keeps the contents";

    model.SetIndexCount(2, 6, true);
    EXPECT_EQ(3, model.GetPartCount());
    EXPECT_EQ(6, model.GetIndexCount(2));
    model.SetIndexCapacity(2, 4);
    EXPECT_EQ(4, model.GetIndexCount(2)) << "clamped to the smaller capacity";
}

TEST_F(ResourceTest, InvisibleModelKeepsItsWorldMatrixAndQueuesNothing)
{
    cMatrix4 parent;
    parent.m[12] = 5.0f;
    cModel shown;
    cModel hidden;
    shown.SetLocalPosition(1.0f, 2.0f, 3.0f);
    hidden.SetLocalPosition(1.0f, 2.0f, 3.0f);
    hidden.SetVisible(false);
    shown.MarkForRebuild();
    shown.SetTransform(parent.m, true);
    hidden.SetTransform(parent.m, true);
    // The parent's x offset of 5 and the model's own 1 add up to 6.
    EXPECT_EQ(6.0f, shown.GetWorldMatrix()[12]);
    EXPECT_TRUE(shown.GetPart(0).queued);
    EXPECT_FALSE(shown.NeedsRebuild());
    // The hidden model has the same position and parent, so 0 here means its matrix was not
    // computed at all.
    EXPECT_EQ(0.0f, hidden.GetWorldMatrix()[12]);
    EXPECT_FALSE(hidden.GetPart(0).queued);
}

TEST_F(ResourceTest, PartsBindByNameAndClearPartsReleasesEverything)
{
    cModel model;
    model.EnsureParts(2);
    // The parts must exist first: the material reaches both, which gives it two users. The 1 in
    // the next call is the stage, not the part, so the texture too is counted twice.
    model.SetMaterial("SYSTEM/lighted");
    model.SetTextureByName("bark", 1);
    cMaterial* lighted = manager->GetMaterial("SYSTEM/lighted", false);
    cTexture* bark = Texture("bark");
    ASSERT_NE(nullptr, bark);
    EXPECT_EQ(bark, model.GetPartTexture(1, 1));
    EXPECT_EQ(2, lighted->GetUsers().GetCount());
    EXPECT_EQ(2, bark->GetAllocations().GetCount());

    // Rebinding a part releases its former material first.
    model.SetPartMaterialByName(0, "SYSTEM/default");
    EXPECT_EQ(1, lighted->GetUsers().GetCount());

    model.SetVertexCapacity(4);
    model.SetIndexCount(1, 3, true);
    // Clearing leaves a single empty part, as in a new model, and also drops the vertex storage.
    model.ClearParts();
    EXPECT_EQ(1, model.GetPartCount());
    EXPECT_EQ(0, model.GetVertexCount());
    EXPECT_EQ(nullptr, model.GetVertexData());
    EXPECT_EQ(nullptr, model.GetPartMaterial(0));
    EXPECT_EQ(0, lighted->GetUsers().GetCount());
    EXPECT_EQ(0, manager->GetMaterial("SYSTEM/default", false)->GetUsers().GetCount());
    EXPECT_EQ(0, bark->GetAllocations().GetCount());
    EXPECT_EQ(std::vector<std::string>({}), TakeLines(3));
}

} // namespace
