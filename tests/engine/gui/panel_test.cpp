// Panels, image panels and faders as their models come out: the panel's gradient, border, bevel
// styles, polygon outline and shadow; the image panel taking its picture's size and fading; the
// fader's states, timings and opacity.
#include "engine/gui/Fader.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Panel.h"
#include "engine/render/FlatModelTestSupport.h"
#include "engine/render/Line.h"
#include "engine/render/Rectangle.h"
#include "engine/render/ResourceTestSupport.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <set>

// Sets up panels, image panels and faders one at a time and reads back the vertices, colours and
// matrices of their models, without drawing a frame. A panel's setters show in its models after
// Lay, so each change is followed by another Lay before it is checked. Fades are driven by Update
// instead, with frame times chosen to land exactly on the boundaries between states.
class PanelTest : public ResourceTest
{
protected:
    // Runs the next frame's transform, which lays the item out.
    static void Lay(cInterfaceObject& item) { item.UpdateTransform(cMatrix4(), false); }

    // Rectangles carry texture coordinates and lines and polygons do not, so the vertex layout has
    // to be chosen before reading. Everything that is not PositionColorUv is read as cColorVertex;
    // a model with a third layout would give wrong colours.
    static std::vector<std::uint32_t> ColorsOf(cModel& model)
    {
        std::vector<std::uint32_t> colors;
        if (model.GetVertexType() == VertexType::PositionColorUv)
        {
            for (const cTexturedVertex& vertex : VerticesOf<cTexturedVertex>(model))
                colors.push_back(vertex.color);
        }
        else
        {
            for (const cColorVertex& vertex : VerticesOf<cColorVertex>(model))
                colors.push_back(vertex.color);
        }
        return colors;
    }
};

TEST_F(PanelTest, APanelShadesFromItsTopColourToItsBottomColourInsideAClosedBorder)
{
    cPanel panel;
    panel.SetRect(10, 20, 100, 50);
    panel.SetStyle(0xFF0000FFu, 0xFF000000u, 0, 0xFF00FF00u, 3);
    Lay(panel);

    ASSERT_EQ(5, panel.GetModelCount());
    EXPECT_EQ(panel.GetShadow(), panel.GetModel(0)) << "drawing order: shadow, edge, gradient, fill, border";
    EXPECT_EQ(panel.GetBorder(), panel.GetModel(4));
    for (int i = 0; i < panel.GetModelCount(); ++i)
        EXPECT_EQ(std::string("SYSTEM/blendedgui"), static_cast<const char*>(panel.GetModel(i)->GetPartMaterial(0)->GetName()));

    cRectangle& gradient = *panel.GetGradient();
    // Vertices 0 and 1 are the top edge, 2 and 3 the bottom one. Positions are local to the item:
    // vertex 3 is at (100, 50), without the panel's own offset of (10, 20).
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF0000FFu, 0xFF0000FFu, 0xFF000000u, 0xFF000000u}), ColorsOf(gradient));
    EXPECT_FLOAT_EQ(100.0f, VerticesOf<cTexturedVertex>(gradient)[3].x);
    EXPECT_FLOAT_EQ(50.0f, VerticesOf<cTexturedVertex>(gradient)[3].y);

    // A closed border of four points with one stroke: two vertices a point, four quads.
    cLine& border = *panel.GetBorder();
    EXPECT_EQ(8, border.GetVertexCount());
    // Being closed, four points make four segments: 4 quads of 6 indices are 24.
    EXPECT_EQ(24, border.GetIndexCount(0));
    const std::vector<std::uint32_t> borderColors = ColorsOf(border);
    // A full channel comes out as 0xFE, not 0xFF. This fits a product with the white of the
    // border's points that drops the low eight bits: 255 * 255 / 256 = 254. A zero channel stays
    // zero. The set has one entry, so all vertices share the colour.
    EXPECT_EQ(std::set<std::uint32_t>{0xFE00FE00u}, std::set<std::uint32_t>(borderColors.begin(), borderColors.end()));
    EXPECT_EQ(0, panel.GetFill()->GetVertexCount()) << "no outline: no polygon fill";
    EXPECT_EQ(0, panel.GetShadow()->GetVertexCount()) << "no shadow colour";
}

TEST_F(PanelTest, BorderStylesOneToFourShadeTheBorderAndOthersLeaveItPlain)
{
    // Each style gets a fresh panel, so no shading can carry over from one style to the next; the
    // colours are copied out before the panel goes.
    const auto borderColors = [this](int style) {
        cPanel panel;
        panel.SetRect(0, 0, 100, 50);
        panel.SetStyle(0xFFFFFFFFu, 0xFFFFFFFFu, style, 0xFFFFFFFFu, 2);
        Lay(panel);
        return ColorsOf(*panel.GetBorder());
    };
    const std::vector<std::uint32_t> plain = borderColors(0);
    EXPECT_EQ(plain, borderColors(5));
    for (int style = 1; style <= 4; ++style)
        EXPECT_NE(plain, borderColors(style)) << style;
    EXPECT_NE(borderColors(1), borderColors(2)) << "lit from the other side";
    EXPECT_NE(borderColors(1), borderColors(3)) << "the segments turned round";

    // A shaded panel made plain again has its white points back.
    cPanel panel;
    panel.SetRect(0, 0, 100, 50);
    panel.SetStyle(0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 2);
    Lay(panel);
    // Here the same panel is used again. Shading is kept in the border's points, so going back to
    // style 0 has to reset them and not merely skip the shading.
    panel.SetStyle(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 2);
    Lay(panel);
    EXPECT_EQ(plain, ColorsOf(*panel.GetBorder()));
}

TEST_F(PanelTest, AnOutlineOfThreePointsGivesATriangleAndNoRectangle)
{
    cPanel panel;
    panel.SetRect(0, 0, 100, 100);
    panel.SetStyle(0xFF112233u, 0xFF000000u, 0, 0xFF000000u, 2);
    // Outline points are local to the item and numbered from 0. Once they are set they replace the
    // rectangle: the gradient is emptied, and the fill takes the style's first colour at every
    // vertex, leaving the second one out.
    panel.SetOutlinePoint(0, cVector3(0, 0, 0));
    panel.SetOutlinePoint(1, cVector3(80, 0, 0));
    panel.SetOutlinePoint(2, cVector3(0, 60, 0));
    Lay(panel);
    EXPECT_EQ(0, panel.GetGradient()->GetVertexCount());
    EXPECT_EQ(3, panel.GetFill()->GetVertexCount());
    EXPECT_EQ(3, panel.GetFill()->GetIndexCount(0));
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF112233u, 0xFF112233u, 0xFF112233u}), ColorsOf(*panel.GetFill()));
    EXPECT_EQ(6, panel.GetBorder()->GetVertexCount()) << "three border points";

    panel.ClearOutline();
    Lay(panel);
    EXPECT_EQ(4, panel.GetGradient()->GetVertexCount()) << "back to the rectangle";
    EXPECT_EQ(0, panel.GetFill()->GetVertexCount());
}

TEST_F(PanelTest, AShadowNeedsAColourAndFadesOutAtItsEdge)
{
    cPanel panel;
    panel.SetRect(0, 0, 100, 50);
    // The colour alone switches the shadow on: a width of 8 and an offset are given here, and
    // still neither model gets vertices.
    panel.SetShadow(0, 8, cVector3(4, 6, 0));
    Lay(panel);
    EXPECT_EQ(0, panel.GetShadow()->GetVertexCount());
    EXPECT_EQ(0, panel.GetShadowLine()->GetVertexCount()) << "no shadow colour: no edge, whatever its width";

    panel.SetShadow(0x80000000u, 8, cVector3(4, 6, 0));
    Lay(panel);
    EXPECT_EQ(4, panel.GetShadow()->GetVertexCount());
    // The offset reaches the two shadow models in different ways: the filled part is moved by its
    // matrix, while the edge line has the offset in its vertices, as edge[0] shows below.
    EXPECT_FLOAT_EQ(4.0f, panel.GetShadow()->GetLocalMatrix()[12]);
    EXPECT_FLOAT_EQ(6.0f, panel.GetShadow()->GetLocalMatrix()[13]);
    const std::vector<cColorVertex> edge = VerticesOf<cColorVertex>(*panel.GetShadowLine());
    ASSERT_EQ(8u, edge.size());
    EXPECT_FLOAT_EQ(4.0f, edge[0].x) << "the edge runs along the moved rectangle";
    EXPECT_FLOAT_EQ(6.0f, edge[0].y);
    // The vertices of a point come in pairs, the centre first and then the outside. The centre's
    // alpha loses one step as the border's colour does: 128 * 255 / 256 gives 127, which is 0x7F.
    EXPECT_EQ(0x7F000000u, edge[0].color) << "the centre: the shadow's colour";
    EXPECT_EQ(0u, edge[1].color >> 24) << "the outside: transparent";
}

TEST_F(PanelTest, AnImagePanelTakesItsPicturesSizeAndAMissingPictureGivesNone)
{
    // The texture is 256 x 128 but the picture in it is only 200 x 100. The different sizes show
    // that the panel takes the picture's size and not the texture's.
    WriteFile("Data/Textures/picture.ztx",
        TextureFile(256, 128, 200, 100, std::vector<std::uint8_t>(256 * 128 * 4, 0xFF)));
    ciImagePanel panel;
    panel.SetImage("picture");
    // The size is set by SetImage itself, before any layout.
    EXPECT_FLOAT_EQ(200.0f, panel.GetWidth());
    EXPECT_FLOAT_EQ(100.0f, panel.GetHeight());
    Lay(panel);
    cSprite& image = *panel.GetImage();
    EXPECT_FALSE(image.IsCameraFacing());
    // 200 / 2 - 1 = 99 across and 100 / 2 - 1 = 49 down.
    EXPECT_FLOAT_EQ(99.0f, image.GetLocalMatrix()[12]) << "centred: width / 2 - 1";
    EXPECT_FLOAT_EQ(49.0f, image.GetLocalMatrix()[13]);

    ciImagePanel missing;
    missing.SetImage("nowhere");
    EXPECT_FLOAT_EQ(0.0f, missing.GetWidth());
    EXPECT_FLOAT_EQ(0.0f, missing.GetHeight());
}

TEST_F(PanelTest, AnImagePanelFadedToTransparentHidesAndANewFadeShowsItAtOnce)
{
    ciImagePanel panel;
    panel.SetColor(0xFFFFFFFFu);
    panel.FadeTo(0x00FFFFFFu, 1.0f);
    // Half of the second has passed: 255 * 0.5 = 127.5, cut down to 127 = 0x7F.
    panel.Update(0.5f, 0.5f);
    EXPECT_EQ(0x7F000000u, panel.GetImage()->GetColor() & 0xFF000000u) << "half way";
    EXPECT_FALSE(panel.IsDisabled());
    // The elapsed time is now exactly the duration, which is enough to end this fade. The panel
    // disables itself on reaching alpha 0.
    panel.Update(0.5f, 0.5f);
    EXPECT_TRUE(panel.IsDisabled());
    panel.FadeTo(0xFFFFFFFFu, 1.0f);
    // Only a hundredth of the fade has passed, so the panel is nearly transparent but must already
    // be enabled, or the rise would not be seen.
    panel.Update(0.01f, 0.01f);
    EXPECT_FALSE(panel.IsDisabled());
}

TEST_F(PanelTest, FadersRiseAndFallAtTheirRatesThroughTheirStates)
{
    cFader fader;
    fader.LoadResources();
    EXPECT_EQ(cFader::Hidden, fader.GetState());
    EXPECT_FALSE(fader.IsActive());

    // FadeIn brings the cover in and so darkens the screen; FadeOut takes it away. Three steps of
    // 0.125 s make 0.375 s, still under way, and the fourth reaches 0.5 s exactly.
    fader.FadeIn(0.5f);
    for (int i = 0; i < 3; ++i)
        fader.Update(0.125f, 0.125f);
    EXPECT_EQ(cFader::Darkening, fader.GetState());
    fader.Update(0.125f, 0.125f);
    EXPECT_EQ(cFader::Shown, fader.GetState());
    EXPECT_EQ(0xFF000000u, ColorsOf(*fader.GetRectangle())[0]);
    EXPECT_FLOAT_EQ(1600.0f, VerticesOf<cTexturedVertex>(*fader.GetRectangle())[3].x) << "the whole interface";
    EXPECT_FLOAT_EQ(1200.0f, VerticesOf<cTexturedVertex>(*fader.GetRectangle())[3].y);

    fader.FadeOut(2.0f);
    for (int i = 0; i < 3; ++i)
        fader.Update(0.5f, 0.5f);
    EXPECT_EQ(cFader::Lightening, fader.GetState());
    // After 1.5 s of 2 s the level is 0.25, and 255 * 0.25 = 63.75 is cut down to 63 = 0x3F.
    EXPECT_EQ(0x3F000000u, ColorsOf(*fader.GetRectangle())[0]) << "a quarter of the way back";
    fader.Update(0.5f, 0.5f);
    EXPECT_EQ(cFader::Hidden, fader.GetState());
    EXPECT_FALSE(fader.IsActive()) << "no longer drawn";

    // A colour of alpha 80 at full level, from the frame after Show.
    fader.SetColor(0x80FF0000u);
    fader.Show();
    fader.Update(0.0f, 0.0f);
    EXPECT_EQ(cFader::Shown, fader.GetState());
    // The level scales the colour's own alpha, so full level means 0x80 here and not an opaque
    // cover.
    EXPECT_EQ(0x80FF0000u, ColorsOf(*fader.GetRectangle())[0]);

    // A fade of no length ends at the next update, also in a frame without time.
    fader.FadeOut(0.0f);
    fader.Update(0.0f, 0.0f);
    EXPECT_EQ(cFader::Hidden, fader.GetState());
}
