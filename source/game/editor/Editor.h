// The editor module "Editor" (type "EDITOR"): the in-game half of the external world editor, driven
// by the script lines that the editor sends and by scripts. It keeps the edit mode (play or edit) and
// the function mode (what the mouse does), spawns its helpers while editing (the grids "MainGrid" and
// "SupportGrid" and the select ray "SelectRayCast", ordinary world entities), keeps one handle
// (cEditorObject) per entity the user can pick, and the selection of handles.
//
// The game makes exactly one, right after the menu layer, gives it the world and makes it its child;
// it lives until the shut-down, which deletes it before the world. A world load calls Clear first.
//
// It answers the external editor with named blocks through the engine's editor link (EditorReplies.cpp),
// takes the in-game interface item's mouse and key events while editing (EditorInput.cpp) and, every
// frame the game screen is shown, routes those events, freezes the world and performs the drags
// (EditorView.cpp).
//
// Handles are kept free of deleted entities twice over: every module that a handle stands for (and
// each helper) is watched, so its deletion by any path (the world's DeleteEntity and clear, a body's
// child deletion, a model's bone clean-up) drops its handle at once; and ApplyMode prunes the handles
// whose entity is no longer found in the world's tree, searched by address.
//
// Threads: everything on the main thread, except Clear, which a world load calls on the job thread
// while no frame update runs.
#pragma once

#include "base/Array.h"
#include "base/SearchList.h"
#include "base/Vector3.h"
#include "engine/core/Module.h"
#include "engine/gui/EventHandler.h"
#include "game/editor/EditorObject.h"
#include "game/editor/ViewVolume.h"
#include "game/world/GameWorld.h"

class cLayer;
class cPhysicsEntity;
class ceGrid;
class ceMouseRayCast;
class cBody;
class cTexture;
struct cTextureImage;

class cEditor : public cModule, public cEventHandler, public cModuleWatcher
{
public:
    static constexpr int LayerSortKey = 192;

    enum eEditMode
    {
        PlayMode = 0,
        EditMode = 1
    };
    enum eFunctionMode
    {
        fm_none = 0,
        fm_select = 1,
        fm_camera = 2,
        fm_move = 3,
        fm_rotate = 4,
        fm_create = 5,
        fm_connect = 6
    };
    // Script command numbers.
    enum
    {
        CommandGetScreen = 0,
        CommandEditMode = 1,
        CommandFunctionMode = 2,
        CommandSetEntityProperty = 3,
        CommandSendSelectInfo = 4,
        CommandSelectEntity = 5,
        CommandSetCreateParams = 6,
        CommandDisconnectSelected = 7
    };
    // Property numbers.
    enum
    {
        PropertyViewWireframe = 6,
        PropertyViewSubObjects = 12,
        PropertyEnableKeys = 15
    };
    // Mouse buttons, as the interface's events number them.
    enum eButton
    {
        LeftButton = 0,
        MiddleButton = 1,
        RightButton = 2,
        ButtonCount = 3
    };
    // Scan codes of the keys the editor knows.
    enum
    {
        KeyBackspace = 14,
        KeyLeftShift = 42,
        KeyRightShift = 54,
        KeyDelete = 211
    };
    // A press counts as a drag once the cursor has moved further than this (interface units).
    static constexpr float DragThreshold = 10.0f;

    // Named "Editor", type "EDITOR", in play mode, without a world; its own layer (key 192, disabled)
    // in the renderer's list; the commands (once per run) and the view properties. It watches the
    // modules its handles stand for.
    cEditor();
    // Unfiles and deletes the handles while the world still exists; the layer leaves the renderer.
    ~cEditor() override;

    void OnCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // A module the editor keeps a pointer to is being deleted: its handle goes (out of the selection
    // too) and the tree counts as changed; a helper's pointer is dropped. Nothing reads the module.
    void OnWatchedModuleDeleted(cModule* module) override;
    // The in-game interface item's events while editing: cursor, presses and releases (selection,
    // creation, connection), the wheel and the editing keys. Ignored without a world or from any item
    // id but 0.
    void OnEvent(cInterfaceObject* sender, int code, int userId, float a, float b, cInterfaceObject* param) override;

    // Stores the world, then applies the mode.
    void SetWorld(cGameWorld* gameWorld);
    cGameWorld* GetWorld() const { return world; }
    // Brings helpers and handles in line with the mode, the world and "View_SubObjects", and clears
    // the world's changed flag; asks for "treedata" when anything changed since the last pass
    // (handles dropped for deleted entities in between included).
    void ApplyMode();
    // Every frame while the game screen is shown: the in-game interface's events to the editor and the
    // world frozen while editMode is 1 (back to the world otherwise), ApplyMode after a spawn or
    // deletion (a module deleted below an entity included), the handles' visibility, update and look,
    // then the camera and selection drags.
    void UpdateView(float dt);
    // Empties the selection, removes every handle and deletes the three helpers. A world load calls it
    // before it empties and refills the world; the external editor's render target is kept through
    // the load from then on.
    void Clear();
    // The handle of the module, unless it gets none (the ray, particle holders, the camera, a module
    // that has one); filed with its label in the world's layer and the handle in the physics world.
    cEditorObject* CreateEditorObjects(cModule* module);
    // Unfiles and deletes the handle; the selection is the caller's to keep free of it.
    void RemoveEditorObject(cEditorObject* handle);
    bool HasEditorObject(const cModule* module) const;

    // The replies (EditorReplies.cpp). "treedata": one line per handle, its path, in creation order.
    void SendTreeData();
    // "entitytypelist": the world's creatable prototypes in name order; nothing without a world.
    void SendEntityTypeList();
    // "materiallist", then "entityproperties": the current entity's group (the world's without one),
    // then "***" and the group of every other selected entity.
    void SendEntityProperties();
    // "image W H" with the pixels of the render target "SYSTEM/RenderTarget"'s texture "input";
    // nothing while a world loads or without material, texture or lock.
    void SendScreen();
    // The locked level's rows, width x bytes-per-pixel each, packed one after the other whatever the
    // lock's row pitch.
    static void PackRows(const cTextureImage& image, cArray<char>* bytes);

    int GetEditMode() const { return editMode; }
    int GetFunctionMode() const { return functionMode; }
    cLayer* GetLayer() const { return layer; }
    ceGrid* GetMainGrid() const { return mainGrid; }
    ceGrid* GetSupportGrid() const { return supportGrid; }
    ceMouseRayCast* GetSelectRayCast() const { return selectRayCast; }
    const cArray<cEditorObject*>& GetEditorObjects() const { return editorObjects; }
    const cSearchList& GetSelection() const { return selection; }
    cEditorObject* GetCurrentObject() const { return currentObject; }
    cEditorObject* GetPressedObject() const { return pressedObject; }
    const cString& GetCreateName() const { return createName; }
    const cString& GetCreateClass() const { return createClass; }
    bool IsShiftDown() const { return shiftDown; }
    bool HasDragStarted() const { return dragStarted; }
    bool IsButtonDown(int button) const { return buttonDown[button] != 0; }

private:
    void RegisterCommands();
    void RegisterProperties();
    void SpawnHelpers();
    // Takes every handle whose entity no longer qualifies out of the selection and removes it.
    void PruneEditorObjects();
    // Handles for the module's descendants, depth first, each before its children.
    void CreateEditorObjectsBelow(cModule* module);
    // Takes the handle out of the selection, the current and the pressed handle.
    void Forget(cEditorObject* handle);
    // Empties the selection and removes every handle.
    void RemoveAllEditorObjects();
    void SetEntityProperty(cCommand* command);
    // Sets the named property of one target from the command's values; false when it has none.
    bool SetTargetProperty(cModule* target, const cString& name, cCommand* command);
    // "EO_" followed by the entity's path below the world with "|" between the names.
    cString HandleName(const cModule* entity) const;
    // Renames the handle after its entity, refiled in every name-ordered list that holds it.
    void RenameHandle(cEditorObject* handle);
    void SelectEntity(const cString& path);
    void DisconnectSelected();
    void SetCreateParams(const cString& className, const cString& name);
    // An entity name that paths, tree lines and world files can hold: not empty, and without "/",
    // "\", "|", CR or LF.
    static bool IsUsableName(const cString& name);

    // Replies (EditorReplies.cpp): one entity's lines of "entityproperties".
    cString PropertyGroup(cModule* entity) const;
    // The texture "input" of the material "SYSTEM/RenderTarget" that the editor's start script makes,
    // or null.
    static cTexture* FindRenderTarget();
    // Nothing but "GetScreen" holds that texture, so the clean-up at the end of every world load would
    // free it: it is made permanent.
    static void KeepRenderTarget();

    // Input (EditorInput.cpp).
    void PressButton(int button);
    void ReleaseButton(int button);
    // A left press on empty ground in fm_create: a new entity at the support grid's point.
    void CreateAtCursor();
    void TurnWheel(float delta);
    void PressKey(int key);
    // The Delete key: the selected entities (not helpers, not the camera) and their handles go.
    void DeleteSelection();
    // The handle the select ray hits, found among the handles by address; null over empty space or
    // without the ray.
    cEditorObject* PickHandle() const;
    // Where the select ray meets the support grid; null without the ray, the grid or a contact.
    const cVector3* GroundPoint() const;
    bool IsSelected(const cEditorObject* handle) const;

    // View (EditorView.cpp).
    void RouteEvents();
    // The "View_" switches the view update reads, each on when its value is not 0.
    struct cViewSwitches
    {
        bool entities = false, names = false, helpers = false, helperObjects = false, nulls = false;
        bool operator==(const cViewSwitches& other) const
        {
            return entities == other.entities && names == other.names && helpers == other.helpers &&
                   helperObjects == other.helperObjects && nulls == other.nulls;
        }
    };
    cViewSwitches ReadViewSwitches();
    // What the world's layer will show this frame: the volume the camera's coming update looks into,
    // widened by as far as this frame's camera drag may move or turn it.
    struct cSight
    {
        bool limited = false;
        cViewVolume volume;
        cVector3 eye;
        float slide = 0.0f;
        float turn = 0.0f;
    };
    cSight ReadSight(float dt) const;
    // What the view update keeps of one handle between frames, beside the handle: the thousands of
    // handles out of view cost a frame this record and a look at their entity's place, not a visit
    // to the handle.
    struct cHandleSight
    {
        cEditorObject* handle = nullptr;
        const cBody* entity = nullptr;
        cEditorObject::cReachBasis reach;
        bool helper = false;
        // As the handle's last update left it: shown by the switches, and in sight.
        bool shown = false;
        bool seen = false;
    };
    // Whether anything the handle draws may show this frame.
    static bool InSight(const cSight& sight, const cHandleSight& record);
    // Starts loading what InSight reads of the record's entity.
    static void FetchForSight(const cHandleSight& record);
    // Every handle goes through UpdateHandle when the handles, the switches, the selection or the
    // current handle changed since the last frame; otherwise only the helpers, the handles in sight
    // now or at the last update, and the handle the ray hits now or hit before. A handle left out
    // keeps what its last update gave it: out of sight, it was neither drawn nor filed then.
    void UpdateHandles(const cViewSwitches& view, const cSight& sight, const cEditorObject* hit, float dt);
    // Whether something other than the camera and the cursor changed what the handles must show.
    bool HandlesNeedFullPass(const cViewSwitches& view) const;
    // One record per handle, in the order of editorObjects, from the handles themselves.
    void ReadHandleSights();
    // The switches, the handle's visibility, update and look; the record follows the handle.
    void UpdateHandle(cHandleSight& record, const cViewSwitches& view, const cSight& sight,
                      const cEditorObject* hit, float dt);
    // Only a handle that can be met is filed in the world's physics world: the thousands out of view
    // would cost every step their re-filing and a look in the contact search.
    void FileInPhysics(cEditorObject* handle, bool filed);
    void DragCamera(float dt);
    void DragEntities();
    // Whether the cursor has moved far enough since the press to make it a drag; the first frame it
    // has, the pressed handle joins the selection and becomes current.
    bool StartDrag();
    void MoveSelection(const cVector3& offset);
    void TurnSelection(const cVector3& direction);

    cLayer* layer = nullptr;
    cGameWorld* world = nullptr;
    cArray<cEditorObject*> editorObjects;
    // The modules that have handles, in ascending order of their addresses.
    cArray<const cModule*> handleTargets;
    int editMode = PlayMode;
    int functionMode = fm_none;
    int buttonDown[3] = {0, 0, 0};
    cVector3 pressCursor;
    bool shiftDown = false;
    bool dragStarted = false;
    ceGrid* mainGrid = nullptr;
    ceGrid* supportGrid = nullptr;
    ceMouseRayCast* selectRayCast = nullptr;
    cSearchList selection;
    cEditorObject* currentObject = nullptr;
    cEditorObject* pressedObject = nullptr;
    cVector3 pressedPosition;
    cVector3 pressedDirection;
    cString createName;
    cString createClass;
    bool treeChanged = false;
    // The view update's records of the handles (valid while handlesChanged is false), and what the
    // last update went by: the switches, the selection, the current handle and the ray's hit. The
    // hit is compared by address only.
    cArray<cHandleSight> handleSights;
    bool handlesChanged = true;
    cViewSwitches lastView;
    cArray<const cEditorObject*> lastSelection;
    const cEditorObject* lastCurrent = nullptr;
    const cEditorObject* lastHit = nullptr;
    // A bug's kind was still loading on the job thread when the sub-objects were walked, so its
    // parts are still to get handles: the walk runs again each frame until every kind is in.
    bool partsPending = false;
};
