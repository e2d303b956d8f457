// The game world's frame: once per frame, while the game screen is shown, the world handles pause and
// freeze, drops over-long frames, deletes the entities that died, reads the cursor, applies its
// particle fields, steers the camera, advances the simulation in fixed steps of 0.01 s (physics,
// every entity, the start gizmos, the cursor label), plays the ambient loop and gives its layer the
// camera's view.
//
// Entity clocks: each simulation step passes the frame's time to the entities on the first step of
// the frame only, so entities that count real time (start timers, gizmo easing) count it once.
#include "game/world/GameWorld.h"

#include "base/Matrix4.h"
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/SoundChannel.h"
#include "engine/core/SoundManager.h"
#include "engine/core/Zarn.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "engine/render/Layer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/Game.h"
#include "game/bugs/Bug.h"
#include "game/entities/Camera.h"
#include "game/entities/GameGizmo.h"
#include "game/entities/MouseRayCast.h"
#include "game/entities/ParticleHolder.h"
#include "game/entities/ViewMetrics.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"

namespace
{

// Frames longer than this advance no simulation step.
const float LongestStep = 0.2f;
// The simulation's step, whatever the frame rate.
const float FixedStep = 0.01f;
const float CameraEase = 1.5f;
// Seconds of a followed bug's text left when the camera lets it go.
const float SelectionReleaseTime = 3.0f;
// A bug under the pointer shows its health marker this long after the pointer has left it.
const float HoverHighlightTime = 0.1f;
// The cursor label's colours: over anything, over an enemy bug, over a cooling or a burning start.
const std::uint32_t LabelTop = 0xCFFFFFFFu;
const std::uint32_t LabelBottom = 0x40C080FFu;
const std::uint32_t EnemyLabelBottom = 0x40FF0000u;
const std::uint32_t WaitLabelTop = 0x80C0C0C0u;
const std::uint32_t WaitLabelBottom = 0x40404040u;
const std::uint32_t BurningLabelTop = 0x80FFC0C0u;
const std::uint32_t BurningLabelBottom = 0x40FF4040u;

// The interface width the camera steering divides by; a screen without size counts as the nominal one.
int GuiWidth()
{
    return cViewMetrics::Current().guiWidth;
}

// A float in [lo, hi) from the world's generator.
float NextRange(std::uint32_t& state, float lo, float hi)
{
    state = state * 69069u + 1u;
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(state) / 4294967296.0);
}

// The label's colours, set only when they change: every change lays the text out anew.
void ColourLabel(cText* label, std::uint32_t top, std::uint32_t bottom)
{
    const cTextColors& now = label->GetStyle().colors;
    if (now.top != top || now.bottom != bottom)
        label->SetColors(top, bottom);
}

} // namespace

void cGameWorld::Update(float step, float frameTime)
{
    const bool live = prototypesCreated && ready;
    if (live)
        updating = true;

    if (!paused && !frozen)
    {
        if (ready)
        {
            time += frameTime;
            if (layer != nullptr)
                layer->SetPaused(false);
        }
    }
    else
    {
        step = frameTime = 0.0f;
        if (ready)
        {
            if (layer != nullptr)
                layer->SetPaused(true);
            cBody::Update(0.0f, 0.0f);
            if (physicsWorld != nullptr)
                physicsWorld->Step();
        }
    }
    if (step > LongestStep)
        step = 0.0f;

    if (live)
    {
        DeleteDeadEntities();
        DeletePostponedEntities();
        ReadCursor();
        ApplyFields(step);
        UpdateCamera(step);
    }
    RunFixedSteps(step, frameTime);

    if (prototypesCreated)
    {
        if (ready)
        {
            // The set-up after a load leaves the switch to the thread that draws the layer.
            if (layer != nullptr && !layer->IsEnabled())
                layer->SetEnabled(true);
            UpdateAmbience(step);
            UpdateParticleHolders();
            UpdateView();
            CountBugs();
            StackBugLabels();
            gameInterface->SetDisabled(false);
        }
        else
        {
            if (layer != nullptr)
                layer->SetEnabled(false);
            gameInterface->SetDisabled(true);
        }
    }
    updating = false;
}

void cGameWorld::DeleteDeadEntities()
{
    // Walked from the end, so that a deletion leaves the entries still to be visited in place.
    for (int i = children.GetCount() - 1; i >= 0; --i)
    {
        auto* child = static_cast<cBody*>(children.GetAt(i));
        if (!child->IsDead())
            continue;
        if (child == hoveredEntity)
            ForgetHoveredEntity();
        DeleteEntity(child);
    }
}

void cGameWorld::ReadCursor()
{
    cInterface* items = cZarn::GetInterface();
    if (items == nullptr)
        return;
    cursor = items->GetMousePosition();
    cursor.z = 0.0f;
}

void cGameWorld::ApplyFields(float step)
{
    for (cpeField* field : {&glowField, &holeSmokeField, &projectileSmokeField, &sparkField, &windField})
        field->Apply(step);
}

void cGameWorld::RunFixedSteps(float step, float frameTime)
{
    stepAccumulator += step;
    bool stepped = false;
    while (stepAccumulator >= FixedStep)
    {
        if (prototypesCreated && ready)
        {
            if (physicsWorld != nullptr)
                physicsWorld->Step();
            cBody::Update(FixedStep, stepped ? 0.0f : frameTime);
            RefreshGizmos();
            UpdateHover();
        }
        stepped = true;
        stepAccumulator -= FixedStep;
    }
    if (!stepped && !frozen)
        cBody::Update(0.0f, frameTime);
}

void cGameWorld::RefreshGizmos()
{
    cGroup* gizmos = FindGroup("GameGizmos");
    if (gizmos == nullptr)
        return;
    cGame* game = cGame::GetGame();
    const bool twoPlayer = game != nullptr && game->IsTwoPlayer();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    const cSearchList& members = gizmos->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        auto* gizmo = static_cast<ceGameGizmo*>(members.GetAt(i));
        ceStart* start = gizmo->GetTarget();
        if (start == nullptr)
            continue;
        cePlayer* player = player0;
        if (start->GetProperty("SideID") != 0.0f)
        {
            if (!twoPlayer)
            {
                // The computer side's starts: hidden, and burning for good once its base is gone.
                gizmo->SetMode(ceGameGizmo::ModeHidden);
                if (level != nullptr && level->GetEnemyBaseHP() <= 0.0f && !start->IsBurning())
                    start->StartBurning();
                continue;
            }
            player = player1;
        }
        if (player == nullptr)
            continue;
        if (player->GetHiveHealth() <= 0.0f && !start->IsBurning())
            start->StartBurning();
        if (player->GetSelectedBugInfo() == nullptr)
            gizmo->SetMode(ceGameGizmo::ModeHidden);
        else if (start->IsBurning())
            gizmo->SetMode(ceGameGizmo::ModeBurning);
        else if (start->IsWaiting())
            gizmo->SetMode(ceGameGizmo::ModeWaiting);
        else if (gizmo->GetMode() != ceGameGizmo::ModeHighlighted)
            gizmo->SetMode(ceGameGizmo::ModeReady);
    }
}

void cGameWorld::UpdateHover()
{
    auto* ray = static_cast<ceMouseRayCast*>(mouseRay);
    cBody* hit = ray != nullptr ? ray->GetHit() : nullptr;
    cText* label = gameInterface->GetCursorLabel();
    if (hit != nullptr)
    {
        // Each kind of hit sets the label's colours once, so that they change only when they differ.
        auto* bug = hit->GetType() == "BUG" ? dynamic_cast<ceBug*>(hit) : nullptr;
        if (bug != nullptr)
            LabelBug(bug, label);
        else if (hit->GetType() == "GAMEGIZMO")
            LabelGizmo(static_cast<ceGameGizmo*>(hit), label);
        else
            ColourLabel(label, LabelTop, LabelBottom);
    }
    if (hoveredEntity != nullptr && hoveredEntity != hit)
    {
        // The mouse has just left an entity: no label when it points at nothing now, and a gizmo back
        // to the look of its start, also when the mouse went straight on to something else (the
        // gizmo refresh keeps a highlighted gizmo highlighted).
        if (hit == nullptr)
            label->SetText("");
        if (hoveredEntity->GetType() == "GAMEGIZMO")
            ShowStartLook(static_cast<ceGameGizmo*>(hoveredEntity));
    }
    hoveredEntity = hit;
    if (ray != nullptr)
        ray->SetCursor(cursor.x, cursor.y, cursor.z);
}

void cGameWorld::ShowStartLook(ceGameGizmo* gizmo)
{
    ceStart* start = gizmo->GetTarget();
    for (cePlayer* player : {player0, player1})
    {
        if (start == nullptr || player == nullptr || player->GetSelectedBugInfo() == nullptr)
            continue;
        gizmo->SetMode(start->IsBurning()  ? ceGameGizmo::ModeBurning
                       : start->IsWaiting() ? ceGameGizmo::ModeWaiting
                                            : ceGameGizmo::ModeReady);
    }
}

void cGameWorld::LabelBug(ceBug* bug, cText* label)
{
    bug->RaiseHitHighlight(HoverHighlightTime);
    ColourLabel(label, LabelTop, bug->GetPlayerID() != 0 ? EnemyLabelBottom : LabelBottom);
    cGame* game = cGame::GetGame();
    ceBugInfo* card = game != nullptr ? game->FindBugInfo(bug->GetBugClass()) : nullptr;
    if (card == nullptr)
        return;
    const float initial = bug->GetInitialHealth();
    const int percent = initial != 0.0f ? Whole(bug->GetHealth() / initial * 100.0f) : 0;
    label->SetText(cInterpreter::GetText(card->GetStringProperty("NameText")) + "\n" + cString(percent, 0) + "%");
}

void cGameWorld::LabelGizmo(ceGameGizmo* gizmo, cText* label)
{
    ceStart* start = gizmo->GetTarget();
    cePlayer* mouse = MousePlayer();
    const bool choosing = start != nullptr && mouse != nullptr && mouse->GetSelectedBugInfo() != nullptr;
    if (!choosing || start->GetSideId() != MouseSide())
    {
        // The label keeps its text; another side's start hides from the mouse player.
        ColourLabel(label, LabelTop, LabelBottom);
        if (choosing)
            gizmo->SetMode(ceGameGizmo::ModeHidden);
        return;
    }
    if (start->IsWaiting())
    {
        gizmo->SetMode(ceGameGizmo::ModeWaiting);
        label->SetText(cInterpreter::GetText("GUI_WAIT"));
        ColourLabel(label, WaitLabelTop, WaitLabelBottom);
    }
    else if (start->IsBurning())
    {
        gizmo->SetMode(ceGameGizmo::ModeBurning);
        label->SetText(cInterpreter::GetText("GUI_BURNING"));
        ColourLabel(label, BurningLabelTop, BurningLabelBottom);
    }
    else
    {
        gizmo->SetMode(ceGameGizmo::ModeHighlighted);
        label->SetText(cInterpreter::GetText("GUI_STARTHERE"));
        ColourLabel(label, LabelTop, LabelBottom);
    }
}

void cGameWorld::ForgetHoveredEntity()
{
    hoveredEntity = nullptr;
    gameInterface->GetCursorLabel()->SetText("");
}

void cGameWorld::UpdateAmbience(float step)
{
    ceBug::PrepareSounds();
    if (ambientChannel == nullptr)
    {
        cZarn* app = cZarn::GetApp();
        if (app != nullptr && app->soundManager != nullptr)
            ambientChannel = app->soundManager->PlaySound(GetStringProperty("AmbientSfx"), 0.0f, 0.0f, 1.0f, true);
        return;
    }
    bool reached;
    if (ambientTargetVolume > ambientVolume)
    {
        ambientVolume += ambientFadeSpeed * step;
        reached = ambientVolume >= ambientTargetVolume;
    }
    else
    {
        ambientVolume -= ambientFadeSpeed * step;
        reached = ambientVolume <= ambientTargetVolume;
    }
    if (reached)
    {
        ambientVolume = ambientTargetVolume;
        ambientTargetVolume = NextRange(randomState, 0.2f, 1.0f);
        ambientFadeSpeed = NextRange(randomState, 0.05f, 0.3f);
    }
    ambientChannel->SetVolume(ambientVolume);
}

void cGameWorld::UpdateParticleHolders()
{
    cGroup* holders = FindGroup("ParticleHolders");
    if (holders == nullptr || camera == nullptr)
        return;
    const cSearchList& members = holders->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        auto* holder = static_cast<ceParticleHolder*>(members.GetAt(i));
        if (cParticleSystem* system = holder->GetParticleSystem())
            system->SetAxesFromMatrix(camera->GetWorldMatrix().m);
    }
}

void cGameWorld::UpdateView()
{
    if (layer != nullptr && camera != nullptr && camera->GetType() == "CAMERA")
        layer->GetView() = static_cast<ceCamera*>(camera)->GetViewMatrix();
}

void cGameWorld::CountBugs()
{
    bugCount[0] = bugCount[1] = 0;
    cGroup* bugs = FindGroup("Bugs");
    if (bugs == nullptr)
        return;
    const cSearchList& members = bugs->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        // A bug keeps its side in its own field (a start's "SideID" is no property of a bug).
        const ceBug* bug = cLevel::BugAt(members, i);
        const int side = bug != nullptr ? bug->GetPlayerID() : -1;
        if (side == 0 || side == 1)
            ++bugCount[side];
    }
}

cGroup* cGameWorld::FindGroup(const char* groupName)
{
    return g_interpreter != nullptr ? g_interpreter->GetGroup(groupName) : nullptr;
}

float cGameWorld::GetEffectiveMaxDistance() const
{
    return maxCamDistance * 1920.0f / static_cast<float>(GuiWidth());
}

// The camera follows a bug sent with a text only until the text has less than 3 s to run.
void cGameWorld::ReleaseSelectedEntity()
{
    const auto* bug = dynamic_cast<const ceBug*>(selectedEntity);
    if (bug != nullptr && bug->GetTextElapsed() > bug->GetTextDuration() - SelectionReleaseTime)
        selectedEntity = nullptr;
}

void cGameWorld::UpdateCamera(float dt)
{
    ceCamera* view = camera != nullptr && camera->GetType() == "CAMERA" ? static_cast<ceCamera*>(camera) : nullptr;
    if (frozen)
    {
        // The editor places the camera itself.
        if (view != nullptr)
            view->SetMode(ceCamera::ModeFixed);
        return;
    }
    cGame* game = cGame::GetGame();
    cLevel* level = game != nullptr ? game->GetLevel() : nullptr;
    if (level == nullptr)
        return;
    const int gw = GuiWidth();
    const float far = GetEffectiveMaxDistance();
    const float y = cursor.y / 1200.0f;
    ReleaseSelectedEntity();
    gameInterface->ShowPanels(selectedEntity != nullptr);

    if (!zoomHeld && selectedEntity == nullptr && !menuMode)
        cameraTargetDistance = minCamDistance + (0.75f + 0.2f * y) * (far - minCamDistance);
    else
        cameraTargetDistance = minCamDistance;
    if (game->IsTwoPlayer() && !menuMode)
    {
        cameraTargetDistance = far;
    }
    else if (player0 != nullptr && player0->GetSelectedBugInfo() != nullptr)
    {
        cameraTargetDistance = far;
        gameInterface->ShowPanels(false);
    }

    cameraDistance += (cameraTargetDistance - cameraDistance) * dt * CameraEase;
    if (selectedEntity != nullptr)
        cameraDistance += 2.0f * dt * ((minCamDistance - selectedEntity->GetPosition().z) - cameraDistance);
    // A world whose nearest and farthest distances meet has no range to move in: t stays 0.
    const float range = far - minCamDistance;
    const float t = range != 0.0f ? (cameraDistance - minCamDistance) / range : 0.0f;

    if (layer != nullptr)
    {
        if (fogType == cLayer::FogLinear)
        {
            const float u = t * 1920.0f / static_cast<float>(gw);
            const float shift = far - maxCamDistance - 100.0f;
            layer->SetLinearFog(fogColor, fogStart + shift + 150.0f * u, fogEnd + shift + 100.0f * u);
        }
        else
        {
            layer->SetFogOff();
        }
    }
    if (view == nullptr)
        return;
    view->SetMode(ceCamera::ModeOrbit);

    // The point looked at: under the cursor, at the selected entity, or the menu's corner.
    const bool reversed = level->IsReversed();
    cVector3 look(((cursor.x - static_cast<float>(gw / 2)) / static_cast<float>(gw)) * width,
                  ((600.0f - cursor.y) / 1200.0f) * height, 0.0f);
    if (reversed)
        look = look * -1.0f;
    if (selectedEntity != nullptr)
    {
        const cVector3 at = selectedEntity->GetPosition();
        const float left = offset.x - width / 2.0f;
        const float right = offset.x + width / 2.0f;
        look = cVector3(at.x < left ? left : (at.x > right ? right : at.x), at.y, 0.0f);
    }
    else if (menuMode)
    {
        look = cVector3(30.0f, -30.0f, 0.0f);
    }

    targetYaw = 0.0f;
    if (t < 0.75f)
    {
        if (selectedEntity != nullptr)
        {
            targetYaw = (-selectedEntity->GetPosition().x / width) * (0.75f - t) * maxYaw;
            if (reversed)
                targetYaw = -targetYaw;
        }
        else if (!menuMode)
        {
            targetYaw = -((cursor.x - static_cast<float>(gw / 2)) / static_cast<float>(gw)) * (0.75f - t) * maxYaw;
        }
    }
    yaw += (targetYaw - yaw) * dt * CameraEase;

    const float s = 1.0f - t;
    const cVector3 aim = selectedEntity == nullptr && !menuMode ? offset + look * s : look * s;
    view->SetCentre(view->GetCentre() + (aim - view->GetCentre()) * (dt * CameraEase));
    view->SetDistance(cameraDistance);
    view->SetAngles(cVector3(minAngle * (1.0f - t), reversed ? yaw + 3.14159265f : yaw, 0.0f));
    if (menuMode)
        view->SetAngles(cVector3(0.95f, 0.74f, 0.0f));
    view->Update(dt, dt);
}
