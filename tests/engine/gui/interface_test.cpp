// The interface layer itself: its faders and their order, the first frames coming up from black, its
// script commands, the keyboard read through the keyboard device (and a frame in which it cannot be
// read), and Release deleting every top-level item with its subtree.
#include "GuiTestSupport.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Fader.h"
#include "engine/gui/Interface.h"
#include "engine/render/RenderTestSupport.h"
#include "platform/input/Keyboard.h"
#include "support/KeyboardInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

// Runs a whole interface layer on a recording renderer opened at 800 x 600. SetUp hangs the layer
// under a root module and calls Init, so the faders and the mouse pointer exist before a test
// begins. Tests then feed it script lines or a keyboard state, call layer->Update for a frame and
// read the events that the items' recorder collected; Take also empties the recorder, so each
// check sees just what came since the last one.
class InterfaceTest : public RecordingRendererTest
{
protected:
    void SetUp() override
    {
        RecordingRendererTest::SetUp();
        Open(800, 600, true);
        interpreter = new cInterpreter();
        root.SetName("App");
        interpreter->SetRootModule(&root);
        layer = new cInterface();
        root.AttachChild(layer);
        layer->Init();
        layer->SetMouseMax(800, 600);
    }

    void TearDown() override
    {
        // The keyboard state lives outside the fixture and would carry over into the next test.
        keyboard_input::Clear();
        // The root is a member and outlives this method, so it must let go of the layer before the
        // layer is deleted.
        root.RemoveChild(layer);
        delete layer;
        delete interpreter;
        RecordingRendererTest::TearDown();
    }

    void Run(const char* line) { interpreter->ExecuteLine(layer, line); }

    // Names come in the layer's own body order and are not sorted here, so a comparison also
    // checks that order.
    std::vector<std::string> ItemNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < layer->GetBodyCount(); ++i)
            names.push_back(static_cast<const char*>(layer->GetBody(i)->GetName()));
        return names;
    }

    cModule root;
    cInterpreter* interpreter = nullptr;
    cInterface* layer = nullptr;
};

TEST_F(InterfaceTest, InitMakesThreeFadersInKeyOrderAndComesUpFromBlack)
{
    EXPECT_EQ(layer, cInterface::GetInstance());
    EXPECT_TRUE(layer->IsGui());
    EXPECT_FLOAT_EQ(1600.0f, layer->GetWidth()) << "1200 x 800 / 600";
    EXPECT_EQ((std::vector<std::string>{"BottomFader", "MiddleFader", "MousePointer", "TopFader"}), ItemNames());
    cFader* top = layer->GetTopFader();
    EXPECT_EQ(cFader::Lightening, top->GetState());
    EXPECT_FLOAT_EQ(1.0f, top->GetLevel());
    EXPECT_EQ(cFader::Hidden, layer->GetMiddleFader()->GetState());
    EXPECT_FALSE(layer->GetMiddleFader()->IsActive());

    // A hundred steps of 0.02f stay just short of the 2 s fade. The last step is slightly longer,
    // so that it clearly passes the end instead of relying on an exact sum.
    for (int frame = 0; frame < 100; ++frame)
        layer->Update(0.02f);
    EXPECT_EQ(cFader::Lightening, top->GetState()) << "2 s less a little";
    layer->Update(0.021f);
    EXPECT_EQ(cFader::Hidden, top->GetState());
    EXPECT_FALSE(top->IsActive());
}

TEST_F(InterfaceTest, CommandsMoveAndPressTheMouseLikeTheWindow)
{
    cEventRecorder recorder;
    cInterfaceObject* item = MakeItem("Item", 700, 500, 200, 200, &recorder);
    layer->AddItem(item);
    EXPECT_EQ(layer, item->GetParent());

    Run("mousemax 1280 1024");
    // The position is scaled by the mouse maximum just set, not by the 800 x 600 of SetUp: 640 /
    // 1280 * 1600 = 800 and 512 / 1024 * 1200 = 600. That is (100, 100) inside the item at (700,
    // 500).
    Run("mousemove 640 512");
    layer->Update(0.02f);
    EXPECT_FLOAT_EQ(800.0f, layer->GetGuiMouseX());
    EXPECT_FLOAT_EQ(600.0f, layer->GetGuiMouseY());
    // Press and release fall within one frame, yet both are reported and make a click. The wheel
    // comes first in the events although its command is given last.
    Run("mousedown 0");
    Run("mouseup 0");
    Run("mousewheel -120");
    layer->Update(0.02f);
    EXPECT_EQ((std::vector<std::string>{"Item enter", "Item move 100 100", "Item wheel -120", "Item down 0",
                  "Item up 0", "Item click 0"}),
        recorder.Take());
}

TEST_F(InterfaceTest, KeysComeFromTheKeyboardDeviceAndAnUnreadableFrameChangesNone)
{
    cEventRecorder recorder;
    layer->AddItem(MakeItem("Item", 0, 0, 10, 10, &recorder));
    // All entries are zero: this is the state with no key held.
    const std::uint8_t aDown[SDL_SCANCODE_A + 1] = {};
    std::uint8_t scancodes[SDL_SCANCODE_A + 1] = {};
    scancodes[SDL_SCANCODE_A] = 1;
    keyboard_input::Set(scancodes, SDL_SCANCODE_A + 1, true);
    layer->Update(0.02f);
    // The key is still held in this second frame. Only changes are reported, so there is one
    // keydown and no repeat.
    layer->Update(0.02f);
    EXPECT_EQ((std::vector<std::string>{"Item keydown 30"}), recorder.Take());

    // The window loses the focus: the keyboard cannot be read, and nothing is reported.
    keyboard_input::Set(aDown, SDL_SCANCODE_A + 1, false);
    layer->Update(0.02f);
    EXPECT_TRUE(recorder.Take().empty());
    // The unreadable frame left A remembered as held, so the first readable state without it gives
    // the keyup now.
    keyboard_input::Set(aDown, SDL_SCANCODE_A + 1, true);
    layer->Update(0.02f);
    EXPECT_EQ((std::vector<std::string>{"Item keyup 30"}), recorder.Take());
}

TEST_F(InterfaceTest, ReleaseDeletesEveryTopLevelItemWithItsSubtreeOnce)
{
    cInterfaceObject* item = MakeItem("Item", 0, 0, 10, 10, nullptr);
    item->AttachChild(MakeItem("Child", 0, 0, 5, 5, nullptr));
    item->SetFocusable(true);
    layer->AddItem(item);
    layer->SetFocus(item);
    // Sorting puts the item among the bodies as well as the children. Release must empty both
    // lists and drop the focus, or they would point to deleted items.
    layer->SortItems();
    layer->Release();
    EXPECT_EQ(0, layer->GetBodyCount());
    EXPECT_EQ(0, layer->GetChildren().GetCount());
    EXPECT_EQ(nullptr, layer->GetFocus());
    EXPECT_FALSE(layer->HasKeyboard());
    // The second Release meets a layer that has its keyboard again but no items left to delete.
    layer->AcquireKeyboard();
    layer->Release();
}

