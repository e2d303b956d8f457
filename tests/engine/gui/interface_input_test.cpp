// The interface's input routing, driven through the window procedure with synthetic messages and a
// fake keyboard state: presses and releases reported in the next frame, clicks, double clicks,
// drags and drops, hovering over items that are not enabled, the focus, keys and characters with
// and without the console's input, and items deleted while the layer points at them.
#include "GuiTestSupport.h"

#include "engine/core/ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using Events = std::vector<std::string>;

class InterfaceInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        a = MakeItem("A", 100, 100, 200, 100, &recorder);
        b = MakeItem("B", 400, 100, 200, 100, &recorder);
        input.items = {a, b};
    }

    // Hovers (x, y) and forgets the enter and move events.
    void HoverQuietly(int x, int y)
    {
        input.Hover(x, y);
        recorder.Take();
    }

    // A press on A reported, then the mouse over B and a release there, not yet reported.
    void PressOnAAndReleaseOnB()
    {
        HoverQuietly(150, 150);
        input.Press();
        input.Frame();
        HoverQuietly(450, 150);
        input.Release();
    }

    cConsoleCapture console;
    cEventRecorder recorder;
    cTestInput input;
    cInterfaceObject* a = nullptr;
    cInterfaceObject* b = nullptr;
};

TEST_F(InterfaceInputTest, HoveringReportsEnterMoveInItemCoordinatesAndLeave)
{
    input.Hover(150, 120);
    EXPECT_EQ((Events{"A enter", "A move 50 20"}), recorder.Take());
    input.Hover(450, 130);
    EXPECT_EQ((Events{"A leave", "B enter", "B move 50 30"}), recorder.Take());
    input.Hover(10, 10);
    EXPECT_EQ((Events{"B leave"}), recorder.Take());
    input.Send(MouseMessage(platform::MessageKind::Wheel));
    EXPECT_TRUE(recorder.Take().empty()) << "a wheel over no item goes nowhere";
}

TEST_F(InterfaceInputTest, PressAndReleaseWithinOneFrameGiveDownUpAndClickInTheNextFrame)
{
    HoverQuietly(150, 150);
    input.Press(0);
    input.Release(0);
    EXPECT_TRUE(recorder.Take().empty()) << "nothing is reported before the frame";
    input.Frame();
    EXPECT_EQ((Events{"A down 0", "A up 0", "A click 0"}), recorder.Take());
    input.Frame();
    EXPECT_TRUE(recorder.Take().empty());

    // The right button, with the release in a later frame.
    input.Frame(1.0f);
    input.Press(2);
    input.Frame();
    input.Release(2);
    input.Frame();
    EXPECT_EQ((Events{"A down 2", "A up 2", "A click 2"}), recorder.Take());
}

TEST_F(InterfaceInputTest, TwoClicksBetweenTheSameTwoFramesAreBothReported)
{
    // On two items: the first click is reported as the second press comes.
    HoverQuietly(150, 150);
    input.Press();
    input.Release();
    input.MoveTo(450, 150);
    input.Press();
    EXPECT_EQ((Events{"A leave", "B enter", "B move 50 50", "A down 0", "A up 0", "A click 0"}), recorder.Take());
    input.Release();
    input.Frame();
    EXPECT_EQ((Events{"B down 0", "B up 0", "B click 0"}), recorder.Take());

    // On one item the second press is a double click.
    input.Frame(1.0f);
    input.Press();
    input.Release();
    input.Press();
    input.Release();
    input.Frame();
    EXPECT_EQ((Events{"B down 0", "B up 0", "B click 0", "B down 0", "B up 0", "B doubleclick"}), recorder.Take());
}

TEST_F(InterfaceInputTest, APressOrReleaseThatComesWithAJumpOfThePointerGoesWhereThePointerIsNow)
{
    // The pointer rests on A and jumps onto B; the press and the release come before any frame has
    // routed the jump.
    HoverQuietly(150, 150);
    input.MoveTo(450, 150);
    input.Press();
    input.Release();
    input.Frame();
    EXPECT_EQ((Events{"A leave", "B enter", "B move 50 50", "B down 0", "B up 0", "B click 0"}), recorder.Take());

    // Held on B, the pointer jumps back onto A and is released there before a frame: a drop on A.
    input.Frame(1.0f);
    input.Press();
    input.Frame();
    EXPECT_EQ((Events{"B down 0"}), recorder.Take());
    input.MoveTo(150, 150);
    input.Release();
    input.Frame();
    EXPECT_EQ((Events{"B leave", "A enter", "A move 50 50", "B up 0", "A dragdrop B", "A drop B"}), recorder.Take());
}

// Records, for each press reported to an item, whether the layer still gives that item as pressed.
class cPressedOnDown : public cEventHandler
{
public:
    explicit cPressedOnDown(const cInterfaceInput* layer) : input(layer) {}
    void OnEvent(cInterfaceObject* sender, int code, int, float, float, cInterfaceObject*) override
    {
        if (code == InterfaceEvent::Down)
            seen.push_back(input->GetPressedItem() == sender);
    }
    const cInterfaceInput* input;
    std::vector<bool> seen;
};

TEST_F(InterfaceInputTest, AnItemIsPressedAsItsPressIsReportedEvenWhenTheReleaseCameBeforeTheFrame)
{
    cPressedOnDown handler(&input);
    a->SetEventHandler(&handler);
    HoverQuietly(150, 150);
    input.Press();
    input.Release();
    EXPECT_EQ(a, input.GetPressedItem()) << "the release is not reported yet";
    input.Frame();
    EXPECT_EQ(nullptr, input.GetPressedItem()) << "the frame reported the release";

    input.Frame(1.0f);
    input.Press();
    input.Frame();
    input.Release();
    input.Frame();
    EXPECT_EQ((std::vector<bool>{true, true}), handler.seen);
    a->SetEventHandler(&recorder);
}

TEST_F(InterfaceInputTest, TheReleaseSentWhenThePointerLeavesTheWindowClicksNothing)
{
    HoverQuietly(150, 150);
    input.Click();
    recorder.Take();
    input.Send(MouseMessage(platform::MessageKind::MouseLeave));
    input.Frame(1.0f);
    EXPECT_TRUE(recorder.Take().empty()) << "no button was held";

    // A right button held as the pointer leaves is released; the other buttons stay held.
    input.Press(0);
    input.Frame(1.0f);
    input.Press(2);
    input.Send(MouseMessage(platform::MessageKind::MouseLeave));
    input.Frame();
    EXPECT_EQ((Events{"A down 0", "A down 2", "A up 2", "A click 2"}), recorder.Take());
    input.Release(0);
    input.Frame();
    EXPECT_EQ((Events{"A up 0", "A click 0"}), recorder.Take());
}

TEST_F(InterfaceInputTest, WheelGoesToTheHoveredItem)
{
    HoverQuietly(150, 150);
    platform::Message wheel = MouseMessage(platform::MessageKind::Wheel);
    wheel.wheelDelta = -240;
    input.Send(wheel);
    EXPECT_EQ((Events{"A wheel -240"}), recorder.Take());
}

TEST_F(InterfaceInputTest, ADragStartsBeyondTenUnitsAndReportsTheMovementSinceTheLastStep)
{
    a->SetDraggable(true);
    HoverQuietly(150, 150);
    input.Press();
    input.Frame();
    EXPECT_EQ((Events{"A down 0"}), recorder.Take());

    input.Hover(155, 150);
    EXPECT_EQ((Events{"A move 55 50"}), recorder.Take()) << "5 units: no drag";
    input.Hover(161, 150);
    EXPECT_EQ((Events{"A move 61 50", "A drag 11 0"}), recorder.Take()) << "the movement since the press";
    EXPECT_FLOAT_EQ(111.0f, a->GetX());
    input.Hover(171, 152);
    EXPECT_EQ((Events{"A move 60 52", "A drag 10 2"}), recorder.Take()) << "the movement since the last step";
    input.Release();
    input.Frame();
    EXPECT_EQ((Events{"A up 0", "A click 0"}), recorder.Take());
}

TEST_F(InterfaceInputTest, ReleaseOnAnotherItemGivesDragDropAndDropWithThePressedItem)
{
    PressOnAAndReleaseOnB();
    input.Frame();
    EXPECT_EQ((Events{"A up 0", "B dragdrop A", "B drop A"}), recorder.Take());
    EXPECT_EQ(b, input.GetDropTarget());
}

TEST_F(InterfaceInputTest, APendingDropReachesThePreviousPressedItemBeforeTheNextPress)
{
    PressOnAAndReleaseOnB();
    input.Press();
    EXPECT_EQ((Events{"A up 0", "B dragdrop A", "B drop A"}), recorder.Take());
    input.Frame();
    EXPECT_EQ((Events{"B down 0"}), recorder.Take());
}

TEST_F(InterfaceInputTest, TwoPressesOnOneItemGiveADoubleClickOnlyWithinHalfASecond)
{
    struct Case
    {
        float pause;
        Events second;
    };
    const Case cases[] = {
        {0.4f, {"A down 0", "A up 0", "A doubleclick"}},
        {0.5f, {"A down 0", "A up 0", "A click 0"}},
    };
    for (const Case& c : cases)
    {
        HoverQuietly(150, 150);
        input.Press();
        input.Release();
        input.Frame(0.0f);
        EXPECT_EQ((Events{"A down 0", "A up 0", "A click 0"}), recorder.Take());
        input.Frame(c.pause);
        input.Press();
        input.Release();
        input.Frame(0.0f);
        EXPECT_EQ(c.second, recorder.Take()) << "pause " << c.pause;
        input.Frame(1.0f);
    }
}

TEST_F(InterfaceInputTest, ADoubleClickWithTheReleaseInTheNextFrameReportsTheClickWithTheRelease)
{
    HoverQuietly(150, 150);
    input.Press();
    input.Release();
    input.Frame(0.1f);
    recorder.Take();
    input.Press();
    input.Frame(0.1f);
    EXPECT_EQ((Events{"A down 0", "A doubleclick"}), recorder.Take());
    input.Release();
    input.Frame(0.1f);
    EXPECT_EQ((Events{"A up 0", "A click 0"}), recorder.Take());
}

TEST_F(InterfaceInputTest, AnItemThatIsNotEnabledHidesWhatLiesUnderItAndRefusesPresses)
{
    cInterfaceObject* cover = MakeItem("Cover", 100, 100, 200, 100, &recorder);
    cover->SetEnabled(false);
    input.items.push_back(cover);

    input.Hover(150, 150);
    EXPECT_EQ(nullptr, input.GetHovered());
    input.Click();
    EXPECT_EQ(1, input.refusals);
    EXPECT_TRUE(recorder.Take().empty()) << "neither the cover nor the item under it reports";
}

TEST_F(InterfaceInputTest, WindowPixelsBecomeInterfaceUnitsByTheWindowSize)
{
    // A 4:3 screen: 1600 units wide, 1200 high, on a window of 1280 x 1024 pixels.
    input.SetMouseMax(1280, 1024);
    input.Hover(640, 512);
    EXPECT_FLOAT_EQ(800.0f, input.GetGuiMouseX());
    EXPECT_FLOAT_EQ(600.0f, input.GetGuiMouseY());
    const cVector3 position = input.GetMousePosition();
    EXPECT_FLOAT_EQ(800.0f, position.x);
    EXPECT_FLOAT_EQ(600.0f, position.y);

    // Before the window's size is known nothing is hit by a position that is no number.
    input.SetMouseMax(0, 0);
    cInterfaceObject* corner = MakeItem("Corner", 10, 10, 5, 5, &recorder);
    input.items.push_back(corner);
    input.Hover(640, 512);
    EXPECT_EQ(nullptr, input.GetHovered());
}

TEST_F(InterfaceInputTest, AClickMovesTheFocusToAFocusableItemWhichThenTakesTheKeys)
{
    b->SetFocusable(true);
    HoverQuietly(450, 150);
    input.Click();
    EXPECT_EQ(b, input.GetFocus());
    EXPECT_TRUE(b->IsFocused());
    recorder.Take();

    input.keys[0x1E] = 0x80;
    input.Frame();
    input.Send([] {
        platform::Message character;
        character.kind = platform::MessageKind::Char;
        character.character = 'a';
        return character;
    }());
    EXPECT_EQ((Events{"B keydown 30", "B char 97"}), recorder.Take());

    // A click on an item that is not focusable takes the focus away.
    HoverQuietly(150, 150);
    input.Click();
    EXPECT_EQ(nullptr, input.GetFocus());
    EXPECT_FALSE(b->IsFocused());
}

TEST_F(InterfaceInputTest, WithoutAFocusEveryTopLevelItemGetsOneKeyDownPerTransitionLastFirst)
{
    input.keys[0x1E] = 0x80;
    input.Frame();
    input.Frame();
    EXPECT_EQ((Events{"B keydown 30", "A keydown 30"}), recorder.Take()) << "held down: one key-down only";
    input.keys[0x1E] = 0;
    input.Frame();
    EXPECT_EQ((Events{"B keyup 30", "A keyup 30"}), recorder.Take());
    input.keys[0x1E] = 0x81;
    input.Frame();
    EXPECT_TRUE(recorder.Take().empty()) << "only 0x80 means down";
}

TEST_F(InterfaceInputTest, AFrameWhoseKeyboardCannotBeReadReportsNoKeyChanges)
{
    input.keys[0x1E] = 0x80;
    input.Frame();
    recorder.Take();
    input.keysReadable = false;
    std::fill(std::begin(input.keys), std::end(input.keys), 0x55);
    input.Frame();
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_TRUE(input.IsKeyDown(0x1E)) << "the key is still held as last read";
    input.keysReadable = true;
    std::fill(std::begin(input.keys), std::end(input.keys), 0);
    input.Frame();
    EXPECT_EQ((Events{"B keyup 30", "A keyup 30"}), recorder.Take());
}

TEST_F(InterfaceInputTest, TheConsolesOpenInputTakesKeysAndCharactersFirst)
{
    cConsole own;
    own.Init();
    cConsole* previous = g_console;
    g_console = &own;
    own.OpenInput();

    platform::Message character;
    character.kind = platform::MessageKind::Char;
    character.character = 'x';
    input.Send(character);
    EXPECT_EQ(std::string("x"), static_cast<const char*>(own.GetInput()));
    input.keys[0x1E] = 0x80;
    input.Frame();
    EXPECT_TRUE(recorder.Take().empty()) << "no item gets a key while the input is open";

    input.keys[cInterfaceInput::KeyEscape] = 0x80;
    input.Frame();
    EXPECT_FALSE(own.IsInputActive());
    EXPECT_EQ(0, own.GetInput().StrLen());
    EXPECT_TRUE(recorder.Take().empty()) << "Escape closes the input and reaches no item";

    input.keys[cInterfaceInput::KeyEscape] = 0;
    input.Frame();
    EXPECT_EQ((Events{"B keyup 1", "A keyup 1"}), recorder.Take()) << "the input is closed again";
    g_console = previous;
}

TEST_F(InterfaceInputTest, ANestedFocusItemIsHitInItsParentsCoordinates)
{
    cInterfaceObject* field = MakeItem("Field", 20, 10, 50, 30, &recorder);
    a->AttachChild(field);
    field->SetFocusable(true);
    a->SetPassThrough(true);

    HoverQuietly(130, 120);
    EXPECT_EQ(field, input.GetHovered());
    input.Click();
    EXPECT_EQ(field, input.GetFocus());
    recorder.Take();

    // (25, 15) in the layer lies outside the field, though the field's own rectangle holds it in its
    // parent's coordinates.
    input.Hover(25, 15);
    EXPECT_EQ(nullptr, input.GetHovered());
    recorder.Take();
    input.Hover(160, 130);
    EXPECT_EQ(field, input.GetHovered());
    EXPECT_EQ((Events{"Field enter", "Field move 40 20"}), recorder.Take());
}

// Deletes its sender, taking it out of the top-level items, when it is told of the event with that
// code.
class cDeleteOnEvent : public cEventHandler
{
public:
    cDeleteOnEvent(int code, cTestInput* input) : code(code), input(input) {}
    void OnEvent(cInterfaceObject* sender, int eventCode, int, float, float, cInterfaceObject*) override
    {
        codes.push_back(eventCode);
        if (eventCode != code)
            return;
        input->items.erase(std::find(input->items.begin(), input->items.end(), sender));
        delete sender;
        deleted = true;
    }
    int code;
    cTestInput* input;
    bool deleted = false;
    std::vector<int> codes;
};

TEST_F(InterfaceInputTest, DeletingAnItemTheLayerPointsAtLeavesNoPointerToIt)
{
    // The focused, hovered and pressed item is deleted between frames.
    b->SetFocusable(true);
    HoverQuietly(450, 150);
    input.Click();
    ASSERT_EQ(b, input.GetFocus());
    recorder.Take();
    input.items.pop_back();
    delete b;
    EXPECT_EQ(nullptr, input.GetFocus());
    EXPECT_EQ(nullptr, input.GetHovered());
    EXPECT_EQ(nullptr, input.GetDropTarget());
    input.keys[0x1E] = 0x80;
    input.Frame();
    input.Hover(460, 150);
    EXPECT_EQ((Events{"A keydown 30"}), recorder.Take());

    // An item deleted by the handler of its own down event gets no further events: no up, no
    // click, no drag, though the mouse moved far enough for one.
    cDeleteOnEvent deleter(InterfaceEvent::Down, &input);
    a->SetEventHandler(&deleter);
    a->SetDraggable(true);
    input.Hover(150, 150);
    input.Press();
    input.MoveTo(170, 150);
    input.Release();
    input.Frame();
    ASSERT_TRUE(deleter.deleted);
    input.Frame();
    EXPECT_EQ((std::vector<int>{InterfaceEvent::Enter, InterfaceEvent::Move, InterfaceEvent::Move,
                  InterfaceEvent::Down}),
        deleter.codes);
    EXPECT_EQ(nullptr, input.GetHovered());
}

TEST_F(InterfaceInputTest, ClearInputItemsForgetsHoveredPressedAndDropTargetButKeepsTheFocus)
{
    b->SetFocusable(true);
    HoverQuietly(450, 150);
    input.Click();
    input.ClearInputItems();
    EXPECT_EQ(nullptr, input.GetHovered());
    EXPECT_EQ(nullptr, input.GetDropTarget());
    EXPECT_EQ(b, input.GetFocus());
}
