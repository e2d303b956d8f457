// Animation files: key lines turned into seconds and the engine's frame, the conversion to the binary
// file (one record per bone, empty ones too), the binary file read by bone position, keys replaced by
// a second load from either form, damaged and missing files, and the sample bug with its animations.
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using Lines = std::vector<std::string>;

const float Pi = 3.14159265358979f;

class AnimationTest : public AnimationFileTest
{
protected:
    void SetUp() override
    {
        AnimationFileTest::SetUp();
        WriteText("ant", ".z3dt",
                  "*ROOT Root\n*PARENT Scene_Root\n*BONE Tip\n*NEUTRALPOS 0 1 0\n*PARENT Root\n"
                  "*MESH Body\n*PARENT Root\n*VERTICES 1\n0 0 0\n*DEFORMERS\nRoot\n*WEIGHTS\n1\n");
        ant = Load("ant", 2.0f);
        console.Clear();
    }

    // The keys of track index of the bone.
    const cBoneTrack* Track(const char* bone, int index) { return ant->FindBone(bone)->FindTrack(index); }

    cAnimatedObject* ant = nullptr;
};

TEST_F(AnimationTest, KeyLinesBecomeSecondsAndTheEngineFrameAndConvertToOneRecordPerBone)
{
    WriteText("ant_walk", ".zant",
              "*ROOT Root\n*LOCALPOS 30 1 2 3\n*LOCALROT 0 90 90 0\n*BONE Tip\n*LOCALPOS 0 0 0 0\n*MESH Body\n"
              "*LOCALROT 0 0 0 0\n");
    ant->LoadAnimation(2, true, 1.0f, "ant_walk");
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT", 3));
    const cBoneTrack* root = Track("Root", 2);
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(2, root->GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, root->GetKey(0).time);
    EXPECT_FLOAT_EQ(Pi / 2, root->GetKey(0).rotation[0]);
    EXPECT_FLOAT_EQ(-Pi / 2, root->GetKey(0).rotation[1]);
    EXPECT_FLOAT_EQ(0.0f, root->GetKey(0).position[0]); // the half no line set is zero
    EXPECT_FLOAT_EQ(2.0f, root->GetKey(1).time);
    EXPECT_FLOAT_EQ(-2.0f, root->GetKey(1).position[0]); // (-1, 2, 3) times the model's scale 2
    EXPECT_FLOAT_EQ(6.0f, root->GetKey(1).position[2]);
    EXPECT_TRUE(root->IsLooping());
    // Animation 2 alone: tracks 0 and 1 exist nowhere, track 2 everywhere.
    for (const char* bone : {"Root", "Tip", "Body"})
    {
        EXPECT_FALSE(ant->FindBone(bone)->HasAnimation(0)) << bone;
        EXPECT_FALSE(ant->FindBone(bone)->HasAnimation(1)) << bone;
        EXPECT_TRUE(ant->FindBone(bone)->HasAnimation(2)) << bone;
    }
    // The binary file: three bones, one record each in the bones' order, values unscaled.
    EXPECT_FALSE(Exists("ant_walk", ".zant"));
    const std::string bytes = ReadFile(ModelPath("ant_walk", ".zan"));
    ASSERT_EQ(4u + 4u + 2u * 28u + 2u * (4u + 28u), bytes.size());
    int counts[3];
    std::memcpy(&counts[0], bytes.data(), 8);
    std::memcpy(&counts[2], bytes.data() + 8 + 56, 4);
    EXPECT_EQ(3, counts[0]);
    EXPECT_EQ(2, counts[1]);
    EXPECT_EQ(1, counts[2]);
    cBoneKey stored;
    std::memcpy(&stored, bytes.data() + 8 + 28, sizeof(stored));
    EXPECT_FLOAT_EQ(-1.0f, stored.position[0]);

    // A second load reads the binary file and replaces the keys.
    ant->LoadAnimation(2, false, 2.0f, "ant_walk");
    ASSERT_EQ(2, Track("Root", 2)->GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, Track("Root", 2)->GetKey(1).time); // time scale 2 plays twice as fast
    EXPECT_FALSE(Track("Root", 2)->IsLooping());
}

TEST_F(AnimationTest, AnimationTimeFollowsTheFramesOfTheFile)
{
    WriteText("ant_step", ".zant", "*ROOT Root\n*LOCALPOS 0 0 0 0\n*LOCALROT 0 0 0 0\n*LOCALPOS 15 0 1 0\n"
                                   "*LOCALROT 15 0 0 0\n");
    ant->LoadAnimation(0, false, 1.0f, "ant_step");
    ant->SetAnimation(0);
    ant->Update(0.01f, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, ant->GetAnimationTime());
    EXPECT_FLOAT_EQ(1.0f, ant->FindBone("Root")->GetLocalMatrix().m[13]); // half of 1 s towards 1 x 2
    ant->Update(0.01f, 0.75f);
    EXPECT_EQ(1, ant->GetLoopCount());
}

TEST_F(AnimationTest, TextKeysReplaceTheKeysATrackHadAsBinaryKeysDo)
{
    WriteText("first", ".zant", "*ROOT Root\n*LOCALPOS 0 0 0 0\n*LOCALPOS 15 1 0 0\n");
    ant->LoadAnimation(0, false, 1.0f, "first");
    WriteText("second", ".zant", "*ROOT Root\n*LOCALPOS 30 4 0 0\n");
    ant->LoadAnimation(0, false, 1.0f, "second");
    ASSERT_EQ(1, Track("Root", 0)->GetKeyCount());
    EXPECT_FLOAT_EQ(2.0f, Track("Root", 0)->GetKey(0).time);
}

TEST_F(AnimationTest, EqualKeyTimesAreDroppedAndDamagedOrMissingFilesChangeNothing)
{
    CopyFixture("zan_equal_key_times.zan", "equal");
    ant->LoadAnimation(0, false, 1.0f, "equal");
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT", 3));
    const cBoneTrack* root = Track("Root", 0);
    ASSERT_EQ(3, root->GetKeyCount());
    EXPECT_FLOAT_EQ(0.5f, root->GetKey(1).time);
    EXPECT_FLOAT_EQ(2.0f, root->GetKey(1).position[0]); // the first key at 0.5 s, times the scale

    // Two bones and a key count the bytes cannot hold.
    std::string bad(12, '\0');
    bad[0] = 2;
    bad[4] = 1;
    bad[8] = 100;
    ::WriteFile(ModelPath("bad", ".zan"), bad);
    ant->LoadAnimation(1, false, 1.0f, "bad");
    ant->LoadAnimation(3, false, 1.0f, "none");
    EXPECT_EQ(Lines({"Cannot load animation 'bad'. File is damaged.", "Cannot find animation 'none'."}),
              LinesOf("ANIMATEDOBJECT", 3));
    for (int index : {1, 3})
    {
        ASSERT_NE(nullptr, Track("Root", index));
        EXPECT_EQ(0, Track("Root", index)->GetKeyCount());
    }
}

// A text animation is converted only when all its keys reach the binary file, which holds them by
// bone, and every bone has keys: keys for nodes the model lacks (no model yet, a missing one, a model
// without one of the nodes), bones without keys, a damaged key line or a file without keys keep the
// text file, and what matched is loaded.
TEST_F(AnimationTest, AnAnimationWhoseKeysDoNotAllReachABoneKeepsItsTextFile)
{
    const std::string walk = "*ROOT Root\n*LOCALPOS 15 1 0 0\n*BONE Tip\n*LOCALROT 0 90 0 0\n*MESH Body\n*LOCALPOS 0 0 0 0\n";
    const struct
    {
        const char* model; // "" for an object that loaded no model
        std::string text;
        Lines notices;  // level 2
        Lines warnings; // level 3
        int rootKeys;
    } cases[] = {
        {"", walk, {"Cannot convert animation 'walk'. The model has no node 'Root', 'Tip', 'Body'. The text file is kept."},
         {}, 0},
        {"missing", walk,
         {"Cannot convert animation 'walk'. The model has no node 'Root', 'Tip', 'Body'. The text file is kept."},
         {"Cannot find model 'missing'."}, 0},
        {"ant", "*ROOT Root\n*LOCALPOS 15 1 0 0\n",
         {"Cannot convert animation 'walk'. It has no key for the bones 'Tip', 'Body' of the model. The text file is "
          "kept."},
         {}, 1},
        {"ant", walk + "*BONE Wing\n*LOCALPOS 0 1 1 1\n*LOCALPOS 2 1 1 1\n*MESH Shell\n*LOCALPOS 0 0 0 0\n",
         {"Cannot convert animation 'walk'. The model has no node 'Wing', 'Shell'. The text file is kept."}, {}, 1},
        {"ant", walk + "*LOCALPOS 30 1 2\n",
         {},
         {"Cannot read animation 'walk' in full. 1 lines were ignored, the first at line 7.",
          "Cannot convert animation 'walk'. The text file is kept."},
         1},
        {"ant", "*ROOT Root\n*BONE Tip\n",
         {},
         {"Cannot read animation 'walk'. The file holds no key.", "Cannot convert animation 'walk'. The text file is kept."},
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        console.Clear();
        objects.emplace_back(new cAnimatedObject());
        cAnimatedObject* object = objects.back().get();
        if (*c.model != 0)
            object->LoadModel(1.0f, 0xFFFFFFFFu, c.model);
        WriteText("walk", ".zant", c.text);
        object->LoadAnimation(0, true, 1.0f, "walk");
        EXPECT_EQ(c.notices, LinesOf("ANIMATEDOBJECT", 2));
        EXPECT_EQ(c.warnings, LinesOf("ANIMATEDOBJECT", 3));
        EXPECT_TRUE(Exists("walk", ".zant"));
        EXPECT_FALSE(Exists("walk", ".zan"));
        if (cBone* root = object->FindBone("Root"))
        {
            EXPECT_EQ(c.rootKeys, root->FindTrack(0)->GetKeyCount());
        }
    }

    // Once the model is there, the same file converts whole.
    WriteText("walk", ".zant", walk);
    cAnimatedObject* late = objects[1].get(); // the first case's, which had no model
    ASSERT_EQ(0, late->GetBoneCount());
    late->LoadModel(1.0f, 0xFFFFFFFFu, "ant");
    late->LoadAnimation(0, true, 1.0f, "walk");
    EXPECT_FALSE(Exists("walk", ".zant"));
    ASSERT_TRUE(Exists("walk", ".zan"));
    EXPECT_EQ(1, late->FindBone("Tip")->FindTrack(0)->GetKeyCount());
}

// The sample mite and its walk cut short before each of their sections (every tag line of the model,
// every node line of the animation), as a copy stopped half-way leaves them: none is converted, and
// each keeps its text file and says so.
TEST_F(AnimationFileTest, TheSampleMiteCutBeforeAnyOfItsSectionsKeepsItsTextFiles)
{
    const std::string model = ReadFile(std::string(ZARN_RUN_DATA) + "/Models/Bugs/mite.z3dt");
    const std::string walk = ReadFile(std::string(ZARN_RUN_DATA) + "/Models/Bugs/mite_walk.zant");
    ASSERT_FALSE(model.empty());
    ASSERT_FALSE(walk.empty());
    // Where the tag lines after the first begin; with nodesOnly, only the node lines.
    const auto sections = [](const std::string& text, bool nodesOnly) {
        std::vector<std::size_t> starts;
        for (std::size_t at = text.find("\r\n*"); at != std::string::npos; at = text.find("\r\n*", at + 2))
        {
            const std::string tag = text.substr(at + 2, text.find_first_of(" \r", at + 2) - at - 2);
            if (!nodesOnly || tag == "*BONE" || tag == "*MESH" || tag == "*ROOT" || tag == "*MODEL")
                starts.push_back(at + 2);
        }
        return starts;
    };
    std::vector<std::size_t> modelCuts = {0};
    for (const std::size_t cut : sections(model, false))
        modelCuts.push_back(cut);
    for (const std::size_t cut : modelCuts)
    {
        SCOPED_TRACE("the model cut before byte " + std::to_string(cut));
        console.Clear();
        ::WriteFile(ModelPath("Bugs/cut", ".z3dt"), model.substr(0, cut));
        Load("Bugs/cut");
        EXPECT_TRUE(Exists("Bugs/cut", ".z3dt"));
        const Lines warnings = LinesOf("ANIMATEDOBJECT", 3);
        ASSERT_EQ(2u, warnings.size());
        EXPECT_EQ(0u, warnings[0].find("Cannot read model 'Bugs/cut'")) << warnings[0];
        EXPECT_EQ("Cannot convert model 'Bugs/cut'. The text file is kept.", warnings[1]);
    }

    ::WriteFile(ModelPath("Bugs/mite", ".z3dt"), model);
    cAnimatedObject* mite = Load("Bugs/mite");
    ASSERT_FALSE(Exists("Bugs/mite", ".z3dt"));
    const std::vector<std::size_t> walkCuts = sections(walk, true);
    ASSERT_EQ(10u, walkCuts.size());
    for (std::size_t i = 0; i < walkCuts.size(); ++i)
    {
        SCOPED_TRACE("the walk cut before its node line " + std::to_string(i + 2));
        console.Clear();
        ::WriteFile(ModelPath("Bugs/cut_walk", ".zant"), walk.substr(0, walkCuts[i]));
        mite->LoadAnimation(0, true, 1.0f, "Bugs/cut_walk");
        EXPECT_TRUE(Exists("Bugs/cut_walk", ".zant"));
        EXPECT_FALSE(Exists("Bugs/cut_walk", ".zan"));
        const Lines notices = LinesOf("ANIMATEDOBJECT", 2);
        ASSERT_EQ(1u, notices.size());
        const std::string missing = i + 1 == walkCuts.size() ? "the bone 'Shell'" : "the bones ";
        EXPECT_EQ(0u, notices[0].find("Cannot convert animation 'Bugs/cut_walk'. It has no key for " + missing))
            << notices[0];
    }
}

// The generated sample bug and its three animations, as the build puts them into the data folder.
TEST_F(AnimationFileTest, TheSampleMiteLoadsWithItsAnimationsAndWalks)
{
    for (const char* file : {"mite.z3dt", "mite_walk.zant", "mite_attack.zant", "mite_death.zant"})
        ::WriteFile(ModelPath(std::string("Bugs/") + file, ""), ReadFile(std::string(ZARN_RUN_DATA) + "/Models/Bugs/" + file));
    cAnimatedObject* mite = Load("Bugs/mite");
    const char* animations[] = {"Bugs/mite_walk", "Bugs/mite_attack", "Bugs/mite_death"};
    for (int i = 0; i < 3; ++i)
        mite->LoadAnimation(i, i == 0, 1.0f, animations[i]);
    EXPECT_EQ(Lines(), LinesOf("ANIMATEDOBJECT"));
    EXPECT_EQ(11, mite->GetBoneCount());
    for (const char* converted : {"Bugs/mite", "Bugs/mite_walk", "Bugs/mite_attack", "Bugs/mite_death"})
        EXPECT_FALSE(Exists(converted, std::string(converted) == "Bugs/mite" ? ".z3dt" : ".zant")) << converted;
    cSkin* shell = SkinOf(mite, "Shell");
    ASSERT_NE(nullptr, shell);
    EXPECT_TRUE(shell->IsSkinned());
    EXPECT_EQ(10, shell->GetDeformerCount());
    for (int b = 0; b < mite->GetBoneCount(); ++b)
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(0, mite->GetBone(b)->FindTrack(i)->GetKeyCount()) << b << " " << i;

    // A leg's foot moves while the bug walks.
    const int foot = shell->GetVertexCount() - 1;
    const float rest[3] = {shell->GetRenderVertices()[foot].position[0], shell->GetRenderVertices()[foot].position[1],
                           shell->GetRenderVertices()[foot].position[2]};
    mite->SetAnimation(0);
    mite->Update(0.01f, 0.3f);
    mite->UpdateTransform(cMatrix4(), false);
    const float* now = shell->GetRenderVertices()[foot].position;
    const float moved = std::fabs(now[0] - rest[0]) + std::fabs(now[1] - rest[1]) + std::fabs(now[2] - rest[2]);
    EXPECT_LT(0.05f, moved);

    // Loaded again from the binary files, the bug takes the same pose in the same frame.
    cAnimatedObject* again = Load("Bugs/mite");
    for (int i = 0; i < 3; ++i)
        again->LoadAnimation(i, i == 0, 1.0f, animations[i]);
    again->SetAnimation(0);
    again->Update(0.01f, 0.3f);
    again->UpdateTransform(cMatrix4(), false);
    const float* same = SkinOf(again, "Shell")->GetRenderVertices()[foot].position;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(now[c], same[c], 1e-5f) << c;
}

} // namespace
