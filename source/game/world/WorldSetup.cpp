// The game world's set-up after a load: a world file holds the lasting entities of a mission, and the
// set-up adds the ones every mission needs (camera, flash lights, players, mouse ray, start gizmos),
// applies the world's settings to its layer, places the camera and makes the world live.
//
// It runs on the job thread at the end of a load while no frame touches the world (the world is not
// ready and its layer is off). It never switches the layer on itself: the first frame update of the
// ready world does, on the main thread that draws it.
#include "game/world/GameWorld.h"

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/render/Layer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/entities/Camera.h"
#include "game/entities/GameGizmo.h"
#include "game/entities/Light.h"
#include "game/entities/MouseRayCast.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"

#include <cstdio>

void cGameWorld::Hide()
{
    if (layer != nullptr && layer->IsEnabled())
        layer->SetEnabled(false);
    if (!gameInterface->IsDisabled())
        gameInterface->SetDisabled(true);
}

void cGameWorld::SetupAfterLoad()
{
    ApplySettings();
    if (ready)
        return;

    ambientVolume = 0.0f;
    ambientTargetVolume = 1.0f;
    ambientFadeSpeed = 0.3f;
    // The children are in name order: the last camera found is the last by name.
    for (int i = 0; i < children.GetCount(); ++i)
    {
        auto* child = static_cast<cBody*>(children.GetAt(i));
        if (child->GetType() == "CAMERA")
            camera = child;
    }
    if (cGroup* starts = FindGroup("Starts"))
    {
        const cSearchList& members = starts->GetMembers();
        for (int i = 0; i < members.GetCount(); ++i)
        {
            auto* start = static_cast<ceStart*>(members.GetAt(i));
            char glow[32];
            std::snprintf(glow, sizeof(glow), "ps_createglow%d", start->GetSideId());
            if (cParticleSystem* system = GetParticleSystem(glow))
                start->GetLaunchEffect()->Attach(system);
            if (cParticleSystem* system = GetParticleSystem("ps_holesmoke"))
                start->GetBurnEffect()->Attach(system);
        }
    }
    SpawnStandardEntities();
    SpawnStartGizmos();
    cGame* game = cGame::GetGame();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    if (level != nullptr)
    {
        SetupPlayers(level);
        level->SetupWorld();
    }
    SetupParticleFields();
    if (level != nullptr)
    {
        menuMode = level->IsMenuMode();
        if (!menuMode)
            gameInterface->SetState(cGameInterface::hs_intro);
    }
    cameraDistance = cameraTargetDistance = menuMode ? minCamDistance : GetEffectiveMaxDistance();
    yaw = targetYaw = 0.0f;
    UpdateCamera(0.01f);
    if (!menuMode && camera != nullptr && camera->GetType() == "CAMERA")
    {
        // Put in place at once rather than eased in from where it was made.
        auto* view = static_cast<ceCamera*>(camera);
        view->SetCentre(offset);
        view->Update(0.01f, 0.01f);
        view->UpdateTransform(GetWorldMatrix(), true);
        view->SetPosition(view->GetTarget());
    }

    if (layer != nullptr)
    {
        layer->ClearBodies();
        layer->AddBody(this);
    }
    time = 0.0f;
    stepAccumulator = 0.0f;
    ready = true;
}

void cGameWorld::SpawnStandardEntities()
{
    if (camera == nullptr)
        camera = SpawnEntity("Camera", "CAMERA");
    if (explosionLight == nullptr)
        explosionLight = SpawnDarkLight("ExplosionLight");
    if (projectileLight == nullptr)
        projectileLight = SpawnDarkLight("ProjectileLight");
    if (player0 == nullptr)
        player0 = static_cast<cePlayer*>(SpawnEntity("Player0", "PLAYER"));
    cGame* game = cGame::GetGame();
    if (player1 == nullptr && game != nullptr && game->IsTwoPlayer())
        player1 = static_cast<cePlayer*>(SpawnEntity("Player1", "PLAYER"));
    if (mouseRay == nullptr)
        mouseRay = SpawnEntity("GameRayCast", "MOUSERAYCAST");
    if (mouseRay != nullptr)
    {
        // The ray picks bugs and start gizmos in the world's view.
        auto* ray = static_cast<ceMouseRayCast*>(mouseRay);
        ray->SetLayer(layer);
        ray->AddGroup("Bugs");
        ray->AddGroup("GameGizmos");
    }
}

cBody* cGameWorld::SpawnDarkLight(const cString& lightName)
{
    auto* light = static_cast<ceLight*>(SpawnEntity(lightName, "LIGHT"));
    if (light != nullptr)
    {
        light->SetPositionXYZ(0.0f, 0.0f, -10.0f);
        light->GetLightRecord()->SetOff();
    }
    if (layer != nullptr)
        layer->SetLights(&lights);
    return light;
}

void cGameWorld::SpawnStartGizmos()
{
    cGroup* starts = FindGroup("Starts");
    if (starts == nullptr)
        return;
    cGame* game = cGame::GetGame();
    const bool twoPlayer = game != nullptr && game->IsTwoPlayer();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    const bool reversed = level != nullptr && level->IsReversed();
    // A copy of the members: each spawned gizmo joins a group of its own, never "Starts", but the
    // walk must not depend on that.
    cArray<ceStart*> list;
    const cSearchList& members = starts->GetMembers();
    int sideZero = 0;
    for (int i = 0; i < members.GetCount(); ++i)
    {
        auto* start = static_cast<ceStart*>(members.GetAt(i));
        list.Add(start);
        if (start->GetSideId() == 0)
            ++sideZero;
    }
    for (ceStart* start : list)
    {
        auto* gizmo = static_cast<ceGameGizmo*>(SpawnEntity("StartArrow", "GAMEGIZMO"));
        if (gizmo == nullptr)
            continue;
        gizmo->AttachToStart(start);
        if (!twoPlayer || start->GetSideId() != 0)
            continue;
        if (reversed)
            start->SetProperty("Index", static_cast<float>(sideZero - start->GetIndex() - 1));
        const char letter[2] = {static_cast<char>('A' + start->GetIndex()), '\0'};
        gizmo->SetText(letter);
    }
}

void cGameWorld::SetupPlayers(cLevel* level)
{
    if (player0 != nullptr && level->IsFromSave())
    {
        player0->SetHiveHealth(level->GetProperty("Save_PlayerHP"));
        player0->AddNectar(Whole(level->GetProperty("Save_PlayerNectar")));
        player0->AddEssence(Whole(level->GetProperty("Save_PlayerEssence")));
        player0->totalGatheredNectar = Whole(level->GetProperty("Save_TotalGatheredNectar"));
        player0->totalBattlesWon = Whole(level->GetProperty("Save_TotalBattlesWon"));
        player0->airBattlesWon = Whole(level->GetProperty("Save_AirBattlesWon"));
        player0->bombed = Whole(level->GetProperty("Save_Bombed"));
        player0->winsInRow = Whole(level->GetProperty("Save_WinsInRow"));
        player0->reachedWithoutBattle = Whole(level->GetProperty("Save_ReachedWithoutBattle"));
        player0->bugsCreated = Whole(level->GetProperty("Save_BugsCreated"));
        player0->bugsLost = Whole(level->GetProperty("Save_BugsLost"));
        return;
    }
    // The starting nectar is given, not gathered.
    for (cePlayer* player : {player0, player1})
    {
        if (player == nullptr)
            continue;
        player->SetHiveHealth(level->GetProperty("PlayerBaseSize"));
        player->AddNectar(Whole(level->GetProperty("InitialNectar")));
        player->totalGatheredNectar = 0;
    }
}

void cGameWorld::SetupParticleFields()
{
    holeSmokeField.SetAcceleration(cVector3(0.0f, 0.0f, 0.0f));
    holeSmokeField.SetTarget(cVector3(0.0f, 0.0f, -40.0f), 0.4f);
    projectileSmokeField.SetAcceleration(cVector3(0.0f, 0.0f, 0.0f));
    projectileSmokeField.SetTarget(cVector3(0.0f, 0.0f, 0.0f), 0.9f);
    sparkField.SetAcceleration(cVector3(0.0f, 0.0f, 10.0f));
    sparkField.SetTarget(cVector3(0.0f, 0.0f, 0.0f), 0.8f);
    windField.SetAcceleration(cVector3(0.0f, 0.0f, 1.0f));
    windField.SetTarget(cVector3(-20.0f, -10.0f, 0.0f), 0.1f);
}
