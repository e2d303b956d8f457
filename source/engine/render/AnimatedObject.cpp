// The animated object: loading models and animations by name, the finishing of a load, and the
// transform pass of a bone tree (see AnimatedObject.h).
#include "engine/render/AnimatedObject.h"

#include "engine/core/FileSystem.h"
#include "engine/render/AnimationFile.h"
#include "engine/render/BoneTrack.h"
#include "engine/render/ModelBinaryFile.h"
#include "engine/render/ModelTextReader.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Skin.h"
#include "platform/files/FileIo.h"

#include <typeinfo>

namespace
{
const float HalfPi = 1.5707963267948966f;

// The model folder of the data folder, as the file system names it and as the disk does.
const char ModelFolder[] = "Models/";
const char DiskModelFolder[] = "Data/Models/";
} // namespace

cAnimatedObject::cAnimatedObject()
{
    type = "ANIMATEDOBJECT";
    persistent = false;
}

cAnimatedObject::~cAnimatedObject()
{
    TakeHeldSteps();
    persistent = false;
    DeleteChildren();
    bones.Clear();
}

cSkin* cAnimatedObject::GetSkin(const cBone* bone)
{
    return bone != nullptr && bone->GetModelCount() > 0 ? dynamic_cast<cSkin*>(bone->GetModel(0)) : nullptr;
}

cBone* cAnimatedObject::FindBone(const cString& boneName) const
{
    for (cBone* bone : bones)
    {
        if (bone->GetName() == boneName)
            return bone;
    }
    return nullptr;
}

int cAnimatedObject::IndexOfBone(const cBone* bone) const
{
    for (int i = bones.GetCount() - 1; i >= 0; --i)
    {
        if (bones[i] == bone)
            return i;
    }
    return -1;
}

void cAnimatedObject::SetSkinInterval(int n)
{
    if (skinIntervalSet && n == skinInterval)
        return;
    skinInterval = n;
    skinIntervalSet = true;
    for (cBone* bone : bones)
    {
        if (cSkin* skin = GetSkin(bone))
            skin->SetSkinInterval(n);
    }
}

void cAnimatedObject::SetMaterialOnBones(cMaterial* material)
{
    for (cBone* bone : bones)
    {
        if (bone->GetModelCount() == 0)
            continue;
        cModel* model = bone->GetModel(0);
        for (int part = 0; part < model->GetPartCount(); ++part)
            model->SetPartMaterial(part, material);
    }
}

void cAnimatedObject::SetMaterial(const cString& materialName)
{
    SetMaterialOnBones(g_resourceManager != nullptr ? g_resourceManager->GetMaterial(materialName, true) : nullptr);
}

void cAnimatedObject::ReleaseTextures()
{
    for (cBone* bone : bones)
    {
        if (bone->GetModelCount() == 0)
            continue;
        cModel* model = bone->GetModel(0);
        for (int part = 0; part < model->GetPartCount(); ++part)
            model->ReleasePartTexture(part, 0);
    }
}

void cAnimatedObject::ClearBones()
{
    persistent = false;
    DeleteChildren();
    bones.SetSize(0);
    skinIntervalSet = false;
}

void cAnimatedObject::UpdateTransform(const cMatrix4& parent, bool queue)
{
    steppedSinceTransform = false;
    if (dying || disabled)
        return;
    SettleLocalMatrix();
    worldMatrix.MultiplyAffine(localMatrix, parent);
    // The object's skeleton matrix stays the identity, so a top bone's skeleton matrix is its local
    // matrix.
    if (HasTransformSteps())
        WalkTransformSteps(queue);
    else
        TransformChildrenAndModels(queue);
    TakeBindPose();
}

bool cAnimatedObject::HasTransformSteps()
{
    const unsigned changes = GetTreeChanges();
    if (!transformStepsKept || transformStepsChanges != changes)
    {
        transformSteps.SetSize(0);
        if (!AddTransformSteps(this))
            transformSteps.SetSize(0);
        transformStepsKept = true;
        transformStepsChanges = changes;
    }
    return transformSteps.GetCount() > 0;
}

bool cAnimatedObject::AddTransformSteps(cBone* parent)
{
    // The two passes of TransformChildrenAndModels: the children without models, then those with.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < parent->children.GetCount(); ++i)
        {
            cBody* child = static_cast<cBody*>(static_cast<cModule*>(parent->children.GetIndexed(i)));
            if ((child->GetModelCount() > 0) != (pass == 1))
                continue;
            if (typeid(*child) != typeid(cBone))
                return false;
            cBone* bone = static_cast<cBone*>(child);
            const int enter = transformSteps.GetCount();
            transformSteps.Add({bone, parent, 0});
            if (!AddTransformSteps(bone))
                return false;
            transformSteps[enter].leave = transformSteps.GetCount();
            transformSteps.Add({bone, nullptr, 0});
        }
    }
    return true;
}

void cAnimatedObject::WalkTransformSteps(bool queue)
{
    // Each bone lies apart in memory, its fields over several cache lines: those of the bones a few
    // steps on are asked for while this one is worked, then (once the bone's own have come) those of
    // the track that it is posed from.
    constexpr int BoneAhead = 4;
    constexpr int TrackAhead = 2;
    const int count = transformSteps.GetCount();
    for (int i = 0; i < count && i < BoneAhead; ++i)
        transformSteps[i].bone->PrefetchTransformFields();
    for (int i = 0; i < count; ++i)
    {
        if (i + BoneAhead < count)
            transformSteps[i + BoneAhead].bone->PrefetchTransformFields();
        if (i + TrackAhead < count)
        {
            const cBone* ahead = transformSteps[i + TrackAhead].bone;
            if (ahead->localMatrixDue && ahead->posedTrack != nullptr)
                ahead->posedTrack->PrefetchPoseFields();
        }
        const cTransformStep& step = transformSteps[i];
        cBone* bone = step.bone;
        if (step.parentBone == nullptr)
        {
            bone->TransformModels(queue);
            bone->TakeBindPose();
        }
        else if (!bone->TransformOwnMatrices(step.parentBone->worldMatrix, step.parentBone))
        {
            // A dying or disabled bone's children and models stay as they were.
            bone->TakeBindPose();
            i = step.leave;
        }
    }
    TransformModels(queue);
}

void cAnimatedObject::MakeWalk() const
{
    walkedBodies.SetSize(0);
    AddWalkedBody(const_cast<cAnimatedObject*>(this));
}

void cAnimatedObject::AddWalkedBody(cBody* body) const
{
    cBone* bone = body->AsBone();
    walkedBodies.Add({body, bone != nullptr ? bone->GetChildListChanges() : 0u, bone != nullptr});
    if (bone == nullptr)
        return;
    // Every child of a bone is a body, as the bone's own walks take it.
    const cSearchList& children = bone->GetChildren();
    for (int c = 0; c < children.GetCount(); ++c)
        AddWalkedBody(static_cast<cBody*>(static_cast<cModule*>(children.GetAt(c))));
}

bool cAnimatedObject::CanHoldSteps()
{
    // An unchanged tree answers as before, and its walk is still the one made then.
    const unsigned changes = GetTreeChanges();
    if (holdCheckKept && holdCheckChanges == changes && walkedBodies.GetCount() > 0)
        return holdCheckResult;
    holdCheckKept = true;
    holdCheckChanges = changes;
    holdCheckResult = false;
    for (int i = 0; const cWalkedBody* walked = WalkedBody(i); ++i)
    {
        const cBone* bone = walked->Bone();
        if (bone == nullptr)
            return false;
        for (const cModel* model : bone->models)
        {
            if (typeid(*model) != typeid(cSkin))
                return false;
        }
    }
    holdCheckResult = true;
    return true;
}

void cAnimatedObject::HoldSteps()
{
    if (!CanHoldSteps())
        return;
    const cBone* shownBone = nullptr;
    for (const cWalkedBody& walked : walkedBodies)
    {
        if (const cBoneTrack* track = walked.Bone()->OwnShownTrack())
        {
            shownBone = walked.Bone();
            heldShownTrack = track;
            break;
        }
    }
    for (const cWalkedBody& walked : walkedBodies)
    {
        cBone* bone = walked.Bone();
        bone->stepsHolder = this;
        if (bone == shownBone || bone->currentTrack == nullptr)
        {
            liveBones.Add(bone);
            continue;
        }
        // The first held step moves the track and so owes the pose: every read of the matrix comes
        // to take the held steps.
        bone->stepsHeld = true;
        bone->localMatrixDue = true;
        heldBones.Add(bone);
    }
    holdingSteps = true;
}

void cAnimatedObject::TakeHeldSteps()
{
    if (!holdingSteps)
        return;
    holdingSteps = false;
    for (cBone* bone : heldBones)
    {
        for (const cHeldStep& step : heldSteps)
        {
            if (step.animation < 0)
                bone->Animate(step.value);
            else
                bone->SetOwnAnimationSpeed(step.animation, step.value);
        }
        bone->stepsHeld = false;
        bone->stepsHolder = nullptr;
    }
    for (cBone* bone : liveBones)
        bone->stepsHolder = nullptr;
    liveBones.SetSize(0);
    heldBones.SetSize(0);
    heldSteps.SetSize(0);
    heldShownTrack = nullptr;
}

void cAnimatedObject::PrefetchUpdateData(int pass) const
{
    cBone::PrefetchUpdateData(pass);
    if (pass == 0)
        PrefetchBytes(this, this + 1);
    else if (pass == 1)
        PrefetchBytes(liveBones.begin(), liveBones.end());
    else if (pass == 2)
    {
        for (const cBone* bone : liveBones)
            PrefetchBytes(&bone->currentTrack, &bone->blendElapsed + 1);
    }
    else if (pass == 3)
    {
        for (const cBone* bone : liveBones)
        {
            if (bone->currentTrack != nullptr)
                bone->currentTrack->PrefetchAdvanceFields();
            if (bone->pendingTrack != nullptr)
                bone->pendingTrack->PrefetchAdvanceFields();
        }
    }
}

void cAnimatedObject::Update(float step, float frameTime)
{
    if (step == 0.0f && frameTime == 0.0f)
        return;
    if (holdingSteps && heldSteps.GetCount() >= MaxHeldSteps)
        TakeHeldSteps();
    if (!holdingSteps && steppedSinceTransform)
        HoldSteps();
    steppedSinceTransform = true;
    if (holdingSteps)
    {
        // The tree cannot change during these steps: the plain skins do nothing.
        heldSteps.Add({-1, frameTime});
        for (cBone* bone : liveBones)
            bone->AnimateWithModels(frameTime);
        return;
    }
    // WalkedBody's walk with its test of each bone made right after the bone's step, in one loop.
    // The entry is copied: a body's update may ask for a walk, which may make the list again.
    if (walkedBodies.GetCount() == 0)
        MakeWalk();
    for (int i = 0; i < walkedBodies.GetCount(); ++i)
    {
        const cWalkedBody walked = walkedBodies[i];
        cBone* bone = walked.Bone();
        if (bone == nullptr)
        {
            walked.body->Update(step, frameTime);
            continue;
        }
        bone->AnimateWithModels(frameTime);
        if (bone->GetChildListChanges() != walked.childListChanges)
            MakeWalk();
    }
}

void cAnimatedObject::SetAnimationSpeed(int i, float speed)
{
    if (holdingSteps && heldSteps.GetCount() >= MaxHeldSteps)
        TakeHeldSteps();
    if (holdingSteps)
    {
        heldSteps.Add({i, speed});
        for (cBone* bone : liveBones)
            bone->SetOwnAnimationSpeed(i, speed);
        return;
    }
    for (int w = 0; const cWalkedBody* walked = WalkedBody(w); ++w)
    {
        if (cBone* bone = walked->Bone())
            bone->SetOwnAnimationSpeed(i, speed);
    }
}

const cBoneTrack* cAnimatedObject::FindShownTrack() const
{
    if (holdingSteps)
        return heldShownTrack;
    // The walk stops at the answer: the bodies after it are not looked at.
    for (int i = 0; const cWalkedBody* walked = WalkedBody(i); ++i)
    {
        const cBone* bone = walked->Bone();
        const cBoneTrack* track = bone != nullptr ? bone->OwnShownTrack() : nullptr;
        if (track != nullptr)
            return track;
    }
    return nullptr;
}

bool cAnimatedObject::ConvertedText(const cString& name, const char* textExtension, const char* kind, bool written)
{
    if (!written)
    {
        Log(cString("Cannot convert ") + kind + " '" + name + "'. The text file is kept.", 3);
        return false;
    }
    const cString path = cString(DiskModelFolder) + name + textExtension;
    if (platform::RemoveFile(path) != platform::FileStatus::Ok)
        Log("Cannot delete file '" + path + "'.", 3);
    return true;
}

void cAnimatedObject::LoadModel(float newScale, std::uint32_t tint, const cString& name)
{
    cString objectName;
    for (const char* c = name; *c != 0; ++c)
        objectName += (*c == '/' || *c == '\\') ? '.' : *c;
    SetName(objectName);
    persistent = true;
    scale = newScale;
    bones.SetSize(0);
    skinIntervalSet = false;
    if (g_fileSystem == nullptr)
    {
        Log("Cannot find model '" + name + "'.", 3);
        persistent = false;
        FinishLoad(tint);
        return;
    }
    cFS_File* text = g_fileSystem->Open(cString(ModelFolder) + name + ".z3dt");
    if (text->Exists())
    {
        cModelTextReader reader(*this, name);
        const bool complete = reader.Read(text);
        g_fileSystem->CloseFile(text);
        const bool written = cModelBinaryFile::Write(*this, name);
        ConvertedText(name, ".z3dt", "model", complete && written);
    }
    else
    {
        g_fileSystem->CloseFile(text);
        cFS_File* binary = g_fileSystem->Open(cString(ModelFolder) + name + ".z3d");
        if (!binary->Exists())
        {
            Log("Cannot find model '" + name + "'.", 3);
            persistent = false;
        }
        else if (!cModelBinaryFile::Read(*this, binary))
        {
            Log("Cannot load model '" + name + "'. File is damaged.", 3);
            persistent = false;
        }
        g_fileSystem->CloseFile(binary);
    }
    FinishLoad(tint);
}

void cAnimatedObject::FinishLoad(std::uint32_t tint)
{
    const std::uint32_t tintColor = tint & 0x00FFFFFFu;
    for (cBone* bone : bones)
    {
        float* translation = bone->GetLocalMatrix().m + 12;
        for (int c = 0; c < 3; ++c)
            translation[c] *= scale;
        cSkin* skin = GetSkin(bone);
        if (skin == nullptr)
            continue;
        cSkinRenderVertex* vertices = skin->GetRenderVertices();
        for (int v = 0; v < skin->GetVertexCount(); ++v)
        {
            for (float& p : vertices[v].position)
                p *= scale;
            if ((vertices[v].color & 0x00FFFFFFu) == 0x00FFFFFFu)
                vertices[v].color = (vertices[v].color & 0xFF000000u) | tintColor;
        }
        if (!skin->IsSkinned())
            continue;
        for (int v = 0; v < skin->GetSkinVertexCount(); ++v)
        {
            for (float& p : skin->GetSkinVertex(v).position)
                p *= scale;
        }
        // Hidden while the bones take their bind pose, so that the mesh is not bent before it.
        skin->SetVisible(false);
    }
    GetLocalMatrix().FromEuler(-HalfPi, 0.0f, 0.0f);
    const cMatrix4 identity;
    UpdateTransform(identity, false);
    for (cBone* bone : bones)
    {
        cSkin* skin = GetSkin(bone);
        if (skin != nullptr && skin->IsSkinned())
            skin->SetVisible(true);
    }
    UpdateTransform(identity, false);
    Update(1.0f, 0.0f);
}

void cAnimatedObject::LoadAnimation(int index, bool loop, float timeScale, const cString& name)
{
    if (index < 0)
        return;
    if (g_fileSystem != nullptr)
    {
        cFS_File* text = g_fileSystem->Open(cString(ModelFolder) + name + ".zant");
        if (text->Exists())
        {
            // Converted only when every key reached a bone: the binary file holds keys by position in
            // the bones list, so a read that left keys out (a model without the nodes, not loaded yet,
            // or refused; a damaged or empty file) would lose them. The text file then stays.
            const bool complete = cAnimationFile::ReadText(*this, text, index, loop, name);
            g_fileSystem->CloseFile(text);
            if (complete)
                ConvertedText(name, ".zant", "animation", cAnimationFile::WriteBinary(*this, index, name));
        }
        else
        {
            g_fileSystem->CloseFile(text);
            cFS_File* binary = g_fileSystem->Open(cString(ModelFolder) + name + ".zan");
            if (!binary->Exists())
                Log("Cannot find animation '" + name + "'.", 3);
            else if (!cAnimationFile::ReadBinary(*this, binary, index, loop))
                Log("Cannot load animation '" + name + "'. File is damaged.", 3);
            g_fileSystem->CloseFile(binary);
        }
    }
    else
        Log("Cannot find animation '" + name + "'.", 3);
    // A time scale of 0 or less would give infinite or reversed times: the keys keep theirs.
    const float divisor = timeScale > 0.0f ? timeScale : 1.0f;
    for (cBone* bone : bones)
        bone->GetTrack(index)->ScaleKeys(divisor, scale);
}
