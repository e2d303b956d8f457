// Animated objects and their model files: the text rows and their mirroring, the conversion to the
// binary file and its round trip, scale and tint, names, parents and the upright turn; then damaged
// text and binary files, which load what holds together with their messages, and a conversion whose
// binary write fails, which keeps the text file.
#include "AnimationTestSupport.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace
{

using Lines = std::vector<std::string>;

const char Ant[] = "*ROOT Root\n*NEUTRALPOS 0 0 0\n*NEUTRALROT 0 0 0\n*PARENT Scene_Root\n"
                   "*BONE Tip\n*NEUTRALPOS 1 2 3\n*NEUTRALROT 90 0 0\n*PARENT Root\n"
                   "*MESH Body\n*NEUTRALPOS 0 0 0\n*NEUTRALROT 0 0 0\n*PARENT Root\n"
                   "*VERTICES 4\n1 2 3\n1 0 0\n0 1 0\n0 0 1\n"
                   "*NORMALS\n0 0 1\n0 0 1\n1 0 0\n0 1 0\n"
                   "*VERTEXCOLORS\n255 255 255 255\n255 128 0 255\n0 0 0 0\n255 255 255 128\n"
                   "*UVS\n0.25 0.25\n1 0\n0 1\n0 0\n"
                   "*INDICES 2\n0 1 2\n1 2 3\n*CLUSTER\n1\n*TEXTURE Textures/sample.ztx\n"
                   "*DEFORMERS\nRoot\nTip\nNobody\n*WEIGHTS\n1 0\n0.5 0.5\n0 1\n1\n";

class ModelFileTest : public AnimationFileTest
{
protected:
    void SetUp() override
    {
        AnimationFileTest::SetUp();
        WriteText("Bugs/ant", ".z3dt", Ant);
    }
};

// A binary model file as stored, field by field, without the vertices and rest vertices: per node its
// name and parent index and, for a mesh, each part's indices and texture field.
struct StoredPart
{
    std::vector<int> indices;
    std::string texture;
};
struct StoredNode
{
    std::string name;
    int parent = -1;
    std::vector<StoredPart> parts;
};

class StoredModel
{
public:
    explicit StoredModel(std::string fileBytes) : bytes(std::move(fileBytes))
    {
        const int nodeCount = Int();
        for (int n = 0; n < nodeCount && at <= bytes.size(); ++n)
        {
            StoredNode node;
            node.name = Bytes(Int());
            at += 64;
            node.parent = Int();
            if (Int() == 1)
            {
                const int vertexCount = Int();
                at += 36 * static_cast<size_t>(vertexCount);
                const int partCount = Int();
                for (int p = 0; p < partCount; ++p)
                {
                    StoredPart part;
                    const int indexCount = Int();
                    for (int i = 0; i < indexCount; ++i)
                        part.indices.push_back(Short());
                    const std::string field = Bytes(128);
                    part.texture = field.substr(0, field.find('\0'));
                    node.parts.push_back(part);
                }
                if (Int() == 1)
                    at += 56 * static_cast<size_t>(vertexCount);
            }
            nodes.push_back(node);
        }
        for (int n = 0; n < nodeCount; ++n)
            at += 4 * static_cast<size_t>(Int());
        whole = at == bytes.size();
    }

    std::vector<StoredNode> nodes;
    // Every byte of the file was taken by its fields, and none was missing.
    bool whole = false;

private:
    int Int()
    {
        int value = 0;
        if (at + 4 <= bytes.size())
            std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return value;
    }
    int Short()
    {
        std::uint16_t value = 0;
        if (at + 2 <= bytes.size())
            std::memcpy(&value, bytes.data() + at, 2);
        at += 2;
        return value;
    }
    std::string Bytes(int count)
    {
        const std::string text = at < bytes.size() ? bytes.substr(at, static_cast<size_t>(count)) : "";
        at += static_cast<size_t>(count);
        return text;
    }

    std::string bytes;
    size_t at = 0;
};

TEST_F(ModelFileTest, TextRowsAreMirroredIntoTheEngineFrame)
{
    cAnimatedObject* ant = Load("Bugs/ant");
    EXPECT_EQ(Lines({"Cannot find deformer 'Nobody' of 'Body'."}), LinesOf("ANIMATEDOBJECT", 3));
    EXPECT_EQ(std::string("Bugs.ant"), static_cast<const char*>(ant->GetName()));
    ASSERT_EQ(3, ant->GetBoneCount());
    cSkin* body = SkinOf(ant, "Body");
    ASSERT_NE(nullptr, body);
    ASSERT_EQ(4, body->GetVertexCount());
    const cSkinRenderVertex* v = body->GetRenderVertices();
    EXPECT_FLOAT_EQ(-1.0f, v[0].position[0]);
    EXPECT_FLOAT_EQ(2.0f, v[0].position[1]);
    EXPECT_FLOAT_EQ(3.0f, v[0].position[2]);
    EXPECT_FLOAT_EQ(-1.0f, v[2].normal[0]);
    const std::uint32_t colors[] = {0xFFFFFFFFu, 0xFFFF8000u, 0xFFFFFFFFu, 0x80FFFFFFu};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colors[i], v[i].color) << i;
    EXPECT_FLOAT_EQ(0.25f, v[0].u);
    EXPECT_FLOAT_EQ(0.75f, v[0].v);
    // Unclustered triangles form part 0, each cluster with triangles the next part; windings reverse.
    ASSERT_EQ(2, body->GetPartCount());
    EXPECT_EQ(std::vector<int>({0, 2, 1}), Indices(body, 0));
    EXPECT_EQ(std::vector<int>({1, 3, 2}), Indices(body, 1));
    EXPECT_EQ("", TextureName(body, 0));
    EXPECT_EQ("sample", TextureName(body, 1));
    EXPECT_EQ(std::string("SYSTEM/blendedlighted"), static_cast<const char*>(body->GetPartMaterial(1)->GetName()));
    // Deformers in file order, a name not found as a null entry; weights per deformer.
    ASSERT_EQ(3, body->GetDeformerCount());
    EXPECT_EQ(ant->FindBone("Tip"), body->GetDeformer(1));
    EXPECT_EQ(nullptr, body->GetDeformer(2));
    EXPECT_TRUE(body->IsSkinned());
    EXPECT_FLOAT_EQ(0.5f, body->GetSkinVertex(1).influences[3].weight + 0.0f);
    // Node names, the tree and the rest poses.
    cBone* tip = ant->FindBone("Tip");
    EXPECT_EQ("Bugs.ant", ParentName(ant->FindBone("Root")));
    EXPECT_EQ("Root", ParentName(tip));
    EXPECT_EQ("Root", ParentName(ant->FindBone("Body")));
    EXPECT_FLOAT_EQ(-1.0f, tip->GetLocalMatrix().m[12]);
    EXPECT_NEAR(1.0f, tip->GetLocalMatrix().m[6], 1e-6f); // 90 degrees about x: y goes to z
    EXPECT_EQ(1, tip->intKey);
    EXPECT_EQ(0, ant->FindBone("Body")->intKey);
    // The object stands upright: model y becomes world -z.
    cVector3 up(0.0f, 1.0f, 0.0f);
    ant->GetLocalMatrix().RotateVector(up);
    EXPECT_NEAR(0.0f, up.y, 1e-6f);
    EXPECT_NEAR(-1.0f, up.z, 1e-6f);
    EXPECT_TRUE(ant->IsPersistent());
}

TEST_F(ModelFileTest, ConversionWritesTheBinaryFileDeletesTheTextAndLoadsTheSameModel)
{
    cAnimatedObject* text = Load("Bugs/ant");
    EXPECT_FALSE(Exists("Bugs/ant", ".z3dt"));
    ASSERT_TRUE(Exists("Bugs/ant", ".z3d"));
    console.Clear();
    cAnimatedObject* binary = Load("Bugs/ant");
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT"));
    ASSERT_EQ(text->GetBoneCount(), binary->GetBoneCount());
    for (int i = 0; i < text->GetBoneCount(); ++i)
    {
        cBone* a = text->GetBone(i);
        cBone* b = binary->GetBone(i);
        EXPECT_EQ(std::string(a->GetName()), std::string(b->GetName()));
        EXPECT_EQ(ParentName(a), ParentName(b)) << i;
        EXPECT_EQ(0, std::memcmp(a->GetLocalMatrix().m, b->GetLocalMatrix().m, sizeof(cMatrix4::m))) << i;
        cSkin* sa = cAnimatedObject::GetSkin(a);
        cSkin* sb = cAnimatedObject::GetSkin(b);
        ASSERT_EQ(sa == nullptr, sb == nullptr) << i;
        if (sa == nullptr)
            continue;
        ASSERT_EQ(sa->GetVertexCount(), sb->GetVertexCount());
        EXPECT_EQ(0, std::memcmp(sa->GetVertexData(), sb->GetVertexData(), 36 * static_cast<size_t>(sa->GetVertexCount())));
        ASSERT_EQ(sa->GetPartCount(), sb->GetPartCount());
        for (int p = 0; p < sa->GetPartCount(); ++p)
        {
            EXPECT_EQ(Indices(sa, p), Indices(sb, p));
            EXPECT_EQ(TextureName(sa, p), TextureName(sb, p));
        }
        ASSERT_EQ(sa->GetDeformerCount(), sb->GetDeformerCount());
        for (int d = 0; d < sa->GetDeformerCount(); ++d)
        {
            const cBone* da = sa->GetDeformer(d);
            const cBone* db = sb->GetDeformer(d);
            EXPECT_EQ(text->IndexOfBone(da), binary->IndexOfBone(db)) << d;
        }
        ASSERT_EQ(sa->GetSkinVertexCount(), sb->GetSkinVertexCount());
        EXPECT_EQ(0, std::memcmp(&sa->GetSkinVertex(0), &sb->GetSkinVertex(0), 56 * static_cast<size_t>(sa->GetSkinVertexCount())));
    }
}

TEST_F(ModelFileTest, ScaleAndTintApplyAtEveryLoadOnTopOfTheStoredValues)
{
    cAnimatedObject* big = Load("Bugs/ant", 2.0f, 0xFF000000u);
    const cSkinRenderVertex* v = SkinOf(big, "Body")->GetRenderVertices();
    EXPECT_FLOAT_EQ(-2.0f, v[0].position[0]);
    EXPECT_FLOAT_EQ(6.0f, v[0].position[2]);
    EXPECT_FLOAT_EQ(4.0f, big->FindBone("Tip")->GetLocalMatrix().m[13]);
    const std::uint32_t tinted[] = {0xFF000000u, 0xFFFF8000u, 0xFF000000u, 0x80000000u};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tinted[i], v[i].color) << i;

    cAnimatedObject* plain = Load("Bugs/ant", 1.0f, 0xFFFFFFFFu);
    const cSkinRenderVertex* w = SkinOf(plain, "Body")->GetRenderVertices();
    EXPECT_FLOAT_EQ(-1.0f, w[0].position[0]);
    EXPECT_EQ(0x80FFFFFFu, w[3].color);
}

TEST_F(ModelFileTest, AConversionWhoseBinaryWriteFailsKeepsTheTextFile)
{
    {
        const cFileSizeLimit full(64);
        Load("Bugs/ant");
    }
    EXPECT_TRUE(Exists("Bugs/ant", ".z3dt"));
    EXPECT_FALSE(Exists("Bugs/ant", ".z3d"));
    const Lines warnings = LinesOf("ANIMATEDOBJECT", 3);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ("Cannot convert model 'Bugs/ant'. The text file is kept.", warnings.back());
    // The next load converts it.
    Load("Bugs/ant");
    EXPECT_FALSE(Exists("Bugs/ant", ".z3dt"));
    EXPECT_TRUE(Exists("Bugs/ant", ".z3d"));
}

TEST_F(ModelFileTest, MaterialsTexturesIntervalsAndClearingReachEveryMesh)
{
    cAnimatedObject* ant = Load("Bugs/ant");
    cSkin* body = SkinOf(ant, "Body");
    ant->SetMaterial("SYSTEM/lighted");
    for (int part = 0; part < body->GetPartCount(); ++part)
        EXPECT_EQ(std::string("SYSTEM/lighted"), static_cast<const char*>(body->GetPartMaterial(part)->GetName()));
    ant->SetSkinInterval(3);
    EXPECT_EQ(3, body->GetSkinInterval());
    cTexture* sample = manager->GetTexture("sample", false);
    ASSERT_NE(nullptr, sample);
    EXPECT_EQ(1, sample->GetAllocations().GetCount());
    ant->ReleaseTextures();
    EXPECT_EQ(nullptr, body->GetPartTexture(1, 0));
    EXPECT_EQ(0, sample->GetAllocations().GetCount());
    ant->ClearBones();
    EXPECT_EQ(0, ant->GetBoneCount());
    EXPECT_EQ(0, ant->GetChildren().GetCount());
    EXPECT_FALSE(ant->IsPersistent());
    // The meshes of a model loaded again get the interval that the object had given the old ones.
    ant->LoadModel(1.0f, 0xFFFFFFFFu, "Bugs/ant");
    ant->SetSkinInterval(3);
    ASSERT_NE(nullptr, SkinOf(ant, "Body"));
    EXPECT_EQ(3, SkinOf(ant, "Body")->GetSkinInterval());
}

TEST_F(AnimationFileTest, ParentsByNameWithSceneRootUnknownNamesAndRepeatedNames)
{
    WriteText("tree", ".z3dt",
              "*BONE Leg\n*PARENT Scene_Root\n*BONE Body\n*PARENT Scene_Root\n*BONE Leg\n*PARENT Body\n"
              "*BONE Lost\n*PARENT Nowhere\n"
              "*MESH Skin\n*PARENT Body\n*VERTICES 1\n0 0 0\n*DEFORMERS\nBody\n*WEIGHTS\n1\n");
    cAnimatedObject* tree = Load("tree");
    EXPECT_EQ(Lines({"Cannot find parent 'Nowhere' of 'Lost'."}), LinesOf("ANIMATEDOBJECT", 3));
    ASSERT_EQ(5, tree->GetBoneCount());
    EXPECT_EQ("tree", ParentName(tree->GetBone(0)));
    EXPECT_EQ("Body", ParentName(tree->GetBone(2)));
    // A node whose parent is not found hangs under the object, as the binary file will have it.
    EXPECT_EQ("tree", ParentName(tree->GetBone(3)));
    cAnimatedObject* again = Load("tree");
    EXPECT_EQ("tree", ParentName(again->GetBone(3)));
    EXPECT_EQ("Body", ParentName(again->GetBone(2)));
}

TEST_F(AnimationFileTest, ClustersTextureNamesAcrossMeshesAndMeshesWithoutRows)
{
    WriteText("clusters", ".z3dt",
              "*MESH A\n*PARENT Scene_Root\n*VERTICES 3\n0 0 0\n1 0 0\n0 1 0\n*INDICES 3\n0 1 2\n0 1 2\n1 2 0\n"
              "*CLUSTER\n*CLUSTER\n2\n*TEXTURE Textures/second.ztx\n"
              "*MESH B\n*PARENT Scene_Root\n*VERTICES 3\n0 0 0\n1 0 0\n0 1 0\n*INDICES 2\n0 1 2\n1 2 0\n"
              "*CLUSTER\n*CLUSTER\n1\n"
              "*MESH C\n*PARENT Scene_Root\n*VERTICES 2\n4 4 4\n");
    cAnimatedObject* model = Load("clusters");
    cSkin* a = SkinOf(model, "A");
    ASSERT_EQ(2, a->GetPartCount());
    EXPECT_EQ(std::vector<int>({0, 2, 1, 0, 2, 1}), Indices(a, 0));
    EXPECT_EQ(std::vector<int>({1, 0, 2}), Indices(a, 1));
    EXPECT_EQ("second", TextureName(a, 1));
    cSkin* b = SkinOf(model, "B");
    ASSERT_EQ(2, b->GetPartCount());
    EXPECT_EQ("second", TextureName(b, 1));
    // No index section: no triangles, not the last mesh's; a vertex without a row is all zeros.
    cSkin* c = SkinOf(model, "C");
    EXPECT_EQ(0, c->GetIndexCount(0));
    ASSERT_EQ(2, c->GetVertexCount());
    ASSERT_EQ(2, c->GetSkinVertexCount());
    const cSkinRenderVertex zero = {};
    EXPECT_EQ(0, std::memcmp(&zero, &c->GetRenderVertices()[1], sizeof(zero)));
    // The texture field is the name and zeros.
    const std::string bytes = ReadFile(ModelPath("clusters", ".z3d"));
    const size_t at = bytes.find("second");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(std::string(128 - 6, '\0'), bytes.substr(at + 6, 128 - 6));
}

// The modelling tool writes each textured cluster as "*CLUSTER", "*TEXTURE path", then its triangle
// numbers: the texture line keeps the cluster's section open.
TEST_F(AnimationFileTest, TexturedClustersKeepTheirTrianglesInTheirOwnPartsAsStoredAndReadBack)
{
    const char quad[] = "*VERTICES 4\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n";
    // The modelling tool closes each mesh with its deformers and weights.
    const std::string weights = "*DEFORMERS\n*WEIGHTS\n1\n1\n1\n1\n";
    WriteText("clustered", ".z3dt",
              std::string("*MESH Leaf\n*PARENT Scene_Root\n") + quad +
                  "*INDICES 4\n0 1 2\n1 2 3\n0 2 3\n0 1 3\n"
                  "*CLUSTER\n*TEXTURE Textures/a.tga\n1\n2\n*CLUSTER\n*TEXTURE Textures/b.tga\n3\n"
                  // A second mesh without texture lines takes the names its cluster numbers last had.
                  "*MESH Twin\n*PARENT Scene_Root\n" + quad + "*INDICES 2\n0 1 2\n1 2 3\n*CLUSTER\n1\n" + weights);
    // A cluster with a texture and no rows gives it to the part the next cluster fills; one after the
    // last filled cluster leaves a part without triangles that carries it.
    WriteText("gaps", ".z3dt",
              std::string("*MESH Stem\n*PARENT Scene_Root\n") + quad +
                  "*INDICES 2\n0 1 2\n1 2 3\n*CLUSTER\n*TEXTURE Textures/c.tga\n*CLUSTER\n1\n"
                  "*CLUSTER\n*TEXTURE Textures/d.tga\n" + weights);
    const struct
    {
        const char* model;
        const char* mesh;
        std::vector<std::vector<int>> indices;
        std::vector<std::string> textures;
    } cases[] = {
        {"clustered", "Leaf", {{0, 2, 1}, {1, 3, 2, 0, 3, 2}, {0, 3, 1}}, {"", "a", "b"}},
        {"clustered", "Twin", {{0, 2, 1}, {1, 3, 2}}, {"", "a"}},
        {"gaps", "Stem", {{0, 2, 1}, {1, 3, 2}, {}}, {"", "c", "d"}},
    };
    std::map<std::string, std::pair<cAnimatedObject*, cAnimatedObject*>> loads;
    for (const char* model : {"clustered", "gaps"})
        loads[model].first = Load(model);
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT", 3));
    for (const char* model : {"clustered", "gaps"})
    {
        EXPECT_FALSE(Exists(model, ".z3dt")) << model;
        loads[model].second = Load(model);
    }
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT", 3));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        const StoredModel stored(ReadFile(ModelPath(c.model, ".z3d")));
        ASSERT_TRUE(stored.whole);
        cAnimatedObject* text = loads[c.model].first;
        const int node = text->IndexOfBone(text->FindBone(c.mesh));
        ASSERT_LE(0, node);
        ASSERT_EQ(c.indices.size(), stored.nodes[node].parts.size());
        for (cAnimatedObject* object : {text, loads[c.model].second})
        {
            cSkin* skin = SkinOf(object, c.mesh);
            ASSERT_EQ(static_cast<int>(c.indices.size()), skin->GetPartCount());
            for (size_t p = 0; p < c.indices.size(); ++p)
            {
                EXPECT_EQ(c.indices[p], Indices(skin, static_cast<int>(p))) << p;
                EXPECT_EQ(c.textures[p], TextureName(skin, static_cast<int>(p))) << p;
                EXPECT_EQ(c.indices[p], stored.nodes[node].parts[p].indices) << p;
                EXPECT_EQ(c.textures[p], stored.nodes[node].parts[p].texture) << p;
            }
        }
    }
}

// In the second pass a deformer or weight section ends at any tag but its own, "*PARENT" too.
TEST_F(AnimationFileTest, ADeformerSectionEndsAtTheParentLine)
{
    WriteText("ended", ".z3dt",
              "*ROOT Root\n*PARENT Scene_Root\n*MESH Body\n*VERTICES 2\n0 0 0\n1 0 0\n*DEFORMERS\nRoot\n"
              "*PARENT Root\nStray\n*WEIGHTS\n1\n1\n");
    cAnimatedObject* model = Load("ended");
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT", 3));
    cSkin* body = SkinOf(model, "Body");
    ASSERT_EQ(1, body->GetDeformerCount());
    EXPECT_EQ(model->FindBone("Root"), body->GetDeformer(0));
    EXPECT_FLOAT_EQ(1.0f, body->GetSkinVertex(1).influences[3].weight + 0.0f);
    EXPECT_EQ("Root", ParentName(model->FindBone("Body")));
}

// A text model that does not hold all it declares (a section cut short, a file that stops before the
// weights of the mesh that closes it, or nothing at all) keeps its text file: the binary file holds
// only what was read.
TEST_F(AnimationFileTest, ShortOrEmptyTextModelsKeepTheirTextFile)
{
    const std::string mesh = "*ROOT Root\n*PARENT Scene_Root\n*MESH Body\n*PARENT Root\n*VERTICES 2\n0 0 0\n";
    const std::string shortRows = "Cannot read model 'short' in full. 1 sections have fewer rows than they declare, "
                                  "the first at line ";
    const std::string unclosed = "Cannot read model 'short' in full. The file ends before the weights of a mesh, "
                                 "with which a whole model file ends.";
    const struct
    {
        std::string text;
        Lines reports;
    } cases[] = {
        {mesh + "*NORMALS\n0 0 1\n0 0 1\n", {shortRows + "5.", unclosed}},
        {mesh + "1 0 0\n*INDICES 2\n0 1 1\n", {shortRows + "8.", unclosed}},
        {mesh + "1 0 0\n*UVS\n0 0\n*DEFORMERS\nRoot\n", {shortRows + "8.", unclosed}},
        {mesh + "1 0 0\n*DEFORMERS\nRoot\n*WEIGHTS\n1\n", {shortRows + "10."}},
        // Whole sections, but the file stops before the mesh that closes it, or before its weights.
        {"*ROOT Root\n*PARENT Scene_Root\n*BONE Leg\n*PARENT Root\n", {unclosed}},
        {mesh + "1 0 0\n*DEFORMERS\nRoot\n", {unclosed}},
        {"", {"Cannot read model 'short'. The file holds no node."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        console.Clear();
        WriteText("short", ".z3dt", c.text);
        Load("short");
        Lines expected = c.reports;
        expected.push_back("Cannot convert model 'short'. The text file is kept.");
        EXPECT_EQ(expected, LinesOf("ANIMATEDOBJECT", 3));
        EXPECT_TRUE(Exists("short", ".z3dt"));
    }
}

// The binary reader gives the bones no sort keys; the transform pass still moves every bone before
// the meshes it bends, so a mesh shows the pose of the same frame from either file.
TEST_F(ModelFileTest, BonesMoveBeforeTheMeshesTheyBendFromEitherFileWithoutKeysFromTheBinaryOne)
{
    cAnimatedObject* text = Load("Bugs/ant");
    cAnimatedObject* binary = Load("Bugs/ant");
    for (int i = 0; i < binary->GetBoneCount(); ++i)
        EXPECT_EQ(0, binary->GetBone(i)->intKey) << i;
    for (cAnimatedObject* ant : {text, binary})
    {
        // Vertex 2 follows "Tip" alone, and "Body" sorts before "Tip" among the children of "Root".
        cSkin* body = SkinOf(ant, "Body");
        const float* p = body->GetRenderVertices()[2].position;
        const cVector3 rest(p[0], p[1], p[2]);
        ant->FindBone("Tip")->GetLocalMatrix().m[14] += 5.0f;
        ant->UpdateTransform(cMatrix4(), false);
        // Bent when read, from the poses its transform took.
        p = body->GetRenderVertices()[2].position;
        const cVector3 now(p[0], p[1], p[2]);
        EXPECT_NEAR(5.0f, (now - rest).Length(), 1e-4f);
    }
}

TEST_F(AnimationFileTest, DamagedTextModelsLoadWhatHoldsTogetherAndKeepTheirText)
{
    CopyFixture("z3dt_rows_beyond_bounds.z3dt", "broken");
    cAnimatedObject* broken = Load("broken");
    EXPECT_EQ(Lines({"Cannot load mesh 'Big' of model 'broken'. It has more than 65536 vertices.",
                     "Cannot read model 'broken' in full. 9 lines were ignored, the first at line 3.",
                     "Cannot read model 'broken' in full. 2 sections have fewer rows than they declare, the first at line 13.",
                     "Cannot read model 'broken' in full. The file ends before the weights of a mesh, with which a whole "
                     "model file ends.",
                     "Cannot convert model 'broken'. The text file is kept."}),
              LinesOf("ANIMATEDOBJECT", 3));
    ASSERT_EQ(3, broken->GetBoneCount());
    cSkin* body = SkinOf(broken, "Body");
    EXPECT_EQ(3, body->GetVertexCount());
    EXPECT_EQ(3, body->GetSkinVertexCount());
    EXPECT_EQ(std::vector<int>({0, 2, 1}), Indices(body, 0));
    EXPECT_EQ("", TextureName(body, 0));
    EXPECT_EQ(0, SkinOf(broken, "Big")->GetVertexCount());
    EXPECT_TRUE(Exists("broken", ".z3dt"));
    EXPECT_TRUE(Exists("broken", ".z3d"));

    console.Clear();
    CopyFixture("z3dt_cyclic_parent.z3dt", "cycle");
    cAnimatedObject* cycle = Load("cycle");
    const Lines warnings = LinesOf("ANIMATEDOBJECT", 3);
    ASSERT_LE(2u, warnings.size());
    EXPECT_EQ("Cannot attach 'B' to 'A'.", warnings[0]);
    EXPECT_EQ("Cannot attach 'C' to 'C'.", warnings[1]);
    EXPECT_EQ("B", ParentName(cycle->FindBone("A")));
    EXPECT_EQ("cycle", ParentName(cycle->FindBone("B")));
    EXPECT_EQ("cycle", ParentName(cycle->FindBone("C")));
}

TEST_F(AnimationFileTest, DamagedBinaryModelsAreRefusedOrMendedWithTheirMessages)
{
    CopyFixture("z3d_truncated.z3d", "truncated");
    cAnimatedObject* truncated = Load("truncated");
    EXPECT_EQ(Lines({"Cannot load model 'truncated'. File is damaged."}), LinesOf("ANIMATEDOBJECT", 3));
    EXPECT_EQ(0, truncated->GetBoneCount());
    EXPECT_EQ(0, truncated->GetChildren().GetCount());
    EXPECT_FALSE(truncated->IsPersistent());

    console.Clear();
    CopyFixture("z3d_forward_parent.z3d", "forward");
    cAnimatedObject* forward = Load("forward");
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT", 3));
    EXPECT_EQ("Root", ParentName(forward->FindBone("Body")));
    EXPECT_EQ(forward->FindBone("Root"), SkinOf(forward, "Body")->GetDeformer(0));

    CopyFixture("z3d_out_of_range_index.z3d", "range");
    cAnimatedObject* range = Load("range");
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT", 3));
    cSkin* body = SkinOf(range, "Body");
    EXPECT_EQ(std::vector<int>({0, 2, 1}), Indices(body, 0));
    ASSERT_EQ(2, body->GetDeformerCount());
    EXPECT_EQ(nullptr, body->GetDeformer(1));
    EXPECT_EQ(-1, body->GetSkinVertex(0).influences[0].deformer);

    CopyFixture("z3d_cyclic_parent.z3d", "cyclic");
    cAnimatedObject* cyclic = Load("cyclic");
    EXPECT_EQ(Lines({"Cannot attach 'B' to 'A'.", "Cannot attach 'C' to 'C'."}), LinesOf("ANIMATEDOBJECT", 3));
    EXPECT_EQ("B", ParentName(cyclic->FindBone("A")));
    EXPECT_EQ("cyclic", ParentName(cyclic->FindBone("B")));
    EXPECT_EQ("cyclic", ParentName(cyclic->FindBone("C")));
}

TEST_F(AnimationFileTest, AMissingModelLeavesAnEmptyObjectThatIsNotWritten)
{
    cAnimatedObject* none = Load("none");
    EXPECT_EQ(Lines({"Cannot find model 'none'."}), LinesOf("ANIMATEDOBJECT", 3));
    EXPECT_EQ(0, none->GetBoneCount());
    EXPECT_FALSE(none->IsPersistent());
}

} // namespace
