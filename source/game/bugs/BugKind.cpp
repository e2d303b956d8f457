// Kind loading: the bug class's script run on the bug, normally as a job on the job thread, and the
// model, animation and material properties that the script commits. The main thread takes the
// result over in the bug's first Update after the kind is ready (PublishKind).
#include "game/bugs/Bug.h"

#include "engine/core/JobHandler.h"
#include "engine/core/Zarn.h"
#include "engine/render/AnimatedObject.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/TickSource.h"
#include "game/UserFiles.h"
#include "game/world/GameWorld.h"

#include <cstring>

namespace
{

const std::uint32_t RedTint = 0xFFFF7060u;
const std::uint32_t NoTint = 0xFFFFFFFFu;

bool EndsWith(const cString& text, const char* suffix)
{
    const int length = text.StrLen();
    const int suffixLength = static_cast<int>(std::strlen(suffix));
    return length >= suffixLength && std::strcmp(static_cast<const char*>(text) + length - suffixLength, suffix) == 0;
}

} // namespace

void ceBug::SetBugClass(const cString& name, bool background)
{
    cJobHandler* jobs = g_app != nullptr ? g_app->GetJobHandler() : nullptr;
    if (background && jobs != nullptr && jobs->HasThread() && !jobs->IsJobThread())
    {
        textDuration = textElapsed = textPause = 0.0f;
        // Inert from now on: the frame neither updates, draws nor collides the bug, and no other
        // bug's search sees it, until the main thread has taken the kind over.
        classReady.store(false, std::memory_order_release);
        SetDisabled(true);
        if (cPhysicsWorld* physics = GetWorld())
        {
            physics->RemoveEntity(this);
            unfiledForKind = true;
        }
        kindQueued = true;
        kindFrameSeen = false;
        jobs->AddJob(this, JobSetBugClass, "SetBugClass " + name);
        return;
    }
    LoadKind(name);
}

void ceBug::DoJob(cJob* job)
{
    if (job->GetId() == JobSetBugClass && job->GetArgCount() > 0)
        SetBugClass(job->GetArg(0)->GetText(), false);
}

void ceBug::TakeClassName(const cString& name)
{
    className = name;
    tickClass = className == "tick";
    bigBangClass = className == "bigbangbug";
    toxicHeroClass = IsToxicHero(className);
    waspHeroClass = IsWaspHero(className);
    fastSwimmerClass = className == "giantwaterbeetle";
    spikeRack = FindSpikeRack(className);
}

void ceBug::LoadKind(const cString& name)
{
    TakeClassName(name);
    const float noHits[4] = {0.5f, -1.0f, -1.0f, -1.0f};
    std::memcpy(attackHitFrames, noHits, sizeof(noHits));
    classReady.store(false, std::memory_order_release);
    // Set already when the kind was queued; not written again while a frame may read it.
    if (!IsDisabled())
        SetDisabled(true);
    followPath = true;
    flying = false;
    wait = 0.0f;
    charging = false;

    if (game::AcceptFolderName(*this, "load", "bug kind", name))
        RunScript("Scripts/Bugs/" + name);

    RebuildShadow();
    reloadTimer = reload;
    health = initialHealth;
    if (model != nullptr)
        model->UpdateTransform(GetLocalMatrix(), false);
    random.SetState(game::GetTickCount());
    // The tick of this hero is spawned by the main thread: the job thread never adds to the world.
    tickWanted.store(className == "wasphero_tick");
    classReady.store(true, std::memory_order_release);
}

void ceBug::PublishKind()
{
    if (unfiledForKind)
    {
        unfiledForKind = false;
        if (world != nullptr && world->GetPhysicsWorld() != nullptr)
            world->GetPhysicsWorld()->AddEntity(this);
    }
    if (tickWanted.exchange(false))
        SpawnRidingTick();
}

bool ceBug::IsRedTinted() const
{
    return side == 1 && !EndsWith(className, "tick");
}

void ceBug::LoadModel(const cString& name)
{
    if (model != nullptr)
        model->LoadModel(scaleFactor, IsRedTinted() ? RedTint : NoTint, name);
    ForgetModelAnimationSpeeds();
}

void ceBug::LoadAnimation(int slot, const cString& name)
{
    if (model != nullptr)
        model->LoadAnimation(slot, true, 1.0f, name);
    ForgetModelAnimationSpeeds();
}

void ceBug::ApplyMaterial(const cString& name)
{
    if (model != nullptr)
        model->SetMaterial(IsRedTinted() ? name + "_red" : name);
}

void ceBug::SpawnRidingTick()
{
    // The passenger is sent from the side's second start as any bug is: the start cools down and
    // glows, the launch is heard and the side counts the bug; its own kind loads in the background.
    ceBug* tick = world != nullptr ? world->SpawnBug("tick", side, 1, false, false) : nullptr;
    if (tick == nullptr)
        return;
    tick->RideOn(this);
    tick->SetCollidable(false);
}
