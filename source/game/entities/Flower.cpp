// The flower's kinds, its regrowth and blooming, and the nectar it makes.
#include "game/entities/Flower.h"

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"
#include "engine/core/Zarn.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/ResourceManager.h"
#include "game/Game.h"
#include "game/entities/Nectar.h"
#include "game/level/Level.h"
#include "game/world/EntitySpawn.h"
#include "game/world/GameWorld.h"

namespace
{

// Sets a flower up from a table of kinds and runs its cycle of blooming and making nectar.
// Committing the "FlowerType" property calls LoadModel, which fills in the model, the regrowth
// period and the bone that nectar appears at. From then on Update lets Regrow restart the
// animation when the timer is due, and Regrow calls SpawnNectar when the animation crosses the
// kind's nectar moment. The flower holds at most one nectar, in a pointer that stays set until
// ClearNectar is called.
struct cFlowerKind
{
    const char* model;
    const char* rescueModel; // null: nothing grows there in a "rescue" level
    float scale;
    float rescueScale;
    float period;
    float nectarMoment; // a time on the model's animation
};

// Kinds 1 to 3.
const cFlowerKind Kinds[3] = {
    {"Props/flower_a", "Props/flower_a_swap", 2.5f, 4.0f, 30.0f, 3.3f},
    {"Props/flower_b", nullptr, 2.5f, 2.5f, 15.0f, 3.4f},
    {"Props/cactus_a", "Props/cactus_a_swap", 1.0f, 1.0f, 15.0f, 2.8f},
};

const cFlowerKind* FindKind(int type)
{
    // Kinds count from 1 and the table from 0, so kind 3 is Kinds[2]; the default kind 0 and other
    // values outside 1 to 3 give null.
    return type >= 1 && type <= 3 ? &Kinds[type - 1] : nullptr;
}

cLevel* CurrentLevel()
{
    cGame* game = cGame::GetGame();
    return game != nullptr ? game->GetLevel() : nullptr;
}

} // namespace

ceFlower::ceFlower()
{
    type = "FLOWER";
    RegisterBodyCommands();
    RegisterProperty("FlowerType", PropertyFlowerType, 0.0f);
}

cBody* ceFlower::Spawn(const cString& newName)
{
    return SpawnInstance<ceFlower>(newName);
}

void ceFlower::UpdateProperty(cProperty* property)
{
    if (property->GetId() == PropertyFlowerType)
        property->SetValue(static_cast<float>(flowerType), 0);
    else
        cBody::UpdateProperty(property);
}

void ceFlower::CommitProperty(cProperty* property)
{
    // The value is cut to a whole number, so 2.9 loads kind 2.
    if (property->GetId() == PropertyFlowerType)
        LoadModel(static_cast<int>(property->GetValue(0)));
    else
        cBody::CommitProperty(property);
}

void ceFlower::Initialize()
{
    model = ZNEW cAnimatedObject();
    AttachChild(model);
    AddToGroup("Flowers");
}

bool ceFlower::IsRescueLevel()
{
    cLevel* level = CurrentLevel();
    return level != nullptr && level->IsOfType("rescue");
}

bool ceFlower::RegrowthAllowed()
{
    cLevel* level = CurrentLevel();
    // Without a game or a level the answer is no, so regrowth waits until a level exists.
    return level != nullptr && !level->IsMenuMode() && !level->IsOfType("rescue");
}

void ceFlower::LoadModel(int newType)
{
    // Before Initialize there is no model, and the call leaves everything as it was, the stored
    // kind included.
    if (model == nullptr)
        return;
    model->ClearBones();
    flowerType = newType;
    const cFlowerKind* kind = FindKind(newType);
    if (kind != nullptr)
    {
        if (IsRescueLevel())
        {
            // The swapped plant stands still in its rest pose.
            if (kind->rescueModel != nullptr)
            {
                model->LoadModel(kind->rescueScale, 0xFFFFFFFFu, kind->rescueModel);
                model->Update(1.0f, 0.0f);
            }
        }
        else
        {
            // Rests in the first pose of its animation until it blooms.
            model->LoadModel(kind->scale, 0xFFFFFFFFu, kind->model);
            model->LoadAnimation(0, false, 1.0f, kind->model);
            model->SetAnimation(0);
            model->Update(1.0f, 0.0f);
            model->StopAnimation();
        }
        if (g_resourceManager != nullptr)
            model->SetMaterialOnBones(g_resourceManager->GetMaterial("SYSTEM/blendedlighted", true));
        regrowPeriod = kind->period;
    }
    cGame* game = cGame::GetGame();
    // Comes before the timer is drawn, since that depends on the period: for two players kind 1
    // regrows in 15 s instead of 30.
    if (game != nullptr && game->IsTwoPlayer())
        regrowPeriod *= 0.5f;
    // Looked up anew after each load so that it belongs to the bones now in the model. Without
    // such a bone it is null, and SpawnNectar makes nothing.
    cModule* bone = model->FindDescendant("nektar");
    nectarBone = bone != nullptr ? dynamic_cast<cBody*>(bone) : nullptr;
    // The first bloom comes after a random wait of up to half a period.
    regrowTimer = regrowPeriod * 0.5f + g_app->GetRandom()->Float(1.0f) * regrowPeriod * 0.5f;
}

void ceFlower::Update(float step, float frameTime)
{
    if (frameTime != 0.0f)
    {
        if (RegrowthAllowed())
            Regrow(frameTime);
        if (nectarBone != nullptr && nectar != nullptr)
            nectar->SetPosition(nectarBone->GetWorldPosition());
        // Stored only after Regrow has compared the old value with the current time; stored
        // earlier, the two would be equal and the nectar moment would never be crossed.
        lastAnimTime = model != nullptr ? model->GetAnimationTime() : 0.0f;
    }
    cBody::Update(step, frameTime);
}

void ceFlower::Regrow(float frameTime)
{
    regrowTimer += frameTime;
    const int nectars = g_interpreter->GetGroup("Nectars")->GetMembers().GetCount();
    // An empty flower may bloom whatever the number of nectars. One that holds a nectar blooms
    // again only if it is not of kind 2 and fewer than 40 exist. The timer runs on while blooming
    // is barred, so an overdue flower blooms in the first frame that allows it.
    const bool mayBloom = nectar == nullptr || (flowerType != 2 && nectars < MaxNectars);
    if (regrowTimer > regrowPeriod && mayBloom && model != nullptr)
    {
        // Restarting in the lower half of the period varies the wait: with a period of 30 s the
        // next bloom is due after 15 to 30 s.
        regrowTimer = g_app->GetRandom()->Range(0.0f, regrowPeriod * 0.5f);
        model->SetAnimation(0);
    }
    const cFlowerKind* kind = FindKind(flowerType);
    if (kind == nullptr || model == nullptr)
        return;
    const float now = model->GetAnimationTime();
    // True in just one frame per pass: for a moment of 3.3, a step from 3.29 to 3.31 makes a
    // nectar, and the next frame starts beyond it.
    if (lastAnimTime < kind->nectarMoment && kind->nectarMoment <= now)
        SpawnNectar();
}

void ceFlower::SpawnNectar()
{
    cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (nectarBone == nullptr || world == nullptr)
        return;
    cBody* spawned = world->SpawnEntity("nectar", "NECTAR");
    auto* drop = spawned != nullptr ? dynamic_cast<ceNectar*>(spawned) : nullptr;
    if (drop == nullptr)
        return;
    drop->SetPosition(nectarBone->GetWorldPosition());
    // The first nectar becomes the held one, which Update keeps at the bone; a further one is sent
    // off and the flower keeps no pointer to it.
    if (nectar == nullptr)
    {
        nectar = drop;
        drop->AttachToFlower(this);
    }
    else
        drop->PickRandomWaypoint();
}

void ceFlower::GetNectarPosition(cVector3& position) const
{
    if (nectar != nullptr)
        position = nectar->GetPhysicsPosition();
}
