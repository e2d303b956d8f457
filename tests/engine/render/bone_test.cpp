// Bones: blending between animations (and the blend of no length), the subtree operations, the loop
// count asked of a tree, the steps an animated object holds, the update that does nothing, and the
// skeleton matrix with its bind pose.
#include "engine/render/Bone.h"

#include "engine/render/AnimatedObject.h"
#include "engine/render/BoneTrack.h"
#include "engine/render/CountingModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Track i of the bone moves x from 0 at 0 s to x1 at 1 s.
void Animate(cBone& bone, int i, float x1)
{
    cBoneTrack* track = bone.GetTrack(i);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const float end[3] = {x1, 0.0f, 0.0f};
    track->SetPositionKey(0.0f, zero);
    track->SetRotationKey(0.0f, zero);
    track->SetPositionKey(1.0f, end);
    track->SetRotationKey(1.0f, zero);
}

float X(cBone& bone)
{
    return bone.GetLocalMatrix().m[12];
}

TEST(BoneTest, PlayAnimationBlendsOverItsTimeAndThenShowsTheTarget)
{
    cBone bone;
    Animate(bone, 1, 0.0f);  // animation 1 stays at 0
    Animate(bone, 2, 10.0f); // animation 2 reaches 1 at 0.1 s
    bone.SetAnimation(1);
    bone.PlayAnimation(2, 0.5f);
    EXPECT_EQ(2, bone.GetAnimation());
    bone.Update(0.01f, 0.1f);
    EXPECT_NEAR(0.2f * 1.0f, X(bone), 1e-5f); // f = 0.2 of the target's 1.0
    for (int i = 0; i < 4; ++i)
        bone.Update(0.01f, 0.1f);
    EXPECT_EQ(2, bone.GetCurrentAnimation());
    EXPECT_EQ(-1, bone.GetPendingAnimation());
    EXPECT_NEAR(5.0f, X(bone), 1e-4f);
}

// While a blend runs, the local matrix is FromEuler of the two poses' rotations mixed by the blend's
// share, with their mixed positions, over the identity, to the bit.
TEST(BoneTest, ABlendedPoseIsThePlainFormulasToTheBit)
{
    cBone bone;
    const cBoneKey from[2] = {{0.0f, {0.3f, -1.2f, 0.7f}, {1.0f, -2.0f, 0.5f}}, {1.0f, {-0.4f, 0.9f, 2.1f}, {3.0f, 0.25f, -0.0f}}};
    const cBoneKey to[2] = {{0.0f, {1.1f, 0.2f, -0.6f}, {-4.0f, 1.5f, 2.0f}}, {1.0f, {0.1f, -0.8f, 0.3f}, {0.0f, 7.0f, 1.0f}}};
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_TRUE(bone.GetTrack(1)->AppendKey(from[k]));
        ASSERT_TRUE(bone.GetTrack(2)->AppendKey(to[k]));
    }
    bone.SetAnimation(1);
    bone.PlayAnimation(2, 0.5f);
    float elapsed = 0.0f;
    for (int step = 0; step < 4; ++step)
    {
        bone.Update(0.01f, 0.1f);
        elapsed += 0.1f;
        const float f = elapsed / 0.5f;
        const float* fromRotation = bone.GetTrack(1)->GetRotation();
        const float* fromPosition = bone.GetTrack(1)->GetSampledPosition();
        const float* toRotation = bone.GetTrack(2)->GetRotation();
        const float* toPosition = bone.GetTrack(2)->GetSampledPosition();
        float rotation[3];
        cMatrix4 plain;
        for (int i = 0; i < 3; ++i)
        {
            rotation[i] = fromRotation[i] * (1.0f - f) + toRotation[i] * f;
            plain.m[12 + i] = fromPosition[i] * (1.0f - f) + toPosition[i] * f;
        }
        plain.FromEuler(rotation[0], rotation[1], rotation[2]);
        EXPECT_EQ(0, std::memcmp(plain.m, bone.GetLocalMatrix().m, sizeof(plain.m))) << "step " << step;
    }
}

TEST(BoneTest, ABlendOfNoLengthSwitchesAtOnce)
{
    for (float blend : {0.0f, -1.0f})
    {
        cBone bone;
        Animate(bone, 0, 0.0f);
        Animate(bone, 1, 10.0f);
        bone.SetAnimation(0);
        bone.PlayAnimation(1, blend);
        EXPECT_EQ(1, bone.GetCurrentAnimation()) << blend;
        EXPECT_EQ(-1, bone.GetPendingAnimation()) << blend;
        bone.Update(0.01f, 0.1f);
        EXPECT_NEAR(1.0f, X(bone), 1e-5f) << blend;
    }
}

TEST(BoneTest, ASecondPlayDuringABlendMakesTheOldTargetCurrent)
{
    cBone bone;
    for (int i = 0; i < 3; ++i)
        Animate(bone, i, static_cast<float>(i));
    bone.SetAnimation(0);
    bone.PlayAnimation(1, 1.0f);
    bone.PlayAnimation(2, 1.0f);
    EXPECT_EQ(1, bone.GetCurrentAnimation());
    EXPECT_EQ(2, bone.GetPendingAnimation());
    // Without a current animation the first play starts at once.
    cBone fresh;
    Animate(fresh, 3, 1.0f);
    fresh.PlayAnimation(3, 1.0f);
    EXPECT_EQ(3, fresh.GetCurrentAnimation());
    EXPECT_EQ(-1, fresh.GetPendingAnimation());
}

// The animated object walks its tree from a list of its own: the subtree cases run with a plain bone
// and with an animated object at the root.
template <class Root>
void SubtreeOperationsReachEveryChild()
{
    Root* root = new Root();
    cBone* first = new cBone();
    cBone* second = new cBone();
    first->SetName("first");
    second->SetName("second");
    root->AttachChild(first);
    root->AttachChild(second);
    EXPECT_EQ(-1, root->GetLoopCount());
    EXPECT_EQ(-1.0f, root->GetAnimationTime());

    Animate(*second, 4, 1.0f);
    second->GetTrack(4)->SetLooping(true);
    root->SetAnimationSpeed(4, 2.0f);
    root->SetAnimation(4);
    EXPECT_EQ(4, first->GetCurrentAnimation());
    root->Update(0.01f, 0.75f); // 1.5 s of a 1 s track
    EXPECT_EQ(1, root->GetLoopCount());
    EXPECT_NEAR(0.5f, root->GetAnimationTime(), 1e-6f);
    EXPECT_FALSE(first->HasAnimation(4));
    EXPECT_TRUE(second->HasAnimation(4));
    EXPECT_FALSE(second->HasAnimation(-1));
    root->StopAnimation();
    EXPECT_FALSE(second->GetTrack(4)->IsPlaying());
    delete root;
}

template <class Root>
void SubtreeOperationsPassOverChildrenThatAreNotBones()
{
    // A plain body between two bones ends the subtree there: its bone child is not reached, while a
    // bone after it in the child list is.
    Root* root = new Root();
    cBody* holder = new cBody();
    cBone* below = new cBone();
    cBone* after = new cBone();
    holder->SetName("holder");
    below->SetName("below");
    after->SetName("after");
    root->AttachChild(holder);
    holder->AttachChild(below);
    root->AttachChild(after);
    Animate(*below, 2, 1.0f);
    Animate(*after, 2, 3.0f);

    root->SetAnimation(2);
    EXPECT_EQ(-1, below->GetCurrentAnimation());
    EXPECT_EQ(2, after->GetCurrentAnimation());
    root->Update(0.01f, 0.5f);
    EXPECT_NEAR(0.5f, root->GetAnimationTime(), 1e-6f);
    EXPECT_NEAR(1.5f, X(*after), 1e-6f);
    EXPECT_EQ(0.0f, X(*below));
    EXPECT_EQ(nullptr, holder->AsBone());
    EXPECT_EQ(after, static_cast<cBody*>(after)->AsBone());
    delete root;
}

TEST(BoneTest, SubtreeOperationsReachEveryChildAndTheLoopCountComesFromTheFirstTrack)
{
    SubtreeOperationsReachEveryChild<cBone>();
    SubtreeOperationsReachEveryChild<cAnimatedObject>();
}

TEST(BoneTest, SubtreeOperationsPassOverChildrenThatAreNotBones)
{
    SubtreeOperationsPassOverChildrenThatAreNotBones<cBone>();
    SubtreeOperationsPassOverChildrenThatAreNotBones<cAnimatedObject>();
}

TEST(BoneTest, AnAnimatedObjectsWalksFollowEveryChangeToItsTree)
{
    // Each change is made after the walks have run over the tree as it was; the walks that follow
    // reach the tree as it is now.
    cAnimatedObject object;
    cBone* leg = new cBone();
    leg->SetName("leg");
    object.AttachChild(leg);
    object.SetAnimation(1);
    object.Update(0.01f, 0.1f);
    EXPECT_EQ(-1.0f, object.GetAnimationTime());

    // A bone attached below a bone, deep in the tree, that has the track.
    cBone* foot = new cBone();
    foot->SetName("foot");
    leg->AttachChild(foot);
    Animate(*foot, 1, 1.0f);
    foot->SetAnimation(1);
    object.SetAnimationSpeed(1, 2.0f);
    object.Update(0.01f, 0.1f);
    EXPECT_NEAR(0.2f, object.GetAnimationTime(), 1e-6f);

    // A bone with its own time attached before it in the child list now answers first.
    cBone* arm = new cBone();
    arm->SetName("arm");
    object.AttachChild(arm);
    Animate(*arm, 1, 1.0f);
    arm->SetAnimation(1);
    arm->GetTrack(1)->SetTime(0.7f);
    EXPECT_NEAR(0.7f, object.GetAnimationTime(), 1e-6f);

    // Renamed past the leg, the arm comes after it and the foot answers again.
    arm->SetName("wing");
    EXPECT_NEAR(0.2f, object.GetAnimationTime(), 1e-6f);

    // A removed bone is not moved any more.
    leg->RemoveChild(foot);
    object.Update(0.01f, 0.1f);
    EXPECT_NEAR(0.2f, foot->GetAnimationTime(), 1e-6f);
    EXPECT_NEAR(0.8f, object.GetAnimationTime(), 1e-6f);
    delete foot;

    // Deleted children leave nothing to walk.
    object.ClearBones();
    object.Update(0.01f, 0.1f);
    EXPECT_EQ(-1, object.GetLoopCount());
}

// A tree of bones under a root of either kind: a plain bone moves every track at each step, an
// animated object holds the steps of the bones that only pose until something reads them.
struct cStepTree
{
    cBone* root;
    std::vector<cBone*> bones;
};

// Track i of the bone: x and the turn about z go through three keys over 0.9 s, scaled by k.
void AnimateThreeKeys(cBone& bone, int i, float k, bool loop)
{
    cBoneTrack* track = bone.GetTrack(i);
    const float times[3] = {0.0f, 0.35f, 0.9f};
    for (int key = 0; key < 3; ++key)
    {
        const float position[3] = {k * static_cast<float>(key + 1), 0.5f * k, 0.0f};
        const float rotation[3] = {0.0f, 0.1f * k, 0.7f * k * static_cast<float>(key)};
        track->SetPositionKey(times[key], position);
        track->SetRotationKey(times[key], rotation);
    }
    track->SetLooping(loop);
}

template <class Root>
cStepTree MakeStepTree()
{
    cStepTree tree{new Root(), {}};
    const char* names[] = {"hip", "thigh", "shin", "tail", "antenna"};
    for (int b = 0; b < 5; ++b)
    {
        cBone* bone = new cBone();
        bone->SetName(names[b]);
        // hip and tail below the root, thigh and shin down from hip; the antenna has no tracks.
        cBone* parent = b == 1 ? tree.bones[0] : b == 2 ? tree.bones[1] : tree.root;
        parent->AttachChild(bone);
        tree.bones.push_back(bone);
        if (b == 4)
            continue;
        AnimateThreeKeys(*bone, 1, 1.0f + static_cast<float>(b), true);
        AnimateThreeKeys(*bone, 2, -0.5f - static_cast<float>(b), false);
    }
    static_cast<Root*>(tree.root)->SetAnimation(1);
    return tree;
}

// What a step of a bug does to its model: the speed of the walk follows the bug, the loop count and
// the time of the shown track are read; some steps do more.
template <class Root>
void RunSteps(cStepTree& tree, int steps, void (*extra)(cStepTree&, int, std::vector<float>&),
              std::vector<float>& reads)
{
    Root* root = static_cast<Root*>(tree.root);
    for (int s = 0; s < steps; ++s)
    {
        root->SetAnimationSpeed(1, 0.8f + 0.003f * static_cast<float>(s % 97));
        root->Update(0.01f, s % 5 == 4 ? 0.02f : 0.01f);
        extra(tree, s, reads);
        reads.push_back(static_cast<float>(root->GetLoopCount()));
        reads.push_back(root->GetAnimationTime());
    }
}

TEST(BoneTest, HeldStepsGiveEveryReadWhatStepsTakenAtOnceGive)
{
    struct Case
    {
        const char* name;
        int steps;
        // Run after each step; what it reads goes into the reads compared.
        void (*extra)(cStepTree&, int, std::vector<float>&);
    };
    const Case cases[] = {
        {"steps and speeds alone", 150, [](cStepTree&, int, std::vector<float>&) {}},
        {"more steps than are held at once", 700, [](cStepTree&, int, std::vector<float>&) {}},
        {"a blend into a track that ends",
         300,
         [](cStepTree& tree, int s, std::vector<float>&) {
             if (s == 40)
                 tree.root->PlayAnimation(2, 0.25f);
             if (s == 200)
                 tree.root->PlayAnimation(1, 0.1f);
         }},
        {"a posing bone read between steps",
         120,
         [](cStepTree& tree, int s, std::vector<float>& reads) {
             if (s % 30 == 7)
             {
                 const float* m = tree.bones[2]->GetLocalMatrix().m;
                 reads.insert(reads.end(), m, m + 16);
             }
             if (s == 50)
                 tree.bones[1]->GetTrack(1)->SetTime(0.2f);
         }},
        {"transforms between steps",
         120,
         [](cStepTree& tree, int s, std::vector<float>&) {
             if (s % 10 < 3)
                 tree.root->UpdateTransform(cMatrix4(), false);
         }},
        {"the tree changed and stopped between steps",
         160,
         [](cStepTree& tree, int s, std::vector<float>&) {
             if (s == 30)
                 tree.bones[3]->SetName("tail2");
             if (s == 60)
             {
                 cBone* tip = new cBone();
                 tip->SetName("tip");
                 tree.bones[2]->AttachChild(tip);
                 AnimateThreeKeys(*tip, 1, 9.0f, true);
                 tip->SetAnimation(1);
                 tree.bones.push_back(tip);
             }
             if (s == 100)
                 tree.root->StopAnimation();
             if (s == 130)
                 tree.bones[1]->SetAnimation(2);
         }},
    };
    for (const Case& c : cases)
    {
        cStepTree plain = MakeStepTree<cBone>();
        cStepTree object = MakeStepTree<cAnimatedObject>();
        std::vector<float> plainReads;
        std::vector<float> objectReads;
        RunSteps<cBone>(plain, c.steps, c.extra, plainReads);
        RunSteps<cAnimatedObject>(object, c.steps, c.extra, objectReads);
        ASSERT_EQ(plainReads.size(), objectReads.size()) << c.name;
        EXPECT_EQ(0, std::memcmp(plainReads.data(), objectReads.data(), plainReads.size() * sizeof(float))) << c.name;
        ASSERT_EQ(plain.bones.size(), object.bones.size()) << c.name;
        for (std::size_t b = 0; b < plain.bones.size(); ++b)
        {
            cBone& p = *plain.bones[b];
            cBone& o = *object.bones[b];
            EXPECT_EQ(p.GetAnimation(), o.GetAnimation()) << c.name << ", bone " << b;
            EXPECT_EQ(0, std::memcmp(p.GetLocalMatrix().m, o.GetLocalMatrix().m, sizeof(float) * 16))
                << c.name << ", bone " << b;
            for (int i = 1; i <= 2 && p.HasAnimation(i); ++i)
            {
                const cBoneTrack* pt = p.FindTrack(i);
                const cBoneTrack* ot = o.FindTrack(i);
                const float times[2] = {pt->GetTime(), ot->GetTime()};
                EXPECT_EQ(0, std::memcmp(&times[0], &times[1], sizeof(float))) << c.name << ", bone " << b;
                EXPECT_EQ(pt->GetLoopCount(), ot->GetLoopCount()) << c.name << ", bone " << b;
                EXPECT_EQ(pt->IsPlaying(), ot->IsPlaying()) << c.name << ", bone " << b;
            }
        }
        delete plain.root;
        delete object.root;
    }
}

TEST(BoneTest, AModelGivenToAHeldBoneSeesEveryLaterStep)
{
    cStepTree tree = MakeStepTree<cAnimatedObject>();
    cAnimatedObject* object = static_cast<cAnimatedObject*>(tree.root);
    for (int s = 0; s < 10; ++s)
        object->Update(0.01f, 0.01f);
    cCountingModel* model = new cCountingModel();
    tree.bones[2]->AddModel(model);
    for (int s = 0; s < 10; ++s)
        object->Update(0.01f, 0.01f);
    EXPECT_EQ(10, model->updates);
    delete tree.root;
}

TEST(BoneTest, UpdateWithoutTimeDoesNothingAndAStepAloneRebuildsThePose)
{
    cBone bone;
    Animate(bone, 0, 2.0f);
    bone.SetAnimation(0);
    bone.GetTrack(0)->SetTime(0.5f);
    bone.SetPositionXYZ(7.0f, 0.0f, 0.0f);
    bone.Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(7.0f, X(bone));
    bone.Update(0.01f, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, X(bone));
    EXPECT_FLOAT_EQ(0.5f, bone.GetTrack(0)->GetTime());
}

// The pose of an update is written into the local matrix only when the matrix is read; whatever
// moves the tracks or writes the matrix in between must not change what the update showed.
TEST(BoneTest, ThePoseOfAnUpdateHoldsThroughWhatComesBeforeTheMatrixIsRead)
{
    struct Case
    {
        const char* name;
        void (*after)(cBone&);
        float x;
    };
    const Case cases[] = {
        {"nothing", [](cBone&) {}, 1.0f},
        {"the shown animation restarted", [](cBone& bone) { bone.SetAnimation(2); }, 1.0f},
        {"the shown animation played again", [](cBone& bone) { bone.PlayAnimation(2, 0.5f); }, 1.0f},
        {"another animation set", [](cBone& bone) { bone.SetAnimation(1); }, 1.0f},
        {"the track moved by hand", [](cBone& bone) { bone.GetTrack(2)->SetTime(0.5f); }, 1.0f},
        {"the animation stopped", [](cBone& bone) { bone.StopAnimation(); }, 1.0f},
        {"a matrix set", [](cBone& bone) { bone.SetLocalMatrix(cMatrix4()); }, 0.0f},
        {"a position set", [](cBone& bone) { bone.SetPositionXYZ(7.0f, 0.0f, 0.0f); }, 7.0f},
    };
    for (const Case& c : cases)
    {
        cBone bone;
        Animate(bone, 1, 0.0f);
        Animate(bone, 2, 10.0f);
        bone.SetAnimation(2);
        bone.Update(0.01f, 0.1f);
        c.after(bone);
        EXPECT_NEAR(c.x, X(bone), 1e-5f) << c.name;
        EXPECT_NEAR(c.x, bone.GetPosition().x, 1e-5f) << c.name;
    }
}

// A model that writes its number and the matrix it is placed under into a log that the models of a
// tree share, at each transform.
class cLoggedModel : public cModel
{
public:
    cLoggedModel(std::vector<float>& log, float number) : log(log), number(number) {}
    void SetTransform(const float parent[16], bool queue) override
    {
        cModel::SetTransform(parent, queue);
        log.push_back(number);
        log.insert(log.end(), parent, parent + 16);
    }

private:
    std::vector<float>& log;
    float number;
};

// A tree of bones with meshes at several depths (a model on a bone makes it a mesh, transformed
// after its sibling bones), every bone placed and turned apart.
struct cTransformTree
{
    cBone* root;
    std::vector<cBody*> bodies;
    std::vector<float> log;

    cBody* Add(cBody* body, int parent, bool mesh)
    {
        cBody* under = parent < 0 ? root : bodies[static_cast<std::size_t>(parent)];
        const float n = static_cast<float>(bodies.size() + 1);
        body->SetName(("b" + std::to_string(bodies.size())).c_str());
        under->AttachChild(body);
        body->SetPositionXYZ(0.5f * n, 1.0f - 0.25f * n, 0.1f * n * n);
        body->SetDirection(cVector3(0.3f * n, 1.0f, -0.2f * n));
        if (mesh)
            body->AddModel(new cLoggedModel(log, n));
        bodies.push_back(body);
        return body;
    }
};

template <class Root>
cTransformTree* MakeTransformTree()
{
    cTransformTree* tree = new cTransformTree{new Root(), {}, {}};
    tree->Add(new cBone(), -1, true); // 0: a mesh below the root, before the bones in the list
    tree->Add(new cBone(), -1, false); // 1: hip
    tree->Add(new cBone(), 1, false); // 2: thigh
    tree->Add(new cBone(), 2, false); // 3: shin
    tree->Add(new cBone(), 1, true); // 4: a mesh below the hip
    tree->Add(new cBone(), -1, false); // 5: tail
    return tree;
}

TEST(BoneTest, AnAnimatedObjectsTransformIsThePlainBonesWalkThroughEveryChangeToItsTree)
{
    // The same trees under a plain bone and under an animated object (whose own matrices stay the
    // identity, as the plain root's do here), each change made to both after a transform of the
    // tree as it was: every matrix and the order and matrices of the models' transforms agree to
    // the bit.
    struct Change
    {
        const char* what;
        void (*make)(cTransformTree&);
    };
    const Change changes[] = {
        {"the tree as made", [](cTransformTree&) {}},
        {"a mesh attached deep in the tree", [](cTransformTree& t) { t.Add(new cBone(), 3, true); }},
        {"a model given to a bone among bones",
         [](cTransformTree& t) { t.bodies[2]->AddModel(new cLoggedModel(t.log, 20.0f)); }},
        {"a bone with children disabled", [](cTransformTree& t) { t.bodies[1]->SetDisabled(true); }},
        {"enabled again, its mesh not active",
         [](cTransformTree& t) {
             t.bodies[1]->SetDisabled(false);
             t.bodies[4]->SetActive(false);
         }},
        {"a dying bone", [](cTransformTree& t) { t.bodies[2]->Kill(); }},
        {"a plain body with a model in the tree", [](cTransformTree& t) { t.Add(new cBody(), 5, true); }},
        {"the plain body taken out again, a bone renamed",
         [](cTransformTree& t) {
             cBody* plain = t.bodies.back();
             t.bodies.pop_back();
             t.bodies[5]->RemoveChild(plain);
             delete plain;
             t.bodies[0]->SetName("z0");
         }},
        {"a model taken from a bone, the mesh active again",
         [](cTransformTree& t) {
             cModel* model = t.bodies[0]->GetModel(0);
             t.bodies[0]->RemoveModel(model);
             delete model;
             t.bodies[4]->SetActive(true);
         }},
    };
    cTransformTree* plain = MakeTransformTree<cBone>();
    cTransformTree* object = MakeTransformTree<cAnimatedObject>();
    cMatrix4 parent;
    for (const Change& change : changes)
    {
        change.make(*plain);
        change.make(*object);
        // The tree moves between its transforms, so that a part left alone keeps older matrices.
        parent.m[12] += 1.5f;
        parent.m[13] -= 0.5f;
        plain->log.clear();
        object->log.clear();
        plain->root->UpdateTransform(parent, false);
        object->root->UpdateTransform(parent, false);
        ASSERT_EQ(plain->log.size(), object->log.size()) << change.what;
        EXPECT_FALSE(plain->log.empty()) << change.what;
        EXPECT_EQ(0, std::memcmp(plain->log.data(), object->log.data(), plain->log.size() * sizeof(float)))
            << change.what;
        for (std::size_t b = 0; b < plain->bodies.size(); ++b)
        {
            EXPECT_EQ(0, std::memcmp(plain->bodies[b]->GetWorldMatrix().m, object->bodies[b]->GetWorldMatrix().m,
                                     sizeof(float) * 16))
                << change.what << ", body " << b;
            const cBone* p = plain->bodies[b]->AsBone();
            const cBone* o = object->bodies[b]->AsBone();
            if (p != nullptr && o != nullptr)
            {
                EXPECT_EQ(0, std::memcmp(p->GetSkeletonMatrix().m, o->GetSkeletonMatrix().m, sizeof(float) * 16))
                    << change.what << ", body " << b;
            }
        }
    }
    delete plain->root;
    delete object->root;
    delete plain;
    delete object;
}

TEST(BoneTest, SkeletonMatrixIsRelativeToTheRootAndTheBindPoseIsTakenOnce)
{
    cBone* root = new cBone();
    cBone* child = new cBone();
    root->AttachChild(child);
    root->SetPositionXYZ(1.0f, 0.0f, 0.0f);
    child->SetPositionXYZ(0.0f, 2.0f, 0.0f);
    cMatrix4 identity;
    root->UpdateTransform(identity, false);
    EXPECT_FLOAT_EQ(1.0f, child->GetSkeletonMatrix().m[12]);
    EXPECT_FLOAT_EQ(2.0f, child->GetSkeletonMatrix().m[13]);
    EXPECT_FLOAT_EQ(-2.0f, child->GetInverseBindMatrix().m[13]);
    child->SetPositionXYZ(0.0f, 5.0f, 0.0f);
    root->UpdateTransform(identity, false);
    EXPECT_FLOAT_EQ(5.0f, child->GetSkeletonMatrix().m[13]);
    EXPECT_FLOAT_EQ(-2.0f, child->GetInverseBindMatrix().m[13]);
    EXPECT_FALSE(child->IsPersistent());
    delete root;
}

} // namespace

namespace
{

// A body that is no bone, with a bone below it.
class cPlainBody : public cBody
{
};

TEST(BoneTest, ABonesSkeletonFollowsAParentBoneOfEitherKindAndStartsAnewBelowAnyOtherBody)
{
    const cMatrix4 identity;
    cPlainBody plain;
    cBone root;
    cAnimatedObject object;
    struct
    {
        const char* what;
        cBody* parent;
        float x; // the child's skeleton translation
    } parents[] = {{"a bone", &root, 3.0f}, {"an animated object", &object, 2.0f}, {"a plain body", &plain, 2.0f}};
    root.SetPositionXYZ(1.0f, 0.0f, 0.0f);
    root.UpdateTransform(identity, false);
    object.SetPositionXYZ(1.0f, 0.0f, 0.0f);
    plain.SetPositionXYZ(1.0f, 0.0f, 0.0f);
    for (const auto& p : parents)
    {
        cBone* child = new cBone();
        p.parent->AttachChild(child);
        child->SetPositionXYZ(2.0f, 0.0f, 0.0f);
        p.parent->UpdateTransform(identity, false);
        EXPECT_EQ(p.x, child->GetSkeletonMatrix().m[12]) << p.what;
        EXPECT_EQ(3.0f, child->GetWorldMatrix().m[12]) << p.what;
        p.parent->RemoveChild(child);
        delete child;
    }
}

} // namespace
