// Textures on the recording device: the device texture is made once and lazily, by kind; channel
// planes round-trip through the texels with their byte rounding; clearing and copying follow the
// channel table, with point and linear resampling; a texture without a lockable device texture is
// never touched.
#include "TextureTestSupport.h"

#include "engine/render/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// A plane value is scaled by 256, truncated and clamped to 0..255, and a byte reads back as byte /
// 256. A round trip therefore loses precision: 1.0 is stored as 255 and returns as 0.99609375.
TEST_F(TextureTest, PlaneValuesBecomeTruncatedClampedBytesAndBytesReadBackOver256)
{
    cTexture texture;
    ASSERT_TRUE(texture.Create("planes", 5, 1, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    // 1.0 * 256 = 256 clamps to 255, 0.999 * 256 = 255.7 truncates to 255, and 0.5 * 256 is
    // exactly 128. Scaling by 255 would fail here, since 0.5 would truncate to 127 and 0.999 to
    // 254.
    const struct
    {
        float value;
        int byte;
    } cases[] = {{1.0f, 255}, {0.999f, 255}, {0.5f, 128}, {-0.2f, 0}, {1.7f, 255}};
    for (int i = 0; i < 5; ++i)
        texture.GetChannelPlane(TextureChannel::R)[i] = cases[i].value;
    ASSERT_TRUE(texture.WriteChannelData());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cases[i].byte, TexelAt(texture, i, 0).r) << "value " << cases[i].value;

    // Reading replaces the plane values with what the texels hold, so the unclamped inputs are
    // gone: index 3 returns 0 instead of -0.2. Planes and texels then agree, which is why the
    // dirty flag must be off.
    ASSERT_TRUE(texture.ReadChannelData());
    EXPECT_EQ(0.99609375f, texture.GetChannelPlane(TextureChannel::R)[0]);
    EXPECT_EQ(0.5f, texture.GetChannelPlane(TextureChannel::R)[2]);
    EXPECT_EQ(0.0f, texture.GetChannelPlane(TextureChannel::R)[3]);
    EXPECT_FALSE(texture.IsChannelDataDirty());

    // An A8 texture has one plane, its one byte per texel.
    cTexture alpha;
    ASSERT_TRUE(alpha.Create("alpha", 2, 1, TextureKind::Normal, true, TextureFormat::A8));
    // Asking for a plane the format lacks gives null, so code that walks four planes must check
    // the format or the pointer first.
    EXPECT_EQ(nullptr, alpha.GetChannelPlane(1));
    alpha.GetChannelPlane(0)[0] = 0.5f;
    alpha.GetChannelPlane(0)[1] = 0.25f;
    ASSERT_TRUE(alpha.WriteChannelData());
    cTextureImage* image = alpha.Lock(true);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(1, image->bytesPerPixel);
    EXPECT_EQ(128, image->bits[0]);
    EXPECT_EQ(64, image->bits[1]);
    alpha.Unlock();
}

TEST_F(TextureTest, ClearingAllLeavesAlphaAndAnA8TextureClearsFromTheAlphaByte)
{
    cTexture texture;
    ASSERT_TRUE(texture.Create("clear", 2, 2, TextureKind::Normal, false, TextureFormat::A8R8G8B8));
    // Each byte of the colour lands in its plane as byte / 256: 0x80 gives 0.5 for alpha, 0x40
    // gives 0.25 for red, 0x20 gives 0.125 for green and 0x10 gives 0.0625 for blue. Index 3 is
    // the last texel of the 2 x 2 plane, so the whole plane must be filled.
    texture.Clear(0x80402010u);
    // The texture was created without planes, so the clear has to make them itself. Only the first
    // channel finds them missing; a line for each channel would mean they were made again and the
    // earlier values lost.
    EXPECT_EQ(Lines({"No Channel Data. Channel data created. "}), TakeLines(2)) << "once, at the first channel";
    EXPECT_EQ(0.5f, texture.GetChannelPlane(TextureChannel::A)[3]);
    EXPECT_EQ(0.25f, texture.GetChannelPlane(TextureChannel::R)[3]);
    EXPECT_EQ(0.125f, texture.GetChannelPlane(TextureChannel::G)[3]);
    EXPECT_EQ(0.0625f, texture.GetChannelPlane(TextureChannel::B)[3]);

    // Both channel values set the three colour planes and leave alpha at the 0.5 that Clear gave
    // it. Alpha has to be cleared by naming it.
    for (int channel : {TextureChannel::All, TextureChannel::Color})
    {
        texture.ClearChannel(channel, 0.75f);
        EXPECT_EQ(0.5f, texture.GetChannelPlane(TextureChannel::A)[0]) << "channel " << channel;
        for (int plane = TextureChannel::R; plane <= TextureChannel::B; ++plane)
            EXPECT_EQ(0.75f, texture.GetChannelPlane(plane)[0]) << "channel " << channel;
    }
    EXPECT_TRUE(texture.IsChannelDataDirty());
    EXPECT_EQ(cTexel({0, 0, 0, 0}), TexelAt(texture, 1, 1)) << "only the planes change";
    // Until the flush the device texture keeps its zero texels while the planes are dirty.
    // Flushing writes 0.75 * 256 = 192 into the colours and 0.5 * 256 = 128 into alpha.
    texture.FlushChannelData();
    EXPECT_EQ(cTexel({192, 192, 192, 128}), TexelAt(texture, 1, 1));

    cTexture alpha;
    ASSERT_TRUE(alpha.Create("alpha", 2, 2, TextureKind::Normal, true, TextureFormat::A8));
    // Only the top byte counts for A8: 0x40 is 64 / 256 = 0.25. The colour bytes are 0xFF so that
    // taking one of them by mistake would show as 0.996.
    alpha.Clear(0x40FFFFFFu);
    EXPECT_EQ(0.25f, alpha.GetChannelPlane(0)[2]);
    // Plane 3, where blue lies in a four-channel texture, does not exist here, so the channel has
    // to be mapped to plane 0 before it is used as an index.
    alpha.ClearChannel(TextureChannel::B, 0.5f);
    EXPECT_EQ(0.5f, alpha.GetChannelPlane(0)[2]) << "any channel of an A8 texture is its one plane";
}

TEST_F(TextureTest, PointCopyOfA64TextureIntoA128TextureGivesEachTexelAsA2x2Block)
{
    cTexture source;
    ASSERT_TRUE(source.Create("small", 64, 64, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    // Each source texel gets its own value, so a block taken from a wrong place cannot pass by
    // chance. Dividing by 4096, a power of two, is exact in float, which allows the plain ==
    // below.
    for (int i = 0; i < 64 * 64; ++i)
        source.GetChannelPlane(TextureChannel::R)[i] = i / 4096.0f;
    cTexture target;
    ASSERT_TRUE(target.Create("large", 128, 128, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    // The mark shows whether the refused copy wrote anything at all.
    target.ClearChannel(TextureChannel::A, 0.25f);

    // With the filter off a copy needs equal sizes. The refusal must come before the first write,
    // so all 16384 values still hold the mark.
    target.CopyFrom(&source, TextureChannel::R, TextureChannel::A, CopyFilter::Off);
    EXPECT_EQ(Lines({"Copy from 'small' failed! Resampling needed."}), TakeLines(3));
    int untouched = 0;
    for (int i = 0; i < 128 * 128; ++i)
        untouched += target.GetChannelPlane(TextureChannel::A)[i] == 0.25f ? 1 : 0;
    EXPECT_EQ(128 * 128, untouched);

    // Halving the target coordinates with integer division gives the source texel: target (5, 3)
    // takes source (2, 1), which is index 1 * 64 + 2 = 66.
    target.CopyFrom(&source, TextureChannel::R, TextureChannel::A, CopyFilter::Point);
    int outOfBlock = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            outOfBlock += target.GetChannelPlane(TextureChannel::A)[y * 128 + x] ==
                                  source.GetChannelPlane(TextureChannel::R)[(y / 2) * 64 + x / 2]
                              ? 0
                              : 1;
    EXPECT_EQ(0, outOfBlock);
    EXPECT_EQ(0.0f, target.GetChannelPlane(TextureChannel::R)[5]) << "only the destination channel changes";
    EXPECT_TRUE(target.IsChannelDataDirty());
}

TEST_F(TextureTest, LinearCopyInterpolatesBetweenTexelCentresAndReadsASourceWithoutPlanesFirst)
{
    cTexture ramp;
    ASSERT_TRUE(ramp.Create("ramp", 2, 1, TextureKind::Normal, false, TextureFormat::A8R8G8B8));
    // The texels are written straight into the locked image, past the planes, so the copy can only
    // see them if it reads the source's texels into new planes first. Bytes run B, G, R, A, which
    // puts red at offset 2 of each texel.
    cTextureImage* image = ramp.Lock(false);
    ASSERT_NE(nullptr, image);
    image->bits[2] = 0;   // texel 0, red
    image->bits[6] = 128; // texel 1, red: 0.5
    ramp.Unlock();

    cTexture wide;
    ASSERT_TRUE(wide.Create("wide", 4, 1, TextureKind::Normal, false, TextureFormat::A8R8G8B8));
    wide.CopyFrom(&ramp, TextureChannel::R, TextureChannel::G, CopyFilter::Linear);
    // The order of the lines is part of the check: the source's planes are made before the
    // target's own.
    EXPECT_EQ(Lines({"Texture 'ramp' has no Channel Data! Channel data created.",
                  "No Channel Data. Channel data created. "}),
        TakeLines(2));
    // A target texel's centre maps to source position (x + 0.5) * 2 / 4 - 0.5, giving -0.25, 0.25,
    // 0.75 and 1.25. The outer two are clamped to the edge texels, 0 and 0.5; the inner two give
    // 0.25 * 0.5 = 0.125 and 0.75 * 0.5 = 0.375.
    const float expected[4] = {0.0f, 0.125f, 0.375f, 0.5f};
    for (int x = 0; x < 4; ++x)
        EXPECT_FLOAT_EQ(expected[x], wide.GetChannelPlane(TextureChannel::G)[x]) << "x " << x;
}

TEST_F(TextureTest, CopiesFollowTheChannelTable)
{
    // Source planes a, r, g, b = 0.8, 0.2, 0.4, 0.6 (colour mean 0.4); destination 0.5, 0.1, 0.1, 0.1.
    const struct
    {
        // The a, r, g, b columns are the destination planes after the copy. One source channel
        // spreads over every plane the destination names, while several colours going into one
        // plane become their mean. In the row from All into B that is 0.4 * 0.5 = 0.2, with the
        // destination's alpha; the source's 0.8 would give 0.32. Alpha arrives in All only from A
        // or All, not from Color.
        int source, destination;
        float a, r, g, b;
    } cases[] = {
        {TextureChannel::R, TextureChannel::A, 0.2f, 0.1f, 0.1f, 0.1f},
        {TextureChannel::A, TextureChannel::Color, 0.5f, 0.8f, 0.8f, 0.8f},
        {TextureChannel::A, TextureChannel::All, 0.8f, 0.8f, 0.8f, 0.8f},
        {TextureChannel::Color, TextureChannel::G, 0.5f, 0.1f, 0.4f, 0.1f},
        {TextureChannel::All, TextureChannel::B, 0.5f, 0.1f, 0.1f, 0.2f}, // the mean times the own alpha
        {TextureChannel::Color, TextureChannel::All, 0.5f, 0.2f, 0.4f, 0.6f},
        {TextureChannel::All, TextureChannel::Color, 0.5f, 0.2f, 0.4f, 0.6f},
        {TextureChannel::All, TextureChannel::All, 0.8f, 0.2f, 0.4f, 0.6f},
    };
    cTexture source;
    ASSERT_TRUE(source.Create("source", 1, 1, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    const float sourceValues[4] = {0.8f, 0.2f, 0.4f, 0.6f};
    for (int c = 0; c < 4; ++c)
        source.GetChannelPlane(c)[0] = sourceValues[c];
    for (const auto& test : cases)
    {
        // A fresh target for each row keeps one copy's result out of the next.
        cTexture target;
        ASSERT_TRUE(target.Create("target", 1, 1, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
        target.ClearChannel(TextureChannel::A, 0.5f);
        // Clearing All does not reach alpha, so the 0.5 set just before stays and the planes start
        // as 0.5, 0.1, 0.1, 0.1.
        target.ClearChannel(TextureChannel::All, 0.1f);
        target.CopyFrom(&source, test.source, test.destination, CopyFilter::Off);
        const float expected[4] = {test.a, test.r, test.g, test.b};
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(expected[c], target.GetChannelPlane(c)[0])
                << "copy " << test.source << " into " << test.destination << ", plane " << c;
    }

    // Between two A8 textures "all" into "all" is their one plane.
    cTexture alphaSource;
    cTexture alphaTarget;
    ASSERT_TRUE(alphaSource.Create("alphaSource", 1, 1, TextureKind::Normal, true, TextureFormat::A8));
    ASSERT_TRUE(alphaTarget.Create("alphaTarget", 1, 1, TextureKind::Normal, true, TextureFormat::A8));
    alphaSource.GetChannelPlane(0)[0] = 0.75f;
    // The value must arrive unscaled. Treating the pair like the colour case, with a mean times
    // the target's own alpha, would not leave 0.75.
    alphaTarget.CopyFrom(&alphaSource, TextureChannel::All, TextureChannel::All, CopyFilter::Off);
    EXPECT_EQ(0.75f, alphaTarget.GetChannelPlane(0)[0]);
}

TEST_F(TextureTest, ATextureWithoutALockableDeviceTextureIsNeverTouched)
{
    const struct
    {
        const char* what;
        int kind;
        int width;
        const char* lockLine;
    } cases[] = {
        {"temporary", TextureKind::Temporary, 4, "Cannot lock texture 't'. It has no device texture."},
        {"refused by the device", TextureKind::Normal, 8192, "Cannot lock texture 't'. It has no device texture."},
        {"render target", TextureKind::RenderTarget, 4, "Cannot lock texture 't'. The device refuses to lock it."},
    };
    for (const auto& test : cases)
    {
        cTexture texture;
        // Create succeeds even for the width the device refuses, because the device texture is
        // only asked for later, at the first lock.
        ASSERT_TRUE(texture.Create("t", test.width, 1, test.kind, true, TextureFormat::A8R8G8B8));
        // Drops whatever creation logged, so the count of lines at the end covers the lock
        // attempts alone.
        console.Clear();
        texture.GetChannelPlane(TextureChannel::R)[0] = 0.5f;
        texture.ClearChannel(TextureChannel::G, 0.25f);
        EXPECT_EQ(nullptr, texture.Lock(false)) << test.what;
        // The second lock, the write and the read below all run into the same failure, yet the
        // line may be logged only once for the texture.
        EXPECT_EQ(nullptr, texture.Lock(true)) << test.what;
        EXPECT_FALSE(texture.WriteChannelData()) << test.what;
        EXPECT_TRUE(texture.IsChannelDataDirty()) << test.what << ": the planes never reached a texture";
        // A read that fails must leave the planes alone; the values set above are still there
        // afterwards.
        EXPECT_FALSE(texture.ReadChannelData()) << test.what;
        EXPECT_EQ(0.5f, texture.GetChannelPlane(TextureChannel::R)[0]) << test.what;
        EXPECT_EQ(0.25f, texture.GetChannelPlane(TextureChannel::G)[0]) << test.what;
        EXPECT_EQ(Lines({test.lockLine}), TakeLines(3)) << test.what << ": said once";
    }

    // A temporary texture says at every attempt why it cannot be prepared.
    cTexture temporary;
    ASSERT_TRUE(temporary.Create("scratch", 4, 4, TextureKind::Temporary, false, TextureFormat::A8R8G8B8));
    console.Clear();
    temporary.PrepareForRendering();
    // Unlike the lock message, this warning is not held back after the first time, so two calls
    // give two lines.
    temporary.PrepareForRendering();
    const std::string warning = "Texture scratch: Warning! Temporary textures cannot be prepared for rendering.";
    EXPECT_EQ(Lines({warning, warning}), TakeLines(0));
    EXPECT_EQ(nullptr, temporary.GetD3DTexture());
    EXPECT_EQ(nullptr, temporary.GetSurface());
}

TEST_F(TextureTest, EachKindIsMadeOnTheDeviceOnceWithItsPoolAndUsage)
{
    const struct
    {
        int kind;
        const char* creation;
    } cases[] = {
        {TextureKind::Normal, "CreateTexture(4, 2, 1, 0, A8R8G8B8, Managed)"},
        {TextureKind::Mipmapped, "CreateTexture(4, 2, 1, AutoGenMipmap, A8R8G8B8, Managed)"},
        {TextureKind::Dynamic, "CreateTexture(4, 2, 1, Dynamic, A8R8G8B8, Default)"},
        {TextureKind::RenderTarget, "CreateTexture(4, 2, 1, RenderTarget, A8R8G8B8, Default)"},
        {TextureKind::SystemMemory, "CreateTexture(4, 2, 1, 0, A8R8G8B8, SystemMem)"},
    };
    for (const auto& test : cases)
    {
        cTexture texture;
        ASSERT_TRUE(texture.Create("kind", 4, 2, test.kind, false, TextureFormat::A8R8G8B8));
        // Create records no device call, so a texture that is never drawn costs the device
        // nothing.
        EXPECT_EQ(std::vector<std::string>(), TakeCalls()) << "nothing is made before it is needed";
        texture.PrepareForRendering();
        // The second call must find the texture already made; a second creation would show up in
        // the count below.
        texture.PrepareForRendering();
        const std::vector<std::string> calls = TakeCalls();
        ASSERT_EQ(1u, calls.size()) << test.creation;
        // A position of 0 means the recorded call begins with the expected text; whatever the
        // recorder appends after it is ignored.
        EXPECT_EQ(0u, calls[0].find(test.creation)) << calls[0];
        EXPECT_NE(nullptr, texture.GetD3DTexture());
    }
}

TEST_F(TextureTest, CreatingAgainStartsOverAndDestroyingTellsOfReferencesStillHeld)
{
    cTexture texture;
    ASSERT_TRUE(texture.Create("again", 2, 2, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    texture.PrepareForRendering();
    ASSERT_NE(nullptr, texture.GetD3DTexture());
    // The device texture from the first creation has to go even though the new kind never gets
    // one; otherwise a 2 x 2 texture would stay behind an 8 x 8 one.
    ASSERT_TRUE(texture.Create("again", 8, 8, TextureKind::Temporary, true, TextureFormat::A8R8G8B8));
    EXPECT_EQ(Lines({"Texture already exists. Overwriting."}), TakeLines(2));
    EXPECT_EQ(nullptr, texture.GetD3DTexture());
    // Index 63 is the last texel of 8 x 8 and would lie far outside the old plane of 4 values.
    texture.GetChannelPlane(TextureChannel::B)[63] = 1.0f; // planes of the new size

    // Without a device texture the old planes still go.
    ASSERT_TRUE(texture.Create("again", 16, 16, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    // The overwrite message belongs to an existing device texture, and the temporary texture had
    // none.
    EXPECT_EQ(Lines(), TakeLines(2));
    // Index 255 is the last texel of 16 x 16, so the planes were made anew at that size and start
    // at zero.
    EXPECT_EQ(0.0f, texture.GetChannelPlane(TextureChannel::B)[255]);

    // Sizes beyond what a texture can be are refused, and the texture stays as it was.
    EXPECT_FALSE(texture.Create("huge", cTexture::MaxSize + 1, 1, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    EXPECT_FALSE(texture.Create("negative", -1, 1, TextureKind::Normal, true, TextureFormat::A8R8G8B8));
    // Sizes are checked before anything is torn down, so a refused Create changes neither size nor
    // name.
    EXPECT_EQ(16, texture.GetWidth());
    EXPECT_STREQ("again", texture.GetName());

    texture.PrepareForRendering();
    // The stage now holds a reference of its own, which is the one Destroy reports as remaining.
    renderer->SetTexture(0, texture.GetD3DTexture(), false);
    console.Clear();
    texture.Destroy();
    EXPECT_EQ(Lines({"References remained: 1"}), TakeLines(0));
    // Destroying resets the object to a kind without a device texture and drops its planes, so
    // nothing left in it refers to the old texture.
    EXPECT_EQ(TextureKind::Temporary, texture.GetKind());
    EXPECT_FALSE(texture.HasChannelData());
    renderer->SetTexture(0, nullptr, false);
}

// At shut-down the device lets go of the textures still bound to its stages before the resource
// manager frees them, so none is reported as still held.
TEST_F(TextureTest, ReleasingTheRendererFreesTexturesStillBoundWithoutReferencesLeft)
{
    cTexture* cursor = renderer->GetResourceManager()->CreateTexture("cursor", 4, 4, TextureFormat::A8R8G8B8,
                                                                     TextureKind::Normal, true);
    ASSERT_NE(nullptr, cursor);
    cursor->PrepareForRendering();
    renderer->SetTexture(0, cursor->GetD3DTexture(), false);
    // Two stages hold the same texture, so letting go of stage 0 alone would still leave a
    // reference.
    renderer->SetTexture(3, cursor->GetD3DTexture(), false);
    console.Clear();
    renderer->Release();
    EXPECT_EQ(Lines(), TakeLines(0));
}

} // namespace
