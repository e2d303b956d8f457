// The editor's mouse and key handling with synthetic events of the in-game interface item and a
// stand-in select ray: click and shift-click selection, right clicks, one-way connections, creation
// on the support grid, the wheel's camera step, and the editing keys with Delete on an entity and
// its descendant both selected, and on the parts of an entity, which it refuses.
#include "EditorEvents.h"

#include "engine/scene/PhysicsEntity.h"

#include <algorithm>
#include <cmath>

namespace
{

class EditorInputTest : public EditorEventTest
{
protected:
    cEditorObject* current() const { return editor->GetCurrentObject(); }
};

} // namespace

TEST_F(EditorInputTest, EventsFromOtherItemsOrWithoutAWorldOfTheirOwnAreIgnored)
{
    Send(InterfaceEvent::Move, 300.0f, 400.0f, 7);
    EXPECT_NE(300.0f, world->GetCursorPosition()->x) << "item id 7";
    MoveTo(300.0f, 400.0f);
    EXPECT_EQ(300.0f, world->GetCursorPosition()->x);
    EXPECT_EQ(400.0f, world->GetCursorPosition()->y);
    EXPECT_EQ(0.0f, world->GetCursorPosition()->z);
    // Clicks and characters are not the editor's.
    Aim(Handle("EO_WayPoint0"));
    Send(InterfaceEvent::Click, 0.0f);
    Send(InterfaceEvent::Char, 'a');
    EXPECT_TRUE(SelectionNames().empty());
}

TEST_F(EditorInputTest, ClickShiftClickAndRightClicksSelect)
{
    struct cStep
    {
        const char* what;
        int button;
        const char* under; // handle name, or "" for empty space
        bool shift;
        std::vector<std::string> selection;
        const char* current;
    };
    Run("FunctionMode fm_select");
    const cStep steps[] = {
        {"click A", Left, "EO_WayPoint0", false, {"EO_WayPoint0"}, "EO_WayPoint0"},
        {"click on empty space keeps it", Left, "", false, {"EO_WayPoint0"}, "EO_WayPoint0"},
        {"shift-click B", Left, "EO_WayPoint1", true, {"EO_WayPoint0", "EO_WayPoint1"}, "EO_WayPoint1"},
        {"shift-click B again", Left, "EO_WayPoint1", true, {"EO_WayPoint0"}, "EO_WayPoint0"},
        {"right shift-click changes nothing", Right, "EO_Flower0", true, {"EO_WayPoint0"}, "EO_WayPoint0"},
        {"middle shift-click adds", Middle, "EO_Flower0", true, {"EO_Flower0", "EO_WayPoint0"}, "EO_Flower0"},
        {"right click selects alone", Right, "EO_Start0", false, {"EO_Start0"}, "EO_Start0"},
    };
    for (const cStep& step : steps)
    {
        Key(cEditor::KeyLeftShift, step.shift);
        Click(step.button, step.under[0] != 0 ? Handle(step.under) : nullptr);
        EXPECT_EQ(step.selection, SelectionNames()) << step.what;
        ASSERT_NE(nullptr, current()) << step.what;
        EXPECT_STREQ(step.current, current()->GetName()) << step.what;
    }
    // Each release sent the selection's properties; the support grid stands at the current handle.
    EXPECT_EQ(7, CountSent("entityproperties"));
    EXPECT_EQ(Handle("EO_Start0")->GetPhysicsPosition().x, editor->GetSupportGrid()->GetPosition().x);

    // fm_none: a press on an unselected handle empties the selection, its release selects nothing.
    Run("FunctionMode fm_none");
    Key(cEditor::KeyLeftShift, false);
    Click(Left, Handle("EO_Flower0"));
    EXPECT_TRUE(SelectionNames().empty());
    EXPECT_EQ(7, CountSent("entityproperties"));
}

TEST_F(EditorInputTest, RightPressesInConnectModeLinkTheCurrentEntityOneWay)
{
    Run("FunctionMode fm_connect");
    cBody* a = Entity("Flower0");
    cBody* b = Entity("Rock");
    cBody* c = Entity("Player0");
    Click(Left, Handle("EO_Flower0"));
    Click(Right, Handle("EO_Rock"));
    EXPECT_EQ(b, a->GetOutgoing(0));
    EXPECT_EQ(a, b->GetIncoming(0));
    EXPECT_EQ(0, b->GetOutgoingCount()) << "one way";
    EXPECT_EQ(std::vector<std::string>{"EO_Rock"}, SelectionNames()) << "the release selects B alone";
    Click(Right, Handle("EO_Player0"));
    EXPECT_EQ(c, b->GetOutgoing(0));
    EXPECT_EQ(1, a->GetOutgoingCount());
    // Again on the same pair: the link is not doubled; a press on the current handle links nothing.
    Click(Left, Handle("EO_Rock"));
    Click(Right, Handle("EO_Player0"));
    Click(Right, Handle("EO_Player0"));
    EXPECT_EQ(1, b->GetOutgoingCount());
    EXPECT_EQ(0, c->GetOutgoingCount());
}

TEST_F(EditorInputTest, ACreateClickOnTheGroundSpawnsAnEntityThereAndSelectsIt)
{
    Run("FunctionMode fm_create");
    const int trees = CountSent("treedata");
    const int properties = CountSent("entityproperties");

    // Without a point on the support grid nothing is made.
    Click(Left, nullptr);
    EXPECT_EQ(nullptr, Entity("Unnamed"));

    GroundAt(12.0f, 34.0f);
    Click(Left, nullptr);
    cBody* made = Entity("Unnamed");
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("WAYPOINT", made->GetType());
    EXPECT_EQ(12.0f, made->GetPosition().x);
    EXPECT_EQ(34.0f, made->GetPosition().y);
    ASSERT_NE(nullptr, current());
    EXPECT_EQ(made, current()->GetTarget());
    EXPECT_TRUE(SelectionNames().empty()) << "without shift the new handle is current, not selected";
    EXPECT_EQ(12.0f, editor->GetSupportGrid()->GetPosition().x);
    EXPECT_EQ(trees + 1, CountSent("treedata"));
    EXPECT_NE(std::string::npos, LastSent("treedata").find("\r\nUnnamed\r\n"));
    // Each of the two releases sent the properties, the creation once more between them.
    EXPECT_EQ(properties + 3, CountSent("entityproperties"));
    View();
    EXPECT_EQ(trees + 1, CountSent("treedata")) << "the next frame finds the tree up to date";

    // With shift the new one joins the selection; its name is made unique.
    Key(cEditor::KeyRightShift);
    Run("SetCreateParams STATIC Stone");
    GroundAt(-5.0f, 6.0f);
    Click(Left, nullptr);
    ASSERT_NE(nullptr, Entity("Stone"));
    EXPECT_EQ(std::vector<std::string>{"EO_Stone"}, SelectionNames());
    Run("SetCreateParams WAYPOINT Unnamed");
    Click(Left, nullptr);
    int unnamed = 0;
    for (int i = 0; i < world->GetChildren().GetCount(); ++i)
        unnamed += std::string(world->GetChildren().GetAt(i)->GetName()).rfind("Unnamed", 0) == 0 ? 1 : 0;
    EXPECT_EQ(2, unnamed);

    // A left click on a handle selects instead of creating; an unknown class makes nothing.
    Key(cEditor::KeyRightShift, false);
    const int children = world->GetChildren().GetCount();
    Click(Left, Handle("EO_Flower0"));
    EXPECT_EQ(std::vector<std::string>{"EO_Flower0"}, SelectionNames());
    Run("SetCreateParams NOSUCHCLASS Thing");
    Click(Left, nullptr);
    EXPECT_EQ(children, world->GetChildren().GetCount());
}

TEST_F(EditorInputTest, TheWheelStepsTheCameraAlongItsViewOutsideNoneAndSelect)
{
    auto* camera = dynamic_cast<cPhysicsEntity*>(world->GetCamera());
    ASSERT_NE(nullptr, camera);
    struct cCase
    {
        int mode;
        float delta;
        float along; // units along the view axis, + forward
    };
    const cCase cases[] = {{cEditor::fm_none, 120.0f, 0.0f},  {cEditor::fm_select, 120.0f, 0.0f},
                           {cEditor::fm_camera, 120.0f, 10.0f}, {cEditor::fm_move, 1.0f, 10.0f},
                           {cEditor::fm_create, -360.0f, -10.0f}, {cEditor::fm_connect, 0.0f, -10.0f}};
    for (const cCase& c : cases)
    {
        Run("FunctionMode " + std::to_string(c.mode));
        const cVector3 before = camera->GetPhysicsPosition();
        // The camera's matrix takes world space into its own: its view axis in world space is the
        // matrix's third column.
        const cMatrix4& local = camera->GetLocalMatrix();
        const cVector3 axis(local.m[2], local.m[6], local.m[10]);
        Send(InterfaceEvent::Wheel, c.delta);
        const cVector3 moved = camera->GetPhysicsPosition() - before;
        EXPECT_NEAR(c.along * axis.x, moved.x, 1e-3f) << c.mode;
        EXPECT_NEAR(c.along * axis.y, moved.y, 1e-3f) << c.mode;
        EXPECT_NEAR(c.along * axis.z, moved.z, 1e-3f) << c.mode;
    }
}

TEST_F(EditorInputTest, KeysWorkOnlyWhileEnabledButShiftIsAlwaysLetGo)
{
    const int logged = static_cast<int>(headless.Logged().size());
    Run("sp EnableKeys 0");
    Run("SelectEntity WayPoint0");
    Key(cEditor::KeyDelete);
    Key(cEditor::KeyLeftShift);
    EXPECT_NE(nullptr, Entity("WayPoint0"));
    EXPECT_FALSE(editor->IsShiftDown());
    EXPECT_EQ(0, CountLogged("211.00"));

    Run("sp EnableKeys 1");
    Key(cEditor::KeyLeftShift);
    EXPECT_TRUE(editor->IsShiftDown());
    Key(cEditor::KeyRightShift);
    Run("sp EnableKeys 0");
    Key(cEditor::KeyRightShift, false);
    EXPECT_FALSE(editor->IsShiftDown()) << "either shift key lets go, keys enabled or not";

    // Backspace empties the selection and sends the world's properties.
    Run("sp EnableKeys 1");
    Key(cEditor::KeyBackspace);
    EXPECT_TRUE(SelectionNames().empty());
    EXPECT_EQ(0u, LastSent("entityproperties").find("GameWorld\r\nGAMEWORLD\r\n"));
    EXPECT_EQ(1, CountLogged("14.00"));
    EXPECT_GT(static_cast<int>(headless.Logged().size()), logged);
}

TEST_F(EditorInputTest, DeleteTakesTheSelectedEntitiesButNotTheHelpersOrTheCamera)
{
    Run("SelectEntity WayPoint0");
    cSearchList& selection = const_cast<cSearchList&>(editor->GetSelection());
    selection.Add(Handle("EO_Flower0"));
    selection.Add(Handle("EO_MainGrid"));
    selection.Add(Handle("EO_SupportGrid"));
    // The press on a selected handle keeps the selection and records the handle as pressed.
    Press(Left, Handle("EO_Flower0"));
    Release(Left);
    ASSERT_EQ(4u, SelectionNames().size());
    const int trees = CountSent("treedata");

    Key(cEditor::KeyDelete);
    EXPECT_EQ(1, CountLogged("211.00"));
    EXPECT_EQ(nullptr, Entity("WayPoint0"));
    EXPECT_EQ(nullptr, Entity("Flower0"));
    EXPECT_EQ(nullptr, Handle("EO_Flower0"));
    EXPECT_EQ(nullptr, editor->GetPressedObject()) << "the pressed handle went with its entity";
    EXPECT_NE(nullptr, Entity("MainGrid"));
    EXPECT_NE(nullptr, Handle("EO_MainGrid"));
    EXPECT_NE(nullptr, world->GetCamera());
    EXPECT_TRUE(SelectionNames().empty());
    EXPECT_EQ(nullptr, current());
    EXPECT_EQ(trees + 1, CountSent("treedata"));
    EXPECT_EQ(std::string::npos, LastSent("treedata").find("WayPoint0\r\n"));
    // The incoming connection of the deleted waypoint went with it.
    EXPECT_EQ(1, Entity("Start0")->GetOutgoingCount());
    View();
    EXPECT_EQ(trees + 1, CountSent("treedata"));
}

TEST_F(EditorInputTest, DeleteWithAnEntityAndItsDescendantSelectedDeletesEachOnce)
{
    auto* pebble = new cBody();
    pebble->SetName("Pebble");
    Entity("Rock")->AttachChild(pebble);
    auto* grain = new cBody();
    grain->SetName("Grain");
    pebble->AttachChild(grain);
    Run("sp View_SubObjects 1");
    Run("SelectEntity Rock|Pebble|Grain");
    cSearchList& selection = const_cast<cSearchList&>(editor->GetSelection());
    selection.Add(Handle("EO_Rock"));
    selection.Add(Handle("EO_Rock|Pebble"));
    ASSERT_EQ(3u, SelectionNames().size());

    Key(cEditor::KeyDelete);
    EXPECT_EQ(nullptr, Entity("Rock"));
    const std::vector<std::string> names = HandleNames();
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& name) {
        return name.rfind("EO_Rock", 0) == 0;
    }));
    EXPECT_EQ(std::string::npos, LastSent("treedata").find("Rock"));

    // A descendant selected alone is its owner's: it stays, with its handle.
    auto* shell = new cBody();
    shell->SetName("Shell");
    Entity("Player0")->AttachChild(shell);
    editor->UpdateView(0.02f);
    Run("SelectEntity Player0|Shell");
    Key(cEditor::KeyDelete);
    ASSERT_NE(nullptr, Entity("Player0"));
    EXPECT_EQ(shell, static_cast<cModule*>(Entity("Player0"))->FindChild("Shell"));
    EXPECT_NE(nullptr, Handle("EO_Player0|Shell"));
    EXPECT_EQ(1, CountLogged("Cannot delete 'Player0/Shell'. It is a part of 'Player0'."));
}

// Parts that their owner keeps using every frame: the flower's model and the start gizmo's label.
// Delete refuses them, and the frames after it run on with both in place.
TEST_F(EditorInputTest, DeleteRefusesThePartsAnOwnerUses)
{
    Run("sp View_SubObjects 1");
    cBody* flower = Entity("Flower0");
    cBody* gizmo = Entity("StartArrow");
    ASSERT_NE(nullptr, gizmo);
    cEditorObject* model = nullptr;
    cEditorObject* label = nullptr;
    for (cEditorObject* handle : editor->GetEditorObjects())
    {
        if (handle->GetTarget()->GetParent() == flower && handle->GetTarget()->GetType() == "ANIMATEDOBJECT")
            model = handle;
        if (handle->GetTarget()->GetParent() == gizmo)
            label = handle;
    }
    ASSERT_NE(nullptr, model);
    ASSERT_NE(nullptr, label);
    cBody* flowerModel = model->GetTarget();
    cBody* gizmoLabel = label->GetTarget();
    for (cEditorObject* part : {model, label})
    {
        Run("SelectEntity " + std::string(static_cast<const char*>(part->GetName())).substr(3));
        ASSERT_EQ(part, current());
        Key(cEditor::KeyDelete);
        EXPECT_TRUE(SelectionNames().empty());
    }
    EXPECT_EQ(2, CountLogged("Cannot delete '"));
    EXPECT_TRUE(flower->IsAncestorOf(flowerModel));
    EXPECT_TRUE(gizmo->IsAncestorOf(gizmoLabel));
    EXPECT_NE(nullptr, Handle(static_cast<const char*>(model->GetName())));
    headless.RunFrames(100, 0.02f);
    EXPECT_EQ(flowerModel, model->GetTarget());
    EXPECT_TRUE(gizmo->IsAncestorOf(gizmoLabel));
}
