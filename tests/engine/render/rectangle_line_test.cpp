// Rectangles and lines: the quad and its emptying, the line's cross-sections with mitred corners,
// band quads and the closing segment, segment colours, shading from a light direction, and the
// colour modulation that tints them.
#include "FlatModelTestSupport.h"

#include "engine/render/Color.h"
#include "engine/render/Line.h"
#include "engine/render/Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(RectangleTest, ARectangleOfNoSizeIsEmptyAndASizeBringsBackTheQuad)
{
    cRectangle rectangle;
    rectangle.SetColors(0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u);
    rectangle.Rebuild();
    EXPECT_EQ(VertexType::PositionColorUv, rectangle.GetVertexType());
    EXPECT_EQ(0, rectangle.GetVertexCount());
    EXPECT_EQ(0, rectangle.GetIndexCount(0));

    rectangle.SetSize(30.0f, 20.0f);
    rectangle.Rebuild();
    const std::vector<cTexturedVertex> v = VerticesOf<cTexturedVertex>(rectangle);
    ASSERT_EQ(4u, v.size());
    const float expected[4][6] = {
        {0, 0, 1, 0, 0}, {30, 0, 2, 1, 0}, {0, 20, 3, 0, 1}, {30, 20, 4, 1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i][0], v[i].x) << i;
        EXPECT_EQ(expected[i][1], v[i].y) << i;
        EXPECT_EQ(0.0f, v[i].z) << i;
        EXPECT_EQ(0xFF000000u + static_cast<unsigned>(expected[i][2]), v[i].color) << i;
        EXPECT_EQ(expected[i][3], v[i].u) << i;
        EXPECT_EQ(expected[i][4], v[i].v) << i;
    }
    EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 2, 1}), IndicesOf(rectangle));

    rectangle.SetSize(30.0f, 0.0f);
    rectangle.Rebuild();
    EXPECT_EQ(0, rectangle.GetVertexCount());
    EXPECT_EQ(0, rectangle.GetIndexCount(0));
}

TEST(ColorTest, ModulateColorMultipliesChannelsAndShiftsBy8)
{
    EXPECT_EQ(0xFE7F7F7Fu, ModulateColor(0xFFFFFFFFu, 0xFF808080u));
    EXPECT_EQ(0x7F000000u, ModulateColor(0x80000000u, 0xFFFFFFFFu));
    EXPECT_EQ(0x00100000u, ModulateColor(0x00204060u, 0xFF800000u));
}

TEST(LineTest, FewerThanTwoPointsOrMoreVerticesThanSixteenBitIndicesReachBuildNothing)
{
    cLine line;
    line.SetStroke(4.0f, 0xFFFFFFFFu);
    EXPECT_EQ(0, line.GetVertexCount()) << "built empty by the constructor";
    line.SetPoint(0, 1.0f, 2.0f, 0.0f);
    line.Rebuild();
    EXPECT_EQ(0, line.GetVertexCount());
    EXPECT_EQ(0, line.GetIndexCount(0));
    EXPECT_EQ(1, line.GetPartCount());

    // Two vertices per point: 32768 points fit, one more would wrap the indices.
    line.SetPoint(32767, 1.0f, 0.0f, 0.0f);
    line.Rebuild();
    EXPECT_EQ(65536, line.GetVertexCount());
    line.SetPoint(32768, 2.0f, 0.0f, 0.0f);
    line.Rebuild();
    EXPECT_EQ(0, line.GetVertexCount());
    EXPECT_EQ(0, line.GetIndexCount(0));
}

TEST(LineTest, AStraightLineWithOneRightStrokeIsOneQuadBelowItsPoints)
{
    cLine line;
    line.SetStroke(4.0f, 0xFFFFFFFFu);
    line.SetPoint(0, 0.0f, 0.0f, 0.0f);
    line.SetPoint(1, 10.0f, 0.0f, 0.0f);
    line.Rebuild();
    EXPECT_EQ(VertexType::PositionColor, line.GetVertexType());
    const std::vector<cColorVertex> v = VerticesOf<cColorVertex>(line);
    ASSERT_EQ(4u, v.size());
    const float positions[4][2] = {{0, 0}, {0, -4}, {10, 0}, {10, -4}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(positions[i][0], v[i].x) << i;
        EXPECT_FLOAT_EQ(positions[i][1], v[i].y) << i;
        EXPECT_EQ(0.0f, v[i].z);
    }
    EXPECT_EQ(0x7F000000u, v[0].color) << "the centre colour tinted by a white point";
    EXPECT_EQ(0xFEFEFEFEu, v[1].color);
    EXPECT_EQ(std::vector<int>({2, 0, 1, 1, 3, 2}), IndicesOf(line));
}

TEST(LineTest, AClosedSquareHasMitredCornersAndAClosingSegment)
{
    cLine line;
    line.SetStroke(2.0f, 0xFF00FF00u);
    line.SetLeftStroke(0, 3.0f, 0xFF0000FFu);
    const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i)
        line.SetPoint(i, corners[i][0], corners[i][1], 0.0f);
    line.SetClosed(true);
    line.Rebuild();

    // Cross-sections of three vertices: the left band's edge (inside), the centre, the right band's
    // edge (outside). Each edge lies on the corner's bisector at width / cos 45 from the corner.
    const std::vector<cColorVertex> v = VerticesOf<cColorVertex>(line);
    ASSERT_EQ(12u, v.size());
    const float outward[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        const cColorVertex& inner = v[3 * i];
        const cColorVertex& centre = v[3 * i + 1];
        const cColorVertex& outer = v[3 * i + 2];
        EXPECT_NEAR(corners[i][0] - 3 * outward[i][0], inner.x, 1e-5f) << "corner " << i;
        EXPECT_NEAR(corners[i][1] - 3 * outward[i][1], inner.y, 1e-5f) << "corner " << i;
        EXPECT_EQ(corners[i][0], centre.x);
        EXPECT_NEAR(corners[i][0] + 2 * outward[i][0], outer.x, 1e-5f) << "corner " << i;
        EXPECT_NEAR(corners[i][1] + 2 * outward[i][1], outer.y, 1e-5f) << "corner " << i;
        EXPECT_NEAR(2.0f / std::cos(static_cast<float>(M_PI) / 4), std::hypot(outer.x - centre.x, outer.y - centre.y), 1e-5f);
        EXPECT_EQ(0xFE0000FEu, inner.color);
        EXPECT_EQ(0xFE00FE00u, outer.color);
    }

    // Two bands, four segments: the last one returns from cross-section 3 to cross-section 0.
    const std::vector<int> indices = IndicesOf(line);
    ASSERT_EQ(48u, indices.size());
    EXPECT_EQ(std::vector<int>({3, 0, 1, 1, 4, 3, 4, 1, 2, 2, 5, 4}), std::vector<int>(indices.begin(), indices.begin() + 12));
    EXPECT_EQ(std::vector<int>({0, 9, 1, 10, 1, 9, 1, 10, 2, 11, 2, 10}), std::vector<int>(indices.begin() + 36, indices.end()));
}

TEST(LineTest, SegmentColoursGiveEachPointAnIncomingAndAnOutgoingCrossSection)
{
    cLine line;
    line.SetCentreColor(0xFFFFFFFFu);
    line.SetStroke(1.0f, 0xFFFFFFFFu);
    line.SetPoint(0, 0.0f, 0.0f, 0.0f);
    line.SetPoint(1, 10.0f, 0.0f, 0.0f);
    line.SetPoint(2, 20.0f, 0.0f, 0.0f);
    line.SetPointColor(0, 0xFFFF0000u);
    line.SetPointColor(2, 0xFF0000FFu);
    line.SetSegmentColors(true);
    line.Rebuild();

    const std::vector<cColorVertex> v = VerticesOf<cColorVertex>(line);
    ASSERT_EQ(12u, v.size());
    // Centre vertices: every cross-section is tinted by its point's colour, the outgoing one once
    // more, the incoming one by the previous point's colour (point 0's by the last colour).
    EXPECT_EQ(0xFD000000u, v[0].color) << "red, then blue: nothing but alpha";
    EXPECT_EQ(0xFDFD0000u, v[2].color) << "point 0's outgoing end is red";
    EXPECT_EQ(0xFDFD0000u, v[2 * 2].color) << "point 1's incoming end takes point 0's red";
    EXPECT_EQ(0xFDFDFDFDu, v[3 * 2].color) << "point 1's outgoing end is white";
    EXPECT_EQ(v[2 * 2].x, v[3 * 2].x);
    // Segments run from outgoing (2k + 1) to incoming (2k + 2) ends.
    EXPECT_EQ(std::vector<int>({4, 2, 3, 3, 5, 4, 8, 6, 7, 7, 9, 8}), IndicesOf(line));
}

TEST(LineTest, ShadeLightsEachPointFromTheNormalOfItsOutgoingSegment)
{
    cLine line;
    line.SetPoint(0, 0.0f, 0.0f, 0.0f);
    line.SetPoint(1, 10.0f, 0.0f, 0.0f);
    const struct
    {
        float tilt, lx, ly, lz;
        bool reverse;
        unsigned first, second;
    } cases[] = {
        // Segment 0's normal is (0, -1): a light along +y points against it.
        {0, 0, 1, 0, false, 0xFFFFFFFFu, 0xFF000000u},
        {0, 0, -1, 0, false, 0xFF000000u, 0xFFFFFFFFu},
        {0, 0, 1, 0, true, 0xFF000000u, 0xFFFFFFFFu},
        {0, 0, 5, 0, false, 0xFFFFFFFFu, 0xFF000000u}, // the light is normalised
        // A tilt of 1 turns the normal 45 degrees toward +z: a light down -z gives 255 x sin 45.
        {1, 0, 0, -1, false, 0xFFB4B4B4u, 0xFFB4B4B4u},
        {0, 1, 0, 0, false, 0xFF000000u, 0xFF000000u},
    };
    for (const auto& c : cases)
    {
        line.Shade(c.tilt, c.lx, c.ly, c.lz, c.reverse);
        EXPECT_EQ(c.first, line.GetPointColor(0)) << std::hex << c.first;
        EXPECT_EQ(c.second, line.GetPointColor(1)) << std::hex << c.second;
    }
}

} // namespace
