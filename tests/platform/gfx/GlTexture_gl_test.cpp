// Textures of the GL device drawn for real: formats, filters and mipmaps, the stage combiners, specular
// light over textures, coordinate sets and matrices, sphere maps, render targets with their copies and
// read-backs, resets, textures made and released on other threads, and opaque draws left unblended.
#include "GlDeviceFixture.h"

#include "platform/gfx/FrameImage.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "platform/gfx/GlHeaders.h"
#include "platform/gfx/GlTexture.h"
#include "support/GlDrawSources.h"

#include <functional>
#include <thread>

using namespace platform;
using namespace platform::gltest;

namespace {

// Position, colour and two sets of texture coordinates.
struct cTexVertex {
    // The member order matches how TexturedQuad describes the vertex to the device: position,
    // diffuse colour, then two coordinate sets, 12 + 4 + 16 = 32 bytes. Moving or adding a member
    // needs the same change in the vertex format there; the stride follows by sizeof.
    float x, y, z;
    uint32_t color;
    float u0, v0, u1, v1;
};

using tTexel = std::function<uint32_t(int x, int y)>;

// Writes ARGB colours into level 0 (the alpha byte alone for A8).
void Fill(cGfxTexture* texture, int width, int height, const tTexel& texel)
{
    cGfxLockedLevel level;
    // The ASSERT macros return from the function they stand in, so a refused lock ends Fill alone
    // and the test that called it carries on with the texture unwritten.
    ASSERT_EQ(texture->Lock(0, &level, 0), GfxResult::Ok);
    // The texel size is told from the pitch: a row as many bytes long as it is wide holds one byte
    // per texel, anything else is taken as four. This needs A8 rows without padding, so that a 7
    // texel wide A8 picture has a pitch of 7.
    const bool alphaOnly = level.pitch == width;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = static_cast<unsigned char*>(level.bits) + y * level.pitch;
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = texel(x, y);
            if (alphaOnly) {
                // The alpha is the top byte of the colour, so 0x80FFFFFF writes 0x80 and the three
                // colour bytes are dropped.
                row[x] = uint8_t(argb >> 24);
                continue;
            }
            // The lowest byte goes first: 0x00804020 is stored as 20, 40, 80, 00. Shifting the
            // value out byte by byte gives this order whatever the byte order of the machine.
            for (int byte = 0; byte < 4; ++byte)
                row[x * 4 + byte] = uint8_t(argb >> (8 * byte));  // B, G, R, A
        }
    }
    ASSERT_EQ(texture->Unlock(0), GfxResult::Ok);
}

// Keeps hold of the textures a test makes through Make or Solid, so that the test can bind them
// and forget them, and adds the quads and stage settings that the tests share.
class GlTextureTest : public GlDeviceTest {
protected:
    // Gives back the reference that Make took for each listed texture, ahead of the base class's
    // own clean-up. A test that releases such a texture itself has to empty m_made first, or it
    // would be released twice.
    void TearDown() override
    {
        for (cGfxTexture* texture : m_made)
            texture->Release();
        GlDeviceTest::TearDown();
    }

    // Makes a texture created with a level count of 1, also when mipmaps are asked for by the
    // usage. It returns null, with the test marked as failed, when the device refuses. The caller
    // gets a borrowed pointer: the reference belongs to m_made.
    cGfxTexture* Make(int width, int height, uint32_t format, uint32_t pool, uint32_t usage, const tTexel& texel)
    {
        cGfxTexture* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(uint32_t(width), uint32_t(height), 1, usage, format, pool, &texture),
                  GfxResult::Ok);
        if (!texture)
            return nullptr;
        // Listed before it is filled, so that the texture is released at the end of the test even
        // if writing its texels fails.
        m_made.push_back(texture);
        // An empty function leaves the contents unwritten. Render targets have to be made this
        // way, as they refuse the lock that Fill needs.
        if (texel)
            Fill(texture, width, height, texel);
        return texture;
    }

    // A single texel gives the same colour at all texture coordinates, so tests that use it depend
    // on neither the coordinates nor the filter.
    cGfxTexture* Solid(uint32_t argb, uint32_t format = PixelFormat::X8R8G8B8, uint32_t pool = MemoryPool::Managed)
    {
        return Make(1, 1, format, pool, 0, [=](int, int) { return argb; });
    }

    // A quad over (x0, y0)-(x1, y1) with coordinates (u0, v0)-(u1, v1) in set 0 and `second` in set 1.
    void TexturedQuad(float x0, float y0, float x1, float y1, uint32_t color, const float first[4],
                      const float second[4] = nullptr)
    {
        // Without a second set both sets carry the same coordinates, so a stage gets the same
        // picture whichever of the two it reads.
        const float* s = second ? second : first;
        // The corners run top left, top right, bottom right, bottom left, and v grows downwards
        // with y, so row 0 of a texture lands at the top of the quad.
        const cTexVertex vertices[4] = {{x0, y0, 0.5f, color, first[0], first[1], s[0], s[1]},
                                        {x1, y0, 0.5f, color, first[2], first[1], s[2], s[1]},
                                        {x1, y1, 0.5f, color, first[2], first[3], s[2], s[3]},
                                        {x0, y1, 0.5f, color, first[0], first[3], s[0], s[3]}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        // The number of coordinate sets is written into the format as a multiple of Tex1, so 2 *
        // Tex1 stands for two sets, as cTexVertex holds them.
        m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse | 2 * VertexFormat::Tex1);
        // The counts are 4 vertices and 2 triangles, not 6 indices.
        EXPECT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 4, 2, indices, PixelFormat::Index16, vertices,
                                        sizeof(cTexVertex)),
                  GfxResult::Ok);
    }

    void WholeTextureQuad(float x0, float y0, float x1, float y1, uint32_t color)
    {
        const float whole[4] = {0, 0, 1, 1};
        TexturedQuad(x0, y0, x1, y1, color, whole);
    }

    // Stage 0 modulates texture and current colour (alpha from the texture); every later stage is off.
    void DefaultStages()
    {
        // All eight stages are written, so nothing a former case did to these settings or bindings
        // stays behind. The second alpha argument and the render states, such as the texture
        // factor, are not touched here: a case that depends on them sets them itself.
        for (uint32_t stage = 0; stage < 8; ++stage) {
            const uint32_t op = stage == 0 ? StageOp::Modulate : StageOp::Disable;
            m_device->SetStageState(stage, StageState::ColorOp, op);
            m_device->SetStageState(stage, StageState::ColorArg1, StageArg::Texture);
            m_device->SetStageState(stage, StageState::ColorArg2, StageArg::Current);
            m_device->SetStageState(stage, StageState::AlphaOp, stage == 0 ? StageOp::SelectArg1 : StageOp::Disable);
            m_device->SetStageState(stage, StageState::AlphaArg1, StageArg::Texture);
            // Later stages also go back to set 0, not to the set of their own number, so a case
            // that wants set 1 in stage 1 has to ask for it.
            m_device->SetStageState(stage, StageState::TexCoordIndex, 0);
            m_device->SetStageState(stage, StageState::TextureTransformFlags, TextureTransform::Disable);
            m_device->BindTexture(stage, nullptr);
        }
    }

    // Holds one reference for each texture in the list, given back by TearDown.
    std::vector<cGfxTexture*> m_made;
};

// Bytes of a locked level: B, G, R, A of texel (x, y).
const unsigned char* TexelAt(const cGfxLockedLevel& level, int x, int y)
{
    // Counts four bytes to a texel, so it does not suit a locked A8 level. Rows are stepped by the
    // pitch, which may be larger than the width asks for.
    return static_cast<const unsigned char*>(level.bits) + y * level.pitch + x * 4;
}

TEST_F(GlTextureTest, SamplesEachFormatWithItsAlpha)
{
    // Blending over blue makes the sampled alpha visible. An A8 texel of 0x80 adds black at
    // 128/255 and leaves 255 * 127/255 = 127 of the blue, while an alpha of 0 leaves all 255.
    m_device->SetState(RenderState::AlphaBlendEnable, 1);
    m_device->SetState(RenderState::SrcBlend, BlendFactor::SrcAlpha);
    m_device->SetState(RenderState::DestBlend, BlendFactor::InvSrcAlpha);
    // The cases clear the colour but not the depth, and draw over the same pixels, so the depth
    // left by an earlier quad must have no say.
    m_device->SetState(RenderState::ZEnable, 0);
    struct cCase {
        uint32_t format;
        uint32_t argb;
        cRgb expected;  // over blue
    };
    const cCase cases[] = {
        {PixelFormat::A8, 0x80FFFFFF, {0, 0, 127}},        // colour 0, alpha half
        {PixelFormat::X8R8G8B8, 0x00804020, {128, 64, 32}},  // alpha 1 whatever the fourth byte
        {PixelFormat::A8R8G8B8, 0x00804020, {0, 0, 255}},    // alpha 0
    };
    for (const cCase& c : cases) {
        m_device->Clear(ClearFlag::Target, 0xFF0000FF, 1.0f, 0);
        m_device->BindTexture(0, Solid(c.argb, c.format));
        WholeTextureQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected.r, c.expected.g, c.expected.b, 2)) << "format " << c.format;
    }
}

TEST_F(GlTextureTest, OneLevelTexturesStayCompleteAndMipmapsFollowChanges)
{
    m_device->SetFilter(0, FilterKind::Mag, TextureFilter::Linear);
    m_device->SetFilter(0, FilterKind::Min, TextureFilter::Linear);
    // GL calls a texture incomplete, and does not sample it, when its minifying filter asks for
    // mipmaps that it lacks. That holds even where the texture is magnified, as with the 4 texels
    // over 32 pixels below, so a one-level texture shows its red only if the device keeps GL from
    // asking for the smaller levels.
    m_device->SetFilter(0, FilterKind::Mip, TextureFilter::Linear);
    // (A 1 x 1 texture would be a whole mip chain by itself.)
    m_device->BindTexture(0, Make(4, 4, PixelFormat::X8R8G8B8, MemoryPool::Managed, 0,
                                  [](int, int) { return 0xFFFF0000u; }));
    WholeTextureQuad(0, 0, 32, 32, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 255, 0, 0, 0));

    // A black and white checkerboard of single texels drawn 16 times smaller: its mipmaps average it to
    // grey, also after the bytes change (white and black swapped: still grey, never the old level 0).
    const auto checker = [](int x, int y) { return ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u; };
    cGfxTexture* mipmapped = Make(64, 64, PixelFormat::X8R8G8B8, MemoryPool::Managed, TextureUsage::AutoGenMipmap,
                                  checker);
    m_device->BindTexture(0, mipmapped);
    // 64 texels over 4 pixels are 16 to a pixel, and log2(16) = 4 picks the 4 x 4 level, where
    // black and white have long been averaged to about 128. The tolerance of 12 leaves room for
    // how the driver rounds and picks its level.
    WholeTextureQuad(32, 0, 36, 4, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(33, 1), 128, 128, 128, 12));
    // The texture stays bound while its bytes change, and the next draw has to pick the change up
    // without a new bind. Green tells old levels from new ones: a smaller level left from the
    // checkerboard would still give about 128 in red and blue, where 0 is expected.
    Fill(mipmapped, 64, 64, [](int, int) { return 0xFF00FF00u; });
    WholeTextureQuad(32, 0, 36, 4, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(33, 1), 0, 255, 0, 2));
}

// A texture of one colour (a single texel, or a plain picture) shows exactly that colour wherever it is
// sampled, however filtered: across repeats, at their edges and minified. Once its bytes are no longer
// alike, linear filtering mixes neighbouring texels again.
TEST_F(GlTextureTest, TexturesOfOneColourShowItUnderEveryFilter)
{
    m_device->SetState(RenderState::ZEnable, 0);
    // Each row is in the order in which setFilters applies it: magnifying, minifying, between
    // mipmaps.
    const uint32_t filters[][3] = {
        {TextureFilter::Linear, TextureFilter::Linear, TextureFilter::Linear},
        {TextureFilter::Point, TextureFilter::Linear, TextureFilter::Point},
        {TextureFilter::Linear, TextureFilter::Point, TextureFilter::None},
    };
    const auto setFilters = [this](const uint32_t filter[3]) {
        m_device->SetFilter(0, FilterKind::Mag, filter[0]);
        m_device->SetFilter(0, FilterKind::Min, filter[1]);
        m_device->SetFilter(0, FilterKind::Mip, filter[2]);
    };
    // Four repeats over 32 pixels, 8 pixels each. The range starts at a fraction, so the edges of
    // the texture, at u = -1, 0, 1 and 2, fall inside the quad and are filtered across.
    const float repeats[4] = {-1.3f, -1.3f, 2.7f, 2.7f};
    // 40 repeats over 8 pixels are 5 to a pixel. For the 8 x 8 texture that is 40 texels to a
    // pixel, past what its last level, number 3, stands for, so the smallest level is used where
    // mipmaps are on.
    const float minified[4] = {0.0f, 0.0f, 40.0f, 40.0f};
    struct cCase {
        int size;
        uint32_t usage;
    };
    // The 8 x 8 texture has to stay the last case: the second half of the test goes on with it
    // through `last`.
    const cCase cases[] = {{1, 0}, {1, TextureUsage::AutoGenMipmap}, {8, TextureUsage::AutoGenMipmap}};
    const auto plain = [](int, int) { return 0xFF3C82D2u; };
    cGfxTexture* last = nullptr;
    for (const cCase& c : cases) {
        last = Make(c.size, c.size, PixelFormat::A8R8G8B8, MemoryPool::Managed, c.usage, plain);
        m_device->BindTexture(0, last);
        for (const auto& filter : filters) {
            setFilters(filter);
            m_device->Clear(ClearFlag::Target, 0xFF000000, 1.0f, 0);
            TexturedQuad(0, 0, 32, 32, 0xFFFFFFFF, repeats);
            TexturedQuad(32, 32, 40, 40, 0xFFFFFFFF, minified);
            // The first four points lie in the repeated quad and the last two in the minified one.
            // The tolerance is 0 because mixing equal texels must not shift the colour even by
            // one.
            for (const auto& at : {std::pair<int, int>{0, 0}, {9, 23}, {16, 16}, {31, 31}, {33, 34}, {39, 39}})
                EXPECT_TRUE(ColorNear(Pixel(at.first, at.second), 0x3C, 0x82, 0xD2, 0))
                    << c.size << " x " << c.size << ", usage " << c.usage << ", filters " << filter[0] << filter[1]
                    << filter[2] << " at " << at.first << ", " << at.second;
        }
    }

    // The 8 x 8 texture, drawn plain with linear filters, becomes red on the left and blue on the right
    // under the same filters, magnified 8 times: halfway between the two middle texels the linear filter
    // gives half of each.
    setFilters(filters[0]);
    // The picture of this draw is not checked. It puts the texture to use as a plain one under
    // these very filters right before its bytes change.
    WholeTextureQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    // Pixel 32 has its centre at 32.5 / 8 = 4.06 texels, between the centres 3.5 (red) and 4.5
    // (blue), which gives about 112 red and 143 blue, inside the 24 allowed around 128. Point
    // sampling would give pure blue. Pixel 4 is at 0.56 texels, just past the first centre at 0.5,
    // so it mixes two red columns and does not reach over the edge.
    Fill(last, 8, 8, [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF0000FFu; });
    m_device->Clear(ClearFlag::Target, 0xFF000000, 1.0f, 0);
    WholeTextureQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 128, 0, 128, 24));
    EXPECT_TRUE(ColorNear(Pixel(4, 32), 255, 0, 0, 2));
}

TEST_F(GlTextureTest, StageCombinersMixAsTheirOperationsSay)
{
    const uint32_t white = 0xFFFFFFFF;
    cGfxTexture* grey = Solid(0xFF404040);
    cGfxTexture* half = Solid(0xFF808080);
    cGfxTexture* red = Solid(0xFFFF0000);
    cGfxTexture* blue = Solid(0xFF0000FF);
    // Its red must not show. Modulated with the green vertex colour of its case it would come out
    // black, so the expected green tells that the texture was passed over altogether.
    cGfxTexture* inMemory = Solid(0xFFFF0000, PixelFormat::A8R8G8B8, MemoryPool::SystemMem);
    // setUp runs after DefaultStages and needs to name just what differs from those settings. The
    // expected colour is that of the middle pixel, within 2 per channel.
    struct cCase {
        const char* what;
        std::function<void()> setUp;
        uint32_t vertexColor;
        cRgb expected;
    };
    const cCase cases[] = {
        {"modulate 2x doubles",
         [&] {
             // 2 * 64 * 255/255 = 128; a plain modulate would leave 64.
             m_device->SetStageState(0, StageState::ColorOp, StageOp::Modulate2x);
             m_device->BindTexture(0, grey);
         },
         white, {128, 128, 128}},
        {"modulate multiplies by the diffuse colour",
         [&] {
             // The texture's 128 scales each channel of the vertex colour: 255 becomes 128, 0
             // stays 0, and 128 * 128/255 gives 64.
             m_device->SetStageState(0, StageState::ColorArg2, StageArg::Diffuse);
             m_device->BindTexture(0, half);
         },
         0xFFFF0080, {128, 0, 64}},
        {"select argument 2 takes the vertex colour",
         [&] {
             // The second argument is still Current from DefaultStages. In stage 0, with no stage
             // before it, Current is the vertex colour, hence green and not the texture's red.
             m_device->SetStageState(0, StageState::ColorOp, StageOp::SelectArg2);
             m_device->BindTexture(0, red);
         },
         0xFF00FF00, {0, 255, 0}},
        {"blend by factor alpha takes 192/255 of current",
         [&] {
             // The alpha of the factor, 0xC0 = 192, weighs the first argument and the rest weighs
             // the second: red 255 * 192/255 = 192 and blue 255 * 63/255 = 63. Swapped arguments
             // would show as 63 red and 192 blue.
             m_device->SetState(RenderState::TextureFactor, 0xC0FFFFFF);
             m_device->SetStageState(0, StageState::ColorOp, StageOp::SelectArg1);
             m_device->BindTexture(0, red);
             m_device->SetStageState(1, StageState::ColorOp, StageOp::BlendFactorAlpha);
             m_device->SetStageState(1, StageState::ColorArg1, StageArg::Current);
             m_device->SetStageState(1, StageState::ColorArg2, StageArg::Texture);
             m_device->SetStageState(1, StageState::AlphaOp, StageOp::SelectArg1);
             m_device->SetStageState(1, StageState::AlphaArg1, StageArg::Current);
             m_device->BindTexture(1, blue);
         },
         white, {192, 0, 63}},
        {"the factor as an argument",
         [&] {
             m_device->SetState(RenderState::TextureFactor, 0xFF336699);
             m_device->SetStageState(0, StageState::ColorOp, StageOp::SelectArg1);
             m_device->SetStageState(0, StageState::ColorArg1, StageArg::TFactor);
             // Red is not read by the operation. It is bound because a stage without a texture
             // passes its colour on instead of running its operation, as a later case shows.
             m_device->BindTexture(0, red);
         },
         white, {0x33, 0x66, 0x99}},
        {"a disabled stage ends the stages",
         [&] {
             m_device->SetStageState(0, StageState::ColorOp, StageOp::SelectArg1);
             m_device->BindTexture(0, red);
             // Stage 1 was left disabled by DefaultStages, so stage 2, though fully set up with a
             // blue texture, must not be reached.
             m_device->SetStageState(2, StageState::ColorOp, StageOp::SelectArg1);
             m_device->BindTexture(2, blue);
         },
         white, {255, 0, 0}},
        {"a stage without a texture passes the colour on",
         [&] {
             m_device->SetStageState(0, StageState::ColorOp, StageOp::SelectArg1);
             m_device->BindTexture(0, red);
             // If this operation ran, it would replace the red of stage 0 by the green vertex
             // colour. With no texture bound in stage 1, red has to stay.
             m_device->SetStageState(1, StageState::ColorOp, StageOp::SelectArg2);
             m_device->SetStageState(1, StageState::ColorArg2, StageArg::Diffuse);
         },
         0xFF00FF00, {255, 0, 0}},
        {"a system-memory texture draws as none", [&] { m_device->BindTexture(0, inMemory); }, 0xFF00FF00,
         {0, 255, 0}},
    };
    for (const cCase& c : cases) {
        DefaultStages();
        m_device->Clear(ClearFlag::Target, 0xFF000000, 1.0f, 0);
        c.setUp();
        WholeTextureQuad(0, 0, kSize, kSize, c.vertexColor);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected.r, c.expected.g, c.expected.b, 2)) << c.what;
    }
}

// Specular light is added after texturing, so it shows over a black texture; with the specular switch
// off there is none, also after it was on.
TEST_F(GlTextureTest, SpecularLightIsAddedAfterTexturingOnlyWhileSwitchedOn)
{
    m_device->SetState(RenderState::Lighting, 1);
    m_device->SetState(RenderState::Ambient, 0);
    // With no ambient light and the diffuse colour taken from the material, the vertex colour
    // plays no part in the lighting.
    m_device->SetState(RenderState::DiffuseMaterialSource, MaterialSource::Material);
    cGfxLight light;
    light.kind = LightKind::Directional;
    light.direction = {0, 0, 1};
    light.specular = {1, 1, 1, 1};
    ASSERT_EQ(m_device->SetLight(0, &light), GfxResult::Ok);
    m_device->EnableLight(0, true);
    cGfxMaterial material;
    material.specular = {1, 1, 1, 1};
    // A low power makes a wide highlight, so the middle of the quad is clearly lit and the check
    // can ask for more than 100 without an exact value.
    material.power = 1;
    m_device->SetMaterial(&material);
    // Black modulates any lit diffuse colour to 0, so whatever brightness the pixel shows must
    // have been added after the texture.
    m_device->BindTexture(0, Solid(0xFF000000));
    const struct {
        uint32_t specular;
        bool lit;
    } cases[] = {{0, false}, {1, true}, {0, false}};
    for (const auto& c : cases) {
        m_device->SetState(RenderState::SpecularEnable, c.specular);
        m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
        LitQuad(0, 0, kSize, kSize, 0.5f, 0xFFFFFFFF);
        const cRgb pixel = Pixel(32, 32);
        if (c.lit)
            EXPECT_GT(pixel.r, 100) << "specular " << c.specular;
        else
            EXPECT_TRUE(ColorNear(pixel, 0, 0, 0, 1)) << "specular " << c.specular;
    }
}

TEST_F(GlTextureTest, StagesReadTheirCoordinateSetThroughTheirMatrix)
{
    // Left texel red, right texel green; point sampling.
    m_device->BindTexture(0, Make(2, 1, PixelFormat::X8R8G8B8, MemoryPool::Managed, 0,
                                  [](int x, int) { return x == 0 ? 0xFFFF0000u : 0xFF00FF00u; }));
    // Both corners have the same coordinates, so all pixels of the quad sample one point: u = 0.25
    // is the middle of the red texel, u = 0.75 that of the green one.
    const float left[4] = {0.25f, 0.5f, 0.25f, 0.5f};
    const float right[4] = {0.75f, 0.5f, 0.75f, 0.5f};
    // With two coordinates the shift stands in the third row of the matrix, as (u, v) is taken as
    // (u, v, 1): u = 0.25 + 1 * 0.5 = 0.75, which moves the sample from red to green. In the
    // fourth row it would not count.
    const float shiftU[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1};  // u + 0.5
    struct cCase {
        const char* what;
        uint32_t coordinateSet;
        uint32_t transformFlags;
        bool redExpected;
    };
    const cCase cases[] = {
        {"set 0", 0, TextureTransform::Disable, true},
        {"set 1", 1, TextureTransform::Disable, false},
        {"a matrix without transform flags is ignored", 0, TextureTransform::Disable, true},
        {"two coordinates through the matrix", 0, TextureTransform::Count2, false},
    };
    for (const cCase& c : cases) {
        // The matrix is loaded in all cases, also where the flags are off, so red there means that
        // the flags and not the absence of a matrix keep the shift out.
        m_device->SetMatrix(MatrixKind::Texture0, shiftU);
        m_device->SetStageState(0, StageState::TexCoordIndex, c.coordinateSet);
        m_device->SetStageState(0, StageState::TextureTransformFlags, c.transformFlags);
        TexturedQuad(0, 0, kSize, kSize, 0xFFFFFFFF, left, right);
        const cRgb pixel = Pixel(32, 32);
        EXPECT_TRUE(c.redExpected ? ColorNear(pixel, 255, 0, 0, 0) : ColorNear(pixel, 0, 255, 0, 0)) << c.what;
    }
}

// Every layout's arrays (positions, normals, colours, each unit's coordinate set) and both index sizes
// come from buffer objects at every draw: GL never gets a pointer into the caller's memory.
TEST_F(GlTextureTest, EveryDrawTakesItsArraysAndIndicesFromBufferObjects)
{
    cGfxTexture* red = Solid(0xFFFF0000);
    cGfxTexture* halfGrey = Solid(0xFF808080);
    const float whole[4] = {0, 0, 1, 1};
    struct cCase {
        const char* what;
        std::function<void()> draw;
        int x, y;
        cRgb expected;
    };
    const cCase cases[] = {
        {"positions and colours, 16-bit indices", [&] { Quad(0, 0, 32, 32, 0.5f, 0xFF00FF00); }, 16, 16, {0, 255, 0}},
        {"normals and a coordinate set, 32-bit indices",
         [&] {
             m_device->BindTexture(0, red);
             LitQuad(32, 0, 64, 32, 0.5f, 0xFFFFFFFF);
         },
         48, 16, {255, 0, 0}},
        {"two stages on two coordinate sets",
         [&] {
             m_device->BindTexture(0, red);
             // Stage 1 multiplies the red of stage 0 by 128/255, which gives 128. A stage that
             // lost its texture or its coordinates would show in that number.
             m_device->SetStageState(1, StageState::ColorOp, StageOp::Modulate);
             m_device->SetStageState(1, StageState::ColorArg1, StageArg::Texture);
             m_device->SetStageState(1, StageState::ColorArg2, StageArg::Current);
             m_device->SetStageState(1, StageState::AlphaOp, StageOp::SelectArg1);
             m_device->SetStageState(1, StageState::AlphaArg1, StageArg::Current);
             m_device->SetStageState(1, StageState::TexCoordIndex, 1);
             m_device->BindTexture(1, halfGrey);
             TexturedQuad(0, 32, 32, 64, 0xFFFFFFFF, whole, whole);
         },
         16, 48, {128, 0, 0}},
        {"a line list",
         [&] {
             // No texture is bound here, since DefaultStages has just removed them, so the line
             // shows its plain vertex colour. Its one primitive takes two indices.
             const cColorVertex vertices[2] = {{32, 40, 0.5f, 0xFF0000FF}, {64, 40, 0.5f, 0xFF0000FF}};
             const uint16_t indices[2] = {0, 1};
             m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
             EXPECT_EQ(m_device->DrawIndexed(PrimitiveKind::LineList, 0, 2, 1, indices, PixelFormat::Index16,
                                             vertices, sizeof(cColorVertex)),
                       GfxResult::Ok);
         },
         48, 40, {0, 0, 255}},
    };
    // Nothing is cleared between the cases. Each draws into its own quarter of the picture and is
    // read there, so a new case needs a place of its own.
    for (const cCase& c : cases) {
        DefaultStages();
        c.draw();
        EXPECT_TRUE(DrawsFromBufferObjects()) << c.what;
        EXPECT_TRUE(ColorNear(Pixel(c.x, c.y), c.expected.r, c.expected.g, c.expected.b, 1)) << c.what;
    }
}

// A sphere in front of the eye, mapped with a picture of four quadrants. The expected look, as in a
// mirrored ball: the picture appears upright, its top-left quadrant on the sphere's upper left, its
// centre in the middle of the sphere. The picture is left as sphere_map.ppm beside the test results.
TEST_F(GlTextureTest, SphereMapsShowTheirPictureUprightOnASphere)
{
    const uint32_t quadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};  // TL, TR, BL, BR
    m_device->BindTexture(0, Make(64, 64, PixelFormat::X8R8G8B8, MemoryPool::Managed, 0, [&](int x, int y) {
        // The row half picks 0 or 2 and the column half adds 0 or 1: texel (40, 10) gives 0 + 1,
        // the green of the top right.
        return quadrants[(y >= 32 ? 2 : 0) + (x >= 32 ? 1 : 0)];
    }));
    // The texture colour is taken alone, so neither the vertex colour nor lighting can tint the
    // quadrants and the checks can be exact.
    m_device->SetStageState(0, StageState::ColorOp, StageOp::SelectArg1);
    // The coordinates are now generated from the vertex's position and normal. The (0, 0) stored
    // in each vertex below is not used.
    m_device->SetStageState(0, StageState::TexCoordIndex, TexCoordIndex::SphereMap);
    float projection[16];
    Perspective(1.0f, 1.0f, 1.0f, 100.0f, projection);
    m_device->SetMatrix(MatrixKind::Projection, projection);
    m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF202020, 1.0f, 0);

    // A unit sphere at z = 4 (the eye looks along +z, y up), its triangles clockwise seen from outside.
    const int rings = 24, segments = 32;
    std::vector<cLitVertex> vertices;
    std::vector<uint16_t> indices;
    // Both loops run one past their count: 25 rows of 33 vertices, 825 in all, well within 16-bit
    // indices. The last column repeats the positions of the first, which closes the sphere without
    // wrapping the index.
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = float(M_PI) * float(ring) / rings;
        for (int segment = 0; segment <= segments; ++segment) {
            const float azimuth = 2 * float(M_PI) * float(segment) / segments;
            const float nx = std::sin(polar) * std::cos(azimuth), ny = std::cos(polar),
                        nz = std::sin(polar) * std::sin(azimuth);
            // On a unit sphere the normal is also the offset from the centre, so the position is
            // the normal moved 4 along z.
            vertices.push_back({nx, ny, 4 + nz, nx, ny, nz, 0xFFFFFFFF, 0, 0});
        }
    }
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment) {
            // `a` is a vertex and `b` the one below it on the next ring, 33 further on: ring 1,
            // segment 0 gives 33 and 66. The two triangles of the patch are (a, a + 1, b) and (a +
            // 1, b + 1, b). At the poles one of the two shrinks to nothing, which does no harm.
            const uint16_t a = uint16_t(ring * (segments + 1) + segment), b = uint16_t(a + segments + 1);
            const uint16_t quad[6] = {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b};
            indices.insert(indices.end(), quad, quad + 6);
        }
    m_device->SetState(RenderState::CullMode, CullMode::None);
    m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Normal | VertexFormat::Diffuse | VertexFormat::Tex1);
    ASSERT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, uint32_t(vertices.size()),
                                    uint32_t(indices.size() / 3), indices.data(), PixelFormat::Index16,
                                    vertices.data(), sizeof(cLitVertex)),
              GfxResult::Ok);
    SaveBackBufferImage(*m_device, "sphere_map.ppm");

    // The points lie about 6 pixels off the centre each way, one inside each quadrant. A picture
    // upside down would swap red with blue, and a mirrored one red with green.
    EXPECT_TRUE(ColorNear(Pixel(26, 26), 255, 0, 0, 0));    // upper left
    EXPECT_TRUE(ColorNear(Pixel(38, 26), 0, 255, 0, 0));    // upper right
    EXPECT_TRUE(ColorNear(Pixel(26, 38), 0, 0, 255, 0));    // lower left
    EXPECT_TRUE(ColorNear(Pixel(38, 38), 255, 255, 0, 0));  // lower right
    // The corner has to keep the clear colour, which shows that the sphere, and not something
    // covering the whole view, was drawn.
    EXPECT_TRUE(ColorNear(Pixel(2, 2), 0x20, 0x20, 0x20, 0));
}

TEST_F(GlTextureTest, RenderTargetsTakeCopiesAndReadBackTopRowFirst)
{
    // A 256 x 256 back buffer: a red band over the top 64 rows, green below.
    ASSERT_EQ(Open(256, 256), GfxResult::Ok);
    m_device->Clear(ClearFlag::Target, 0xFF00FF00, 1.0f, 0);
    Quad(0, 0, 256, 64, 0.5f, 0xFFFF0000);
    // No texel function, as a render target refuses to be locked, which is checked below.
    cGfxTexture* target = Make(128, 128, PixelFormat::A8R8G8B8, MemoryPool::Default, TextureUsage::RenderTarget, {});
    cGfxTexture* copy = Make(128, 128, PixelFormat::A8R8G8B8, MemoryPool::SystemMem, 0, {});
    // GetBackBuffer and GetLevelSurface hand out references that m_made does not know of. They are
    // released by hand at the end of the test.
    cGfxSurface *backBuffer = nullptr, *targetLevel = nullptr, *copyLevel = nullptr;
    m_device->GetBackBuffer(&backBuffer);
    target->GetLevelSurface(0, &targetLevel);
    copy->GetLevelSurface(0, &copyLevel);
    cGfxLockedLevel level;
    EXPECT_EQ(target->Lock(0, &level, LockFlag::ReadOnly), GfxResult::InvalidCall);

    // Scaled down to 128 x 128: the band covers rows 0..31.
    ASSERT_EQ(m_device->CopySurface(backBuffer, targetLevel, TextureFilter::Linear), GfxResult::Ok);
    ASSERT_EQ(m_device->ReadTarget(targetLevel, copyLevel), GfxResult::Ok);
    ASSERT_EQ(copy->Lock(0, &level, LockFlag::ReadOnly), GfxResult::Ok);
    EXPECT_EQ(level.pitch, 128 * 4);
    // Bytes in memory order B, G, R, A, so red is 0, 0, 255, 255. The alpha is compared too and
    // has to come out as 255.
    const unsigned char red[4] = {0, 0, 255, 255}, green[4] = {0, 255, 0, 255};
    EXPECT_EQ(std::memcmp(TexelAt(level, 5, 0), red, 4), 0);
    // Rows 30 and 33 stand a row clear of the border between 31 and 32, so the linear filter of
    // the copy cannot have mixed red and green there and the bytes can be compared exactly.
    EXPECT_EQ(std::memcmp(TexelAt(level, 120, 30), red, 4), 0);
    EXPECT_EQ(std::memcmp(TexelAt(level, 5, 33), green, 4), 0);
    EXPECT_EQ(std::memcmp(TexelAt(level, 120, 127), green, 4), 0);
    copy->Unlock(0);

    // Drawn into directly: the quad at the top of the target is in the first rows read back.
    ASSERT_EQ(m_device->SetTarget(targetLevel), GfxResult::Ok);
    float projection[16];
    // Quad takes its corners in pixels, so the projection has to follow the new target: left at
    // 256 x 256, the quad would cover half the width and height meant.
    Ortho(128, 128, projection);
    m_device->SetMatrix(MatrixKind::Projection, projection);
    m_device->Clear(ClearFlag::Target, 0xFF0000FF, 1.0f, 0);
    Quad(0, 0, 128, 16, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_device->ReadTarget(targetLevel, copyLevel), GfxResult::Ok);
    ASSERT_EQ(copy->Lock(0, &level, LockFlag::ReadOnly), GfxResult::Ok);
    const unsigned char white[4] = {255, 255, 255, 255}, blue[4] = {255, 0, 0, 255};
    // A quad 16 high fills rows 0 to 15 and leaves row 16 blue. GL counts rows from the bottom, so
    // a read-back without a flip would find the white in rows 112 to 127.
    EXPECT_EQ(std::memcmp(TexelAt(level, 64, 0), white, 4), 0);
    EXPECT_EQ(std::memcmp(TexelAt(level, 64, 15), white, 4), 0);
    EXPECT_EQ(std::memcmp(TexelAt(level, 64, 16), blue, 4), 0);
    // A locked destination is refused.
    EXPECT_EQ(m_device->ReadTarget(targetLevel, copyLevel), GfxResult::InvalidCall);
    copy->Unlock(0);

    // Copies go only into render targets, read-backs only into system memory of the same size.
    cGfxTexture* managed = Make(128, 128, PixelFormat::A8R8G8B8, MemoryPool::Managed, 0, {});
    cGfxSurface* managedLevel = nullptr;
    managed->GetLevelSurface(0, &managedLevel);
    EXPECT_EQ(m_device->CopySurface(backBuffer, managedLevel, TextureFilter::Linear), GfxResult::InvalidCall);
    // The copy is unlocked by now, so the sizes alone, 256 x 256 against 128 x 128, are the reason
    // for this refusal. The next line has equal sizes but a destination in the managed pool.
    EXPECT_EQ(m_device->ReadTarget(backBuffer, copyLevel), GfxResult::InvalidCall);
    EXPECT_EQ(m_device->ReadTarget(targetLevel, managedLevel), GfxResult::InvalidCall);
    for (cGfxSurface* surface : {backBuffer, targetLevel, copyLevel, managedLevel})
        surface->Release();
}

TEST_F(GlTextureTest, AResetDropsWhatTheDefaultPoolHolds)
{
    cGfxTexture* managed = Solid(0xFFFF0000);
    cGfxTexture* dynamic = Make(1, 1, PixelFormat::X8R8G8B8, MemoryPool::Default, TextureUsage::Dynamic,
                                [](int, int) { return 0xFF00FF00u; });
    m_device->BindTexture(0, dynamic);
    // Drawn once so that the texture has a GL object, whose name can then be followed through the
    // reset.
    WholeTextureQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    const unsigned dynamicName = static_cast<cGlTexture*>(dynamic)->GetName();
    ASSERT_TRUE(glIsTexture(dynamicName));

    cGfxPresentParams params;
    params.windowed = true;
    params.backBufferFormat = PixelFormat::X8R8G8B8;
    ASSERT_EQ(m_device->Reset(&params), GfxResult::Ok);
    EXPECT_FALSE(glIsTexture(dynamicName));
    cGfxLockedLevel level;
    // The texture itself outlives the reset and can still be locked, but its green is gone and it
    // reads as zeros, alpha included. m_made still holds its reference.
    ASSERT_EQ(dynamic->Lock(0, &level, LockFlag::ReadOnly), GfxResult::Ok);
    const unsigned char zeros[4] = {};
    EXPECT_EQ(std::memcmp(level.bits, zeros, 4), 0);
    dynamic->Unlock(0);

    float projection[16];
    Ortho(kSize, kSize, projection);
    // The projection and the lighting switch are set afresh, so the check of the managed texture
    // does not depend on the reset keeping them.
    m_device->SetMatrix(MatrixKind::Projection, projection);
    m_device->SetState(RenderState::Lighting, 0);
    // The managed texture gets no new bytes after the reset: the red has to come from what the
    // device kept for it.
    m_device->BindTexture(0, managed);
    WholeTextureQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 255, 0, 0, 0));
}

// The job thread makes a texture during a load; the main thread draws with it on its next frame. Later the
// job thread changes it once more and lets it go: its GL object waits for the main thread's next frame.
TEST_F(GlTextureTest, ATextureMadeAndReleasedOnAnotherThreadReachesGlOnTheMainThread)
{
    cGfxTexture* texture = nullptr;
    std::thread([&] {
        // Created straight from the device and not through Make, so m_made does not list it and
        // the release further down is the one that counts. Joining the thread before going on
        // makes the pointer and the texels visible here and keeps the two threads from using the
        // texture at once.
        m_device->CreateTexture(4, 4, 1, 0, PixelFormat::X8R8G8B8, MemoryPool::Managed, &texture);
        Fill(texture, 4, 4, [](int, int) { return 0xFF0000FFu; });
    }).join();
    ASSERT_NE(texture, nullptr);
    m_device->BeginDrawing();
    m_device->BindTexture(0, texture);
    WholeTextureQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndDrawing();
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0, 0, 255, 0));
    // The name is read after the draw, when the GL object exists, and before the release, after
    // which the texture must not be touched.
    const unsigned name = static_cast<cGlTexture*>(texture)->GetName();
    // Unbound first, so that stage 0 does not go on using a texture that the other thread is about
    // to let go.
    m_device->BindTexture(0, nullptr);

    std::thread([&] {
        Fill(texture, 4, 4, [](int, int) { return 0xFFFFFFFFu; });
        texture->Release();
    }).join();
    // GL calls need the context, which is current on this thread. So the object must still be
    // there after the other thread's release and go when this thread begins its next frame.
    EXPECT_TRUE(glIsTexture(name));
    m_device->BeginDrawing();
    EXPECT_FALSE(glIsTexture(name));
    m_device->EndDrawing();

    // Released on the main thread: gone at once. A texture that outlives its device can still be released.
    cGfxTexture* local = Solid(0xFFFFFFFF);
    // `local` is the one texture in the list, and this test releases it itself. Leaving it listed
    // would make TearDown release it again.
    m_made.clear();
    m_device->BindTexture(0, local);
    WholeTextureQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->BindTexture(0, nullptr);
    const unsigned localName = static_cast<cGlTexture*>(local)->GetName();
    local->Release();
    EXPECT_FALSE(glIsTexture(localName));
    cGfxTexture* survivor = Solid(0xFFFFFFFF);
    m_made.clear();
    m_device->Release();
    // Cleared so that nothing that runs later, TearDown included, finds a pointer to the released
    // device.
    m_device = nullptr;
    std::thread([&] { survivor->Release(); }).join();
}

}  // namespace

// The smaller levels of a mipmapped texture hold, texel for texel, what GL's own mipmap generation makes
// of the same picture, whatever the format and however the size halves (odd sides, one side reaching 1
// before the other).
TEST_F(GlTextureTest, MipmapLevelsHoldWhatGlMakesOfLevelZero)
{
    // The sizes are chosen for how they halve, rounding down and stopping at 1: 44 x 14 goes to 22
    // x 7, 11 x 3, 5 x 1, 2 x 1 and 1 x 1, while 7 x 29 is narrow first and goes on as 1 x 7, 1 x
    // 3 and 1 x 1.
    struct cCase {
        int width, height;
        uint32_t format;
    };
    const cCase cases[] = {
        {32, 32, PixelFormat::A8R8G8B8},
        {44, 14, PixelFormat::X8R8G8B8},
        {7, 29, PixelFormat::A8},
        {2, 1, PixelFormat::A8R8G8B8},
    };
    // Channels that differ between neighbours and rows, so that any other weighting shows.
    const auto picture = [](int x, int y) {
        // Each channel has its own steps and wraps at 256 by the mask, so it cannot spill into its
        // neighbour. Texel (1, 1) has alpha 48, red 5, green 23 and blue 3, which is 0x30051703.
        return uint32_t((x * 37 + y * 11) & 0xFF) << 24 | uint32_t((x * 5) & 0xFF) << 16 |
               uint32_t((y * 23) & 0xFF) << 8 | uint32_t((x * y * 3) & 0xFF);
    };
    for (const cCase& c : cases) {
        cGfxTexture* texture = Make(c.width, c.height, c.format, MemoryPool::Managed, TextureUsage::AutoGenMipmap,
                                    picture);
        m_device->BindTexture(0, texture);
        // Where the quad lands does not matter. The draw makes the device bring the texture and
        // its smaller levels to GL, so that they can be read back below.
        WholeTextureQuad(0, 0, 4, 4, 0xFFFFFFFF);
        const GLuint name = static_cast<cGlTexture*>(texture)->GetName();
        ASSERT_NE(name, 0u);

        const GLenum format = c.format == PixelFormat::A8 ? GL_ALPHA : GL_BGRA;
        const GLenum type = c.format == PixelFormat::A8 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8_REV;
        // X8R8G8B8 is kept without alpha in the reference, so that its alpha reads back as 255 in
        // all levels and the unused fourth byte cannot make a difference.
        const GLint internal = c.format == PixelFormat::A8 ? GL_ALPHA8
                                                           : c.format == PixelFormat::X8R8G8B8 ? GL_RGB8 : GL_RGBA8;
        const int texelBytes = c.format == PixelFormat::A8 ? 1 : 4;
        GLint held = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &held);
        std::vector<unsigned char> level0(size_t(c.width) * c.height * texelBytes);
        glBindTexture(GL_TEXTURE_2D, name);
        // The reference is built from level 0 as GL holds it, not from the picture function, so
        // both chains start from the same bytes and a difference further down can come from the
        // halving alone.
        glGetTexImage(GL_TEXTURE_2D, 0, format, type, level0.data());
        GLuint reference = 0;
        glGenTextures(1, &reference);
        glBindTexture(GL_TEXTURE_2D, reference);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, c.width, c.height, 0, format, type, level0.data());
        glGenerateMipmap(GL_TEXTURE_2D);

        int width = c.width, height = c.height;
        // Runs until both sides are 1. A side that gets there first stays at 1 while the other
        // goes on halving.
        for (int level = 1; width > 1 || height > 1; ++level) {
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
            std::vector<unsigned char> expected(size_t(width) * height * texelBytes);
            // Filled with a marker first: reading a level that the texture does not have writes
            // nothing, and two buffers of zeros could then pass as equal.
            std::vector<unsigned char> actual(expected.size(), 0xAB);
            glBindTexture(GL_TEXTURE_2D, reference);
            glGetTexImage(GL_TEXTURE_2D, level, format, type, expected.data());
            glBindTexture(GL_TEXTURE_2D, name);
            glGetTexImage(GL_TEXTURE_2D, level, format, type, actual.data());
            EXPECT_EQ(actual, expected) << c.width << " x " << c.height << " format " << c.format << " level "
                                        << level;
        }
        glDeleteTextures(1, &reference);
        // The device's binding of the active unit is left as it was.
        glBindTexture(GL_TEXTURE_2D, GLuint(held));
    }
}

// Fragments whose alpha is 1 are drawn by GL unblended and untested when the blend would keep them and
// the test pass them. Each case draws a quad over a background of four colours twice: with textures
// whose texels are all opaque, and with a twin whose one texel that the quad never samples is not. The
// twin makes GL blend and test as asked, and both pictures must be the same to the bit.
TEST_F(GlTextureTest, DrawsWhoseAlphaIsOneLookTheSameWhenGlNeitherBlendsNorTestsThem)
{
    // 4 x 4 texels of many colours; the quad samples the left half only.
    const auto texel = [](uint32_t spareAlpha) {
        return [=](int x, int y) {
            // One texel of alpha 0xFE is enough for the texture not to count as opaque. The
            // colours do not depend on spareAlpha, so the textures differ in that texel's alpha
            // alone.
            const uint32_t alpha = x == 3 && y == 3 ? spareAlpha : 0xFFu;
            // The largest values, at (3, 3), are 220, 195 and 137, so no channel runs over into
            // the next.
            return alpha << 24 | uint32_t(40 + 60 * x) << 16 | uint32_t(30 + 55 * y) << 8 | uint32_t(20 + 13 * x * y);
        };
    };
    const uint32_t mipmaps = TextureUsage::AutoGenMipmap;
    cGfxTexture* opaque = Make(4, 4, PixelFormat::A8R8G8B8, MemoryPool::Managed, mipmaps, texel(0xFF));
    cGfxTexture* noAlpha = Make(4, 4, PixelFormat::X8R8G8B8, MemoryPool::Managed, 0, [&](int x, int y) {
        return texel(0xFF)(x, y) & 0x00FFFFFFu;  // alpha bytes of 0, which GL does not see
    });
    cGfxTexture* twin = Make(4, 4, PixelFormat::A8R8G8B8, MemoryPool::Managed, mipmaps, texel(0xFE));

    // The source decides which alpha reaches the stages, and the cases set the other one to a
    // misleading value: vertex alpha 0xFF beside a material of 0.25, and a material of 1 beside
    // vertex alpha 0x20. Both must still count as opaque.
    const auto light = [&](uint32_t diffuseSource, float materialAlpha) {
        m_device->SetState(RenderState::Lighting, 1);
        m_device->SetState(RenderState::Ambient, 0xFF303030);
        m_device->SetState(RenderState::DiffuseMaterialSource, diffuseSource);
        cGfxMaterial material;
        material.diffuse = {0.9f, 0.8f, 0.7f, materialAlpha};
        material.ambient = {1, 1, 1, 1};
        m_device->SetMaterial(&material);
        cGfxLight sun;
        sun.kind = LightKind::Directional;
        sun.direction = {0.3f, -0.5f, 0.8f};
        sun.diffuse = {0.9f, 0.85f, 0.8f, 1};
        m_device->SetLight(0, &sun);
        m_device->EnableLight(0, true);
    };
    // Sets the second argument as well, which DefaultStages leaves as the case before had it.
    const auto alphaOp = [&](uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2) {
        m_device->SetStageState(stage, StageState::AlphaOp, op);
        m_device->SetStageState(stage, StageState::AlphaArg1, arg1);
        m_device->SetStageState(stage, StageState::AlphaArg2, arg2);
    };
    struct cCase {
        const char* what;
        std::function<void()> setUp;  // after the default stages, blending by the source alpha and a test for 200
        cGfxTexture* texture;         // of stages 0 to 2, whose twin is `twin`
        uint32_t vertexAlpha;
        bool leaning;  // the quad leans away from the eye in perspective, fogged
        // What GL's own switches must say after the draw of `texture`. For the twin both must be
        // on in all cases.
        bool blendInGl, alphaTestInGl;
    };
    const cCase cases[] = {
        {"unlit vertex colours modulated by the texture",
         [&] { alphaOp(0, StageOp::Modulate, StageArg::Texture, StageArg::Diffuse); }, opaque, 0xFF, false, false,
         false},
        {"vertex colours lit, doubled, fogged and in perspective",
         [&] {
             light(MaterialSource::Color1, 0.25f);
             m_device->SetStageState(0, StageState::ColorOp, StageOp::Modulate2x);
             alphaOp(0, StageOp::Modulate, StageArg::Diffuse, StageArg::Texture);
         },
         opaque, 0xFF, true, false, false},
        {"a lit material of alpha 1 over a texture without alpha",
         [&] {
             light(MaterialSource::Material, 1.0f);
             alphaOp(0, StageOp::Modulate, StageArg::Texture, StageArg::Diffuse);
         },
         noAlpha, 0x20, true, false, false},
        {"a second stage that keeps the alpha and a factor that picks it whole",
         [&] {
             // The factor's alpha is 1, so blending by it takes the first argument whole and the
             // current alpha stays 1 whatever the second holds.
             m_device->SetState(RenderState::TextureFactor, 0xFF80C040);
             alphaOp(0, StageOp::Modulate, StageArg::Texture, StageArg::Diffuse);
             m_device->SetStageState(1, StageState::ColorOp, StageOp::BlendFactorAlpha);
             m_device->SetStageState(1, StageState::ColorArg1, StageArg::Current);
             m_device->SetStageState(1, StageState::ColorArg2, StageArg::TFactor);
             alphaOp(1, StageOp::BlendFactorAlpha, StageArg::Current, StageArg::TFactor);
             m_device->SetStageState(2, StageState::ColorOp, StageOp::Modulate);
             // The colour of stage 2 is still worked out while its alpha operation is off. The
             // alpha of stage 1 then passes through unchanged, so the draw still counts as opaque.
             alphaOp(2, StageOp::Disable, StageArg::Texture, StageArg::Current);
         },
         opaque, 0xFF, false, false, false},
        {"a translucent vertex colour",
         [&] { alphaOp(0, StageOp::Modulate, StageArg::Texture, StageArg::Diffuse); }, opaque, 0xE0, false, true, true},
        {"a lit material of alpha below 1",
         [&] {
             light(MaterialSource::Material, 0.9f);
             alphaOp(0, StageOp::Modulate, StageArg::Texture, StageArg::Diffuse);
         },
         opaque, 0xFF, false, true, true},
        {"a factor that mixes its arguments",
         [&] {
             m_device->SetState(RenderState::TextureFactor, 0xE0FFFFFF);
             // The alpha is 1 * 224/255 + 224/255 * 31/255, about 0.985 or 251: near 1 and past
             // the test for 200, but not 1, so GL has to blend.
             alphaOp(0, StageOp::BlendFactorAlpha, StageArg::Texture, StageArg::TFactor);
         },
         opaque, 0xFF, false, true, true},
        {"a test for exactly 255",
         [&] {
             // An alpha of 1 would pass this test too, but it is expected to stay with GL, while
             // the blend, which would keep the source colour as it is, is still left out.
             m_device->SetState(RenderState::AlphaFunc, CompareFunc::Equal);
             m_device->SetState(RenderState::AlphaRef, 0xFF);
         },
         opaque, 0xFF, false, false, true},
        {"a blend by the destination colour",
         [&] { m_device->SetState(RenderState::SrcBlend, BlendFactor::DestColor); }, opaque, 0xFF, false, true, false},
    };
    // Draws one case from a fixed starting point and returns the picture. It first undoes what an
    // earlier case may have left (stages, factor, lighting, fog, blending, test), so the two draws
    // of a case differ in their texture alone.
    const auto draw = [&](const cCase& c, cGfxTexture* texture, bool* blended, bool* tested) {
        m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
        float ortho[16];
        Ortho(kSize, kSize, ortho);
        m_device->SetMatrix(MatrixKind::Projection, ortho);
        DefaultStages();
        m_device->SetState(RenderState::TextureFactor, 0xFFFFFFFF);
        m_device->SetState(RenderState::Lighting, 0);
        m_device->SetState(RenderState::FogEnable, 0);
        m_device->SetState(RenderState::AlphaBlendEnable, 0);
        m_device->SetState(RenderState::AlphaTestEnable, 0);
        // Four different corner colours make the background vary from pixel to pixel, so a blend
        // wrongly left out or done shows wherever the quad covers it.
        const cColorVertex background[4] = {{0, 0, 0.9f, 0xFF2040E0},
                                            {kSize, 0, 0.9f, 0xFFE08020},
                                            {kSize, kSize, 0.9f, 0xFF20E080},
                                            {0, kSize, 0.9f, 0xFF808080}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
        m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 4, 2, indices, PixelFormat::Index16, background,
                              sizeof(cColorVertex));

        m_device->SetState(RenderState::AlphaBlendEnable, 1);
        m_device->SetState(RenderState::SrcBlend, BlendFactor::SrcAlpha);
        m_device->SetState(RenderState::DestBlend, BlendFactor::InvSrcAlpha);
        m_device->SetState(RenderState::AlphaTestEnable, 1);
        m_device->SetState(RenderState::AlphaFunc, CompareFunc::GreaterEqual);
        m_device->SetState(RenderState::AlphaRef, 200);
        m_device->SetStageState(0, StageState::ColorArg2, StageArg::Diffuse);
        // Three stages get the texture because a stage without one would pass its colour on and
        // skip the operations that a case gives it.
        for (uint32_t stage = 0; stage < 3; ++stage)
            m_device->BindTexture(stage, texture);
        // Runs after the common blend and test settings so that a case can replace them, as those
        // with CompareFunc::Equal and BlendFactor::DestColor do.
        c.setUp();
        // u ends at 0.5, so the columns 2 and 3, and with them the twin's odd texel, are never
        // sampled. The corners are uneven, so the edges run at a slant.
        cLitVertex quad[4] = {{4, 6, 0.5f, 0, 0, -1, 0xFFFF4020, 0, 0},
                              {60, 2, 0.5f, 0, 0, -1, 0xFF40FF20, 0.5f, 0},
                              {56, 62, 0.5f, 0, 0, -1, 0xFF2040FF, 0.5f, 1},
                              {2, 58, 0.5f, 0, 0, -1, 0xFFC0C0C0, 0, 1}};
        if (c.leaning) {
            float perspective[16];
            Perspective(1.0f, 1.0f, 1.0f, 100.0f, perspective);
            m_device->SetMatrix(MatrixKind::Projection, perspective);
            // The far edge is at z = 9 and the near one at z = 2, so texture coordinates, colours
            // and fog all have to be interpolated in perspective.
            const float corners[4][3] = {{-3, 2.5f, 9}, {3, 2.5f, 9}, {1, -1, 2}, {-1, -1, 2}};
            for (int i = 0; i < 4; ++i) {
                quad[i].x = corners[i][0];
                quad[i].y = corners[i][1];
                quad[i].z = corners[i][2];
            }
            m_device->SetState(RenderState::FogEnable, 1);
            m_device->SetState(RenderState::FogTableMode, FogMode::Linear);
            m_device->SetState(RenderState::FogColor, 0xFF6080A0);
            // Render states take 32-bit integers, so distances are passed as the bits of a float.
            // With fog from 2 to 12, the near edge at 2 has none and at 9 a share of (12 - 9) / 10
            // = 0.3 of the quad's own colour is left.
            m_device->SetState(RenderState::FogStart, FloatBits(2.0f));
            m_device->SetState(RenderState::FogEnd, FloatBits(12.0f));
        }
        for (cLitVertex& vertex : quad)
            vertex.color = (vertex.color & 0x00FFFFFFu) | c.vertexAlpha << 24;
        const uint32_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
        m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Normal | VertexFormat::Diffuse |
                                  VertexFormat::Tex1);
        m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 4, 2, quadIndices, PixelFormat::Index32, quad,
                              sizeof(cLitVertex));
        *blended = glIsEnabled(GL_BLEND) == GL_TRUE;
        *tested = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
        std::vector<unsigned char> picture(size_t(kSize) * kSize * 4);
        // Read after GL's switches were asked, so that they are seen as the draw left them.
        m_device->ReadBackBuffer(picture.data());
        // Lights stay enabled on the device from one draw to the next, so the one that light() may
        // have switched on is turned off here.
        m_device->EnableLight(0, false);
        return picture;
    };
    for (const cCase& c : cases) {
        bool blended = false, tested = false, twinBlended = false, twinTested = false;
        const std::vector<unsigned char> drawn = draw(c, c.texture, &blended, &tested);
        const std::vector<unsigned char> asTwin = draw(c, twin, &twinBlended, &twinTested);
        EXPECT_EQ(blended, c.blendInGl) << c.what;
        EXPECT_EQ(tested, c.alphaTestInGl) << c.what;
        // Without this the comparison would prove nothing: if the twin were also drawn unblended
        // and untested, both pictures could be wrong alike.
        EXPECT_TRUE(twinBlended && twinTested) << c.what;
        // Compared as a plain truth, so a mismatch names the case instead of printing two whole
        // pictures.
        EXPECT_TRUE(drawn == asTwin) << c.what;
    }
}
