// The interface item on its own: the hit test at edges, through pass-through items and over inactive
// and hidden ones; dragging kept inside the parent; the eased move with its delay, its end and a move
// of no duration; the properties "IPosition" and "Size" beside the body's "Position".
#include "GuiTestSupport.h"

#include "engine/core/Property.h"

#include <gtest/gtest.h>

#include <memory>

// Drives single items and small parent-child trees by hand, without an interface layer: the tests
// call HitTest, OnDrag, Update and UpdateTransform themselves, so every frame time and pointer
// movement is an exact number. An item's rectangle is set first, because hits, clamping and moves
// are worked out from it, and a child's rectangle is relative to its parent's. Where callbacks
// matter, a recorder collects them as lines of text.
TEST(InterfaceObjectTest, StartsAsAWholeScreenPassThroughItem)
{
    cTestInput input;
    cInterfaceObject item;
    EXPECT_EQ(std::string("INTERFACEOBJECT"), static_cast<const char*>(item.GetType()));
    EXPECT_EQ(std::string("InterfaceObject0000"), static_cast<const char*>(item.GetName()));
    EXPECT_EQ(1000, item.intKey);
    EXPECT_FLOAT_EQ(1600.0f, item.GetWidth());
    EXPECT_FLOAT_EQ(1200.0f, item.GetHeight());
    EXPECT_TRUE(item.IsDrawnSolid());
    EXPECT_TRUE(item.IsPassThrough());
    EXPECT_EQ(-1, item.GetUserId());
    EXPECT_EQ(std::string("None"), static_cast<const char*>(item.GetKindName()));
}

TEST(InterfaceObjectTest, HitTestCountsEdgesAsInsideAndAsksChildrenLastFirst)
{
    std::unique_ptr<cInterfaceObject> parent(MakeItem("Parent", 100, 100, 200, 100, nullptr));
    cInterfaceObject* low = MakeItem("ChildA", 10, 10, 50, 50, nullptr);
    cInterfaceObject* high = MakeItem("ChildB", 30, 30, 50, 50, nullptr);
    cInterfaceObject* outside = MakeItem("ChildC", 150, 50, 100, 100, nullptr);
    // The child named later is attached first. If the order of attaching decided, (140, 140) would
    // hit low; the names decide, so it hits high.
    parent->AttachChild(high);
    parent->AttachChild(low);
    parent->AttachChild(outside);

    struct Case
    {
        float x, y;
        cInterfaceObject* hit;
    };
    // On the screen the parent covers x 100 to 300 and y 100 to 200, low 110 to 160 on both axes,
    // high 130 to 180 on both, and outside x 250 to 350 and y 150 to 250. So (260, 190) is in the
    // parent and in outside, while (320, 190) is in outside only and is cut off at the parent's
    // edge of 300.
    const Case cases[] = {
        {100, 100, parent.get()},  // top-left corner
        {300, 100, parent.get()},  // top-right corner
        {100, 200, parent.get()},  // bottom-left corner
        {300.5f, 150, nullptr},    // just past the right edge
        {115, 115, low},
        {140, 140, high},          // both children: the one whose name sorts last
        {260, 190, outside},
        {320, 190, nullptr},       // the child sticks out, but not beyond its parent's rectangle
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, parent->HitTest(c.x, c.y)) << c.x << ", " << c.y;

    parent->SetPassThrough(true);
    EXPECT_EQ(nullptr, parent->HitTest(200, 110)) << "pass-through: only children are hit";
    EXPECT_EQ(low, parent->HitTest(115, 115));

    // Disabled and inactive are separate flags: the first leaves the item in the hit test, the
    // second takes it out, and the test then goes on to low beneath it.
    high->SetDisabled(true);
    EXPECT_EQ(high, parent->HitTest(140, 140)) << "hidden from drawing, still hit";
    high->SetActive(false);
    EXPECT_EQ(low, parent->HitTest(140, 140)) << "inactive: never hit";
    parent->SetActive(false);
    EXPECT_EQ(nullptr, parent->HitTest(115, 115)) << "an inactive item's subtree is never hit";
}

TEST(InterfaceObjectTest, DragIsKeptInsideTheParentAndReportsTheUnclampedMovement)
{
    cTestInput input;
    cEventRecorder recorder;
    std::unique_ptr<cInterfaceObject> parent(MakeItem("Parent", 0, 0, 300, 200, nullptr));
    cInterfaceObject* item = MakeItem("Item", 20, 20, 100, 50, &recorder);
    parent->AttachChild(item);

    item->OnDrag(-50, 0);
    EXPECT_TRUE(recorder.Take().empty()) << "not draggable";
    item->SetDraggable(true);
    item->OnDrag(-50, 0);
    EXPECT_FLOAT_EQ(0.0f, item->GetX());
    // The item starts at (0, 20) here. The limit is the parent's size less the item's: 300 - 100 =
    // 200 and 200 - 50 = 150. The event still carries the 500 asked for, not the distance moved.
    item->OnDrag(500, 500);
    EXPECT_FLOAT_EQ(200.0f, item->GetX());
    EXPECT_FLOAT_EQ(150.0f, item->GetY());
    EXPECT_EQ((std::vector<std::string>{"Item drag -50 0", "Item drag 500 500"}), recorder.Take());

    // A top-level item is kept on the screen.
    std::unique_ptr<cInterfaceObject> top(MakeItem("Top", 1500, 0, 200, 50, nullptr));
    top->SetDraggable(true);
    // The item already sticks out by 100 units, so a drag to the right moves it left, to 1600 -
    // 200 = 1400.
    top->OnDrag(10, 0);
    EXPECT_FLOAT_EQ(1400.0f, top->GetX());
}

TEST(InterfaceObjectTest, MoveToWaitsForItsDelayEasesOutAndEndsAfterItsDuration)
{
    cInterfaceObject item;
    item.SetRect(0, 0, 10, 10);
    item.SetDisabled(true);
    item.MoveTo(100, 200, 1.0f, 0.5f, true);
    EXPECT_TRUE(item.IsDisabled()) << "moving out to hide: stays as it is";

    // These steps have exact binary values, so the sums land exactly on 0.5 and 1.0 and the
    // boundary checks below do not depend on rounding.
    item.Update(0.25f, 0.25f);
    item.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(0.0f, item.GetX()) << "the delay has just run out: nothing moves in this frame";
    item.Update(0.5f, 0.5f);
    // t = 0.5: u = 1 - 0.25.
    EXPECT_FLOAT_EQ(75.0f, item.GetX());
    EXPECT_FLOAT_EQ(150.0f, item.GetY());
    item.Update(0.5f, 0.5f);
    EXPECT_TRUE(item.IsMoving()) << "an elapsed time of exactly 1 s does not end the move";
    EXPECT_FLOAT_EQ(100.0f, item.GetX());
    // The move ends only once the elapsed time is greater than the duration, so one more short
    // frame is needed although the item already stands at its target.
    item.Update(0.01f, 0.01f);
    EXPECT_FALSE(item.IsMoving());
    EXPECT_FLOAT_EQ(100.0f, item.GetX());
    EXPECT_FLOAT_EQ(200.0f, item.GetY());
    EXPECT_TRUE(item.IsDisabled()) << "hidden at the end";

    item.MoveTo(0, 0, 1.0f, 0.0f, false);
    EXPECT_FALSE(item.IsDisabled()) << "moving in shows it at once";
}

TEST(InterfaceObjectTest, AMoveOfNoDurationJumpsToItsTargetAfterItsDelay)
{
    struct Case
    {
        float duration;
        float delay;
        int framesBeforeArrival;
    };
    // A duration of zero or less arrives in the first update. With a delay of 0.1 s the first
    // update of 0.1 s is used up by the delay, and the second one arrives.
    const Case cases[] = {{0.0f, 0.0f, 0}, {-1.0f, 0.0f, 0}, {0.0f, 0.1f, 1}};
    for (const Case& c : cases)
    {
        cInterfaceObject item;
        item.SetRect(0, 0, 10, 10);
        item.MoveTo(40, 60, c.duration, c.delay, true);
        for (int i = 0; i < c.framesBeforeArrival; ++i)
            item.Update(0.1f, 0.1f);
        // MoveTo alone changes no position; even a move of no duration waits for an Update.
        EXPECT_FLOAT_EQ(0.0f, item.GetX());
        item.Update(0.1f, 0.1f);
        EXPECT_FALSE(item.IsMoving()) << c.duration;
        EXPECT_FLOAT_EQ(40.0f, item.GetX());
        EXPECT_FLOAT_EQ(60.0f, item.GetY());
        EXPECT_TRUE(item.IsDisabled()) << "hideAtEnd applies";
    }
}

TEST(InterfaceObjectTest, IPositionAndSizeAreTheItemsOwnBesideTheBodysPosition)
{
    cInterfaceObject item;
    // The last argument picks the component: 0 is x and 1 is y, so "Size" with 1 sets the height.
    item.SetProperty("IPosition", 30, 0);
    item.SetProperty("IPosition", 40, 1);
    item.SetProperty("Size", 50, 1);
    EXPECT_FLOAT_EQ(30.0f, item.GetX());
    EXPECT_FLOAT_EQ(40.0f, item.GetY());
    EXPECT_FLOAT_EQ(50.0f, item.GetHeight());
    EXPECT_TRUE(item.IsDirty());
    EXPECT_FLOAT_EQ(40.0f, item.GetProperty("IPosition", 1));

    // The next transform places the body at the item's position.
    item.UpdateTransform(cMatrix4(), false);
    EXPECT_FALSE(item.IsDirty());
    EXPECT_FLOAT_EQ(30.0f, item.GetWorldMatrix().m[12]);
    EXPECT_FLOAT_EQ(40.0f, item.GetWorldMatrix().m[13]);

    item.SetProperty("Position", 7, 0);
    EXPECT_FLOAT_EQ(7.0f, item.GetPosition().x) << "the body's property keeps its meaning";
    EXPECT_FLOAT_EQ(30.0f, item.GetX());
}
