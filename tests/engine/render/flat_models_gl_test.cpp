// The flat model kinds drawn for real (Mesa in software, SDL's offscreen driver): a rectangle, a
// closed line, a sprite, a radial polygon and a grid, each built by its Rebuild and drawn from its
// own vertex and index arrays under its world matrix, land where their geometry says.
#include "GlRendererTestSupport.h"
#include "support/FrameArtefact.h"

#include "engine/render/Grid.h"
#include "engine/render/Line.h"
#include "engine/render/Material.h"
#include "engine/render/RadialPoly.h"
#include "engine/render/Rectangle.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class FlatModelsGlTest : public GlRendererTest
{
protected:
    void SetUp() override
    {
        GlRendererTest::SetUp();
        ASSERT_NE(nullptr, device);
        // Interface coordinates: x 0..320 to the right, y 0..240 downwards.
        const float projection[16] = {2.0f / ScreenWidth, 0, 0, 0, 0, -2.0f / ScreenHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        device->SetMatrix(platform::MatrixKind::Projection, projection);
    }

    // Places the model at (x, y), then draws its part 0 with a plain material's states, unculled.
    void Draw(cModel& model, float x, float y)
    {
        cMatrix4 parent;
        parent.m[12] = x;
        parent.m[13] = y;
        model.SetTransform(parent.m, false);
        cMaterial material;
        renderer->SetStates(material.GetRenderStates(), false);
        renderer->SetMaterial(material.GetColors(), false);
        renderer->SetStageStates(0, material.GetStage(0), false);
        renderer->SetTexture(0, nullptr, false);
        device->SetState(platform::RenderState::CullMode, platform::CullMode::None);
        device->SetMatrix(platform::MatrixKind::World, model.GetWorldMatrix());
        device->SetVertexFormat(cModel::GetVertexFormatCode(model.GetVertexType()));
        const int indices = model.GetIndexCount(0);
        const bool lines = model.IsLineList();
        EXPECT_EQ(platform::GfxResult::Ok,
                  device->DrawIndexed(lines ? platform::PrimitiveKind::LineList : platform::PrimitiveKind::TriangleList, 0,
                                      static_cast<std::uint32_t>(model.GetVertexCount()),
                                      static_cast<std::uint32_t>(indices / (lines ? 2 : 3)), model.GetIndexData(0),
                                      platform::PixelFormat::Index16, model.GetVertexData(),
                                      static_cast<std::uint32_t>(cModel::GetVertexStride(model.GetVertexType()))));
    }

    // Whether a pixel of the row y between x0 and x1 has that colour (thin lines may fall on either
    // side of their coordinate).
    bool RowHas(int y, int x0, int x1, cRgb expected) const
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (Near(PixelAt(x, y), expected, 2))
                return true;
        }
        return false;
    }
};

TEST_F(FlatModelsGlTest, RectangleLineSpriteRadialPolygonAndGridLandWhereTheirGeometrySays)
{
    cRectangle rectangle;
    rectangle.SetSize(60.0f, 40.0f);
    rectangle.SetColors(0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u);
    rectangle.Rebuild();

    // A closed square border whose one band lies outside the points.
    cLine line;
    line.SetCentreColor(0xFF00FF00u);
    line.SetStroke(6.0f, 0xFF00FF00u);
    const float corners[4][2] = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    for (int i = 0; i < 4; ++i)
        line.SetPoint(i, corners[i][0], corners[i][1], 0.0f);
    line.SetClosed(true);
    line.Rebuild();

    cSprite sprite;
    sprite.SetCameraFacing(false);
    sprite.SetSize(40.0f, 30.0f);
    sprite.SetColor(0xFF0000FFu);
    sprite.SetCornerOrigin();
    sprite.SetYDown(true);

    cRadialPoly disc;
    disc.SetSides(24);
    disc.SetColor(0xFFFFFF00u);
    disc.SetSegment(0, 30.0f, 0.0f, 0xFFFFFF00u);
    disc.Rebuild();

    cGrid grid;
    grid.SetSize(2);
    grid.SetSpacing(20.0f);
    grid.SetHighlightEvery(2);
    grid.SetColor(0xFF808080u);
    grid.SetColorHighlight(0xFFFFFFFFu);
    grid.Rebuild();

    device->BeginDrawing();
    device->Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, 0xFF000000u, 1.0f, 0);
    Draw(rectangle, 10.0f, 10.0f);
    Draw(line, 100.0f, 10.0f);
    Draw(sprite, 200.0f, 10.0f); // rebuilt by its transform
    Draw(disc, 60.0f, 170.0f);
    Draw(grid, 240.0f, 170.0f);
    device->EndDrawing();
    ReadFrame();
    EXPECT_TRUE(SaveFrameArtefact("FlatModelsGlTest_RectangleLineSpriteRadialPolygonAndGrid", rgba, ScreenWidth, ScreenHeight));

    const cRgb black = {0, 0, 0};
    ExpectPixel(40, 30, {255, 0, 0}, "rectangle");
    ExpectPixel(72, 30, black, "right of the rectangle");
    ExpectPixel(40, 52, black, "below the rectangle");

    ExpectPixel(163, 40, {0, 255, 0}, "the border's band, outside its right edge");
    ExpectPixel(103, 7, {0, 255, 0}, "the border's band, outside its top edge");
    ExpectPixel(130, 40, black, "inside the border");
    ExpectPixel(168, 40, black, "beyond the band");

    ExpectPixel(220, 25, {0, 0, 255}, "sprite");
    ExpectPixel(220, 42, black, "below the sprite");

    ExpectPixel(60, 170, {255, 255, 0}, "disc centre");
    ExpectPixel(60 + 25, 170, {255, 255, 0}, "inside the disc");
    ExpectPixel(60 + 34, 170, black, "outside the disc");
    ExpectPixel(60 + 22, 170 + 22, black, "outside the disc, diagonally");

    // Grid lines at x and y = 200, 220, 240, 260, 280; the centre and the outer ones highlighted.
    EXPECT_TRUE(RowHas(175, 239, 241, {255, 255, 255})) << "the centre line";
    EXPECT_TRUE(RowHas(175, 219, 221, {128, 128, 128})) << "an ordinary line";
    EXPECT_TRUE(RowHas(175, 199, 201, {255, 255, 255})) << "the second line from the centre";
    ExpectPixel(230, 175, black, "between grid lines");
    ExpectPixel(300, 175, black, "beyond the grid");
}

} // namespace
