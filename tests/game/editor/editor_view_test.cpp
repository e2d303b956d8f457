// The editor's per-frame view update: routing of the in-game interface item's events and the world's
// freeze by the edit mode, the handles' visibility by the "View_" switches and their states by
// selection and hover, the drag threshold, the moves and turns of the selection from the press
// record, the camera drags, and a turn towards the pressed entity's own point.
#include "EditorEvents.h"

#include "engine/render/Layer.h"
#include "engine/render/RadialPoly.h"
#include "engine/scene/PhysicsEntity.h"
#include "game/entities/Camera.h"

#include <cmath>
#include <functional>

namespace
{

class EditorViewTest : public EditorEventTest
{
protected:
    // The direction a body reports after being given d.
    static cVector3 DirectionOf(const cVector3& d)
    {
        cBody probe;
        probe.SetDirection(d);
        return probe.GetDirection();
    }

    static void ExpectNear(const cVector3& want, const cVector3& got, const char* what)
    {
        EXPECT_NEAR(want.x, got.x, 1e-4f) << what;
        EXPECT_NEAR(want.y, got.y, 1e-4f) << what;
        EXPECT_NEAR(want.z, got.z, 1e-4f) << what;
    }
};

} // namespace

TEST_F(EditorViewTest, OnlyEditModeOneFreezesTheWorldAndTakesTheInterfacesEvents)
{
    cInterfaceObject* items = world->GetInterface();
    EXPECT_TRUE(world->IsFrozen());
    EXPECT_EQ(static_cast<cEventHandler*>(editor), items->GetEventHandler());
    // The item's own move reaches the editor.
    items->OnMouseMove(321.0f, 123.0f);
    EXPECT_EQ(321.0f, world->GetCursorPosition()->x);
    EXPECT_TRUE(editor->GetLayer()->IsEnabled());

    for (const char* line : {"EditMode 2", "EditMode 0"})
    {
        Run(line);
        View();
        EXPECT_FALSE(world->IsFrozen()) << line;
        EXPECT_EQ(static_cast<cEventHandler*>(world), items->GetEventHandler()) << line;
    }
    Run("EditMode 1");
    headless.RunFrames(3, 0.05f);
    EXPECT_TRUE(world->IsFrozen());
    const float time = world->GetTime();
    headless.RunFrames(3, 0.05f);
    EXPECT_EQ(time, world->GetTime()) << "a frozen world's time stands still";
    // The editor's layer looks from where the world's does.
    for (int i = 12; i < 15; ++i)
        EXPECT_EQ(world->GetLayer()->GetView().m[i], editor->GetLayer()->GetView().m[i]);
}

TEST_F(EditorViewTest, TheViewSwitchesShowAndHideHandlesLabelsAndHelpers)
{
    struct cCase
    {
        const char* what;
        float entities, names, helpers, helperObjects, nulls;
        bool helperShown, helperLabel, helperActive;
        bool nullShown, nullLabel;
        bool otherShown, otherLabel;
    };
    const cCase cases[] = {
        {"defaults", 1, 1, 1, 0, 1, false, false, true, true, true, true, true},
        {"no entities", 0, 1, 1, 1, 1, false, false, true, false, false, false, false},
        {"helper handles", 1, 1, 1, 1, 1, true, true, true, true, true, true, true},
        {"no names", 1, 0, 1, 1, 1, true, false, true, true, false, true, false},
        {"no helpers", 1, 1, 0, 1, 1, true, true, false, true, true, true, true},
        {"no nulls", 1, 1, 1, 0, 0, false, false, true, false, false, true, true},
    };
    cEditorObject* helper = Handle("EO_MainGrid");
    cEditorObject* null = Handle("EO_WayPoint0");
    cEditorObject* other = Handle("EO_Flower0");
    for (const cCase& c : cases)
    {
        editor->SetProperty("View_Entities", c.entities);
        editor->SetProperty("View_EntityNames", c.names);
        editor->SetProperty("View_Helpers", c.helpers);
        editor->SetProperty("View_HelperObjects", c.helperObjects);
        editor->SetProperty("View_Nulls", c.nulls);
        View();
        EXPECT_EQ(c.helperShown, helper->IsActive()) << c.what;
        EXPECT_EQ(c.helperShown, helper->IsCollidable()) << c.what;
        EXPECT_EQ(c.helperLabel, helper->GetLabel().IsActive()) << c.what;
        EXPECT_EQ(c.helperActive, helper->GetTarget()->IsActive()) << c.what;
        EXPECT_EQ(c.nullShown, null->IsActive()) << c.what;
        EXPECT_EQ(c.nullShown, null->IsCollidable()) << c.what;
        EXPECT_EQ(c.nullLabel, null->GetLabel().IsActive()) << c.what;
        EXPECT_EQ(c.otherShown, other->IsActive()) << c.what;
        EXPECT_EQ(c.otherLabel, other->GetLabel().IsActive()) << c.what;
    }
}

TEST_F(EditorViewTest, HandlesTakeTheStateOfTheirSelectionAndHover)
{
    cEditorObject* a = Handle("EO_Flower0");
    cEditorObject* b = Handle("EO_Rock");
    Run("SelectEntity Rock");
    Aim(a);
    View();
    EXPECT_EQ(cEditorObject::StateHovered, a->GetState());
    EXPECT_EQ(cEditorObject::StateSelected, b->GetState());
    Aim(b);
    View();
    EXPECT_EQ(cEditorObject::StateIdle, a->GetState());
    EXPECT_EQ(cEditorObject::StateSelectedHovered, b->GetState());
    // A current handle outside the selection counts as selected too.
    Run("FunctionMode fm_create");
    GroundAt(3.0f, 4.0f);
    Press(Left, nullptr);
    Release(Left);
    Aim(nullptr);
    View();
    EXPECT_EQ(cEditorObject::StateSelected, Handle("EO_Unnamed")->GetState());
    EXPECT_EQ(cEditorObject::StateIdle, b->GetState());
}

TEST_F(EditorViewTest, ADragStartsBeyondTenUnitsAndMovesTheSelectionWithTheGroundPoint)
{
    Run("FunctionMode fm_move");
    Run("SelectEntity WayPoint1");
    const cVector3 second = Entity("WayPoint1")->GetPosition();
    cBody* pressed = Entity("WayPoint0");
    const cVector3 start = pressed->GetPosition();
    Key(cEditor::KeyLeftShift);
    Press(Left, Handle("EO_WayPoint0"), 100.0f, 100.0f);
    Key(cEditor::KeyLeftShift, false);
    GroundAt(start.x + 7.0f, start.y - 3.0f, 0.0f);

    MoveTo(110.0f, 100.0f);
    View();
    EXPECT_FALSE(editor->HasDragStarted()) << "exactly 10 units";
    ExpectNear(start, pressed->GetPosition(), "not moved at 10");

    MoveTo(110.01f, 100.0f);
    View();
    EXPECT_TRUE(editor->HasDragStarted());
    EXPECT_EQ(std::vector<std::string>({"EO_WayPoint0", "EO_WayPoint1"}), SelectionNames());
    EXPECT_EQ(Handle("EO_WayPoint0"), editor->GetCurrentObject());
    ExpectNear(cVector3(start.x + 7.0f, start.y - 3.0f, 0.0f), pressed->GetPosition(), "on the ground point");
    ExpectNear(second + cVector3(7.0f, -3.0f, 0.0f), Entity("WayPoint1")->GetPosition(), "the other keeps its offset");
    // The next frame with the same ground point leaves everything where it is.
    View();
    ExpectNear(second + cVector3(7.0f, -3.0f, 0.0f), Entity("WayPoint1")->GetPosition(), "no accumulation");

    // The release after a drag selects nothing more.
    Release(Left);
    EXPECT_FALSE(editor->HasDragStarted());
    EXPECT_EQ(2u, SelectionNames().size());
}

TEST_F(EditorViewTest, AMiddleDragLiftsTheSelectionAndTiltsItsFacing)
{
    cBody* pressed = Entity("WayPoint0");
    Run("FunctionMode fm_move");
    Run("SelectEntity WayPoint1");
    Key(cEditor::KeyLeftShift);
    Press(Middle, Handle("EO_WayPoint0"), 100.0f, 100.0f);
    const cVector3 handleAt = Handle("EO_WayPoint0")->GetPhysicsPosition();
    const cVector3 other = Entity("WayPoint1")->GetPosition();
    MoveTo(100.0f, 150.0f);
    View();
    ExpectNear(handleAt + cVector3(0.0f, 0.0f, 5.0f), pressed->GetPosition(), "50 units down adds 5 to z");
    ExpectNear(other + cVector3(0.0f, 0.0f, 5.0f), Entity("WayPoint1")->GetPosition(), "the selection moves along");
    Release(Middle);

    // Turning: every selected entity takes the pressed entity's direction with z raised by 0.5.
    Run("FunctionMode fm_rotate");
    Entity("WayPoint1")->SetDirection(cVector3(1.0f, 0.0f, 0.0f));
    const cVector3 facing = pressed->GetDirection();
    Press(Middle, Handle("EO_WayPoint0"), 100.0f, 100.0f);
    MoveTo(100.0f, 200.0f);
    View();
    const cVector3 tilted = DirectionOf(cVector3(facing.x, facing.y, facing.z + 0.5f));
    ExpectNear(tilted, pressed->GetDirection(), "pressed");
    ExpectNear(tilted, Entity("WayPoint1")->GetDirection(), "selected");
}

TEST_F(EditorViewTest, ALeftTurnFacesTheGroundPointAndSkipsAPointOnTheEntityItself)
{
    cBody* pressed = Entity("WayPoint0");
    const cVector3 at = pressed->GetPosition();
    Run("FunctionMode fm_rotate");
    Press(Left, Handle("EO_WayPoint0"), 100.0f, 100.0f);
    const cVector3 facing = pressed->GetDirection();
    MoveTo(150.0f, 100.0f);

    // The ground point on the entity's own position: nothing to face, the direction stays.
    GroundAt(at.x, at.y, at.z);
    View();
    ExpectNear(facing, pressed->GetDirection(), "unchanged");
    EXPECT_FALSE(std::isnan(pressed->GetLocalMatrix().m[0]));

    GroundAt(at.x, at.y + 20.0f, at.z);
    View();
    ExpectNear(DirectionOf(cVector3(0.0f, 1.0f, facing.z)), pressed->GetDirection(), "towards +y");
    GroundAt(at.x - 20.0f, at.y, at.z);
    View();
    ExpectNear(DirectionOf(cVector3(-1.0f, 0.0f, facing.z)), pressed->GetDirection(), "towards -x");
    Release(Left);

    // Tilted down as steeply as it faces across, with the point straight above: the climb cancels
    // the tilt and leaves no direction, so nothing turns.
    const cVector3 steep = DirectionOf(cVector3(1.0f, 0.0f, -1.0f));
    pressed->SetDirection(steep);
    Press(Left, Handle("EO_WayPoint0"), 100.0f, 100.0f);
    MoveTo(150.0f, 100.0f);
    GroundAt(at.x, at.y, at.z + 20.0f);
    View();
    ExpectNear(steep, pressed->GetDirection(), "unchanged");
    EXPECT_FALSE(std::isnan(pressed->GetLocalMatrix().m[0]));
}

TEST_F(EditorViewTest, CameraDragsWorkOutsideNoneAndSelectAndTheRightButtonTurnsAlsoOnAHandle)
{
    auto* camera = dynamic_cast<ceCamera*>(world->GetCamera());
    ASSERT_NE(nullptr, camera);
    for (int mode = cEditor::fm_none; mode <= cEditor::fm_connect; ++mode)
    {
        Run("FunctionMode " + std::to_string(mode));
        const cVector3 before = camera->GetPhysicsPosition();
        const cMatrix4 local = camera->GetLocalMatrix();
        Press(Left, nullptr, 100.0f, 100.0f);
        MoveTo(150.0f, 100.0f);
        View(1.0f);
        Release(Left);
        const cVector3 moved = camera->GetPhysicsPosition() - before;
        // 50 units right for a second: 10 units along the camera's own x axis (its matrix's first column).
        const bool moves = mode != cEditor::fm_none && mode != cEditor::fm_select;
        const float along = moves ? 10.0f : 0.0f;
        EXPECT_NEAR(along * local.m[0], moved.x, 1e-3f) << mode;
        EXPECT_NEAR(along * local.m[4], moved.y, 1e-3f) << mode;
        EXPECT_NEAR(along * local.m[8], moved.z, 1e-3f) << mode;
    }

    // Where a press picks handles, a left press on one leaves the camera alone; the right button
    // turns it all the same.
    Run("FunctionMode fm_move");
    const cVector3 before = camera->GetPhysicsPosition();
    Press(Left, Handle("EO_Flower0"), 100.0f, 100.0f);
    MoveTo(150.0f, 120.0f);
    View(1.0f);
    Release(Left);
    ExpectNear(before, camera->GetPhysicsPosition(), "left on a handle");
    Run("FunctionMode fm_camera");
    const cVector3 angles = camera->GetAngles();
    Press(Right, Handle("EO_Flower0"), 100.0f, 100.0f);
    MoveTo(150.0f, 120.0f);
    View(1.0f);
    ExpectNear(cVector3(angles.x - 0.04f, angles.y - 0.1f, angles.z), camera->GetAngles(), "right on a handle");
    ExpectNear(before, camera->GetPhysicsPosition(), "turning does not move");
}

// In fm_camera a press picks no handle: a left or middle drag that starts on a handle moves the
// camera as on empty ground, the selection stays as it was, and the release selects nothing.
TEST_F(EditorViewTest, InCameraModeADragOnAHandleMovesTheCameraAndKeepsTheSelection)
{
    auto* camera = dynamic_cast<ceCamera*>(world->GetCamera());
    ASSERT_NE(nullptr, camera);
    Run("FunctionMode fm_select");
    Click(Left, Handle("EO_WayPoint0"));
    ASSERT_EQ(Handle("EO_WayPoint0"), editor->GetCurrentObject());
    Run("FunctionMode fm_camera");
    for (int button : {Left, Middle})
    {
        const cVector3 before = camera->GetPhysicsPosition();
        Press(button, Handle("EO_Flower0"), 100.0f, 100.0f);
        EXPECT_EQ(nullptr, editor->GetPressedObject()) << button;
        MoveTo(150.0f, 100.0f);
        View(1.0f);
        Release(button);
        EXPECT_GT((camera->GetPhysicsPosition() - before).Length(), 5.0f) << button;
        EXPECT_EQ(Handle("EO_WayPoint0"), editor->GetCurrentObject()) << button;
        EXPECT_TRUE(editor->GetSelection().Contains(Handle("EO_WayPoint0"))) << button;
        EXPECT_FALSE(editor->GetSelection().Contains(Handle("EO_Flower0"))) << button;
    }
    // A click without a drag selects nothing either.
    Click(Left, Handle("EO_Flower0"));
    EXPECT_EQ(Handle("EO_WayPoint0"), editor->GetCurrentObject());
}

TEST_F(EditorViewTest, HandlesAreFiledInThePhysicsWorldWhereTheirEntitiesStand)
{
    Run("EditMode 0");
    Run("EditMode 1");
    for (const char* name : {"Flower0", "Rock", "WayPoint1"})
    {
        cEditorObject* handle = Handle(std::string("EO_") + name);
        ASSERT_NE(nullptr, handle) << name;
        ExpectNear(Entity(name)->GetWorldPosition(), handle->GetPhysicsPosition(), name);
    }
}

// Handles the camera does not see: the sample world's camera looks along +z down at the ground.
class EditorSightTest : public EditorViewTest
{
protected:
    ceCamera* Camera() const { return dynamic_cast<ceCamera*>(world->GetCamera()); }

    // Half the width the camera sees at the sample world's ground.
    float HalfWidthAtGround() const
    {
        return -Camera()->GetPhysicsPosition().z / world->GetLayer()->GetProjection().m[0];
    }
    // How far beyond the side edge at the ground a point lies at that distance from the side plane.
    float BeyondEdgeAt(float distance) const
    {
        const float slope = 1.0f / world->GetLayer()->GetProjection().m[0];
        return distance * std::sqrt(1.0f + slope * slope);
    }

    // Whether the handle's ring and label were queued for drawing by the last view update.
    static bool Queued(cEditorObject* handle)
    {
        return handle->GetRing()->GetPart(0).queued && handle->GetLabel().GetGlyphModel()->GetPart(0).queued;
    }
    static void Unqueue(cEditorObject* handle)
    {
        handle->GetRing()->GetPart(0).queued = false;
        handle->GetLabel().GetGlyphModel()->GetPart(0).queued = false;
    }
};

TEST_F(EditorSightTest, AHandleOutOfViewIsLeftAloneAndFollowsItsEntityOnceSeenAgain)
{
    ASSERT_NE(nullptr, Camera());
    cEditorObject* flower = Handle("EO_Flower0");
    cBody* entity = Entity("Flower0");
    Unqueue(flower);
    View();
    EXPECT_TRUE(Queued(flower));
    EXPECT_TRUE(flower->IsCollidable());

    // The camera turns away: the handle keeps its switches' visibility, but it is neither drawn nor
    // met by the select ray, and it stays where it was while its entity moves.
    const cVector3 before = flower->GetPhysicsPosition();
    const cVector3 eye = Camera()->GetPhysicsPosition();
    Camera()->SetPosition(eye + cVector3(5000.0f, 0.0f, 0.0f));
    entity->SetPosition(cVector3(20.0f, 10.0f, 0.0f));
    entity->UpdateTransform(cMatrix4(), false);
    Unqueue(flower);
    View();
    EXPECT_TRUE(flower->IsActive());
    EXPECT_TRUE(flower->GetLabel().IsActive());
    EXPECT_FALSE(flower->IsCollidable());
    EXPECT_EQ(nullptr, flower->GetWorld());
    EXPECT_FALSE(Queued(flower));
    ExpectNear(before, flower->GetPhysicsPosition(), "out of view");

    // Back in view, the very next update draws it where its entity is.
    Camera()->SetPosition(eye);
    View();
    EXPECT_TRUE(flower->IsCollidable());
    EXPECT_EQ(world->GetPhysicsWorld(), flower->GetWorld());
    EXPECT_TRUE(Queued(flower));
    ExpectNear(cVector3(20.0f, 10.0f, 0.0f), flower->GetPhysicsPosition(), "seen again");
}

// Frames in which only the camera and the cursor change leave the handles out of view alone; what
// else changes reaches them all the same: the hover they lose, the selection and the switches, at
// the very next update and still after a further frame.
TEST_F(EditorSightTest, AHandleOutOfViewStillTakesTheSelectionTheHoverAndTheSwitches)
{
    ASSERT_NE(nullptr, Camera());
    cEditorObject* flower = Handle("EO_Flower0");
    Aim(flower);
    View();
    ASSERT_EQ(cEditorObject::StateHovered, flower->GetState());
    // The camera turns away from the hovered handle: the ray loses it at its next step, and the
    // handle its hover.
    Camera()->SetPosition(Camera()->GetPhysicsPosition() + cVector3(5000.0f, 0.0f, 0.0f));
    View();
    ASSERT_FALSE(flower->IsCollidable());
    ray->Update(0.02f, 0.02f);
    View();
    EXPECT_EQ(cEditorObject::StateIdle, flower->GetState());
    View();
    EXPECT_EQ(cEditorObject::StateIdle, flower->GetState());
    struct cStep
    {
        const char* what;
        std::function<void()> change;
        int state;
        bool shown, labelShown;
    };
    const cStep steps[] = {
        {"selected", [this] { Run("SelectEntity Flower0"); }, cEditorObject::StateSelected, true, true},
        {"current only", [this] { const_cast<cSearchList&>(editor->GetSelection()).Empty(); },
         cEditorObject::StateSelected, true, true},
        {"deselected", [this] { Run("SelectEntity null"); }, cEditorObject::StateIdle, true, true},
        {"no names", [this] { editor->SetProperty("View_EntityNames", 0.0f); }, cEditorObject::StateIdle, true, false},
        {"no entities", [this] { editor->SetProperty("View_Entities", 0.0f); }, cEditorObject::StateIdle, false, false},
        {"all again", [this] { editor->SetProperty("View_Entities", 1.0f); editor->SetProperty("View_EntityNames", 1.0f); },
         cEditorObject::StateIdle, true, true},
    };
    for (const cStep& step : steps)
    {
        step.change();
        for (int frame = 0; frame < 2; ++frame)
        {
            View();
            EXPECT_EQ(step.state, flower->GetState()) << step.what << ", frame " << frame;
            EXPECT_EQ(step.shown, flower->IsActive()) << step.what << ", frame " << frame;
            EXPECT_EQ(step.labelShown, flower->GetLabel().IsActive()) << step.what << ", frame " << frame;
            EXPECT_FALSE(flower->IsCollidable()) << step.what << ", frame " << frame;
        }
    }
}

// A handle made out of view is not filed for the select ray until the camera sees it.
TEST_F(EditorSightTest, AHandleMadeOutOfViewIsFiledOnceTheCameraSeesIt)
{
    ASSERT_NE(nullptr, Camera());
    cBody* far = world->SpawnEntity("FarMarker", "WAYPOINT");
    ASSERT_NE(nullptr, far);
    far->SetPosition(cVector3(5000.0f, 0.0f, 0.0f));
    far->UpdateTransform(cMatrix4(), false);
    View();
    cEditorObject* handle = Handle("EO_FarMarker");
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(nullptr, handle->GetWorld());
    EXPECT_FALSE(handle->IsCollidable());
    EXPECT_TRUE(handle->IsActive());

    const cVector3 eye = Camera()->GetPhysicsPosition();
    Camera()->SetPosition(cVector3(5000.0f, eye.y, eye.z));
    View();
    EXPECT_EQ(world->GetPhysicsWorld(), handle->GetWorld());
    EXPECT_TRUE(handle->IsCollidable());
    ExpectNear(cVector3(5000.0f, 0.0f, 0.0f), handle->GetPhysicsPosition(), "filed where its entity stands");
}

TEST_F(EditorSightTest, AnEntityJustOffScreenKeepsTheHandleWhoseLabelReachesIn)
{
    // The label is centred on the entity, below it. Beyond the edge by 10 the label still shows;
    // just beyond the handle's reach nothing does.
    struct cCase
    {
        float beyondEdge;
        bool seen;
    };
    cEditorObject* flower = Handle("EO_Flower0");
    const cCase cases[] = {{-10.0f, true}, {10.0f, true}, {BeyondEdgeAt(flower->GetReach() + 1.0f), false}};
    cBody* entity = Entity("Flower0");
    for (const cCase& c : cases)
    {
        for (float side : {-1.0f, 1.0f})
        {
            entity->SetPosition(cVector3(side * (HalfWidthAtGround() + c.beyondEdge), 0.0f, 0.0f));
            entity->UpdateTransform(cMatrix4(), false);
            View();
            EXPECT_EQ(c.seen, flower->IsCollidable()) << c.beyondEdge << " beyond the edge on side " << side;
        }
    }
    // Renamed while out of view, the entity's longer label reaches in before it was ever laid out.
    entity->SetName("FlowerWithANameLongEnoughToFillTheLabel");
    View();
    EXPECT_TRUE(flower->IsCollidable());
}

TEST_F(EditorSightTest, ACameraDragNeverLeavesAHandleItBringsIntoViewBehind)
{
    // The camera's drag of this frame runs after the handles' update: whatever the camera is about to
    // show, the handle was updated for it. Entities just beyond either edge, the camera turned and
    // slid both ways.
    ceCamera* camera = Camera();
    ASSERT_NE(nullptr, camera);
    cEditorObject* flower = Handle("EO_Flower0");
    cBody* entity = Entity("Flower0");
    Run("FunctionMode fm_camera");
    const cVector3 eye = camera->GetPhysicsPosition();
    int broughtIn = 0;
    for (int button : {Left, Right})
    {
        for (float cursorX : {-700.0f, 900.0f})
        {
            for (float side : {-1.0f, 1.0f})
            {
                camera->SetPosition(eye);
                camera->SetAngles(cVector3());
                const float x = side * (HalfWidthAtGround() + BeyondEdgeAt(flower->GetReach() + 2.0f));
                entity->SetPosition(cVector3(x, 0.0f, 0.0f));
                entity->UpdateTransform(cMatrix4(), false);
                View();
                const bool seenBefore = flower->IsCollidable();
                Press(button, nullptr, 100.0f, 100.0f);
                MoveTo(100.0f + cursorX, 100.0f);
                View(0.1f);
                Release(button);
                cViewVolume shown;
                shown.Set(camera->GetNextViewMatrix(), world->GetLayer()->GetProjection());
                if (shown.Touches(entity->GetWorldPosition(), flower->GetReach()))
                {
                    EXPECT_TRUE(flower->IsCollidable()) << "button " << button << " cursor " << cursorX;
                    broughtIn += seenBefore ? 0 : 1;
                }
            }
        }
    }
    EXPECT_GT(broughtIn, 0) << "no drag brought the entity into view";
}
