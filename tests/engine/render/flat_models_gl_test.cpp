// The flat model kinds drawn for real (Mesa in software, SDL's offscreen driver) by an interface
// layer of the renderer's frame: a rectangle, a closed line, a sprite, a radial polygon and a grid on
// bodies of the layer land where their geometry says.
#include "GlRenderTestSupport.h"
#include "support/FrameArtefact.h"

#include "engine/render/Grid.h"
#include "engine/render/Layer.h"
#include "engine/render/Line.h"
#include "engine/render/Material.h"
#include "engine/render/RadialPoly.h"
#include "engine/render/Rectangle.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Body.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The interface layer's rule: the layer walks its bodies and draws every model of each.
class cFlatLayer : public cLayer
{
public:
    cFlatLayer() { SetGui(true); }
};

class FlatModelsGlTest : public GlRenderTest
{
protected:
    void SetUp() override
    {
        GlRenderTest::SetUp();
        material = renderer->GetResourceManager()->CreateMaterial("FlatModels");
        layer = new cFlatLayer();
        layer->SetOrtho(static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight), 0.0f, 0.0f);
        layer->SetUpdateBodies();
        renderer->AddLayer(layer);
    }

    void TearDown() override
    {
        // The layer deletes the bodies it made.
        delete layer;
        GlRenderTest::TearDown();
    }

    // A body of the layer holding the model at (x, y), drawn with the plain material.
    void Add(cModel* model, float x, float y)
    {
        model->SetPartMaterial(0, material);
        model->SetLocalPosition(x, y, 0.0f);
        layer->CreateBody(model);
    }

    // Whether a pixel of the row y between x0 and x1 has that colour (thin lines may fall on either
    // side of their coordinate).
    static bool RowHas(const std::vector<unsigned char>& rgba, int y, int x0, int x1, cRgb expected)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (IsNear(PixelAt(rgba, x, y), expected, 2))
                return true;
        }
        return false;
    }

    cMaterial* material = nullptr;
    cFlatLayer* layer = nullptr;
};

TEST_F(FlatModelsGlTest, RectangleLineSpriteRadialPolygonAndGridLandWhereTheirGeometrySays)
{
    cRectangle* rectangle = new cRectangle();
    rectangle->SetSize(60.0f, 40.0f);
    rectangle->SetColors(0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u);
    rectangle->Rebuild();
    Add(rectangle, 10.0f, 10.0f);

    // A closed square border whose one band lies outside the points.
    cLine* line = new cLine();
    line->SetCentreColor(0xFF00FF00u);
    line->SetStroke(6.0f, 0xFF00FF00u);
    const float corners[4][2] = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    for (int i = 0; i < 4; ++i)
        line->SetPoint(i, corners[i][0], corners[i][1], 0.0f);
    line->SetClosed(true);
    line->Rebuild();
    Add(line, 100.0f, 10.0f);

    // Rebuilt by its transform in the layer's update.
    cSprite* sprite = new cSprite();
    sprite->SetCameraFacing(false);
    sprite->SetSize(40.0f, 30.0f);
    sprite->SetColor(0xFF0000FFu);
    sprite->SetCornerOrigin();
    sprite->SetYDown(true);
    Add(sprite, 200.0f, 10.0f);

    cRadialPoly* disc = new cRadialPoly();
    disc->SetSides(24);
    disc->SetColor(0xFFFFFF00u);
    disc->SetSegment(0, 30.0f, 0.0f, 0xFFFFFF00u);
    disc->Rebuild();
    Add(disc, 60.0f, 170.0f);

    cGrid* grid = new cGrid();
    grid->SetSize(2);
    grid->SetSpacing(20.0f);
    grid->SetHighlightEvery(2);
    grid->SetColor(0xFF808080u);
    grid->SetColorHighlight(0xFFFFFFFFu);
    grid->Rebuild();
    Add(grid, 240.0f, 170.0f);

    renderer->RenderFrame(0.02f);
    const std::vector<unsigned char> rgba = ReadBack();
    EXPECT_TRUE(SaveFrameArtefact("FlatModelsGlTest_RectangleLineSpriteRadialPolygonAndGrid", rgba, ScreenWidth, ScreenHeight));

    const cRgb black = {0, 0, 0};
    const struct
    {
        const char* what;
        int x, y;
        cRgb color;
    } probes[] = {
        {"rectangle", 40, 30, {255, 0, 0}},
        {"right of the rectangle", 72, 30, black},
        {"below the rectangle", 40, 52, black},
        {"the border's band, outside its right edge", 163, 40, {0, 255, 0}},
        {"the border's band, outside its top edge", 103, 7, {0, 255, 0}},
        {"inside the border", 130, 40, black},
        {"beyond the band", 168, 40, black},
        {"sprite", 220, 25, {0, 0, 255}},
        {"below the sprite", 220, 42, black},
        {"disc centre", 60, 170, {255, 255, 0}},
        {"inside the disc", 85, 170, {255, 255, 0}},
        {"outside the disc", 94, 170, black},
        {"outside the disc, diagonally", 82, 192, black},
        {"between grid lines", 230, 175, black},
        {"beyond the grid", 300, 175, black},
    };
    for (const auto& probe : probes)
    {
        SCOPED_TRACE(probe.what);
        ExpectPixel(rgba, probe.x, probe.y, probe.color, 2);
    }

    // Grid lines at x and y = 200, 220, 240, 260, 280; the centre and the outer ones highlighted.
    EXPECT_TRUE(RowHas(rgba, 175, 239, 241, {255, 255, 255})) << "the centre line";
    EXPECT_TRUE(RowHas(rgba, 175, 219, 221, {128, 128, 128})) << "an ordinary line";
    EXPECT_TRUE(RowHas(rgba, 175, 199, 201, {255, 255, 255})) << "the second line from the centre";
}

} // namespace
