// Shapes and sprites: the ear cutting of polygons, the sprite's corners with and without a corner
// origin or a downward y, the cells of a frame grid, source rectangles over the picture part of a
// texture, and quads cut to what their texture shows in their colour.
#include "FlatModelTestSupport.h"
#include "TextureTestSupport.h"

#include "engine/render/Material.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

TEST(ShapeTest, TwoCornersBuildNothingAndASquareBecomesTwoTriangles)
{
    cShape shape;
    shape.SetPoint(0, 0.0f, 0.0f, 0.0f);
    shape.SetPoint(1, 1.0f, 0.0f, 0.0f);
    shape.Rebuild();
    EXPECT_EQ(0, shape.GetVertexCount());
    EXPECT_EQ(0, shape.GetIndexCount(0));

    shape.SetColor(0xFF112233u);
    shape.SetPoint(2, 1.0f, 1.0f, 7.0f);
    shape.SetPoint(3, 0.0f, 1.0f, 0.0f);
    shape.Rebuild();
    const std::vector<cColorVertex> v = VerticesOf<cColorVertex>(shape);
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ(1.0f, v[2].x);
    EXPECT_EQ(1.0f, v[2].y);
    EXPECT_EQ(0.0f, v[2].z) << "a corner's z never reaches the vertices";
    EXPECT_EQ(0xFF112233u, v[3].color);
    EXPECT_EQ(std::vector<int>({3, 0, 1, 3, 1, 2}), IndicesOf(shape));

    shape.ClearPoints();
    shape.Rebuild();
    EXPECT_EQ(0, shape.GetIndexCount(0));

    // More corners than 16-bit indices can name build nothing.
    shape.SetPoint(65536, 0.0f, 0.0f, 0.0f);
    shape.Rebuild();
    EXPECT_EQ(0, shape.GetVertexCount());
    EXPECT_EQ(0, shape.GetIndexCount(0));
}

TEST(ShapeTest, ConvexPolygonsBecomeAFanAndAReflexCornerIsCutLater)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<float, float>> corners;
        std::vector<int> triangles;
    } cases[] = {
        {"hexagon, counter-clockwise", {{2, 0}, {4, 1}, {4, 3}, {2, 4}, {0, 3}, {0, 1}},
            {5, 0, 1, 5, 1, 2, 5, 2, 3, 5, 3, 4}},
        // Corner 0 of this arrow head points inward: the first ear is corner 1.
        {"concave quadrilateral", {{2, 1}, {4, 0}, {2, 4}, {0, 0}}, {0, 1, 2, 3, 0, 2}},
        // Listed clockwise, no corner passes the test and the last one is cut each time.
        {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {2, 3, 0, 1, 2, 0}},
    };
    for (const auto& c : cases)
    {
        cShape shape;
        for (size_t i = 0; i < c.corners.size(); ++i)
            shape.SetPoint(static_cast<int>(i), c.corners[i].first, c.corners[i].second, 0.0f);
        shape.Rebuild();
        EXPECT_EQ(c.triangles, IndicesOf(shape)) << c.what;
    }
}

TEST(SpriteTest, CornersFollowTheOriginAndTheDirectionOfY)
{
    const struct
    {
        bool cornerOrigin, yDown;
        float corners[4][2];
    } cases[] = {
        {false, false, {{-50, 25}, {50, 25}, {-50, -25}, {50, -25}}},
        {true, false, {{0, 50}, {100, 50}, {0, 0}, {100, 0}}},
        {false, true, {{-50, -25}, {50, -25}, {-50, 25}, {50, 25}}},
        {true, true, {{0, 0}, {100, 0}, {0, 50}, {100, 50}}},
    };
    for (const auto& c : cases)
    {
        cSprite sprite;
        sprite.SetSize(100.0f, 50.0f);
        sprite.SetColor(0x80FF0000u);
        if (c.cornerOrigin)
            sprite.SetCornerOrigin();
        sprite.SetYDown(c.yDown);
        sprite.Rebuild();
        const std::vector<cTexturedVertex> v = VerticesOf<cTexturedVertex>(sprite);
        ASSERT_EQ(4u, v.size());
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(c.corners[i][0], v[i].x) << "corner " << c.cornerOrigin << ", y down " << c.yDown << ", vertex " << i;
            EXPECT_EQ(c.corners[i][1], v[i].y) << "corner " << c.cornerOrigin << ", y down " << c.yDown << ", vertex " << i;
            EXPECT_EQ(0x80FF0000u, v[i].color);
        }
        EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 2, 1}), IndicesOf(sprite));
    }
}

TEST(SpriteTest, SettersMarkTheSpriteAndItsTransformRebuildsIt)
{
    cSprite sprite;
    EXPECT_TRUE(sprite.IsCameraFacing());
    EXPECT_TRUE(sprite.NeedsRebuild());
    const cMatrix4 identity;
    sprite.SetTransform(identity.m, true);
    EXPECT_FALSE(sprite.NeedsRebuild());
    EXPECT_EQ(128.0f, VerticesOf<cTexturedVertex>(sprite)[1].x) << "256 x 256 by default";

    sprite.SetFrameGrid(2);
    sprite.SetCornerOrigin();
    EXPECT_FALSE(sprite.NeedsRebuild()) << "grid and origin wait for another change";
    sprite.SetFrame(3);
    EXPECT_TRUE(sprite.NeedsRebuild());
    sprite.SetCameraFacing(false);
    EXPECT_FALSE(sprite.IsCameraFacing());
}

// The u and v of the four vertices, in vertex order.
std::vector<float> UvsOf(cSprite& sprite)
{
    std::vector<float> uvs;
    for (const cTexturedVertex& vertex : VerticesOf<cTexturedVertex>(sprite))
    {
        uvs.push_back(vertex.u);
        uvs.push_back(vertex.v);
    }
    return uvs;
}

TEST(SpriteTest, AFrameShowsItsCellCountedRowByRowFromTheTopLeft)
{
    cSprite sprite;
    sprite.SetFrameGrid(4);
    sprite.SetFrame(5);
    sprite.Rebuild();
    EXPECT_EQ(std::vector<float>({0.25f, 0.25f, 0.5f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f}), UvsOf(sprite));

    // A grid of no cells shows the whole texture rather than dividing by zero.
    sprite.SetFrameGrid(0);
    sprite.SetFrame(0);
    sprite.Rebuild();
    EXPECT_EQ(std::vector<float>({0, 0, 1, 0, 0, 1, 1, 1}), UvsOf(sprite));

    // Without a texture the source rectangle is taken as it stands.
    sprite.SetFrame(-1);
    sprite.SetSourceRect(0.25f, 0.0f, 0.5f, 0.75f);
    sprite.Rebuild();
    EXPECT_EQ(std::vector<float>({0.25f, 0, 0.5f, 0, 0.25f, 0.75f, 0.5f, 0.75f}), UvsOf(sprite));
}

TEST_F(TextureTest, ASpriteSourceRectangleLiesOverThePictureWithItsTopOnTheFirstVertices)
{
    WriteFile("Data/Textures/picture.ztx", TextureFile(512, 512, 400, 300, std::vector<std::uint8_t>(512 * 512 * 4)));
    cTexture texture;
    ASSERT_TRUE(texture.Load("picture", "picture", TextureKind::Temporary, false));
    cSprite sprite;
    sprite.SetPartTexture(0, 0, &texture);
    sprite.Rebuild();
    EXPECT_EQ(std::vector<float>({0, 0.5859375f, 0.78125f, 0.5859375f, 0, 0, 0.78125f, 0}), UvsOf(sprite));
    sprite.SetPartTexture(0, 0, nullptr);
}

// With an alpha test that keeps nothing of a clear texel the quad covers only the box of the texels
// its colour lets show (here one texel, (2, 1), and its filtering margin: u 1/8 .. 4/8, v 0 .. 3/8,
// the texture's top row on the sprite's bottom); a clear sprite keeps only its middle; coordinates
// that wrap past the texture, or a material that keeps every texel, leave the quad whole.
TEST_F(TextureTest, ASpriteIsCutToThePartOfItsTextureItsColourLetsShow)
{
    std::vector<std::uint8_t> texels(8 * 8 * 4, 0xFF);
    for (int i = 0; i < 8 * 8; ++i)
        texels[i * 4 + 3] = i == 1 * 8 + 2 ? 200 : 0;
    WriteFile("Data/Textures/dot.ztx", TextureFile(8, 8, 8, 8, texels));
    cTexture texture;
    ASSERT_TRUE(texture.Load("dot", "dot", TextureKind::Mipmapped, false));

    const struct
    {
        const char* what;
        std::uint32_t colour;
        bool alphaTest;
        float sourceLeft;
        std::vector<float> xy;  // the corners, top left, top right, bottom left, bottom right
        std::vector<float> uv;
    } cases[] = {
        {"opaque", 0xFFFFFFFFu, true, 0.0f, {-30, -10, 0, -10, -30, -40, 0, -40},
         {0.125f, 0.375f, 0.5f, 0.375f, 0.125f, 0, 0.5f, 0}},
        {"faint, still lifting the texel", 0x02FFFFFFu, true, 0.0f, {-30, -10, 0, -10, -30, -40, 0, -40},
         {0.125f, 0.375f, 0.5f, 0.375f, 0.125f, 0, 0.5f, 0}},
        {"too faint", 0x01FFFFFFu, true, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0},
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"clear", 0x00FFFFFFu, true, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"wrapping", 0xFFFFFFFFu, true, -0.5f, {-40, 40, 40, 40, -40, -40, 40, -40},
         {-0.5f, 1, 1, 1, -0.5f, 0, 1, 0}},
        {"no alpha test", 0xFFFFFFFFu, false, 0.0f, {-40, 40, 40, 40, -40, -40, 40, -40}, {0, 1, 1, 1, 0, 0, 1, 0}},
    };
    for (const auto& c : cases)
    {
        cMaterial material;
        material.GetRenderStates().alphaTestEnable = c.alphaTest ? 1 : 0;
        cSprite sprite;
        sprite.SetPartMaterial(0, &material);
        sprite.SetPartTexture(0, 0, &texture);
        sprite.SetSize(80.0f, 80.0f);
        sprite.SetColor(c.colour);
        sprite.SetSourceRect(c.sourceLeft, 0.0f, 1.0f, 1.0f);
        sprite.Rebuild();
        std::vector<float> xy;
        for (const cTexturedVertex& vertex : VerticesOf<cTexturedVertex>(sprite))
        {
            xy.push_back(vertex.x);
            xy.push_back(vertex.y);
        }
        EXPECT_EQ(c.xy, xy) << c.what;
        EXPECT_EQ(c.uv, UvsOf(sprite)) << c.what;
        EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 2, 1}), IndicesOf(sprite)) << c.what;
        sprite.SetPartTexture(0, 0, nullptr);
        sprite.SetPartMaterial(0, nullptr);
    }
}

// Twice the signed area of the triangle (a, b, c) of the sprite's vertices.
float TurnOf(const cTexturedVertex& a, const cTexturedVertex& b, const cTexturedVertex& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// An outlined sprite is cut to the outline of the texels its colour lets show, not to their box: over
// a triangle, a fan from its first vertex, turning as the quad does, that holds every shown texel
// with its filtering margin and leaves out much of the box. Where the outline is the box (one texel)
// or nothing shows, the sprite is the quad it is without the outline.
TEST_F(TextureTest, AnOutlinedSpriteIsCutToTheOutlineOfWhatItsTextureShows)
{
    constexpr int Size = 64;
    // Texel centres inside the triangle with its apex at (32, 2) and its base from (2, 60) to (62, 60).
    auto inTriangle = [](int x, int y) {
        const float cx = static_cast<float>(x) + 0.5f;
        const float cy = static_cast<float>(y) + 0.5f;
        return cy <= 60.0f && std::fabs(cx - 32.0f) <= (cy - 2.0f) * 30.0f / 58.0f;
    };
    std::vector<std::uint8_t> triangle(Size * Size * 4, 0xFF);
    std::vector<std::uint8_t> dot(Size * Size * 4, 0xFF);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            triangle[(y * Size + x) * 4 + 3] = inTriangle(x, y) ? 255 : 0;
            dot[(y * Size + x) * 4 + 3] = x == 20 && y == 37 ? 255 : 0;
        }
    WriteFile("Data/Textures/triangle.ztx", TextureFile(Size, Size, Size, Size, triangle));
    WriteFile("Data/Textures/dot.ztx", TextureFile(Size, Size, Size, Size, dot));
    cTexture triangleTexture;
    cTexture dotTexture;
    ASSERT_TRUE(triangleTexture.Load("triangle", "triangle", TextureKind::Mipmapped, false));
    ASSERT_TRUE(dotTexture.Load("dot", "dot", TextureKind::Mipmapped, false));

    const struct
    {
        const char* what;
        cTexture* texture;
        std::uint32_t colour;
        bool fan;
    } cases[] = {
        {"triangle", &triangleTexture, 0xFFFFFFFFu, true},
        {"one texel", &dotTexture, 0xFFFFFFFFu, false},
        {"clear", &triangleTexture, 0x00FFFFFFu, false},
    };
    for (const auto& c : cases)
    {
        cMaterial material;
        auto build = [&](cSprite& sprite, bool outlined) {
            sprite.SetPartMaterial(0, &material);
            sprite.SetPartTexture(0, 0, c.texture);
            sprite.SetSize(80.0f, 80.0f);
            sprite.SetColor(c.colour);
            sprite.SetOutlined(outlined);
            sprite.Rebuild();
        };
        cSprite quad;
        cSprite outlined;
        build(quad, false);
        build(outlined, true);
        const std::vector<cTexturedVertex> vertices = VerticesOf<cTexturedVertex>(outlined);
        const std::vector<int> indices = IndicesOf(outlined);
        if (!c.fan)
        {
            EXPECT_EQ(UvsOf(quad), UvsOf(outlined)) << c.what;
            EXPECT_EQ(IndicesOf(quad), indices) << c.what;
        }
        else
        {
            ASSERT_GT(vertices.size(), 4u) << c.what;
            ASSERT_EQ(3 * (vertices.size() - 2), indices.size()) << c.what;
            const std::vector<cTexturedVertex> corners = VerticesOf<cTexturedVertex>(quad);
            const float quadTurn = TurnOf(corners[0], corners[1], corners[2]);
            float area = 0.0f;
            for (size_t i = 0; i + 2 < indices.size(); i += 3)
            {
                EXPECT_EQ(0, indices[i]) << c.what;
                const float turn = TurnOf(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
                EXPECT_GE(turn * quadTurn, 0.0f) << c.what << ", triangle " << i / 3;
                area += std::fabs(turn) / 2.0f;
            }
            const float boxArea = std::fabs(quadTurn);
            EXPECT_LT(area, 0.7f * boxArea) << c.what << ": the corners of the box are left out, " << area << " of "
                                            << boxArea;
            // Every corner of the filtering margin of a shown texel lies inside the outline, in texels.
            auto texelX = [&](const cTexturedVertex& p) { return p.u * Size; };
            auto texelY = [&](const cTexturedVertex& p) { return p.v * Size; };
            float turning = 0.0f;
            for (size_t i = 0; i < vertices.size(); ++i)
            {
                const cTexturedVertex& a = vertices[i];
                const cTexturedVertex& b = vertices[(i + 1) % vertices.size()];
                turning += texelX(a) * texelY(b) - texelX(b) * texelY(a);
            }
            for (int y = 0; y < Size; ++y)
                for (int x = 0; x < Size; ++x)
                {
                    if (!inTriangle(x, y))
                        continue;
                    for (const int dx : {-1, 2})
                        for (const int dy : {-1, 2})
                        {
                            const float px = static_cast<float>(std::clamp(x + dx, 0, Size));
                            const float py = static_cast<float>(std::clamp(y + dy, 0, Size));
                            for (size_t i = 0; i < vertices.size(); ++i)
                            {
                                const cTexturedVertex& a = vertices[i];
                                const cTexturedVertex& b = vertices[(i + 1) % vertices.size()];
                                const float ax = texelX(a), ay = texelY(a);
                                const float side = (texelX(b) - ax) * (py - ay) - (texelY(b) - ay) * (px - ax);
                                EXPECT_GE(side * turning, -1e-3f) << c.what << ": texel " << x << ", " << y << " corner " << dx
                                                       << ", " << dy << " beyond edge " << i;
                            }
                        }
                }
        }
        for (cSprite* sprite : {&quad, &outlined})
        {
            sprite->SetPartTexture(0, 0, nullptr);
            sprite->SetPartMaterial(0, nullptr);
        }
    }
}

// An outlined sprite rebuilt after its texture, its colour's alpha, its window or its texture's texels
// changed is cut as a sprite built afresh in that state is: nothing of the outline before is kept.
TEST_F(TextureTest, AnOutlinedSpriteRebuiltAfterAChangeIsCutAsAFreshOne)
{
    constexpr int Size = 32;
    auto texels = [](bool wide) {
        std::vector<std::uint8_t> picture(Size * Size * 4, 0xFF);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                const int dx = x - 16;
                const int dy = y - 16;
                const int reach = wide ? 14 : 6;
                // A diamond, whose alpha falls from the middle: fainter colours show less of it.
                const int distance = std::abs(dx) + std::abs(dy);
                picture[(y * Size + x) * 4 + 3] =
                    distance <= reach ? static_cast<std::uint8_t>(255 - distance * 200 / reach) : 0;
            }
        return picture;
    };
    WriteFile("Data/Textures/wide.ztx", TextureFile(Size, Size, Size, Size, texels(true)));
    WriteFile("Data/Textures/narrow.ztx", TextureFile(Size, Size, Size, Size, texels(false)));
    cTexture first;
    cTexture second;
    ASSERT_TRUE(first.Load("wide", "wide", TextureKind::Mipmapped, false));
    ASSERT_TRUE(second.Load("narrow", "narrow", TextureKind::Mipmapped, false));
    // Texels times vertex alpha above 64 / 255 show: a fainter colour shows less of the diamond.
    cMaterial material;
    material.GetRenderStates().alphaFunc = platform::CompareFunc::Greater;
    material.GetRenderStates().alphaRef = 64;
    auto look = [&](cSprite& sprite) {
        std::vector<float> values = UvsOf(sprite);
        for (const cTexturedVertex& vertex : VerticesOf<cTexturedVertex>(sprite))
        {
            values.push_back(vertex.x);
            values.push_back(vertex.y);
        }
        return values;
    };
    cSprite kept;
    kept.SetPartMaterial(0, &material);
    kept.SetSize(64.0f, 64.0f);
    kept.SetOutlined(true);
    const struct
    {
        const char* what;
        cTexture* texture;
        std::uint32_t colour;
        float sourceRight;
        const char* reload; // the texture's texels loaded again from this file first
    } steps[] = {
        {"the wide diamond", &first, 0xFFFFFFFFu, 1.0f, nullptr},
        {"the same again", &first, 0xFFFFFFFFu, 1.0f, nullptr},
        {"another texture", &second, 0xFFFFFFFFu, 1.0f, nullptr},
        {"a fainter colour", &second, 0x60FFFFFFu, 1.0f, nullptr},
        {"another window", &second, 0x60FFFFFFu, 0.75f, nullptr},
        {"the texture's texels loaded again", &second, 0x60FFFFFFu, 0.75f, "wide"},
    };
    for (const auto& step : steps)
    {
        if (step.reload != nullptr)
        {
            ASSERT_TRUE(step.texture->Load("narrow", step.reload, TextureKind::Mipmapped, false)) << step.what;
        }
        cSprite fresh;
        for (cSprite* sprite : {&kept, &fresh})
        {
            sprite->SetPartMaterial(0, &material);
            sprite->SetPartTexture(0, 0, step.texture);
            sprite->SetSize(64.0f, 64.0f);
            sprite->SetColor(step.colour);
            sprite->SetSourceRect(0.0f, 0.0f, step.sourceRight, 1.0f);
            sprite->SetOutlined(true);
            sprite->Rebuild();
        }
        EXPECT_GT(VerticesOf<cTexturedVertex>(fresh).size(), 4u) << step.what << ": an outline, not a quad";
        EXPECT_EQ(look(fresh), look(kept)) << step.what;
        EXPECT_EQ(IndicesOf(fresh), IndicesOf(kept)) << step.what;
        fresh.SetPartTexture(0, 0, nullptr);
        fresh.SetPartMaterial(0, nullptr);
    }
    kept.SetPartTexture(0, 0, nullptr);
    kept.SetPartMaterial(0, nullptr);
}

} // namespace
