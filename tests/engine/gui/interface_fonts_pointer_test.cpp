// The interface layer's fonts and mouse pointer: the fonts it loads at its start and finds by name,
// the pointer that follows the mouse, shows the held cursor while a button is down and is drawn only
// while custom cursors are on.
#include "engine/render/ResourceTestSupport.h"

#include "engine/core/Zarn.h"
#include "engine/gui/Font.h"
#include "engine/gui/Interface.h"
#include "engine/gui/MousePointer.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

namespace
{

// Builds a fresh interface layer under the fixture's root for each test, so font lists, cursor
// state and mouse position don't carry over. The tests set a mouse position in window pixels and
// then call Update, which moves the pointer and sets whether it is active; button calls change the
// cursor picture without waiting for Update.
class InterfaceFontsPointerTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        layer = new cInterface();
        root->AttachChild(layer);
        layer->Init();
        layer->SetMouseMax(800, 600);
    }

    // The layer is detached before it is deleted, and both happen before the base teardown, while
    // the root is still there to detach from.
    void TearDown() override
    {
        root->RemoveChild(layer);
        delete layer;
        ResourceTest::TearDown();
    }

    // Reads the pointer's current texture on each call, so a test can compare it before and after
    // a button changes.
    cTexture* Cursor() const { return layer->GetMousePointer()->GetImage()->GetPartTexture(0, 0); }

    cInterface* layer = nullptr;
};

TEST_F(InterfaceFontsPointerTest, FontsAreListedByNameAndLoadedOnceAskedFor)
{
    cFont* system = layer->GetFont("system", false);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetName(), "system");
    EXPECT_EQ(layer->GetFont("menufont_01", false)->GetName(), "menufont_01");
    // Getting the same object as "system" shows that a failed lookup falls back to the first font
    // rather than to null.
    EXPECT_EQ(layer->GetFont("menufont_02_cn", false), system) << "unlisted, without loading: the first font";
    cFont* loaded = layer->GetFont("menufont_02_cn", true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "menufont_02_cn");
    EXPECT_FLOAT_EQ(loaded->GetAdvance('a'), 1.0f) << "its files are missing";
    EXPECT_EQ(layer->GetFont("menufont_02_cn", true), loaded) << "loaded once";
}

TEST_F(InterfaceFontsPointerTest, ThePointerFollowsTheMouseShowsTheHeldCursorAndOnlyWithCustomCursors)
{
    cMousePointer* pointer = layer->GetMousePointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetParent(), layer);
    EXPECT_EQ(pointer->GetMode(), 1);
    EXPECT_EQ(Cursor(), Texture("GUI/gizmos/cursor_v1_a"));

    // Pixel 400 of 800 is half the layer's width, and 150 of 600 is a quarter of its height: 300
    // of 1200 units.
    layer->SetMousePixel(400, 150);
    layer->Update(0.02f);
    EXPECT_FLOAT_EQ(pointer->GetX(), layer->GetWidth() / 2.0f);
    EXPECT_FLOAT_EQ(pointer->GetY(), 300.0f);
    EXPECT_EQ(pointer->GetWidth(), 0.0f);
    EXPECT_EQ(pointer->GetHeight(), 0.0f);
    EXPECT_TRUE(pointer->IsActive()) << "custom cursors are on by default";

    layer->MouseDown(0);
    EXPECT_EQ(Cursor(), Texture("GUI/gizmos/cursor_v1_b")) << "at once, not at the next frame";
    layer->MouseUp(0);
    EXPECT_EQ(Cursor(), Texture("GUI/gizmos/cursor_v1_a"));

    // The layer is never handed this object, yet its flag decides at the next Update whether the
    // pointer is active.
    cZarn app;
    app.customCursors = false;
    layer->SetMousePixel(200, 150);
    layer->Update(0.02f);
    EXPECT_FALSE(pointer->IsActive());
    EXPECT_FLOAT_EQ(pointer->GetX(), layer->GetWidth() / 4.0f) << "it still follows the mouse";
    app.customCursors = true;
    layer->Update(0.02f);
    EXPECT_TRUE(pointer->IsActive());
}

} // namespace
