// Bones: keyframe-driven bodies with their skeleton matrix, bind pose and animation blending (see
// Bone.h).
#include "engine/render/Bone.h"

#include "base/MemoryManager.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/BoneTrack.h"
#include "engine/render/Model.h"

#include <typeinfo>

std::atomic<unsigned> cBone::treeChanges{0};

cBone::cBone()
{
    type = "BONE";
    persistent = false;
    LockProperty("Position");
    LockProperty("Direction");
}

cBone::~cBone()
{
    TakeTreeHeldSteps();
    for (cBoneTrack* track : tracks)
        delete track;
    tracks.Clear();
}

cBone* cBone::ChildBone(int i) const
{
    // Every child of a bone is a body (Update relies on that too).
    return static_cast<cBody*>(static_cast<cModule*>(children.GetAt(i)))->AsBone();
}

const cBone* cBone::ParentBone() const
{
    const cModule* parentModule = GetParent();
    if (parentModule == nullptr)
        return nullptr;
    // A bone's parent is nearly always a bone or the animated object at the root: their exact types
    // are looked at first, since a full search of the class tree costs as much as the bone's matrix
    // products.
    const std::type_info& parentType = typeid(*parentModule);
    if (parentType == typeid(cBone) || parentType == typeid(cAnimatedObject))
        return static_cast<const cBone*>(parentModule);
    return dynamic_cast<const cBone*>(parentModule);
}

cBoneTrack* cBone::GetTrack(int i)
{
    if (i < 0)
        return nullptr;
    // The caller may move or edit the track.
    TakeTreeHeldSteps();
    SettleLocalMatrix();
    while (tracks.GetCount() <= i)
        tracks.Add(nullptr);
    if (tracks[i] == nullptr)
    {
        tracks[i] = ZNEW cBoneTrack();
        FindPlayedTracks();
    }
    return tracks[i];
}

void cBone::FindPlayedTracks()
{
    currentTrack = TrackAt(currentAnimation);
    pendingTrack = TrackAt(pendingAnimation);
}

cBoneTrack* cBone::PlayedTrack(int i) const
{
    // The played tracks are kept beside the animation numbers; the track list lies elsewhere in
    // memory.
    if (i == currentAnimation)
        return currentTrack;
    if (i == pendingAnimation)
        return pendingTrack;
    return TrackAt(i);
}

void cBone::SetAnimation(int i)
{
    TakeTreeHeldSteps();
    SettleLocalMatrix();
    for (int c = 0; c < children.GetCount(); ++c)
    {
        if (cBone* child = ChildBone(c))
            child->SetAnimation(i);
    }
    currentAnimation = i;
    pendingAnimation = -1;
    FindPlayedTracks();
    if (currentTrack != nullptr)
        currentTrack->Play(0.0f);
}

void cBone::PlayAnimation(int i, float blend)
{
    TakeTreeHeldSteps();
    SettleLocalMatrix();
    for (int c = 0; c < children.GetCount(); ++c)
    {
        if (cBone* child = ChildBone(c))
            child->PlayAnimation(i, blend);
    }
    if (pendingAnimation == i)
        return;
    if (pendingAnimation != -1)
        currentAnimation = pendingAnimation;
    // A blend of no length would divide 0 by 0 in its one update: it switches at once instead.
    if (currentAnimation == -1 || blend <= 0.0f)
    {
        currentAnimation = i;
        pendingAnimation = -1;
        blendTime = 0.0f;
    }
    else
    {
        pendingAnimation = i;
        blendTime = blend;
    }
    blendElapsed = 0.0f;
    FindPlayedTracks();
    if (cBoneTrack* track = TrackAt(i))
        track->Play(0.0f);
}

void cBone::StopAnimation()
{
    TakeTreeHeldSteps();
    for (int c = 0; c < children.GetCount(); ++c)
    {
        if (cBone* child = ChildBone(c))
            child->StopAnimation();
    }
    if (currentTrack != nullptr)
        currentTrack->Stop();
    if (pendingTrack != nullptr)
        pendingTrack->Stop();
}

void cBone::SetAnimationSpeed(int i, float speed)
{
    TakeTreeHeldSteps();
    for (int c = 0; c < children.GetCount(); ++c)
    {
        if (cBone* child = ChildBone(c))
            child->SetAnimationSpeed(i, speed);
    }
    SetOwnAnimationSpeed(i, speed);
}

void cBone::SetOwnAnimationSpeed(int i, float speed)
{
    // The speed tells only how the next steps move the track, not the pose it owes now.
    if (cBoneTrack* track = PlayedTrack(i))
        track->SetSpeed(speed);
}

const cBoneTrack* cBone::FindShownTrack() const
{
    TakeTreeHeldSteps();
    if (const cBoneTrack* track = OwnShownTrack())
        return track;
    for (int c = 0; c < children.GetCount(); ++c)
    {
        const cBone* child = ChildBone(c);
        const cBoneTrack* track = child != nullptr ? child->FindShownTrack() : nullptr;
        if (track != nullptr)
            return track;
    }
    return nullptr;
}

int cBone::GetLoopCount() const
{
    const cBoneTrack* track = FindShownTrack();
    return track != nullptr ? track->GetLoopCount() : -1;
}

float cBone::GetAnimationTime() const
{
    const cBoneTrack* track = FindShownTrack();
    return track != nullptr ? track->GetTime() : -1.0f;
}

void cBone::Animate(float dt)
{
    if (currentTrack == nullptr)
        return;
    currentTrack->Advance(dt);
    posedTrack = currentTrack;
    blendTrack = pendingTrack;
    localMatrixDue = true;
    if (pendingTrack == nullptr)
        return;
    pendingTrack->Advance(dt);
    blendElapsed += dt;
    if (blendElapsed > blendTime)
        blendElapsed = blendTime;
    posedBlend = blendElapsed / blendTime;
    if (blendElapsed >= blendTime)
    {
        currentAnimation = pendingAnimation;
        pendingAnimation = -1;
        currentTrack = pendingTrack;
        pendingTrack = nullptr;
        blendTime = 0.0f;
        blendElapsed = 0.0f;
    }
}

void cBone::WriteDueLocalMatrix()
{
    // The held steps owe the pose again as they are taken; it is written here.
    if (stepsHeld)
    {
        TakeHeldStepsOfTree();
        localMatrixDue = false;
    }
    if (blendTrack == nullptr)
    {
        posedTrack->GetMatrix(localMatrix);
        return;
    }
    const float f = posedBlend;
    float rotation[3];
    float position[3];
    const float* fromRotation = posedTrack->GetRotation();
    const float* fromPosition = posedTrack->GetSampledPosition();
    const float* toRotation = blendTrack->GetRotation();
    const float* toPosition = blendTrack->GetSampledPosition();
    for (int i = 0; i < 3; ++i)
    {
        rotation[i] = fromRotation[i] * (1.0f - f) + toRotation[i] * f;
        position[i] = fromPosition[i] * (1.0f - f) + toPosition[i] * f;
    }
    localMatrix.SetEulerPose(rotation[0], rotation[1], rotation[2], position);
}

void cBone::Update(float step, float frameTime)
{
    if (step == 0.0f && frameTime == 0.0f)
        return;
    TakeTreeHeldSteps();
    AnimateWithModels(frameTime);
    for (int c = 0; c < children.GetCount(); ++c)
        static_cast<cBody*>(static_cast<cModule*>(children.GetAt(c)))->Update(step, frameTime);
}

void cBone::TakeHeldStepsOfTree() const
{
    stepsHolder->TakeHeldSteps();
}

void cBone::AnimateWithModels(float frameTime)
{
    Animate(frameTime);
    for (cModel* model : models)
        model->Update(frameTime);
}

void cBone::UpdateTransform(const cMatrix4& parent, bool queue)
{
    TransformUnder(parent, ParentBone(), queue);
}

void cBone::TransformUnder(const cMatrix4& parent, const cBone* parentBone, bool queue)
{
    if (TransformOwnMatrices(parent, parentBone))
        TransformChildrenAndModels(queue);
    TakeBindPose();
}

bool cBone::TransformOwnMatrices(const cMatrix4& parent, const cBone* parentBone)
{
    SettlePose();
    if (parentBone != nullptr)
        skeletonMatrix.MultiplyAffine(localMatrix, parentBone->skeletonMatrix);
    else
        skeletonMatrix = localMatrix;
    if (dying || disabled)
        return false;
    worldMatrix.MultiplyAffine(localMatrix, parent);
    return true;
}

void cBone::TransformChildrenAndModels(bool queue)
{
    // Children in key order, those without models first, so that every bone has its pose of this
    // frame before a mesh that it bends is deformed, whichever file the bones came from (only a text
    // model gives them sort keys that order them so). The second pass is made only when the first
    // met a child with models: most bones have none among their children.
    bool meshesMet = false;
    for (int i = 0; i < children.GetCount(); ++i)
    {
        cBody* child = static_cast<cBody*>(static_cast<cModule*>(children.GetIndexed(i)));
        if (child->GetModelCount() > 0)
            meshesMet = true;
        else
            TransformChild(child, queue);
    }
    for (int i = 0; meshesMet && i < children.GetCount(); ++i)
    {
        cBody* child = static_cast<cBody*>(static_cast<cModule*>(children.GetIndexed(i)));
        if (child->GetModelCount() > 0)
            TransformChild(child, queue);
    }
    TransformModels(queue);
}

void cBone::TransformModels(bool queue)
{
    if (!active)
        return;
    for (cModel* model : models)
        model->SetTransform(worldMatrix.m, queue);
}

void cBone::TransformChild(cBody* child, bool queue)
{
    // A child of the plain bone class has this bone for its parent bone and no transform of its own:
    // it is transformed here, without the look-up of its parent, which lies apart from everything
    // else a transform reads.
    if (typeid(*child) == typeid(cBone))
        static_cast<cBone*>(child)->TransformUnder(worldMatrix, this, queue);
    else
        child->UpdateTransform(worldMatrix, queue);
}

void cBone::TakeBindPose()
{
    if (bindPoseTaken)
        return;
    inverseBindMatrix.InverseRigid(skeletonMatrix);
    bindPoseTaken = true;
}
