// The editor module: play mode at start, the helpers and handles of edit mode with and without
// sub-objects, the view switches, property edits on the selection with renames that refile the
// handles, selection by path, disconnection, refused names and handles of deleted entities.
#include "EditorTestWorld.h"

#include "engine/render/Layer.h"
#include "engine/render/Material.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Texture.h"
#include "game/entities/MouseRayCast.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/PhysicsEntity.h"
#include "engine/scene/PhysicsWorld.h"
#include "engine/render/Grid.h"
#include "game/editor/Grid.h"
#include "engine/core/WinMain.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/window/Message.h"

#include <algorithm>
#include <functional>

namespace
{

// The fill mode last given to the recording device: 2 wireframe, 3 solid; 0 when none was given.
std::uint32_t LastFillMode()
{
    auto* device = dynamic_cast<platform::cRecordingDevice*>(g_d3dDevice);
    if (device == nullptr)
        return 0;
    std::uint32_t mode = 0;
    for (const platform::cRecordedCall& call : device->GetCalls())
    {
        if (call.call == platform::eGfxCall::SetState && call.args[0] == platform::RenderState::FillMode)
            mode = call.args[1];
    }
    return mode;
}

class EditorTest : public EditorTestWorld
{
protected:
    // The sample world with a child body below "Rock", as the entity with a child.
    void LoadWorldWithChild()
    {
        LoadSampleWorld();
        child = new cBody();
        child->SetName("Pebble");
        Entity("Rock")->AttachChild(child);
    }

    int TreeData() { return CountSent("treedata"); }
    int Properties() { return CountSent("entityproperties"); }

    bool InPhysicsWorld(cPhysicsEntity* entity) const
    {
        cPhysicsWorld* physics = world->GetPhysicsWorld();
        for (int i = 0; i < physics->GetEntityCount(); ++i)
        {
            if (physics->GetEntity(i) == entity)
                return true;
        }
        return false;
    }

    bool InWorldLayer(cBody* body) const
    {
        for (int i = 0; i < world->GetLayer()->GetBodyCount(); ++i)
        {
            if (world->GetLayer()->GetBody(i) == body)
                return true;
        }
        return false;
    }

    cBody* child = nullptr;
};

const std::vector<std::string> DirectHandles = {"EO_Flower0", "EO_Light0", "EO_MainGrid", "EO_Player0",
                                                "EO_Rock",    "EO_Start0", "EO_SupportGrid", "EO_WayPoint0",
                                                "EO_WayPoint1"};

} // namespace

TEST_F(EditorTest, TheGameMakesOneEditorInPlayModeWithItsLayerDisabledBetweenTheWorldAndTheInterface)
{
    EXPECT_STREQ("Editor", editor->GetName());
    EXPECT_STREQ("EDITOR", editor->GetType());
    EXPECT_EQ(world, editor->GetWorld());
    EXPECT_EQ(cEditor::PlayMode, editor->GetEditMode());
    EXPECT_EQ(cEditor::fm_none, editor->GetFunctionMode());
    EXPECT_STREQ("Unnamed", editor->GetCreateName());
    EXPECT_STREQ("WAYPOINT", editor->GetCreateClass());
    EXPECT_TRUE(editor->GetEditorObjects().GetCount() == 0);
    EXPECT_EQ(1, TreeData()) << "play mode applied once at start-up";
    EXPECT_FALSE(editor->GetLayer()->IsEnabled());

    // Layers lie in ascending key order, the editor's at 192.
    int previous = -1;
    bool found = false;
    for (int i = 0; i < g_renderer->GetLayerCount(); ++i)
    {
        EXPECT_LE(previous, g_renderer->GetLayer(i)->intKey);
        previous = g_renderer->GetLayer(i)->intKey;
        found = found || g_renderer->GetLayer(i) == editor->GetLayer();
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(192, editor->GetLayer()->intKey);
}

TEST_F(EditorTest, EditModeBeforeALoadSpawnsNothingAndTheFirstFrameAfterItMakesHelpersAndHandles)
{
    Run("EditMode 1");
    EXPECT_EQ(cEditor::EditMode, editor->GetEditMode());
    EXPECT_EQ(nullptr, editor->GetMainGrid());
    EXPECT_EQ(1, TreeData()) << "nothing changed, nothing sent";

    LoadSampleWorld();
    ASSERT_TRUE(world->HaveEntitiesChanged());
    editor->UpdateView(0.02f);
    EXPECT_FALSE(world->HaveEntitiesChanged()) << "ApplyMode clears the flag";
    EXPECT_EQ(DirectHandles, HandleNames()) << "no camera, no ray";
    EXPECT_EQ(2, TreeData());
    ASSERT_NE(nullptr, editor->GetSelectRayCast());
    EXPECT_EQ(static_cast<cBody*>(editor->GetSelectRayCast()), Entity("SelectRayCast"));
    EXPECT_TRUE(editor->GetMainGrid()->IsActive());

    // Each handle is filed in the world's layer with its label and in the physics world.
    cEditorObject* handle = Handle("EO_WayPoint0");
    ASSERT_NE(nullptr, handle);
    EXPECT_TRUE(handle->IsInGroup("EOs"));
    EXPECT_FALSE(handle->IsInGroup("PhysicsEntities"));
    EXPECT_TRUE(InWorldLayer(handle));
    EXPECT_TRUE(InWorldLayer(&handle->GetLabel()));
    EXPECT_TRUE(InPhysicsWorld(handle));

    // Nothing changed: the next frame sends nothing.
    editor->UpdateView(0.02f);
    EXPECT_EQ(2, TreeData());
}

TEST_F(EditorTest, SubObjectsAddAndRemoveTheHandlesOfDeeperModules)
{
    LoadWorldWithChild();
    Run("EditMode 1");
    EXPECT_EQ(DirectHandles, HandleNames());
    const int sent = TreeData();

    Run("sp View_SubObjects 1");
    // The direct children's handles stay first; the deeper ones (the test's pebble and the models'
    // own bodies below the flower and the rock) follow, named by their paths.
    const std::vector<std::string> deep = HandleNames();
    ASSERT_GT(deep.size(), DirectHandles.size());
    EXPECT_EQ(DirectHandles, std::vector<std::string>(deep.begin(), deep.begin() + DirectHandles.size()));
    EXPECT_NE(deep.end(), std::find(deep.begin(), deep.end(), "EO_Rock|Pebble"));
    for (std::size_t i = DirectHandles.size(); i < deep.size(); ++i)
        EXPECT_NE(std::string::npos, deep[i].find('|')) << deep[i];
    EXPECT_EQ(sent + 1, TreeData());

    Run("SelectEntity Rock|Pebble");
    EXPECT_EQ(std::vector<std::string>{"EO_Rock|Pebble"}, SelectionNames());
    Run("sp View_SubObjects 0");
    EXPECT_EQ(DirectHandles, HandleNames());
    EXPECT_TRUE(SelectionNames().empty());
    EXPECT_EQ(nullptr, editor->GetCurrentObject());
    EXPECT_EQ(sent + 2, TreeData());
}

TEST_F(EditorTest, PlayModeEmptiesAndAnyNonZeroModeCountsAsEdit)
{
    LoadSampleWorld();
    Run("EditMode 2");
    EXPECT_EQ(2, editor->GetEditMode());
    EXPECT_EQ(DirectHandles, HandleNames());
    Run("SelectEntity WayPoint0");

    const int sent = TreeData();
    Run("EditMode 0");
    EXPECT_TRUE(HandleNames().empty());
    EXPECT_EQ(nullptr, editor->GetMainGrid());
    EXPECT_EQ(nullptr, editor->GetSelectRayCast());
    EXPECT_EQ(nullptr, Entity("MainGrid"));
    EXPECT_EQ(nullptr, Entity("SelectRayCast"));
    EXPECT_TRUE(SelectionNames().empty());
    EXPECT_EQ(sent + 1, TreeData());

    // A spawn in play mode leads to another (empty) tree on the next frame.
    world->SpawnEntity("Bud", "FLOWER");
    editor->UpdateView(0.02f);
    EXPECT_EQ(sent + 2, TreeData());
    EXPECT_TRUE(HandleNames().empty());
}

TEST_F(EditorTest, FunctionModesAndCreateParameters)
{
    Run("FunctionMode fm_create");
    EXPECT_EQ(cEditor::fm_create, editor->GetFunctionMode());
    EXPECT_EQ(1, CountSent("entitytypelist"));
    EXPECT_EQ("", LastSent("entitytypelist")) << "no prototypes before the first load";
    Run("FunctionMode fm_move");
    EXPECT_EQ(3, editor->GetFunctionMode());
    Run("FunctionMode 4.9");
    EXPECT_EQ(cEditor::fm_rotate, editor->GetFunctionMode());

    Run("SetCreateParams STATIC Stone");
    EXPECT_STREQ("STATIC", editor->GetCreateClass());
    EXPECT_STREQ("Stone", editor->GetCreateName());
    for (const char* refused : {"SetCreateParams WAYPOINT a/b", "SetCreateParams WAYPOINT a|b",
                                "SetCreateParams WAYPOINT a\\b"})
    {
        Run(refused);
        EXPECT_STREQ("STATIC", editor->GetCreateClass()) << refused;
        EXPECT_STREQ("Stone", editor->GetCreateName()) << refused;
    }
    EXPECT_EQ(3, CountLogged("Cannot set the create name"));

}

TEST_F(EditorTest, TheViewSwitchesAndTheWireframeThatOnlyExactlyOneTurnsOn)
{
    ASSERT_NE(nullptr, dynamic_cast<platform::cRecordingDevice*>(g_d3dDevice));
    Run("sp View_Wireframe 1");
    EXPECT_EQ(platform::FillMode::Wireframe, LastFillMode());
    Run("sp View_Wireframe 0.5");
    EXPECT_EQ(platform::FillMode::Solid, LastFillMode());
    EXPECT_EQ(0.5f, editor->GetProperty("View_Wireframe"));
    Run("sp View_Wireframe 1");
    EXPECT_EQ(platform::FillMode::Wireframe, LastFillMode());
    Run("sp View_Wireframe 0");
    EXPECT_EQ(platform::FillMode::Solid, LastFillMode());

    EXPECT_EQ(1.0f, editor->GetProperty("View_Entities"));
    EXPECT_EQ(0.0f, editor->GetProperty("View_SubObjects"));
    EXPECT_EQ(1.0f, editor->GetProperty("EnableKeys"));
    // The inherited "Name" shares its number with "View_Entities": it renames nothing.
    Run("sp Name Other");
    EXPECT_STREQ("Editor", editor->GetName());
}

TEST_F(EditorTest, PropertyEditsReachTheCurrentEntityFirstThenTheSelectionInNameOrder)
{
    LoadSampleWorld();
    Run("EditMode 1");
    Run("SelectEntity WayPoint1");
    Run("sep Position 5");
    EXPECT_EQ(5.0f, Entity("WayPoint1")->GetPosition().x);
    EXPECT_EQ(0.0f, Entity("WayPoint1")->GetPosition().y) << "only the first coordinate";

    // Two physics entities; the grids are in the selection through the handles' list.
    Run("SelectEntity SupportGrid");
    cSearchList& selection = const_cast<cSearchList&>(editor->GetSelection());
    selection.Add(Handle("EO_MainGrid"));
    selection.Add(Handle("EO_WayPoint0"));
    Run("sep Mass 2");
    EXPECT_EQ(2.0f, editor->GetSupportGrid()->GetMass());
    EXPECT_EQ(2.0f, editor->GetMainGrid()->GetMass());
    EXPECT_EQ(0, CountLogged("Cannot set property 'Mass'")) << "a waypoint without Mass is skipped silently";

    // Renaming the current entity and a selected one refiles both handles under their new paths.
    Run("SelectEntity WayPoint0");
    const int sent = Properties();
    Run("sep Name Gate");
    EXPECT_EQ(Entity("Gate"), Handle("EO_Gate")->GetTarget());
    EXPECT_EQ(std::vector<std::string>{"EO_Gate"}, SelectionNames());
    EXPECT_EQ(sent + 1, Properties());
    cEditorObject* renamed = Handle("EO_Gate");
    EXPECT_EQ(renamed, editor->GetSelection().Find("EO_Gate"));
    world->DeleteEntity(Entity("Gate"));
    EXPECT_EQ(nullptr, Handle("EO_Gate"));
    EXPECT_TRUE(SelectionNames().empty());
    EXPECT_EQ(nullptr, editor->GetCurrentObject());

    // Without a current handle the world's name is refused: every line reaches the world by it.
    const int before = Properties();
    Run("SelectEntity Camera");
    EXPECT_EQ(nullptr, editor->GetCurrentObject()) << "the camera has no handle";
    EXPECT_EQ(before + 1, Properties());
    const cString worldName = world->GetName();
    Run("sep Name Camera2");
    EXPECT_STREQ(worldName, world->GetName());
    const std::string worldPath = static_cast<const char*>(worldName);
    EXPECT_EQ(1, CountLogged("Cannot rename the game world '" + worldPath + "'"));
    EXPECT_EQ(before + 1, Properties());
    cModule::Execute(nullptr, ("*/" + worldPath + "/DespawnEntity WayPoint1").c_str());
    EXPECT_EQ(nullptr, Entity("WayPoint1")) << "lines still reach the world";
    // Its other properties are still the editor's to set.
    Run("sep FogType 1");
    EXPECT_EQ(1.0f, world->GetProperty("FogType"));
}

TEST_F(EditorTest, RefusedNamesAndTextsWithoutValueChangeNothing)
{
    LoadSampleWorld();
    Run("EditMode 1");
    Run("SelectEntity WayPoint0");
    for (const char* refused : {"sep Name", "sep Name a/b", "sep Name a|b", "sep Name a\\b", "sep Name \"\""})
    {
        Run(refused);
        EXPECT_NE(nullptr, Entity("WayPoint0")) << refused;
        EXPECT_NE(nullptr, Handle("EO_WayPoint0")) << refused;
    }
    EXPECT_EQ(5, CountLogged("Cannot rename entity 'WayPoint0'"));

    Run("SelectEntity MainGrid");
    Run("sep Color");
    EXPECT_EQ(0xFF303030u, editor->GetMainGrid()->GetModel()->GetColor());
    EXPECT_EQ(1, CountLogged("Cannot set property 'Color' of 'MainGrid'. No value given."));
    Run("sep Color 0xFF112233");
    EXPECT_EQ(0xFF112233u, editor->GetMainGrid()->GetModel()->GetColor());
}

TEST_F(EditorTest, SelectEntityTakesPathsWithBarsOnly)
{
    LoadWorldWithChild();
    Run("EditMode 1");
    Run("sp View_SubObjects 1");
    Run("SelectEntity Rock|Pebble");
    ASSERT_NE(nullptr, editor->GetCurrentObject());
    EXPECT_EQ(child, editor->GetCurrentObject()->GetTarget());
    Run("SelectEntity Rock/Pebble");
    EXPECT_EQ(nullptr, editor->GetCurrentObject());
    EXPECT_TRUE(SelectionNames().empty());
    Run("SelectEntity rock");
    EXPECT_EQ(nullptr, editor->GetCurrentObject()) << "case-sensitive";
    Run("SelectEntity");
    EXPECT_EQ(nullptr, editor->GetCurrentObject());
}

TEST_F(EditorTest, DisconnectSelectedRemovesOutgoingConnectionsOnly)
{
    LoadSampleWorld();
    Run("EditMode 1");
    Run("SelectEntity WayPoint0");
    ASSERT_EQ(1, Entity("WayPoint0")->GetOutgoingCount());
    ASSERT_EQ(1, Entity("WayPoint0")->GetIncomingCount());
    Run("DisconnectSelected");
    EXPECT_EQ(0, Entity("WayPoint0")->GetOutgoingCount());
    EXPECT_EQ(1, Entity("WayPoint0")->GetIncomingCount());
    EXPECT_EQ(2, Entity("Start0")->GetOutgoingCount());
}

TEST_F(EditorTest, AScriptDeletionOfASelectedEntityDropsItsHandleAtOnce)
{
    LoadWorldWithChild();
    Run("EditMode 1");
    Run("sp View_SubObjects 1");
    Run("SelectEntity Rock|Pebble");
    cSearchList& selection = const_cast<cSearchList&>(editor->GetSelection());
    selection.Add(Handle("EO_Flower0"));
    const int sent = TreeData();

    // Deleting the parent takes the child's handle too, before the next frame.
    cModule::Execute(world, "DespawnEntity Rock");
    EXPECT_EQ(nullptr, Handle("EO_Rock"));
    EXPECT_EQ(nullptr, Handle("EO_Rock|Pebble"));
    EXPECT_EQ(nullptr, editor->GetCurrentObject());
    EXPECT_EQ(std::vector<std::string>{"EO_Flower0"}, SelectionNames());
    // Replies and edits before the next frame read only living entities.
    Run("SendSelectInfo");
    Run("sep Position 1 2 3");
    Run("DisconnectSelected");
    editor->UpdateView(0.02f);
    EXPECT_EQ(sent + 1, TreeData());

    // A deleted helper is forgotten and made again by the next ApplyMode.
    cModule::Execute(world, "DespawnEntity MainGrid");
    EXPECT_EQ(nullptr, editor->GetMainGrid());
    editor->UpdateView(0.02f);
    EXPECT_NE(nullptr, editor->GetMainGrid());
    EXPECT_NE(nullptr, Handle("EO_MainGrid"));
}

// Every way a module that has a handle can be deleted, with sub-objects shown: the handles of what
// went are gone at once (the selection with them), the view updates after it read only living
// modules (the sanitizer builds check that), and the models' new bones get handles again.
TEST_F(EditorTest, EveryDeletionPathDropsTheHandlesOfWhatItDeletes)
{
    struct cPath
    {
        const char* what;
        const char* entity; // whose sub-objects are selected before the deletion
        std::function<void()> remove;
        bool entityStays;
    };
    const cPath paths[] = {
        {"sep Model on a prop", "Rock", [this] { Run("SelectEntity Rock"); Run("sep Model \"0\""); }, true},
        {"sep FlowerType on a flower", "Flower0", [this] { Run("SelectEntity Flower0"); Run("sep FlowerType 2"); }, true},
        {"the world's clear", "Rock", [this] { world->Clear(); }, false},
        {"DeleteEntity", "Rock", [this] { world->DeleteEntity(Entity("Rock")); }, false},
        {"a despawn", "Flower0", [this] { cModule::Execute(world, "DespawnEntity Flower0"); }, false},
    };
    for (const cPath& path : paths)
    {
        SCOPED_TRACE(path.what);
        LoadSampleWorld();
        Entity("Rock")->SetStringProperty("Model", "Props/rock_01");
        Entity("Flower0")->SetProperty("FlowerType", 1.0f);
        Run("EditMode 1");
        Run("sp View_SubObjects 1");
        // Every handle below the entity selected, the deepest current.
        const std::string below = std::string("EO_") + path.entity + "|";
        std::string deepest;
        for (const std::string& name : HandleNames())
        {
            if (name.rfind(below, 0) == 0)
                deepest = name;
        }
        ASSERT_NE(std::string::npos, deepest.find('|', below.size())) << "a bone below the model: " << deepest;
        Run("SelectEntity " + deepest.substr(3));
        cSearchList& selection = const_cast<cSearchList&>(editor->GetSelection());
        for (cEditorObject* handle : editor->GetEditorObjects())
        {
            if (std::string(static_cast<const char*>(handle->GetName())).rfind(below, 0) == 0 &&
                !selection.Contains(handle))
                selection.Add(handle);
        }

        path.remove();
        for (cEditorObject* handle : editor->GetEditorObjects())
            EXPECT_TRUE(world->IsAncestorOf(handle->GetTarget())) << handle->GetName();
        EXPECT_EQ(nullptr, Handle(deepest)) << "the bone's handle went";
        for (int i = 0; i < selection.GetCount(); ++i)
            EXPECT_GE(editor->GetEditorObjects().FindLast(static_cast<cEditorObject*>(selection.GetAt(i))), 0);
        EXPECT_TRUE(editor->GetCurrentObject() == nullptr || world->IsAncestorOf(editor->GetCurrentObject()->GetTarget()));
        Run("SendSelectInfo");
        Run("sep Position 1 2 3");
        for (int frame = 0; frame < 3; ++frame)
            editor->UpdateView(0.02f);
        if (path.entityStays)
        {
            ASSERT_NE(nullptr, Entity(path.entity));
            EXPECT_NE(nullptr, Handle(std::string("EO_") + path.entity));
        }
        else
            EXPECT_EQ(nullptr, Entity(path.entity));
        Run("EditMode 0");
        world->Clear();
    }
    // The new flower kind's bones have handles again after the next view update.
    LoadSampleWorld();
    Entity("Flower0")->SetProperty("FlowerType", 1.0f);
    Run("EditMode 1");
    Run("sp View_SubObjects 1");
    Run("SelectEntity Flower0");
    Run("sep FlowerType 3");
    editor->UpdateView(0.02f);
    int belowFlower = 0;
    for (const std::string& name : HandleNames())
        belowFlower += name.rfind("EO_Flower0|", 0) == 0 ? 1 : 0;
    EXPECT_GT(belowFlower, 1);
}

// The editor knows which modules have handles by their addresses: a deleted entity's place, taken
// by the next one spawned, must not count as having a handle, and no module gets two.
TEST_F(EditorTest, AnEntityMadeWhereADeletedOneLayGetsItsOwnHandleAndNoneGetsTwo)
{
    LoadSampleWorld();
    Run("EditMode 1");
    const int handles = editor->GetEditorObjects().GetCount();
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        cBody* spawned = world->SpawnEntity("Temp", "WAYPOINT");
        ASSERT_NE(nullptr, spawned);
        editor->UpdateView(0.02f);
        ASSERT_NE(nullptr, Handle("EO_Temp"));
        EXPECT_EQ(spawned, Handle("EO_Temp")->GetTarget());
        EXPECT_TRUE(editor->HasEditorObject(spawned));
        EXPECT_EQ(nullptr, editor->CreateEditorObjects(spawned)) << "one handle per module";
        Run("EditMode 1");
        EXPECT_EQ(handles + 1, editor->GetEditorObjects().GetCount());

        world->DeleteEntity(spawned);
        EXPECT_EQ(nullptr, Handle("EO_Temp"));
        editor->UpdateView(0.02f);
        EXPECT_EQ(handles, editor->GetEditorObjects().GetCount());
    }
}

TEST_F(EditorTest, ClearBeforeALoadAndTheShutDownLeaveNothingFiled)
{
    LoadSampleWorld();
    Run("EditMode 1");
    Run("SelectEntity WayPoint0");
    editor->Clear();
    EXPECT_TRUE(HandleNames().empty());
    EXPECT_EQ(nullptr, editor->GetSelectRayCast());
    EXPECT_EQ(nullptr, Entity("SupportGrid"));
    for (int i = 0; i < world->GetPhysicsWorld()->GetEntityCount(); ++i)
        EXPECT_FALSE(world->GetPhysicsWorld()->GetEntity(i)->IsInGroup("EOs"));

    // Edit mode again, then the game's shut-down deletes the editor before the world.
    Run("EditMode 1");
    EXPECT_FALSE(HandleNames().empty());
    headless.Stop();
}

TEST_F(EditorTest, TheEditorsStartScriptMakesTheRenderTargetOfAKnownColour)
{
    g_interpreter->RunFile("scripts/initeditor", nullptr);
    cMaterial* material = g_resourceManager->GetMaterial("SYSTEM/RenderTarget", false);
    ASSERT_NE(nullptr, material);
    cTexture* input = material->FindLocalTexture("input");
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(128, input->GetWidth());
    EXPECT_EQ(128, input->GetHeight());
    // The clear reaches the device texture when its planes are written back.
    input->FlushChannelData();
    cTextureImage* image = input->Lock(true);
    ASSERT_NE(nullptr, image);
    ASSERT_NE(nullptr, image->bits);
    EXPECT_EQ(4, image->bytesPerPixel);
    // B, G, R, A of FF00FF00.
    EXPECT_EQ(0x00, image->bits[0]);
    EXPECT_EQ(0xFF, image->bits[1]);
    EXPECT_EQ(0x00, image->bits[2]);
    EXPECT_EQ(0xFF, image->bits[3]);
    input->Unlock();
}

TEST_F(EditorTest, AWorldLoadClearsTheEditorAndTheFirstFrameAfterItMakesTheHandlesAgain)
{
    Run("EditMode 1");
    cModule::Execute(&headless.Game(), "LoadWorld editortest");
    ASSERT_TRUE(headless.FinishJobs());
    headless.RunFrames(60, 0.05f);
    ASSERT_TRUE(headless.ReachGameScreen(0.05f));
    ASSERT_NE(nullptr, Handle("EO_WayPoint0"));
    EXPECT_EQ(nullptr, Handle("EO_Camera"));
    EXPECT_NE(nullptr, editor->GetSupportGrid());
    Run("SelectEntity WayPoint0");

    cModule::Execute(&headless.Game(), "LoadWorld editortest");
    ASSERT_TRUE(headless.FinishJobs());
    EXPECT_EQ(nullptr, editor->GetCurrentObject());
    headless.RunFrames(60, 0.05f);
    ASSERT_NE(nullptr, Handle("EO_WayPoint0"));
    EXPECT_EQ(Entity("WayPoint0"), Handle("EO_WayPoint0")->GetTarget());
    EXPECT_TRUE(SelectionNames().empty());
}

// In edit mode the world stands frozen from its load on, so its start gizmos never take a look from
// the world's step: none of them may meet the editor's grids, whose plane has no test against a
// sphere, at every physics step.
TEST_F(EditorTest, AWorldLoadedInEditModeStepsWithoutContactWarnings)
{
    Run("EditMode 1");
    cModule::Execute(&headless.Game(), "LoadWorld editortest");
    ASSERT_TRUE(headless.FinishJobs());
    ASSERT_NE(nullptr, Entity("StartArrow"));
    headless.RunFrames(250, 0.02f);
    ASSERT_NE(nullptr, editor->GetMainGrid());
    EXPECT_TRUE(world->IsFrozen());
    EXPECT_EQ(0, CountLogged("TestContact not implemented"));
}

// The editor's lines wait while a job is queued (a world load rebuilds the world on the job thread),
// in the order they came, and run on the first frame after it.
TEST_F(EditorTest, EditorLinesWaitForAWorldLoadAndKeepTheirOrder)
{
    auto line = [](const char* text) {
        platform::Message message;
        message.kind = platform::MessageKind::EditorLine;
        message.line = text;
        WndProc(message);
    };
    line("*/Editor/EditMode 0");
    cModule::Execute(&headless.Game(), "LoadWorld editortest");
    line("*/Editor/EditMode 1");
    line("*/Editor/FunctionMode fm_move");
    line("*/Editor/SelectEntity WayPoint0");
    EXPECT_EQ(cEditor::PlayMode, editor->GetEditMode()) << "held while the load is queued";
    EXPECT_EQ(cEditor::fm_none, editor->GetFunctionMode());
    ASSERT_TRUE(headless.FinishJobs());
    EXPECT_EQ(cEditor::PlayMode, editor->GetEditMode()) << "until a frame runs them";
    cZarn::Frame();
    EXPECT_EQ(cEditor::EditMode, editor->GetEditMode());
    EXPECT_EQ(cEditor::fm_move, editor->GetFunctionMode());
    headless.RunFrames(1, 0.02f);
    line("*/Editor/SelectEntity WayPoint0");
    EXPECT_STREQ("EO_WayPoint0", editor->GetCurrentObject()->GetName()) << "no job: at once";
}
