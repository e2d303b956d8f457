// A bone: a body whose local matrix is driven by keyframe tracks, one per animation number, so that
// animation 3 means the same animation in every bone of a model. Besides its local and world matrices
// a bone keeps its skeleton matrix (its transform relative to the animated object at the root of the
// tree) and the inverse of the skeleton matrix it had at its first transform (the bind pose), which
// skinned meshes use to bend their vertices.
//
// Animation switching acts on a whole subtree: the operations marked "subtree" first run on every
// child bone in child-list order, then on this one. A bone owns its tracks. Bones are not persistent
// (the model loaders mark those that carry a mesh), their "Position" and "Direction" are locked, and
// they register no script commands.
#pragma once

#include "base/Array.h"
#include "base/Matrix4.h"
#include "base/Prefetch.h"
#include "engine/scene/Body.h"

#include <atomic>

class cAnimatedObject;
class cBoneTrack;

class cBone : public cBody
{
public:
    cBone();
    // Deletes every track, then the body's children and models.
    ~cBone() override;

    // Advances the current track (and the pending one while blending) by frameTime, which makes the
    // local matrix owe their pose, then updates the models and the children. Nothing at all when step and
    // frameTime are both 0. The dying, disabled and active states of the body are not looked at.
    void Update(float step, float frameTime) override;
    // skeleton = local x the parent bone's skeleton, then (unless dying or disabled) the world matrix,
    // the children in key order and, when active, the models; then the bind pose at the first call.
    void UpdateTransform(const cMatrix4& parent, bool queue) override;
    cBone* AsBone() override { return this; }
    const cBone* AsBone() const override { return this; }

    // Track i, created (with null entries before it) when missing.
    cBoneTrack* GetTrack(int i);
    // Track i when it exists, else null.
    const cBoneTrack* FindTrack(int i) const
    {
        TakeOwnHeldSteps();
        return TrackAt(i);
    }
    // Whether track i exists, which no step changes.
    bool HasAnimation(int i) const { return TrackAt(i) != nullptr; }
    // The pending animation while one blends in, else the current one (-1: none).
    int GetAnimation() const
    {
        TakeOwnHeldSteps();
        return pendingAnimation != -1 ? pendingAnimation : currentAnimation;
    }
    int GetCurrentAnimation() const
    {
        TakeOwnHeldSteps();
        return currentAnimation;
    }
    int GetPendingAnimation() const
    {
        TakeOwnHeldSteps();
        return pendingAnimation;
    }

    // Subtree: shows animation i at once, its track played from 0.
    void SetAnimation(int i);
    // Subtree: blends from the current animation to i over blend seconds (an unfinished blend first
    // jumps to its target). Without a current animation, or with a blend of 0 or less, i starts at
    // once.
    void PlayAnimation(int i, float blend);
    // Subtree: stops the current and the pending track.
    void StopAnimation();
    // Subtree: the speed of track i.
    void SetAnimationSpeed(int i, float speed);
    // The loop count (or time) of the shown animation's track in the first bone of the subtree that
    // has it, this bone first, then the children depth first; -1 when none has.
    int GetLoopCount() const;
    float GetAnimationTime() const;

    const cMatrix4& GetSkeletonMatrix() const { return skeletonMatrix; }
    const cMatrix4& GetInverseBindMatrix() const { return inverseBindMatrix; }
    bool IsBindPoseTaken() const { return bindPoseTaken; }

    // Sets the persistent flag (bones that carry a mesh are written to scripts).
    void SetPersistent() { persistent = true; }

    // Counts the changes to the child list, so that a walk of the tree can be kept until it moves.
    unsigned GetChildListChanges() const { return childListChanges; }
    // Counts the changes to the child and model lists of every bone there is: what was found out
    // about a tree of bones (its transform order, whether it can hold steps) holds while it stays.
    static unsigned GetTreeChanges() { return treeChanges.load(std::memory_order_relaxed); }

protected:
    // The bind pose from the skeleton matrix as it is now, once.
    void TakeBindPose();
    // The children's transforms in key order, first those without models (the bones), then those
    // with models (the meshes they bend); then the models' when active.
    void TransformChildrenAndModels(bool queue);
    // Advances the current track, and the pending one while blending; the local matrix then owes
    // their pose (see WriteDueLocalMatrix).
    void Animate(float dt);
    // The pose of the last Animate: the posed track alone, or blended with the blend track by
    // posedBlend. The tracks keep the time they had then, since everything that moves or edits a
    // track writes the owed pose first.
    void WriteDueLocalMatrix() final;
    void OnChildListChanged() override
    {
        ++childListChanges;
        treeChanges.fetch_add(1, std::memory_order_relaxed);
        TakeTreeHeldSteps();
    }
    // A held tree counts on its bones' models being plain skins: a new model sees every step again.
    // Whether a child has models also decides its place in the transform order.
    void OnModelListChanged() override
    {
        treeChanges.fetch_add(1, std::memory_order_relaxed);
        TakeTreeHeldSteps();
    }

    // The fields that every frame's animation step reads come first, together; those that every walk
    // of the tree reads (the played tracks, the animation numbers, the child-list count) first of all.
    // The tracks of currentAnimation and pendingAnimation (null when the bone has none): every frame
    // reads them, and the look-up through the track list would cost a cache miss per bone.
    cBoneTrack* currentTrack = nullptr;
    cBoneTrack* pendingTrack = nullptr;
    int currentAnimation = -1;
    int pendingAnimation = -1;
    unsigned childListChanges = 0;
    // While an animated object holds the steps of its tree (see cAnimatedObject::Update): that object,
    // and whether this bone's own steps wait in it.
    cAnimatedObject* stepsHolder = nullptr;
    bool stepsHeld = false;
    // What the owed pose is made of (see WriteDueLocalMatrix).
    float posedBlend = 0.0f;
    cBoneTrack* posedTrack = nullptr;
    cBoneTrack* blendTrack = nullptr;
    float blendTime = 0.0f;
    float blendElapsed = 0.0f;
    cMatrix4 inverseBindMatrix;
    cMatrix4 skeletonMatrix;
    bool bindPoseTaken = false;
    cArray<cBoneTrack*> tracks;

private:
    // The animated object walks its bones from a list of its own and does each bone's own part.
    friend class cAnimatedObject;

    // Before a read of this bone's animation state: the steps held for it are taken first.
    void TakeOwnHeldSteps() const
    {
        if (stepsHeld)
            TakeHeldStepsOfTree();
    }
    // Before a change that may reach other bones of the tree, or a read of them: every held step of
    // the tree is taken first.
    void TakeTreeHeldSteps() const
    {
        if (stepsHolder != nullptr)
            TakeHeldStepsOfTree();
    }
    void TakeHeldStepsOfTree() const;

    static std::atomic<unsigned> treeChanges;

    // UpdateTransform with the parent bone given (null: none).
    void TransformUnder(const cMatrix4& parent, const cBone* parentBone, bool queue);
    // The first part of TransformUnder: the pose, the skeleton matrix and, unless dying or disabled,
    // the world matrix. Whether the children and the models are to be transformed next.
    bool TransformOwnMatrices(const cMatrix4& parent, const cBone* parentBone);
    // The models' transforms under the world matrix, when active.
    void TransformModels(bool queue);
    // Asks for the cache lines of what TransformOwnMatrices and TransformModels read and write, from
    // the model list to the bind pose flag, ahead of the transform.
    void PrefetchTransformFields() const { PrefetchBytes(&models, &bindPoseTaken + 1); }
    // SettleLocalMatrix without the body's look-up of the writer: the bone's is final.
    void SettlePose()
    {
        if (!localMatrixDue)
            return;
        localMatrixDue = false;
        WriteDueLocalMatrix();
    }
    // A child's transform under this bone's world matrix.
    void TransformChild(cBody* child, bool queue);
    // The bone's own part of Update: its tracks, then its models.
    void AnimateWithModels(float frameTime);
    // The bone's own part of SetAnimationSpeed.
    void SetOwnAnimationSpeed(int i, float speed);
    // The track of the shown animation, when this bone has it.
    const cBoneTrack* OwnShownTrack() const { return pendingAnimation != -1 ? pendingTrack : currentTrack; }
    cBone* ChildBone(int i) const;
    // The parent when it is a bone (the animated object included), else null.
    const cBone* ParentBone() const;
    cBoneTrack* TrackAt(int i) const { return i >= 0 && i < tracks.GetCount() ? tracks[i] : nullptr; }
    // Track i when it exists, else null, found through currentTrack or pendingTrack when it is one
    // of them.
    cBoneTrack* PlayedTrack(int i) const;
    // Sets currentTrack and pendingTrack after the animation numbers or the track list changed.
    void FindPlayedTracks();
    // The track of the shown animation in the first bone of the subtree that has one, this bone
    // first, then the children depth first (GetLoopCount and GetAnimationTime read it).
    virtual const cBoneTrack* FindShownTrack() const;
};
