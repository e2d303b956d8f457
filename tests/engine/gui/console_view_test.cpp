// The console view item: hidden while the console's input is closed, its rows and blinking cursor
// while it is open, its three commands, and the console key that opens the input.
#include "TextTestSupport.h"

#include "engine/render/ResourceTestSupport.h"

#include "engine/gui/ConsoleView.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ConsoleViewTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        shown.Init();
        view = new cConsoleView();
        root->AttachChild(view);
        view->LoadResources();
        view->SetConsole(&shown);
        view->Refresh();
    }

    void TearDown() override
    {
        root->RemoveChild(view);
        delete view;
        ResourceTest::TearDown();
    }

    // The characters of the last row laid out.
    std::string LastRow()
    {
        std::string row;
        float lastTop = -1.0f;
        for (const cReadQuad& quad : ReadQuads(*view->GetGlyphModel()))
        {
            if (quad.topLeft.y != lastTop)
                row.clear();
            lastTop = quad.topLeft.y;
            row += static_cast<char>(CellOf(quad, ConsoleViewRows::CellsPerRow));
        }
        return row;
    }

    cConsole shown;
    cConsoleView* view = nullptr;
};

TEST_F(ConsoleViewTest, ShowsOnlyWhileTheInputIsOpenWithTheInputRowAndItsBlinkingCursor)
{
    EXPECT_EQ(view->GetType(), "CONSOLEVIEW");
    EXPECT_EQ(view->intKey, 3500);
    EXPECT_TRUE(view->IsPassThrough());
    EXPECT_FALSE(view->IsActive());
    cModel* model = view->GetGlyphModel();
    EXPECT_EQ(model->GetPartTexture(0, 0), Texture("fonts/system"));
    ASSERT_NE(model->GetPartMaterial(0), nullptr);
    EXPECT_EQ(model->GetPartMaterial(0)->GetName(), "SYSTEM/blendedgui");

    shown.Print(0, "logged", "", "");
    view->Update(0.1f, 0.1f);
    EXPECT_FALSE(view->IsActive()) << "closed, nothing is drawn whatever the log holds";
    EXPECT_EQ(view->GetRows(), ConsoleViewRows::ClosedRows);

    shown.OpenInput();
    shown.OnKey('l');
    shown.OnKey('s');
    interpreter->SetCurrentModule(manager);
    view->Update(0.0f, 0.0f); // the cursor clock at 0.1 s
    EXPECT_TRUE(view->IsActive());
    EXPECT_EQ(view->GetRows(), ConsoleViewRows::OpenRows);
    EXPECT_EQ(LastRow(), "ResourceManager[RESOURCEMANAGER]>ls_");
    view->Update(0.2f, 0.2f); // 0.3 s: the second half of the period
    EXPECT_EQ(LastRow(), "ResourceManager[RESOURCEMANAGER]>ls");
    view->Update(0.3f, 0.3f); // 0.6 s: 0.1 s into the next period
    EXPECT_EQ(LastRow(), "ResourceManager[RESOURCEMANAGER]>ls_");
    view->Update(1e9f, 1e9f); // a huge step ends at once

    shown.CloseInput();
    view->Update(0.1f, 0.1f);
    EXPECT_FALSE(view->IsActive());
}

TEST_F(ConsoleViewTest, CommandsSetTheCharacterSizeTheColoursAndABoundedBlinkDelay)
{
    interpreter->ExecuteLine(view, "fontsize 8 12");
    interpreter->ExecuteLine(view, "colors 11223344 55667788");
    EXPECT_FLOAT_EQ(view->GetLook().charWidth, 8.0f);
    EXPECT_FLOAT_EQ(view->GetLook().charHeight, 12.0f);
    EXPECT_EQ(view->GetLook().topColor, 0x11223344u);
    EXPECT_EQ(view->GetLook().bottomColor, 0x55667788u);
    EXPECT_TRUE(view->IsDirty());
    interpreter->ExecuteLine(view, "blinkdelay 0");
    EXPECT_FLOAT_EQ(view->GetBlinkDelay(), 0.01f);
    interpreter->ExecuteLine(view, "blinkdelay");
    EXPECT_FLOAT_EQ(view->GetBlinkDelay(), 0.5f);

    shown.OpenInput();
    view->Update(0.0f, 0.0f);
    const std::vector<cReadQuad> quads = ReadQuads(*view->GetGlyphModel());
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].topLeft.color, 0x11223344u);
    EXPECT_EQ(quads[0].bottomLeft.color, 0x55667788u);
    EXPECT_FLOAT_EQ(quads[0].bottomLeft.y - quads[0].topLeft.y, 12.0f);

    // A refresh makes room but draws what the last rows laid out until the next update.
    const int vertices = view->GetGlyphModel()->GetVertexCount();
    interpreter->ExecuteLine(view, "fontsize 16 24");
    view->Refresh();
    EXPECT_EQ(view->GetGlyphModel()->GetVertexCount(), vertices);
    EXPECT_EQ(view->GetGlyphModel()->GetIndexCount(0), vertices / 4 * 6);
}

TEST_F(ConsoleViewTest, TheKeyLeftOfOneOpensTheInput)
{
    view->OnKeyDown(0x02); // the key 1
    EXPECT_FALSE(shown.IsInputActive());
    view->OnKeyDown(cConsoleView::KeyOpenConsole);
    EXPECT_TRUE(shown.IsInputActive());
    EXPECT_EQ(shown.GetInput(), "");
}

} // namespace
