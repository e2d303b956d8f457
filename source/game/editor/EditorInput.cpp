// The editor's mouse and key handling while it is the in-game interface item's event handler: the
// cursor, the press record that the view update's drags work from, click selection with shift
// toggling, one-way connections, creation on the support grid, the wheel's camera step and the
// editing keys. Drags themselves happen in the view update.
#include "game/editor/Editor.h"

#include "base/Matrix4.h"
#include "engine/core/Console.h"
#include "engine/gui/EventHandler.h"
#include "game/editor/EditorObject.h"
#include "game/editor/Grid.h"
#include "game/entities/MouseRayCast.h"

namespace
{

// One wheel notch moves the camera this far along its view, whatever the notch's size.
const float WheelStep = 10.0f;

} // namespace

void cEditor::OnEvent(cInterfaceObject* /*sender*/, int code, int userId, float a, float b, cInterfaceObject* /*param*/)
{
    if (world == nullptr || userId != 0)
        return;
    switch (code)
    {
    case InterfaceEvent::Move: *world->GetCursorPosition() = cVector3(a, b, 0.0f); break;
    case InterfaceEvent::Down: PressButton(static_cast<int>(a)); break;
    case InterfaceEvent::Up: ReleaseButton(static_cast<int>(a)); break;
    case InterfaceEvent::Wheel: TurnWheel(a); break;
    case InterfaceEvent::KeyDown:
        if (GetProperty("EnableKeys") != 0.0f)
            PressKey(static_cast<int>(a));
        break;
    case InterfaceEvent::KeyUp:
        if (static_cast<int>(a) == KeyLeftShift || static_cast<int>(a) == KeyRightShift)
            shiftDown = false;
        break;
    default: break;
    }
}

void cEditor::PressButton(int button)
{
    if (button < 0 || button >= ButtonCount)
        return;
    buttonDown[button] = 1;
    pressCursor = *world->GetCursorPosition();
    dragStarted = false;
    // In fm_camera the view belongs to the camera: a press picks no handle, so a drag that starts on
    // one (the ground's handle covers most of a field) still moves the camera and keeps the selection.
    pressedObject = functionMode == fm_camera ? nullptr : PickHandle();
    if (pressedObject != nullptr)
    {
        if (functionMode == fm_connect && button == RightButton && currentObject != nullptr &&
            currentObject != pressedObject)
            currentObject->GetTarget()->Connect(pressedObject->GetTarget(), false);
        if (!selection.Contains(pressedObject) && !shiftDown)
        {
            selection.Empty();
            currentObject = nullptr;
        }
        pressedPosition = pressedObject->GetPhysicsPosition();
        pressedDirection = pressedObject->GetTarget()->GetDirection();
    }
    if (functionMode == fm_create && button == LeftButton && pressedObject == nullptr && selectRayCast != nullptr)
        CreateAtCursor();
}

void cEditor::CreateAtCursor()
{
    const cVector3* ground = GroundPoint();
    if (ground == nullptr)
        return;
    const cVector3 point = *ground;
    cBody* entity = world->SpawnEntity(createName, createClass);
    if (entity == nullptr)
        return;
    entity->SetPosition(point);
    pressedObject = CreateEditorObjects(entity);
    if (!shiftDown)
        selection.Empty();
    else if (pressedObject != nullptr)
        selection.Add(pressedObject);
    currentObject = pressedObject;
    entity->UpdateTransform(cMatrix4(), true);
    SendTreeData();
    SendEntityProperties();
    if (supportGrid != nullptr && currentObject != nullptr)
        supportGrid->SetPosition(currentObject->GetTarget()->GetPosition());
}

void cEditor::ReleaseButton(int button)
{
    if (button < 0 || button >= ButtonCount)
        return;
    buttonDown[button] = 0;
    if (functionMode == fm_none)
        return;
    const bool clickSelects = selectRayCast != nullptr && !dragStarted &&
                              (button == LeftButton || button == MiddleButton || !shiftDown);
    cEditorObject* hit = clickSelects ? PickHandle() : nullptr;
    if (hit != nullptr && hit == pressedObject)
    {
        if (!shiftDown)
        {
            selection.Empty();
            currentObject = nullptr;
        }
        if (selection.Contains(hit))
        {
            selection.Remove(hit);
            const int left = selection.GetCount();
            currentObject = left > 0 ? static_cast<cEditorObject*>(selection.GetAt(left - 1)) : nullptr;
        }
        else
        {
            selection.Add(hit);
            currentObject = hit;
        }
        if (supportGrid != nullptr && currentObject != nullptr)
            supportGrid->SetPosition(currentObject->GetPhysicsPosition());
    }
    SendEntityProperties();
    dragStarted = false;
}

void cEditor::TurnWheel(float delta)
{
    auto* camera = dynamic_cast<cPhysicsEntity*>(world->GetCamera());
    if (camera == nullptr || functionMode == fm_none || functionMode == fm_select)
        return;
    cMatrix4 toWorld;
    MatrixInverse(camera->GetLocalMatrix(), toWorld);
    cVector3 step(0.0f, 0.0f, WheelStep);
    toWorld.RotateVector(step);
    camera->SetPosition(delta > 0.0f ? camera->GetPhysicsPosition() + step : camera->GetPhysicsPosition() - step);
}

void cEditor::PressKey(int key)
{
    cConsole::Log(cString(static_cast<float>(key), 1, 2), 0, "", "");
    switch (key)
    {
    case KeyLeftShift:
    case KeyRightShift: shiftDown = true; break;
    case KeyBackspace:
        selection.Empty();
        currentObject = nullptr;
        SendEntityProperties();
        break;
    case KeyDelete: DeleteSelection(); break;
    default: break;
    }
}

void cEditor::DeleteSelection()
{
    // A copy: each deletion takes the handles of the entity's subtree out of the selection as well.
    cArray<cEditorObject*> chosen;
    for (int i = 0; i < selection.GetCount(); ++i)
        chosen.Add(static_cast<cEditorObject*>(selection.GetAt(i)));
    for (cEditorObject* handle : chosen)
    {
        // A descendant of an entity deleted before it has lost its handle with it.
        if (editorObjects.FindLast(handle) < 0)
            continue;
        cBody* entity = handle->GetTarget();
        if (entity->IsInGroup("Helpers") || entity->GetType() == "CAMERA")
            continue;
        // Everything below an entity is made and used by its owner (a model, its bones, a label, a
        // bug kind's card): only whole entities go.
        if (!world->GetChildren().Contains(entity))
        {
            const cModule* owner = entity->GetParent();
            Log("Cannot delete '" + entity->GetPath(world, "/") + "'. It is a part of '" +
                    (owner != nullptr ? owner->GetName() : cString()) + "'.",
                2);
            continue;
        }
        Forget(handle);
        RemoveEditorObject(handle);
        world->DeleteEntity(entity);
    }
    selection.Empty();
    currentObject = nullptr;
    SendTreeData();
}

cEditorObject* cEditor::PickHandle() const
{
    if (selectRayCast == nullptr)
        return nullptr;
    const cPhysicsEntity* hit = selectRayCast->GetHit();
    if (hit == nullptr)
        return nullptr;
    // The ray's hit is the last physics step's and may be a handle removed since: only its address is
    // compared.
    for (cEditorObject* handle : editorObjects)
    {
        if (static_cast<const cPhysicsEntity*>(handle) == hit)
            return handle;
    }
    return nullptr;
}

const cVector3* cEditor::GroundPoint() const
{
    if (selectRayCast == nullptr || supportGrid == nullptr)
        return nullptr;
    return selectRayCast->FindContact(supportGrid);
}

bool cEditor::IsSelected(const cEditorObject* handle) const
{
    return handle == currentObject || selection.Contains(handle);
}
