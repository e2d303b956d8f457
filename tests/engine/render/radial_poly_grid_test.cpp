// Radial polygons and grids: rings of regular polygons or of a custom profile with their twist and
// the triangles between rings, and the grid's lines with their highlights; neither builds more than
// 16-bit indices reach nor divides by zero, whatever its settings.
#include "FlatModelTestSupport.h"

#include "engine/render/Grid.h"
#include "engine/render/RadialPoly.h"

#include <gtest/gtest.h>

namespace
{

// The x and y of every vertex, in order.
std::vector<std::pair<float, float>> PositionsOf(cModel& model)
{
    std::vector<std::pair<float, float>> positions;
    for (const cColorVertex& vertex : VerticesOf<cColorVertex>(model))
        positions.push_back({vertex.x, vertex.y});
    return positions;
}

void ExpectPositions(const std::vector<std::pair<float, float>>& expected, cModel& model, const char* what)
{
    const std::vector<std::pair<float, float>> actual = PositionsOf(model);
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].first, actual[i].first, 1e-5f) << what << ", vertex " << i;
        EXPECT_NEAR(expected[i].second, actual[i].second, 1e-5f) << what << ", vertex " << i;
    }
}

TEST(RadialPolyTest, OneSegmentIsADiscWhoseFirstRingVertexLiesUp)
{
    cRadialPoly poly;
    EXPECT_EQ(0, poly.GetIndexCount(0)) << "no rings yet: nothing to draw";
    poly.SetSides(4);
    poly.SetSegment(0, 10.0f, 0.0f, 0xFFFF0000u);
    poly.Rebuild();
    ExpectPositions({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 10}, {10, 0}, {0, -10}, {-10, 0}}, poly, "y up");
    const std::vector<cColorVertex> v = VerticesOf<cColorVertex>(poly);
    EXPECT_EQ(0x80000000u, v[0].color);
    EXPECT_EQ(0xFFFF0000u, v[7].color);
    // Per side (a, d, b) and (d, c, b); the second has two corners at the centre and no area.
    EXPECT_EQ(std::vector<int>({4, 5, 0, 5, 1, 0, 5, 6, 1, 6, 2, 1, 6, 7, 2, 7, 3, 2, 7, 4, 3, 4, 0, 3}), IndicesOf(poly));

    poly.SetYDown(true);
    poly.Rebuild();
    ExpectPositions({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, -10}, {10, 0}, {0, 10}, {-10, 0}}, poly, "y down");
}

TEST(RadialPolyTest, RingsAddTheirAdvancesAndTwistsAndFollowACustomProfile)
{
    cRadialPoly poly;
    poly.SetSides(2);
    poly.SetSegment(1, 5.0f, 1.5707963f, 0xFF00FF00u); // grows the rings: ring 1 is all zero
    poly.SetSegment(0, 10.0f, 0.0f, 0xFFFF0000u);
    poly.Rebuild();
    ExpectPositions({{0, 0}, {0, 0}, {0, 10}, {0, -10}, {15, 0}, {-15, 0}}, poly, "regular");
    EXPECT_EQ(2 * 2 * 6, poly.GetIndexCount(0));

    // The profile is scaled by the ring's radius and turned by pi plus the twist.
    poly.SetProfilePoint(1, 1.0f, 2.0f, 3.0f);
    poly.Rebuild();
    const std::vector<cColorVertex> v = VerticesOf<cColorVertex>(poly);
    ExpectPositions({{0, 0}, {0, 0}, {0, 0}, {-10, 20}, {0, 0}, {30, 15}}, poly, "profile");
    EXPECT_NEAR(45.0f, v[5].z, 1e-5f) << "the profile's z is scaled too";

    // A new side count starts the profile over.
    poly.SetSides(3);
    poly.Rebuild();
    for (const cColorVertex& vertex : VerticesOf<cColorVertex>(poly))
        EXPECT_EQ(0.0f, vertex.x);
}

TEST(RadialPolyTest, NoSidesBuildNothingAndProfilePointsOutsideTheSidesAreIgnored)
{
    cRadialPoly poly;
    poly.SetSegment(0, 10.0f, 0.0f, 0xFFFF0000u);
    for (int sides : {0, -3})
    {
        poly.SetSides(sides);
        poly.Rebuild();
        EXPECT_EQ(0, poly.GetVertexCount()) << sides << " sides";
        EXPECT_EQ(0, poly.GetIndexCount(0)) << sides << " sides";
    }

    poly.SetSides(4);
    poly.SetProfilePoint(4, 1.0f, 1.0f, 0.0f);
    poly.SetProfilePoint(-1, 1.0f, 1.0f, 0.0f);
    poly.Rebuild();
    EXPECT_NEAR(10.0f, VerticesOf<cColorVertex>(poly)[4].y, 1e-5f) << "still the regular polygon";

    // So many rings and sides that 16-bit indices would wrap: nothing is built.
    poly.SetSides(256);
    poly.SetSegment(255, 1.0f, 0.0f, 0xFFFF0000u);
    poly.Rebuild();
    EXPECT_EQ(0, poly.GetVertexCount());
    poly.SetSides(255);
    poly.Rebuild();
    EXPECT_EQ(257 * 255, poly.GetVertexCount()) << "the centre and 256 rings just fit";

    // A custom profile with a side count far past that is neither made nor built.
    poly.SetProfilePoint(0, 1.0f, 0.0f, 0.0f);
    poly.SetSides(0x7FFFFFFF);
    poly.SetProfilePoint(70000, 1.0f, 0.0f, 0.0f);
    poly.Rebuild();
    EXPECT_EQ(0, poly.GetVertexCount());
}

TEST(GridTest, LinesRunBothWaysWithTheCentreAndEveryFewLinesHighlighted)
{
    cGrid grid;
    EXPECT_TRUE(grid.IsLineList());
    EXPECT_EQ(4 * 51, grid.GetVertexCount()) << "built by the constructor with 25 lines each side";
    EXPECT_EQ(4 * 51, grid.GetIndexCount(0));

    grid.SetSize(1);
    grid.SetSpacing(2.0f);
    grid.Rebuild();
    ExpectPositions({{-2, -2}, {0, -2}, {2, -2}, {-2, 2}, {0, 2}, {2, 2}, {-2, -2}, {-2, 0}, {-2, 2}, {2, -2}, {2, 0}, {2, 2}},
        grid, "size 1");
    EXPECT_EQ(std::vector<int>({0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11}), IndicesOf(grid));

    const struct
    {
        int size, every;
        std::vector<int> highlighted; // line offsets from the centre
    } cases[] = {
        {1, 5, {0}},
        {6, 5, {-5, 0, 5}},
        {3, 1, {-3, -2, -1, 0, 1, 2, 3}},
        {3, 0, {0}},
        {3, -2, {0}},
    };
    for (const auto& c : cases)
    {
        grid.SetSize(c.size);
        grid.SetHighlightEvery(c.every);
        grid.Rebuild();
        const std::vector<cColorVertex> v = VerticesOf<cColorVertex>(grid);
        std::vector<int> highlighted;
        const int lines = 2 * c.size + 1;
        for (int i = 0; i < lines; ++i)
        {
            const bool lit = v[static_cast<size_t>(i)].color == 0xFF505050u;
            EXPECT_EQ(lit, v[static_cast<size_t>(3 * lines + i)].color == 0xFF505050u) << "both directions alike";
            if (lit)
                highlighted.push_back(i - c.size);
            else
                EXPECT_EQ(0xFF303030u, v[static_cast<size_t>(i)].color);
        }
        EXPECT_EQ(c.highlighted, highlighted) << "size " << c.size << ", every " << c.every;
    }
}

TEST(GridTest, TheSizeIsHeldWithinWhatSixteenBitIndicesReach)
{
    cGrid grid;
    const struct
    {
        int size, vertices;
    } cases[] = {{-4, 4}, {0, 4}, {8191, 4 * 16383}, {100000, 4 * 16383}};
    for (const auto& c : cases)
    {
        grid.SetSize(c.size);
        grid.Rebuild();
        EXPECT_EQ(c.vertices, grid.GetVertexCount()) << "size " << c.size;
        const std::vector<int> indices = IndicesOf(grid);
        ASSERT_EQ(static_cast<size_t>(c.vertices), indices.size());
        EXPECT_EQ(c.vertices - 1, indices.back()) << "size " << c.size;
    }
}

} // namespace
