// Textures filled from files on the recording device: ".ztx" files through the file system (any
// letter case), damaged ones refused whole; JPEG images through libjpeg, on a 1024 x 1024 canvas or at
// their own size, with the decoder's failures reported and nothing created.
#include "TextureTestSupport.h"

#include "base/MemoryManager.h"
#include "engine/render/FlatVertex.h"
#include "engine/render/Jpeg.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The colour of each quadrant of a 640 x 480 test picture, as R, G, B.
void QuadrantColor(int x, int y, unsigned char* rgb)
{
    const bool right = x >= 320;
    const bool bottom = y >= 240;
    rgb[0] = right ? 40 : 220;
    rgb[1] = bottom ? 200 : 60;
    rgb[2] = right != bottom ? 180 : 20;
}

void ExpectNear(const cTexel& expected, const cTexel& actual, int tolerance, const char* where)
{
    EXPECT_NEAR(expected.b, actual.b, tolerance) << where;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << where;
    EXPECT_NEAR(expected.r, actual.r, tolerance) << where;
    EXPECT_EQ(expected.a, actual.a) << where;
}

bool MadeAnyTexture(const std::vector<std::string>& calls)
{
    for (const std::string& call : calls)
        if (call.find("CreateTexture") == 0)
            return true;
    return false;
}

TEST_F(TextureTest, AZtxFileFillsTheTextureInFileOrderWhateverTheLetterCaseOfItsName)
{
    std::vector<std::uint8_t> texels = {1, 2, 3, 4};
    texels.resize(16, 0xEE);
    WriteFile("Data/Textures/Tiny/Example.ztx", TextureFile(2, 2, 1, 1, texels));

    for (int kind : {TextureKind::Normal, TextureKind::Temporary})
    {
        cTexture texture;
        ASSERT_TRUE(texture.Load("example", "tiny/EXAMPLE", kind, true)) << "kind " << kind;
        EXPECT_STREQ("example", texture.GetName());
        EXPECT_EQ(2, texture.GetWidth());
        EXPECT_EQ(TextureFormat::A8R8G8B8, texture.GetFormat());
        EXPECT_EQ(1, texture.GetPictureWidth());
        EXPECT_EQ(0.5f, texture.GetPictureScaleV());
        // Plane c is byte 3 - c of the texel: the planes read A 4, R 3, G 2, B 1.
        const float planes[4] = {4 / 256.0f, 3 / 256.0f, 2 / 256.0f, 1 / 256.0f};
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(planes[c], texture.GetChannelPlane(c)[0]) << "kind " << kind << ", plane " << c;
        EXPECT_EQ(0xEE / 256.0f, texture.GetChannelPlane(TextureChannel::A)[3]);
        if (kind == TextureKind::Normal)
            EXPECT_EQ(cTexel({1, 2, 3, 4}), TexelAt(texture, 0, 0));
        else
            EXPECT_EQ(nullptr, texture.GetD3DTexture());
    }
}

// The box of the texels that are not clear, one texel wider on each side and held inside the texture;
// nothing for a texture all clear; the whole texture again once anyone writes into it.
TEST_F(TextureTest, AZtxFileShowsTheBoxOfItsTexelsThatAreNotClear)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<int, int>> seen; // texels of an 8 x 8 file with alpha 1, the rest 0
        float rect[4];
    } cases[] = {
        {"all clear", {}, {0, 0, 0, 0}},
        {"one texel", {{3, 2}}, {2 / 8.0f, 1 / 8.0f, 5 / 8.0f, 4 / 8.0f}},
        {"two apart", {{2, 5}, {5, 3}}, {1 / 8.0f, 2 / 8.0f, 7 / 8.0f, 7 / 8.0f}},
        {"at the edges", {{0, 4}, {7, 0}, {3, 7}}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> texels(8 * 8 * 4, 0xFF);
        for (int i = 0; i < 8 * 8; ++i)
            texels[i * 4 + 3] = 0;
        for (const auto& [x, y] : c.seen)
            texels[(y * 8 + x) * 4 + 3] = 1;
        WriteFile("Data/Textures/shown.ztx", TextureFile(8, 8, 8, 8, texels));
        cTexture texture;
        ASSERT_TRUE(texture.Load("shown", "shown", TextureKind::Mipmapped, true)) << c.what;
        float rect[4];
        texture.GetShownRect(1, rect);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.rect[i], rect[i]) << c.what << ", edge " << i;

        ASSERT_NE(nullptr, texture.Lock(true));
        texture.Unlock();
        texture.GetShownRect(1, rect);
        EXPECT_EQ(c.rect[2], rect[2]) << c.what << ": reading changes nothing";
        ASSERT_NE(nullptr, texture.Lock(false));
        texture.Unlock();
        const float whole[4] = {0, 0, 1, 1};
        texture.GetShownRect(1, rect);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(whole[i], rect[i]) << c.what << " written, edge " << i;
    }
}

// A particle's quad is cut to the part of its texture that shows, with the texture coordinates of that
// part, when its material keeps nothing of a clear texel; else, and for an atlas of frames, it stays
// whole.
TEST_F(TextureTest, ParticleQuadsAreTrimmedToWhatTheirTextureShows)
{
    std::vector<std::uint8_t> texels(8 * 8 * 4, 0);
    texels[(2 * 8 + 3) * 4 + 3] = 255; // texel (3, 2): shown part u 2/8 .. 5/8, v 1/8 .. 4/8
    WriteFile("Data/Textures/spot.ztx", TextureFile(8, 8, 8, 8, texels));
    cTexture texture;
    ASSERT_TRUE(texture.Load("spot", "spot", TextureKind::Mipmapped, false));

    const struct
    {
        const char* what;
        bool alphaTest;
        std::uint32_t alphaOp;
        int columns;
        bool trimmed;
    } cases[] = {
        {"alpha tested and modulated", true, platform::StageOp::Modulate, 1, true},
        {"no alpha test", false, platform::StageOp::Modulate, 1, false},
        {"alpha of the vertex alone", true, platform::StageOp::SelectArg1, 1, false},
        {"atlas of frames", true, platform::StageOp::Modulate, 2, false},
    };
    for (const auto& c : cases)
    {
        cMaterial material;
        material.GetRenderStates().alphaTestEnable = c.alphaTest ? 1 : 0;
        material.GetStage(0).alphaOp = c.alphaOp;
        cParticleSystem system;
        system.SetParticleCount(1);
        system.SetFrameColumns(c.columns);
        system.SetFrame(c.columns == 1 ? -1 : 0);
        system.SetPartMaterial(0, &material);
        system.SetPartTexture(0, 0, &texture);
        cParticle& p = system.GetParticles()[0];
        p = system.GetTemplate();
        p.alive = true;
        p.position = cVector3(10, 20, 0);
        p.width = p.height = 8.0f;
        p.scale = 1.0f;
        system.Rebuild();

        // Corners 0 .. 3: top left, top right, bottom left, bottom right, y up and v down.
        const cTexturedVertex* v = FlatVertices<cTexturedVertex>(system);
        const float step = 1.0f / static_cast<float>(c.columns);
        const float shown[4] = {2 / 8.0f, 1 / 8.0f, 5 / 8.0f, 4 / 8.0f};
        const float whole[4] = {0, 0, 1, 1};
        const float* r = c.trimmed ? shown : whole;
        EXPECT_FLOAT_EQ(10 + (r[0] - 0.5f) * 8, v[0].x) << c.what;
        EXPECT_FLOAT_EQ(20 + (0.5f - r[1]) * 8, v[0].y) << c.what;
        EXPECT_FLOAT_EQ(10 + (r[2] - 0.5f) * 8, v[3].x) << c.what;
        EXPECT_FLOAT_EQ(20 + (0.5f - r[3]) * 8, v[3].y) << c.what;
        EXPECT_FLOAT_EQ(r[0] * step, v[0].u) << c.what;
        EXPECT_FLOAT_EQ(r[1] * step, v[0].v) << c.what;
        EXPECT_FLOAT_EQ(r[2] * step, v[3].u) << c.what;
        EXPECT_FLOAT_EQ(r[3] * step, v[3].v) << c.what;
        EXPECT_FLOAT_EQ(v[0].x, v[2].x) << c.what;
        EXPECT_FLOAT_EQ(v[3].y, v[2].y) << c.what;
        system.SetPartTexture(0, 0, nullptr);
        system.SetPartMaterial(0, nullptr);
    }
}

// Each alpha has the box of the texels that reach it: a faint texel far out, a stronger one nearer
// the middle and an opaque one in it, each box within the one below it.
TEST_F(TextureTest, AZtxFileShowsTheBoxOfItsTexelsOfEachAlpha)
{
    std::vector<std::uint8_t> texels(8 * 8 * 4, 0xFF);
    for (int i = 0; i < 8 * 8; ++i)
        texels[i * 4 + 3] = 0;
    texels[(6 * 8 + 0) * 4 + 3] = 10;  // (0, 6)
    texels[(2 * 8 + 5) * 4 + 3] = 128; // (5, 2)
    texels[(3 * 8 + 3) * 4 + 3] = 255; // (3, 3)
    WriteFile("Data/Textures/rings.ztx", TextureFile(8, 8, 8, 8, texels));
    cTexture texture;
    ASSERT_TRUE(texture.Load("rings", "rings", TextureKind::Mipmapped, false));
    const struct
    {
        int alpha;
        float rect[4];
    } cases[] = {
        {0, {0, 0, 1, 1}},
        {1, {0, 1 / 8.0f, 7 / 8.0f, 1}},
        {10, {0, 1 / 8.0f, 7 / 8.0f, 1}},
        {11, {2 / 8.0f, 1 / 8.0f, 7 / 8.0f, 5 / 8.0f}},
        {128, {2 / 8.0f, 1 / 8.0f, 7 / 8.0f, 5 / 8.0f}},
        {129, {2 / 8.0f, 2 / 8.0f, 5 / 8.0f, 5 / 8.0f}},
        {255, {2 / 8.0f, 2 / 8.0f, 5 / 8.0f, 5 / 8.0f}},
        {300, {2 / 8.0f, 2 / 8.0f, 5 / 8.0f, 5 / 8.0f}},
    };
    for (const auto& c : cases)
    {
        float rect[4];
        texture.GetShownRect(c.alpha, rect);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.rect[i], rect[i]) << "alpha " << c.alpha << ", edge " << i;
    }
}

// With the flows' alpha test (a product of texel and particle alpha of 1 / 255 and more leaves a mark)
// a fainter particle shows less of its texture: its quad covers the texels that its alpha lifts to
// the test, and a particle that can lift none, or is clear, gets no quad.
TEST_F(TextureTest, AFaintParticleIsTrimmedToTheTexelsItsAlphaLetsShow)
{
    std::vector<std::uint8_t> texels(8 * 8 * 4, 0xFF);
    for (int i = 0; i < 8 * 8; ++i)
        texels[i * 4 + 3] = 0;
    texels[(1 * 8 + 1) * 4 + 3] = 5;   // (1, 1): shows with particles of alpha 51 and more
    texels[(4 * 8 + 4) * 4 + 3] = 200; // (4, 4): with alpha 2 and more
    WriteFile("Data/Textures/faint.ztx", TextureFile(8, 8, 8, 8, texels));
    cTexture texture;
    ASSERT_TRUE(texture.Load("faint", "faint", TextureKind::Mipmapped, false));
    cMaterial material;

    const float both[4] = {0, 0, 6 / 8.0f, 6 / 8.0f};
    const float strong[4] = {3 / 8.0f, 3 / 8.0f, 6 / 8.0f, 6 / 8.0f};
    const struct
    {
        int alpha;
        const float* shown; // null: no quad
    } cases[] = {
        {255, both}, {51, both}, {50, strong}, {2, strong}, {1, nullptr}, {0, nullptr},
    };
    for (const auto& c : cases)
    {
        cParticleSystem system;
        system.SetParticleCount(1);
        system.SetFrame(-1);
        system.SetPartMaterial(0, &material);
        system.SetPartTexture(0, 0, &texture);
        cParticle& p = system.GetParticles()[0];
        p = system.GetTemplate();
        p.position = cVector3(0, 0, 0);
        p.width = p.height = 8.0f;
        p.colour = static_cast<std::uint32_t>(c.alpha) << 24 | 0xFFFFFFu;
        system.Rebuild();
        EXPECT_EQ(1, system.GetLiveCount()) << "alpha " << c.alpha;
        if (c.shown == nullptr)
        {
            EXPECT_EQ(0, system.GetVertexCount()) << "alpha " << c.alpha;
        }
        else
        {
            ASSERT_EQ(4, system.GetVertexCount()) << "alpha " << c.alpha;
            const cTexturedVertex* v = FlatVertices<cTexturedVertex>(system);
            EXPECT_FLOAT_EQ(c.shown[0], v[0].u) << "alpha " << c.alpha;
            EXPECT_FLOAT_EQ(c.shown[1], v[0].v) << "alpha " << c.alpha;
            EXPECT_FLOAT_EQ(c.shown[2], v[3].u) << "alpha " << c.alpha;
            EXPECT_FLOAT_EQ(c.shown[3], v[3].v) << "alpha " << c.alpha;
            EXPECT_FLOAT_EQ((c.shown[0] - 0.5f) * 8, v[0].x) << "alpha " << c.alpha;
            EXPECT_FLOAT_EQ((c.shown[3] - 0.5f) * -8, v[3].y) << "alpha " << c.alpha;
        }
        system.SetPartTexture(0, 0, nullptr);
        system.SetPartMaterial(0, nullptr);
    }
}

TEST_F(TextureTest, DamagedZtxFilesAreRefusedWithTheirReasonAndLoadNothing)
{
    const std::string fixtures = ZARN_TEST_FIXTURES;
    WriteFile("Data/Textures/truncated_header.ztx", ReadWhole(fixtures + "/truncated_header.ztx"));
    WriteFile("Data/Textures/negative_size.ztx", ReadWhole(fixtures + "/negative_size.ztx"));
    WriteFile("Data/Textures/truncated_pixels.ztx", ReadWhole(fixtures + "/truncated_pixels.ztx"));
    WriteFile("Data/Textures/huge_size.ztx", TextureFile(100000, 100000, 1, 1, {}));
    WriteFile("Data/Textures/oversized_picture.ztx", TextureFile(2, 2, 3, 1, std::vector<std::uint8_t>(16)));
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {
        {"truncated_header", "its 10 bytes are too few for the header"},
        {"negative_size", "its size -2 x 2 is outside 1 .. 16384"},
        {"huge_size", "its size 100000 x 100000 is outside 1 .. 16384"},
        {"truncated_pixels", "a texture of 2 x 2 takes 32 bytes, the file has 28"},
        {"oversized_picture", "its picture of 3 x 1 does not fit its size 2 x 2"},
    };
    for (const auto& test : cases)
    {
        cTexture texture;
        EXPECT_FALSE(texture.Load("victim", test.file, TextureKind::Normal, true)) << test.file;
        // The line names the texture asked for, not the unnamed one that stays.
        const std::vector<cLoggedLine> logged = console.Lines();
        ASSERT_EQ(1u, logged.size()) << test.file;
        EXPECT_EQ("victim", logged[0].source) << test.file;
        EXPECT_EQ("TEXTURE", logged[0].sourceType) << test.file;
        EXPECT_EQ(Lines({"Cannot load texture 'victim'. File 'Textures/" + std::string(test.file) +
                         ".ztx' is damaged: " + test.reason + "."}),
            TakeLines(3));
        EXPECT_STREQ("!NULL", texture.GetName()) << test.file;
        EXPECT_EQ(0, texture.GetWidth()) << test.file;
        EXPECT_EQ(TextureKind::Temporary, texture.GetKind()) << test.file;
        EXPECT_FALSE(texture.HasChannelData()) << test.file;
        EXPECT_FALSE(MadeAnyTexture(TakeCalls())) << test.file;
    }

    // A missing file is no damage: nothing is said.
    cTexture texture;
    EXPECT_FALSE(texture.Load("ghost", "not/there", TextureKind::Normal, true));
    EXPECT_EQ(Lines(), TakeLines());
    EXPECT_STREQ("!NULL", texture.GetName());
}

// Stored files may carry bytes after their texels: they load, the extra bytes unread.
TEST_F(TextureTest, AZtxFileWithBytesAfterItsTexelsLoads)
{
    WriteFile("Data/Textures/bytes_after_pixels.ztx",
              ReadWhole(std::string(ZARN_TEST_FIXTURES) + "/bytes_after_pixels.ztx"));
    cTexture texture;
    ASSERT_TRUE(texture.Load("tail", "bytes_after_pixels", TextureKind::Normal, false));
    EXPECT_EQ(Lines(), TakeLines(3));
    EXPECT_EQ(2, texture.GetWidth());
    EXPECT_EQ(2, texture.GetPictureWidth());
    EXPECT_EQ((cTexel{1, 2, 3, 4}), TexelAt(texture, 0, 0));
    EXPECT_EQ((cTexel{0xEE, 0xEE, 0xEE, 0xEE}), TexelAt(texture, 1, 1));
}

TEST_F(TextureTest, AJpegUpTo1024IsPlacedOpaqueOnATransparentWhiteCanvas)
{
    ASSERT_TRUE(WriteTestJpeg(folder + "/ScreenBranding/Loading.jpg", 640, 480, 3, QuadrantColor));
    cTexture texture;
    ASSERT_TRUE(texture.LoadJpeg("screenbranding\\loading.jpg", "brandlogo"));
    EXPECT_STREQ("brandlogo", texture.GetName());
    EXPECT_EQ(1024, texture.GetWidth());
    EXPECT_EQ(1024, texture.GetHeight());
    EXPECT_EQ(TextureKind::Mipmapped, texture.GetKind());
    EXPECT_EQ(640, texture.GetPictureWidth());
    EXPECT_EQ(480, texture.GetPictureHeight());
    EXPECT_EQ(0.625f, texture.GetPictureScaleU());
    EXPECT_EQ(0.46875f, texture.GetPictureScaleV());

    // The quadrants keep their places (rows top first), opaque.
    ExpectNear({20, 60, 220, 255}, TexelAt(texture, 100, 100), 6, "top left");
    ExpectNear({180, 60, 40, 255}, TexelAt(texture, 500, 100), 6, "top right");
    ExpectNear({180, 200, 220, 255}, TexelAt(texture, 100, 400), 6, "bottom left");
    ExpectNear({20, 200, 40, 255}, TexelAt(texture, 639, 479), 6, "bottom right corner");
    const cTexel transparentWhite = {255, 255, 255, 0};
    EXPECT_EQ(transparentWhite, TexelAt(texture, 640, 0));
    EXPECT_EQ(transparentWhite, TexelAt(texture, 0, 480));
    EXPECT_EQ(transparentWhite, TexelAt(texture, 1023, 1023));
}

TEST_F(TextureTest, ALargerJpegKeepsItsOwnSizeAndAGreyOneLoadsAsEqualColours)
{
    ASSERT_TRUE(WriteTestJpeg(folder + "/strip.jpg", 1025, 10, 3, [](int, int, unsigned char* rgb) {
        rgb[0] = 10;
        rgb[1] = 120;
        rgb[2] = 240;
    }));
    cTexture strip;
    ASSERT_TRUE(strip.LoadJpeg("strip.jpg", "strip"));
    EXPECT_EQ(1025, strip.GetWidth());
    EXPECT_EQ(10, strip.GetHeight());
    EXPECT_EQ(1.0f, strip.GetPictureScaleU());
    ExpectNear({240, 120, 10, 255}, TexelAt(strip, 1024, 9), 4, "last texel, no border");

    ASSERT_TRUE(WriteTestJpeg(folder + "/grey.jpg", 16, 16, 1, [](int x, int, unsigned char* grey) {
        grey[0] = static_cast<unsigned char>(x * 16);
    }));
    cTexture grey;
    ASSERT_TRUE(grey.LoadJpeg("grey.jpg", "grey"));
    for (int x = 0; x < 16; x += 5)
    {
        const cTexel texel = TexelAt(grey, x, 3);
        EXPECT_EQ(texel.r, texel.g) << "x " << x;
        EXPECT_EQ(texel.r, texel.b) << "x " << x;
        EXPECT_NEAR(x * 16, texel.r, 8) << "x " << x;
    }
}

// A file cut short only makes the decoder warn: the box says so, and the picture loads as decoded.
TEST_F(TextureTest, AJpegCutShortShowsTheWarningAndLoadsWhatWasDecoded)
{
    // A busy picture, so that its compressed rows make up most of the file.
    ASSERT_TRUE(WriteTestJpeg(folder + "/whole.jpg", 128, 128, 3, [](int x, int y, unsigned char* rgb) {
        rgb[0] = static_cast<unsigned char>(x * 37 ^ y * 11);
        rgb[1] = static_cast<unsigned char>(x * y);
        rgb[2] = static_cast<unsigned char>(x + y * 5);
    }));
    const std::string whole = ReadWhole(folder + "/whole.jpg");
    WriteFile("cut.jpg", whole.substr(0, whole.size() / 2));
    testing::internal::CaptureStderr();
    int width = 0;
    int height = 0;
    unsigned char* picture = JpegFileToRGB(&width, &height, "cut.jpg");
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, boxes.find("JPEG Error: Premature end of JPEG file")) << boxes;
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(128, width);
    EXPECT_EQ(128, height);
    MemFree(picture);
    EXPECT_EQ(Lines(), TakeLines(0));

    testing::internal::CaptureStderr();
    cTexture texture;
    EXPECT_TRUE(texture.LoadJpeg("cut.jpg", "cut"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(128, texture.GetPictureWidth());
    EXPECT_EQ(255, TexelAt(texture, 127, 127).a) << "the picture covers its corner of the canvas";
}

TEST_F(TextureTest, AJpegThatCannotBeReadCreatesNothingAndSaysWhy)
{
    WriteFile("garbage.jpg", "this is no picture at all");
    ASSERT_TRUE(WriteTestJpeg(folder + "/wide.jpg", cTexture::MaxSize + 1, 8, 1, [](int, int, unsigned char* grey) {
        grey[0] = 0;
    }));
    const struct
    {
        const char* path;
        const char* logged; // on the console, at level 0
        const char* box;    // on standard error, where every box also goes
    } cases[] = {
        {"nothing/there.jpg", "JPEG :\nCan't open nothing/there.jpg\n", nullptr},
        {"garbage.jpg", nullptr, "JPEG Fatal Error: Not a JPEG file"},
        {"wide.jpg", "JPEG :\nwide.jpg is larger than a texture can be\n", nullptr},
    };
    for (const auto& test : cases)
    {
        testing::internal::CaptureStderr();
        int width = -1;
        int height = -1;
        unsigned char* picture = JpegFileToRGB(&width, &height, test.path);
        const std::string boxes = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, picture) << test.path;
        EXPECT_EQ(0, width) << test.path;
        EXPECT_EQ(0, height) << test.path;
        EXPECT_EQ(test.logged ? Lines({test.logged}) : Lines(), TakeLines(0)) << test.path;
        if (test.box != nullptr)
        {
            EXPECT_NE(std::string::npos, boxes.find(test.box)) << test.path << ": " << boxes;
        }

        cTexture texture;
        EXPECT_FALSE(texture.LoadJpeg(test.path, "picture")) << test.path;
        EXPECT_STREQ("!NULL", texture.GetName()) << test.path;
        EXPECT_FALSE(MadeAnyTexture(TakeCalls())) << test.path;
        console.Clear();
    }
}

} // namespace
