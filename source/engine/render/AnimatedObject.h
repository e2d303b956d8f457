// The animated object: the root of a skeletal model. A bone that loads a model file by name, builds
// one bone per node of the file below itself, gives the nodes with geometry a skinned mesh, and
// receives animations into the tracks of its bones.
//
// Models and animations live in "Models/" of the data folder in a text form (".z3dt", ".zant"), as
// the modelling tool exports them, and a binary form (".z3d", ".zan"). Loading prefers the text form,
// writes the binary form from it and deletes the text file once all of the text is safely in the
// binary file on disk, so each model and animation is converted on its first load. A text file that
// could not all be taken in (damaged, cut short or empty, or an animation with keys for nodes that
// the model lacks) is kept, and read again at the next load. Damaged files of either form are
// refused or read as far as they hold together, with a message; the game goes on with what it has.
//
// The bones list holds every node of the loaded model in file order; the bones are owned through the
// module tree (each is a child of the object or of another bone), not by the list.
#pragma once

#include "base/Array.h"
#include "base/String.h"
#include "engine/render/Bone.h"

#include <cstdint>

class cMaterial;
class cSkin;

class cAnimatedObject : public cBone
{
public:
    cAnimatedObject();
    // Deletes the whole tree of bones.
    ~cAnimatedObject() override;

    // World matrix, then each child bone (whose skeleton matrix is its local one, since the object's
    // own stays the identity), then the object's own models and bind pose. Nothing when dying or
    // disabled. A tree of plain bones is walked from a kept list of the steps of the bones' own
    // walk, in their order (see transformSteps).
    void UpdateTransform(const cMatrix4& parent, bool queue) override;
    // The bone's Update, SetAnimationSpeed and search for the shown track (which GetLoopCount and
    // GetAnimationTime read) with the same results, walking the tree from the kept list of its bodies
    // (see walkedBodies) instead of down the child lists: a bug asks them every frame, and each step
    // down costs cache misses.
    //
    // From the second step after a transform on, a tree of bones whose meshes are plain skins holds
    // the steps and speed changes of the bones that only pose (every bone with a current track but
    // the one of the shown track) instead of moving their tracks: a bug's bones are posed only when
    // the model is drawn. Everything that reads or changes such a bone, its pose or the tree takes
    // the held steps first (TakeHeldSteps), which replays them into each bone in their order, so that
    // every read gives what the steps taken one by one would have given. Whether the tree allows it
    // is looked at when the holding starts; a model given to or taken from a bone takes the held
    // steps, and the next step looks again.
    void Update(float step, float frameTime) override;
    // What Update reads: pass 0 the object's own fields, pass 1 the list of the bones it steps, pass 2
    // those bones' animation fields, pass 3 their tracks.
    void PrefetchUpdateData(int pass) const override;
    void SetAnimationSpeed(int i, float speed);
    // Replays the held steps into the bones that wait for them and lets go of the tree; nothing when
    // none are held.
    void TakeHeldSteps();

    // Loads "Models/" + name (text form first, converting it, else the binary form), then scales
    // positions and bone translations by scale, gives pure-white vertices the red, green and blue of
    // tint (FFFFFFFF changes nothing), turns the model upright and takes the bind pose. The object is
    // named after the model ('/' and '\' become '.').
    void LoadModel(float scale, std::uint32_t tint, const cString& name);
    // Loads "Models/" + name (text form first, converting it, else the binary form) into track index
    // of every bone; key times are divided by timeScale and positions multiplied by the model's scale.
    void LoadAnimation(int index, bool loop, float timeScale, const cString& name);

    // The first bone of the list with exactly that name, or null.
    cBone* FindBone(const cString& boneName) const;
    // Gives every bone's mesh the skinning interval; nothing when the meshes have it already.
    void SetSkinInterval(int n);
    void SetMaterialOnBones(cMaterial* material);
    void SetMaterial(const cString& materialName);
    // Releases the stage-0 texture of every part of every bone's mesh.
    void ReleaseTextures();
    // Not persistent, every child deleted, the bones list emptied.
    void ClearBones();

    int GetBoneCount() const { return bones.GetCount(); }
    cBone* GetBone(int i) const { return bones[i]; }
    int IndexOfBone(const cBone* bone) const;
    // For the file readers: appends a bone to the list.
    void AddBone(cBone* bone)
    {
        bones.Add(bone);
        skinIntervalSet = false;
    }
    // For the file readers: forgets the bones from position count on (they are not deleted).
    void TruncateBones(int count)
    {
        bones.SetSize(count);
        skinIntervalSet = false;
    }
    // The mesh of a bone: its first model when that is a skin.
    static cSkin* GetSkin(const cBone* bone);
    float GetScale() const { return scale; }

private:
    // Scale, tint, the upright turn and the two transform passes that take the bind pose.
    void FinishLoad(std::uint32_t tint);
    // Deletes the file at "Data/Models/" + name + extension once the binary form is written; false and
    // a warning when it was not, which keeps the text file.
    bool ConvertedText(const cString& name, const char* textExtension, const char* kind, bool written);

    // A body that the tree walks reach: a bone, or any other body, which the walks do not enter.
    struct cWalkedBody
    {
        cBody* body;
        // The bone's child-list count when the list was made.
        unsigned childListChanges;
        bool isBone;

        cBone* Bone() const { return isBone ? static_cast<cBone*>(body) : nullptr; }
    };
    // Body i of a walk that has gone through the bodies before it, null past the last. The list is
    // made when there is none, and made again when the bone before i has had its child list changed
    // since (the bodies up to i stay the same then, as each bone before it was looked at in turn).
    // Inline: every bone of every model passes here in each frame's walk.
    const cWalkedBody* WalkedBody(int i) const
    {
        if (walkedBodies.GetCount() == 0)
            MakeWalk();
        if (i > 0 && i <= walkedBodies.GetCount())
        {
            const cWalkedBody& before = walkedBodies[i - 1];
            if (before.isBone && before.Bone()->GetChildListChanges() != before.childListChanges)
                MakeWalk();
        }
        return i < walkedBodies.GetCount() ? &walkedBodies[i] : nullptr;
    }
    void MakeWalk() const;
    void AddWalkedBody(cBody* body) const;
    // The track of the shown animation in the first bone of the walk that has one.
    const cBoneTrack* FindShownTrack() const override;

    // A step (animation -1: value is the frame time) or a speed change (value) of an animation,
    // held for the bones that only pose.
    struct cHeldStep
    {
        int animation;
        float value;
    };
    // The held steps are taken once there are this many, so that a tree that is never drawn keeps a
    // short list.
    static constexpr int MaxHeldSteps = 256;
    // Every body of the walk a bone, and every model of the bones a plain skin, whose update does
    // nothing and reaches no bone.
    bool CanHoldSteps();
    // Starts holding the steps of the bones that only pose, when the tree allows it.
    void HoldSteps();

    // A step of the transform walk of a tree of plain bones: entering a bone (its pose, skeleton
    // and world matrices under its parent bone, then on to its children) or leaving it (its models'
    // transforms and its bind pose).
    struct cTransformStep
    {
        cBone* bone;
        // Entering: the parent bone and the position of the bone's leaving step. Leaving: null, 0.
        const cBone* parentBone;
        int leave;
    };
    // Whether the kept transform steps can walk the tree now, made again after a change to the
    // tree of bones.
    bool HasTransformSteps();
    // Appends the steps of the children of parent, in the order of its TransformChildrenAndModels;
    // false when one is not a plain bone, whose transform is its own.
    bool AddTransformSteps(cBone* parent);
    // TransformChildrenAndModels of the object, from the kept steps.
    void WalkTransformSteps(bool queue);

    float scale = 1.0f;
    cArray<cBone*> bones;
    // The object and every body below it that a walk from bone to child bone reaches, depth first in
    // child-list order, as the bone's own walks visit them. A removed or deleted bone is never looked
    // at: the bone it was taken from comes before it and tells of the change first.
    mutable cArray<cWalkedBody> walkedBodies;
    // The interval the meshes of the bones were last given, valid while skinIntervalSet: a bug sets
    // it every frame, and finding the meshes among the bones costs more than the setting itself.
    int skinInterval = 0;
    bool skinIntervalSet = false;
    // Whether Update ran since the last transform of the object.
    bool steppedSinceTransform = false;
    // While steps are held: the bones that take each step at once (in walk order, the object first),
    // those that wait for the held steps, the held steps, and the shown track, which no step changes
    // (only the choice of animations does, which takes the held steps).
    bool holdingSteps = false;
    cArray<cBone*> liveBones;
    cArray<cBone*> heldBones;
    cArray<cHeldStep> heldSteps;
    const cBoneTrack* heldShownTrack = nullptr;
    // What CanHoldSteps found, kept while the tree changes count (cBone::GetTreeChanges) is
    // holdCheckChanges.
    bool holdCheckKept = false;
    bool holdCheckResult = false;
    unsigned holdCheckChanges = 0;
    // The object's transform walk in the order of the bones' own (their TransformUnder), every
    // bone below the object entered and left: a frame's walk of the bugs' trees then reads one list
    // instead of each bone's child list and key index. Kept while the tree changes count is
    // transformStepsChanges; empty when the tree holds a body that is not a plain bone.
    bool transformStepsKept = false;
    unsigned transformStepsChanges = 0;
    cArray<cTransformStep> transformSteps;
};
