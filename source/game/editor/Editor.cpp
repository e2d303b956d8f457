// The editor module: its commands and properties, the two modes, the helpers and the list of handles.
#include "game/editor/Editor.h"

#include "base/MemoryManager.h"
#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"
#include "engine/render/Layer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/bugs/Bug.h"
#include "game/editor/EditorObject.h"
#include "game/editor/Grid.h"
#include "game/editor/WholeNumber.h"
#include "game/entities/MouseRayCast.h"

#include <algorithm>
#include <functional>

namespace
{

struct cViewProperty
{
    const char* name;
    int id;
    float initial;
};

// In registration order.
const cViewProperty ViewProperties[] = {
    {"View_Entities", 0, 1.0f},      {"View_EntityNames", 1, 1.0f},    {"View_Physics", 2, 0.0f},
    {"View_Models", 3, 1.0f},        {"View_Helpers", 4, 1.0f},        {"View_HelperObjects", 5, 0.0f},
    {"View_Wireframe", 6, 0.0f},     {"View_Textures", 7, 1.0f},       {"View_Materials", 8, 1.0f},
    {"View_Particles", 9, 1.0f},     {"View_Lighting", 10, 1.0f},      {"View_PostProcessing", 11, 1.0f},
    {"EnableKeys", 15, 1.0f},        {"View_SubObjects", 12, 0.0f},    {"View_Nulls", 13, 1.0f},
    {"View_Connections", 14, 1.0f},
};

const int LastViewProperty = 15;

// A bug whose kind loads on the job thread is building its model there: the editor leaves its parts
// alone until the kind is in.
bool IsBuildingParts(const cModule* module)
{
    const auto* bug = dynamic_cast<const ceBug*>(module);
    return bug != nullptr && !bug->IsClassReady();
}

// Every module below this one, outside parts still being built, appended depth first.
void GatherBelow(const cModule* module, cArray<const cModule*>* modules)
{
    const cSearchList& children = module->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        const auto* child = static_cast<const cModule*>(children.GetAt(i));
        modules->Add(child);
        if (!IsBuildingParts(child))
            GatherBelow(child, modules);
    }
}

// Module addresses kept in ascending order and searched by address alone: nothing is read through
// them, so a deleted module's address may be looked for safely.
int PlaceOf(const cArray<const cModule*>& sorted, const cModule* module)
{
    return static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), module, std::less<const cModule*>()) -
                            sorted.begin());
}

bool Holds(const cArray<const cModule*>& sorted, const cModule* module)
{
    const int place = PlaceOf(sorted, module);
    return place < sorted.GetCount() && sorted[place] == module;
}

} // namespace

cEditor::cEditor()
{
    SetName("Editor");
    type = "EDITOR";
    createName = "Unnamed";
    createClass = "WAYPOINT";
    layer = ZNEW cLayer();
    layer->SetName("EditorLayer");
    layer->SetKey(LayerSortKey);
    if (g_renderer != nullptr)
        g_renderer->AddLayer(layer);
    layer->SetEnabled(false);
    RegisterCommands();
    RegisterProperties();
    cModuleWatcher::Install(this);
}

cEditor::~cEditor()
{
    RemoveAllEditorObjects();
    if (cModuleWatcher::Get() == this)
        cModuleWatcher::Install(nullptr);
    delete layer;
}

void cEditor::RegisterCommands()
{
    if (g_interpreter == nullptr || g_interpreter->HasCommandsOf(type))
        return;
    g_interpreter->AddCommand(this, CommandGetScreen, "GetScreen");
    g_interpreter->AddCommand(this, CommandEditMode, "EditMode 1");
    g_interpreter->AddCommand(this, CommandFunctionMode, "FunctionMode 0");
    const char* const constants[] = {"fm_none", "fm_select", "fm_camera", "fm_move", "fm_rotate", "fm_create",
                                     "fm_connect"};
    for (int i = fm_none; i <= fm_connect; ++i)
        g_interpreter->AddConstant(this, i, constants[i]);
    g_interpreter->AddCommand(this, CommandSetEntityProperty, "SetEntityProperty 0");
    g_interpreter->AddCommand(this, CommandSetEntityProperty, "sep 0");
    g_interpreter->AddCommand(this, CommandSendSelectInfo, "SendSelectInfo");
    g_interpreter->AddCommand(this, CommandSelectEntity, "SelectEntity null");
    g_interpreter->AddCommand(this, CommandSetCreateParams, "SetCreateParams WAYPOINT Unnamed");
    g_interpreter->AddCommand(this, CommandDisconnectSelected, "DisconnectSelected");
}

void cEditor::RegisterProperties()
{
    for (const cViewProperty& view : ViewProperties)
        RegisterProperty(view.name, view.id, view.initial);
}

void cEditor::UpdateProperty(cProperty* property)
{
    // The view switches live in the properties themselves.
    if (property->GetId() > LastViewProperty)
        cModule::UpdateProperty(property);
}

void cEditor::CommitProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertyViewWireframe:
        if (g_renderer != nullptr)
            g_renderer->SetWireframe(property->GetValueCount() > 0 && property->GetValue(0) == 1.0f);
        break;
    case PropertyViewSubObjects: ApplyMode(); break;
    default:
        if (property->GetId() > LastViewProperty)
            cModule::CommitProperty(property);
        break;
    }
}

void cEditor::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandGetScreen: SendScreen(); break;
    case CommandEditMode:
        editMode = WholeNumber(command->GetArg(0)->GetFloat());
        ApplyMode();
        break;
    case CommandFunctionMode:
        functionMode = WholeNumber(command->GetArg(0)->GetFloat());
        if (functionMode == fm_create && world != nullptr)
            SendEntityTypeList();
        ApplyMode();
        break;
    case CommandSetEntityProperty: SetEntityProperty(command); break;
    case CommandSendSelectInfo: SendEntityProperties(); break;
    case CommandSelectEntity: SelectEntity(command->GetArg(0)->GetText()); break;
    case CommandSetCreateParams: SetCreateParams(command->GetArg(0)->GetText(), command->GetArg(1)->GetText()); break;
    case CommandDisconnectSelected: DisconnectSelected(); break;
    default: break;
    }
}

void cEditor::SetWorld(cGameWorld* gameWorld)
{
    world = gameWorld;
    ApplyMode();
}

void cEditor::ApplyMode()
{
    partsPending = false;
    if (world == nullptr || editMode == PlayMode)
    {
        for (ceGrid* grid : {mainGrid, supportGrid})
        {
            if (grid != nullptr)
                grid->SetActive(false);
        }
        Clear();
        treeChanged = true;
    }
    else if (world->ArePrototypesCreated())
    {
        SpawnHelpers();
        for (ceGrid* grid : {mainGrid, supportGrid})
        {
            if (grid != nullptr)
                grid->SetActive(true);
        }
        PruneEditorObjects();
        if (GetProperty("View_SubObjects") != 0.0f)
            CreateEditorObjectsBelow(world);
        else
        {
            for (int i = 0; i < world->GetChildren().GetCount(); ++i)
                CreateEditorObjects(static_cast<cModule*>(world->GetChildren().GetAt(i)));
        }
    }
    // The editor's own spawns and deletions above are part of this pass, not news for the next.
    if (world != nullptr)
        world->ClearEntitiesChanged();
    if (treeChanged)
        SendTreeData();
    treeChanged = false;
}

void cEditor::SpawnHelpers()
{
    if (mainGrid == nullptr)
    {
        mainGrid = dynamic_cast<ceGrid*>(world->SpawnEntity("MainGrid", "GRID"));
        if (mainGrid != nullptr)
            mainGrid->Watch();
        treeChanged = true;
    }
    if (supportGrid == nullptr)
    {
        supportGrid = dynamic_cast<ceGrid*>(world->SpawnEntity("SupportGrid", "GRID"));
        if (supportGrid != nullptr)
        {
            supportGrid->Watch();
            supportGrid->SetProperty("Spacing", 1.0f);
            supportGrid->SetProperty("Size", 50.0f);
            supportGrid->SetStringProperty("Color", "FF202050");
            supportGrid->SetStringProperty("ColorHighlight", "FF404060");
        }
        treeChanged = true;
    }
    if (selectRayCast == nullptr)
    {
        selectRayCast = dynamic_cast<ceMouseRayCast*>(world->SpawnEntity("SelectRayCast", "MOUSERAYCAST"));
        // It meets handles and helpers (the support grid's ground point), and its hit is always a
        // handle.
        if (selectRayCast != nullptr)
        {
            selectRayCast->Watch();
            selectRayCast->SetLayer(world->GetLayer());
            selectRayCast->AddContactGroup("EOs");
            selectRayCast->AddContactGroup("Helpers");
            selectRayCast->AddGroup("EOs");
        }
        treeChanged = true;
    }
}

void cEditor::PruneEditorObjects()
{
    // Where handles may stand: the world's whole tree with sub-objects, its direct children
    // without; gathered once and searched by address, so no entity is read.
    cArray<const cModule*> places;
    if (GetProperty("View_SubObjects") != 0.0f)
        GatherBelow(world, &places);
    else
    {
        for (int i = 0; i < world->GetChildren().GetCount(); ++i)
            places.Add(static_cast<const cModule*>(world->GetChildren().GetAt(i)));
    }
    std::sort(places.begin(), places.end(), std::less<const cModule*>());
    for (int i = 0; i < editorObjects.GetCount();)
    {
        cEditorObject* handle = editorObjects[i];
        if (Holds(places, handle->GetTarget()))
        {
            ++i;
            continue;
        }
        // The removal moves the next handle into this place, which is examined next.
        Forget(handle);
        RemoveEditorObject(handle);
        treeChanged = true;
    }
}

void cEditor::CreateEditorObjectsBelow(cModule* module)
{
    for (int i = 0; i < module->GetChildren().GetCount(); ++i)
    {
        auto* child = static_cast<cModule*>(module->GetChildren().GetAt(i));
        CreateEditorObjects(child);
        if (IsBuildingParts(child))
        {
            partsPending = true;
            continue;
        }
        CreateEditorObjectsBelow(child);
    }
}

cEditorObject* cEditor::CreateEditorObjects(cModule* module)
{
    // Handles stand for bodies only (a bug kind's card is one): a module that is not a body has no
    // place in the world to show.
    auto* entity = dynamic_cast<cBody*>(module);
    if (entity == nullptr || entity == selectRayCast || HasEditorObject(entity) || entity->GetType() == "PARTICLEHOLDER" ||
        entity->GetType() == "CAMERA")
        return nullptr;
    entity->Watch();
    auto* handle = ZNEW cEditorObject(entity);
    handle->SetName(HandleName(entity));
    handle->Initialize();
    if (cLayer* worldLayer = world->GetLayer())
    {
        worldLayer->AddBody(handle);
        worldLayer->AddBody(&handle->GetLabel());
    }
    editorObjects.Add(handle);
    handleTargets.Insert(PlaceOf(handleTargets, entity), entity);
    handlesChanged = true;
    // It stands where its entity does from the start. The physics world gets it from the view
    // update, which files only the handles the camera sees, before the next physics step.
    handle->SetPosition(entity->GetWorldPosition());
    treeChanged = true;
    return handle;
}

void cEditor::RemoveEditorObject(cEditorObject* handle)
{
    if (world != nullptr && world->ArePrototypesCreated())
    {
        if (cLayer* worldLayer = world->GetLayer())
        {
            worldLayer->RemoveBody(handle);
            worldLayer->RemoveBody(&handle->GetLabel());
        }
        if (cPhysicsWorld* physics = world->GetPhysicsWorld())
            physics->RemoveEntity(handle);
    }
    // A handle is listed once, and a module has at most one handle.
    const int listed = editorObjects.FindLast(handle);
    if (listed >= 0)
        editorObjects.RemoveAt(listed);
    const int place = PlaceOf(handleTargets, handle->GetTarget());
    if (place < handleTargets.GetCount() && handleTargets[place] == handle->GetTarget())
        handleTargets.RemoveAt(place);
    handlesChanged = true;
    delete handle;
}

bool cEditor::HasEditorObject(const cModule* module) const
{
    return Holds(handleTargets, module);
}

void cEditor::Forget(cEditorObject* handle)
{
    selection.Remove(handle);
    if (currentObject == handle)
        currentObject = nullptr;
    if (pressedObject == handle)
        pressedObject = nullptr;
}

void cEditor::Clear()
{
    KeepRenderTarget();
    RemoveAllEditorObjects();
    // Each pointer is dropped before the deletion, whose notice comes back here.
    for (ceGrid** grid : {&supportGrid, &mainGrid})
    {
        ceGrid* helper = *grid;
        *grid = nullptr;
        if (helper != nullptr && world != nullptr)
            world->DeleteEntity(helper);
    }
    ceMouseRayCast* ray = selectRayCast;
    selectRayCast = nullptr;
    if (ray != nullptr && world != nullptr)
        world->DeleteEntity(ray);
}

void cEditor::RemoveAllEditorObjects()
{
    selection.Empty();
    currentObject = pressedObject = nullptr;
    // Every handle goes: the index of their modules is emptied at once, and the handles leave from
    // the end of the list.
    handleTargets.SetSize(0);
    while (editorObjects.GetCount() > 0)
        RemoveEditorObject(editorObjects[editorObjects.GetCount() - 1]);
}

void cEditor::OnWatchedModuleDeleted(cModule* module)
{
    // The index answers by address first: most deleted modules have no handle.
    if (HasEditorObject(module))
    {
        for (int i = editorObjects.GetCount() - 1; i >= 0; --i)
        {
            cEditorObject* handle = editorObjects[i];
            if (handle->GetTarget() != module)
                continue;
            Forget(handle);
            RemoveEditorObject(handle);
            treeChanged = true;
            break;
        }
    }
    if (module == mainGrid)
        mainGrid = nullptr;
    if (module == supportGrid)
        supportGrid = nullptr;
    if (module == selectRayCast)
        selectRayCast = nullptr;
}

cString cEditor::HandleName(const cModule* entity) const
{
    return "EO_" + entity->GetPath(world, "|");
}

bool cEditor::IsUsableName(const cString& name)
{
    if (name.StrLen() == 0)
        return false;
    for (const char* c = name; *c != 0; ++c)
    {
        if (*c == '/' || *c == '\\' || *c == '|' || *c == '\r' || *c == '\n')
            return false;
    }
    return true;
}

void cEditor::SetEntityProperty(cCommand* command)
{
    cModule* target = currentObject != nullptr ? static_cast<cModule*>(currentObject->GetTarget()) : world;
    if (target == nullptr)
        return;
    const cString name = command->GetArg(0)->GetText();
    const bool renaming = name == "Name";
    // Every script line that reaches the world does so by its name.
    if (renaming && target == world)
    {
        Log("Cannot rename the game world '" + world->GetName() + "'. Select an entity to rename it.", 2);
        return;
    }
    if (renaming && (command->GetArgCount() < 2 || !IsUsableName(command->GetArg(1)->GetText())))
    {
        Log("Cannot rename entity '" + target->GetName() + "'. The name must not be empty or hold '/', '\\', '|' or line breaks.", 2);
        return;
    }
    SetTargetProperty(target, name, command);
    if (target == world)
        return;
    if (renaming)
        RenameHandle(currentObject);

    // A copy: renaming refiles handles in the selection while it is walked.
    cArray<cEditorObject*> others;
    for (int i = 0; i < selection.GetCount(); ++i)
    {
        auto* handle = static_cast<cEditorObject*>(selection.GetAt(i));
        if (handle->GetTarget() != target)
            others.Add(handle);
    }
    for (cEditorObject* handle : others)
    {
        // An edit before it may have deleted this one's entity (a new model deletes the old bones),
        // and with it the handle.
        if (editorObjects.FindLast(handle) < 0)
            continue;
        if (SetTargetProperty(handle->GetTarget(), name, command) && renaming)
            RenameHandle(handle);
    }
    if (renaming)
        SendEntityProperties();
}

bool cEditor::SetTargetProperty(cModule* target, const cString& name, cCommand* command)
{
    if (!target->HasProperty(name))
        return false;
    if (target->HasStringProperty(name))
    {
        if (command->GetArgCount() < 2)
        {
            Log("Cannot set property '" + name + "' of '" + target->GetName() + "'. No value given.", 2);
            return false;
        }
        target->SetStringProperty(name, command->GetArg(1)->GetText());
        return true;
    }
    for (int i = 1; i < command->GetArgCount(); ++i)
        target->SetProperty(name, command->GetArg(i)->GetFloat(), i - 1);
    return true;
}

void cEditor::RenameHandle(cEditorObject* handle)
{
    // The group "EOs" and the physics world refile the handle themselves; the selection is ours.
    const bool selected = selection.Contains(handle);
    if (selected)
        selection.Remove(handle);
    handle->SetName(HandleName(handle->GetTarget()));
    if (selected)
        selection.Add(handle);
}

void cEditor::SelectEntity(const cString& path)
{
    const cString wanted = "EO_" + path;
    selection.Empty();
    currentObject = nullptr;
    for (cEditorObject* handle : editorObjects)
    {
        if (handle->GetName() == wanted)
        {
            currentObject = handle;
            selection.Add(handle);
            break;
        }
    }
    SendEntityProperties();
}

void cEditor::DisconnectSelected()
{
    for (int i = 0; i < selection.GetCount(); ++i)
        static_cast<cEditorObject*>(selection.GetAt(i))->GetTarget()->DisconnectAllOut();
}

void cEditor::SetCreateParams(const cString& className, const cString& name)
{
    if (!IsUsableName(name))
    {
        Log("Cannot set the create name '" + name + "'. The name must not be empty or hold '/', '\\', '|' or line breaks.", 2);
        return;
    }
    createClass = className;
    createName = name;
}
