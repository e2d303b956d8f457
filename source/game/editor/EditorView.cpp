// The editor's per-frame view update: while editing, the world stands still and the in-game interface
// item reports to the editor; the handles follow their entities with the visibility the "View_"
// switches give and the look of their state; and the drags that a press started move and turn the
// camera or the selection, recomputed each frame from the press record.
#include "game/editor/Editor.h"

#include "base/Matrix4.h"
#include "engine/render/Layer.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/editor/EditorObject.h"
#include "game/editor/Grid.h"
#include "game/entities/Camera.h"
#include "game/entities/MouseRayCast.h"
#include "game/screens/GameInterface.h"

#include <cmath>

namespace
{

// The camera drags act like a joystick: per second and per interface unit of cursor offset.
const float CameraSlide = 0.2f;
const float CameraTurn = 0.002f;
// A middle drag: z per interface unit of cursor travel, for moving and for tilting.
const float LiftPerUnit = 0.1f;
const float TiltPerUnit = 0.005f;
// Closer than this to the pressed entity, the point under the cursor gives no direction to face.
const float NoDirection = 1e-3f;
// How many records ahead of the sight test the entities' bytes are asked for.
const int SightLookAhead = 8;

} // namespace

void cEditor::UpdateView(float dt)
{
    if (world != nullptr)
    {
        RouteEvents();
        // Handles dropped because their module was deleted below an entity count as a change too,
        // and so do the parts of a bug whose kind has come in since the last walk.
        if (world->HaveEntitiesChanged() || treeChanged || partsPending)
            ApplyMode();
    }
    layer->SetEnabled(true);
    if (selectRayCast != nullptr)
    {
        const cVector3* cursor = world->GetCursorPosition();
        selectRayCast->SetCursor(cursor->x, cursor->y, cursor->z);
    }
    const cViewSwitches view = ReadViewSwitches();
    UpdateHandles(view, ReadSight(dt), PickHandle(), dt);
    if (world == nullptr || !world->ArePrototypesCreated())
        return;
    if (editMode == EditMode && functionMode != fm_none && functionMode != fm_select && world->GetCamera() != nullptr)
        DragCamera(dt);
    if (editMode == EditMode && (functionMode == fm_move || functionMode == fm_rotate || functionMode == fm_create ||
                                 functionMode == fm_connect))
        DragEntities();
    if (cLayer* worldLayer = world->GetLayer())
    {
        for (int i = 12; i < 15; ++i)
            layer->GetView().m[i] = worldLayer->GetView().m[i];
    }
}

void cEditor::RouteEvents()
{
    const bool editing = editMode == EditMode;
    world->SetFrozen(editing);
    if (cGameInterface* items = world->GetInterface())
        items->SetEventHandler(editing ? static_cast<cEventHandler*>(this) : static_cast<cEventHandler*>(world));
}

cEditor::cViewSwitches cEditor::ReadViewSwitches()
{
    cViewSwitches view;
    view.entities = GetProperty("View_Entities") != 0.0f;
    view.names = GetProperty("View_EntityNames") != 0.0f;
    view.helpers = GetProperty("View_Helpers") != 0.0f;
    view.helperObjects = GetProperty("View_HelperObjects") != 0.0f;
    view.nulls = GetProperty("View_Nulls") != 0.0f;
    return view;
}

cEditor::cSight cEditor::ReadSight(float dt) const
{
    cSight sight;
    cLayer* worldLayer = world != nullptr ? world->GetLayer() : nullptr;
    const auto* camera = world != nullptr ? dynamic_cast<const ceCamera*>(world->GetCamera()) : nullptr;
    // Without a camera the layer keeps whatever view it had: every handle counts as seen.
    if (worldLayer == nullptr || camera == nullptr)
        return sight;
    const cMatrix4 view = camera->GetNextViewMatrix();
    sight.limited = true;
    sight.volume.Set(view, worldLayer->GetProjection());
    cMatrix4 eye;
    MatrixInverse(view, eye);
    sight.eye = cVector3(eye.m[12], eye.m[13], eye.m[14]);
    const bool dragging = buttonDown[LeftButton] != 0 || buttonDown[MiddleButton] != 0 || buttonDown[RightButton] != 0;
    if (editMode == EditMode && functionMode != fm_none && functionMode != fm_select && dragging)
    {
        const cVector3 offset = *world->GetCursorPosition() - pressCursor;
        sight.slide = offset.Length() * dt * CameraSlide;
        sight.turn = (std::fabs(offset.x) + std::fabs(offset.y)) * dt * CameraTurn;
    }
    return sight;
}

bool cEditor::InSight(const cSight& sight, const cHandleSight& record)
{
    if (!sight.limited)
        return true;
    const cVector3 at = record.entity->GetWorldPosition();
    // A turn of the camera sweeps a point by at most its distance times the angle.
    const float margin = sight.slide + sight.turn * (at - sight.eye).Length();
    return sight.volume.Touches(at, cEditorObject::ReachOf(record.reach, *record.entity) + margin);
}

void cEditor::FetchForSight(const cHandleSight& record)
{
    // The entities lie all over memory and the test needs two places of each, its name and its
    // world matrix (beside its connections): asked for ahead, their loads overlap.
    __builtin_prefetch(&record.entity->GetName());
    __builtin_prefetch(&record.entity->GetWorldMatrix().m[12]);
}

void cEditor::UpdateHandles(const cViewSwitches& view, const cSight& sight, const cEditorObject* hit, float dt)
{
    if (HandlesNeedFullPass(view))
    {
        ReadHandleSights();
        for (cHandleSight& record : handleSights)
            UpdateHandle(record, view, sight, hit, dt);
    }
    else
    {
        const int count = handleSights.GetCount();
        for (int i = 0; i < count; ++i)
        {
            if (i + SightLookAhead < count)
                FetchForSight(handleSights[i + SightLookAhead]);
            cHandleSight& record = handleSights[i];
            const bool involved = record.seen || record.helper || record.handle == hit || record.handle == lastHit;
            if (involved || (record.shown && InSight(sight, record)))
                UpdateHandle(record, view, sight, hit, dt);
        }
    }
    lastView = view;
    lastSelection.SetSize(0);
    for (int i = 0; i < selection.GetCount(); ++i)
        lastSelection.Add(static_cast<const cEditorObject*>(selection.GetAt(i)));
    lastCurrent = currentObject;
    lastHit = hit;
    handlesChanged = false;
}

bool cEditor::HandlesNeedFullPass(const cViewSwitches& view) const
{
    if (handlesChanged || !(view == lastView) || currentObject != lastCurrent ||
        selection.GetCount() != lastSelection.GetCount())
        return true;
    for (int i = 0; i < selection.GetCount(); ++i)
    {
        if (selection.GetAt(i) != lastSelection[i])
            return true;
    }
    return false;
}

void cEditor::ReadHandleSights()
{
    handleSights.SetSize(0);
    for (cEditorObject* handle : editorObjects)
    {
        cHandleSight record;
        record.handle = handle;
        record.entity = handle->GetTarget();
        record.reach = handle->GetReachBasis();
        record.helper = handle->IsHelper();
        handleSights.Add(record);
    }
}

void cEditor::UpdateHandle(cHandleSight& record, const cViewSwitches& view, const cSight& sight,
                           const cEditorObject* hit, float dt)
{
    cEditorObject* handle = record.handle;
    cBody* entity = handle->GetTarget();
    if (handle->IsHelper())
        entity->SetActive(view.helpers);
    bool shown = view.entities;
    if (handle->IsHelper())
        shown = shown && view.helperObjects;
    else if (handle->IsNull())
        shown = shown && view.nulls;
    handle->SetActive(shown);
    cText& label = handle->GetLabel();
    label.SetActive(shown && view.names);
    // A handle outside the camera's view is neither updated nor queued for drawing this frame, and
    // the select ray passes it by, as it does a hidden one; it follows its entity again once it comes
    // into view.
    const bool seen = shown && InSight(sight, record);
    handle->SetCollidable(seen);

    const cMatrix4 identity;
    if (seen)
    {
        handle->Update(dt, dt);
        handle->UpdateTransform(identity, true);
    }
    FileInPhysics(handle, seen);
    if (selectRayCast != nullptr)
    {
        const bool hovered = hit == handle;
        if (IsSelected(handle))
            handle->SetState(hovered ? cEditorObject::StateSelectedHovered : cEditorObject::StateSelected);
        else
            handle->SetState(hovered ? cEditorObject::StateHovered : cEditorObject::StateIdle);
    }
    if (seen)
    {
        label.Update(dt, dt);
        label.UpdateTransform(identity, true);
    }
    record.reach = handle->GetReachBasis();
    record.shown = shown;
    record.seen = seen;
}

void cEditor::FileInPhysics(cEditorObject* handle, bool filed)
{
    cPhysicsWorld* physics = world != nullptr ? world->GetPhysicsWorld() : nullptr;
    if (physics == nullptr || filed == (handle->GetWorld() == physics))
        return;
    if (filed)
        physics->AddEntity(handle);
    else
        physics->RemoveEntity(handle);
}

void cEditor::DragCamera(float dt)
{
    auto* camera = dynamic_cast<ceCamera*>(world->GetCamera());
    if (camera == nullptr)
        return;
    const cVector3 offset = *world->GetCursorPosition() - pressCursor;
    // The camera's own axes (x right, y up, z along the view) in world space.
    cMatrix4 turn = camera->GetLocalMatrix();
    turn.m[12] = turn.m[13] = turn.m[14] = 0.0f;
    MatrixInverse(turn, turn);
    if (buttonDown[LeftButton] != 0 && pressedObject == nullptr)
    {
        cVector3 slide(offset.x, -offset.y, offset.z);
        turn.RotateVector(slide);
        camera->SetPosition(camera->GetPhysicsPosition() + slide * (dt * CameraSlide));
    }
    else if (buttonDown[MiddleButton] != 0 && pressedObject == nullptr)
    {
        cVector3 pan(offset.x, 0.0f, -offset.y);
        turn.RotateVector(pan);
        camera->SetPosition(camera->GetPhysicsPosition() + pan * (dt * CameraSlide));
    }
    else if (buttonDown[RightButton] != 0)
    {
        cVector3 angles = camera->GetAngles();
        angles.x -= offset.y * dt * CameraTurn;
        angles.y -= offset.x * dt * CameraTurn;
        camera->SetAngles(angles);
    }
}

void cEditor::DragEntities()
{
    if (pressedObject == nullptr || !StartDrag())
        return;
    cBody* pressed = pressedObject->GetTarget();
    const cVector3 at = pressed->GetPosition();
    if (buttonDown[LeftButton] != 0)
    {
        const cVector3* ground = GroundPoint();
        if (ground == nullptr)
            return;
        const cVector3 point = *ground;
        if (functionMode == fm_move)
        {
            MoveSelection(point - at);
            pressed->SetPosition(point);
        }
        else if (functionMode == fm_rotate)
        {
            cVector3 facing = point - at;
            const float flat = cVector3(pressedDirection.x, pressedDirection.y, 0.0f).Length();
            // The point under the cursor on the entity itself gives nothing to face: this frame
            // turns nothing.
            if (facing.Length() < NoDirection)
                return;
            facing.SetLength(flat);
            const cVector3 turned(facing.x, facing.y, pressedDirection.z + facing.z);
            // Nor does a turn that would leave no direction: a point straight above or below with
            // a tilt that cancels the climb, or a pressed entity without a direction.
            if (turned.Length() < NoDirection)
                return;
            TurnSelection(turned);
        }
    }
    else if (buttonDown[MiddleButton] != 0)
    {
        const float dy = world->GetCursorPosition()->y - pressCursor.y;
        if (functionMode == fm_move)
        {
            const cVector3 lifted = pressedPosition + cVector3(0.0f, 0.0f, LiftPerUnit * dy);
            MoveSelection(lifted - at);
            pressed->SetPosition(lifted);
        }
        else if (functionMode == fm_rotate)
        {
            const cVector3 tilted(pressedDirection.x, pressedDirection.y, pressedDirection.z + TiltPerUnit * dy);
            if (tilted.LengthSquared() > 0.0f)
                TurnSelection(tilted);
        }
    }
}

bool cEditor::StartDrag()
{
    if (dragStarted)
        return true;
    if (buttonDown[LeftButton] == 0 && buttonDown[MiddleButton] == 0)
        return false;
    if ((*world->GetCursorPosition() - pressCursor).Length() <= DragThreshold)
        return false;
    dragStarted = true;
    if (!selection.Contains(pressedObject))
        selection.Add(pressedObject);
    currentObject = pressedObject;
    if (supportGrid != nullptr)
        supportGrid->SetPosition(pressedObject->GetPhysicsPosition());
    return true;
}

void cEditor::MoveSelection(const cVector3& offset)
{
    for (int i = 0; i < selection.GetCount(); ++i)
    {
        cBody* entity = static_cast<cEditorObject*>(selection.GetAt(i))->GetTarget();
        entity->SetPosition(entity->GetPosition() + offset);
    }
}

void cEditor::TurnSelection(const cVector3& direction)
{
    for (int i = 0; i < selection.GetCount(); ++i)
        static_cast<cEditorObject*>(selection.GetAt(i))->GetTarget()->SetDirection(direction);
}
