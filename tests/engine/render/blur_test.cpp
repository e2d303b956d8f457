// The blur material: the fade's arithmetic (7, then 14, and a uniform image that stays), the 3 x 3
// weights of the two passes and the borders they leave, the whole update from a render target on the
// recording device, and frames that leave the picture alone when a texture has no device texture or
// cannot be locked.
#include "LayerTestSupport.h"

#include "engine/render/BlurMaterial.h"
#include "platform/gfx/RecordingTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

const int W = 12;
const int H = 10;

Bytes Image(std::uint8_t colour)
{
    Bytes image(W * H * 4, colour);
    for (int i = 3; i < W * H * 4; i += 4)
        image[i] = 255;
    return image;
}

int At(const Bytes& image, int x, int y, int c = 0)
{
    return image[(y * W + x) * 4 + c];
}

TEST(BlurArithmetic, FadeTakesOneThirtySecondOfTheNewFrameAndAUniformImageStays)
{
    Bytes input = Image(255);
    Bytes history(W * H * 4, 0);
    Bytes output(W * H * 4, 0);
    cmatBlur::Blend(input.data(), history.data(), output.data(), W, H);
    EXPECT_EQ(7, At(output, 5, 5, 0));
    EXPECT_EQ(7, At(output, 0, 0, 2)) << "a uniform image is uniform after the passes too";
    EXPECT_EQ(255, At(output, 3, 4, 3));
    EXPECT_EQ(output, history) << "the next frame fades against the blurred image";
    cmatBlur::Blend(input.data(), history.data(), output.data(), W, H);
    EXPECT_EQ(14, At(output, 5, 5, 1));

    Bytes settled = Image(93);
    Bytes settledHistory = settled;
    cmatBlur::Blend(settled.data(), settledHistory.data(), output.data(), W, H);
    EXPECT_EQ(settled, output);
}

TEST(BlurArithmetic, BrightTexelSpreadsWithTheThreeByThreeWeightsAndBordersKeepTheirSide)
{
    const int centre = 160;
    Bytes image = Image(0);
    image[(5 * W + 5) * 4] = centre;  // inside
    image[(5 * W + 0) * 4] = centre;  // on the left border column
    image[(0 * W + 8) * 4] = centre;  // on the top border row
    Bytes history = image;            // faded against itself it stays as it is
    Bytes output(W * H * 4, 0);
    cmatBlur::Blend(image.data(), history.data(), output.data(), W, H);

    const struct
    {
        int x, y, expected;
    } texels[] = {
        {5, 5, centre * 4 / 16}, {4, 5, centre * 2 / 16}, {5, 6, centre * 2 / 16}, {6, 6, centre / 16},
        {4, 4, centre / 16},     {7, 5, 0},
        // the border column is blurred only downwards, the border row only across
        {0, 5, centre / 2},      {0, 4, centre / 4},      {1, 5, centre / 8},
        {8, 0, centre / 2},      {7, 0, centre / 4},      {8, 1, centre / 8},
    };
    for (const auto& t : texels)
        EXPECT_EQ(t.expected, At(output, t.x, t.y)) << t.x << ", " << t.y;
    EXPECT_EQ(0, At(output, 5, 5, 1)) << "other channels stay dark";
    EXPECT_EQ(255, At(output, 5, 5, 3));
}

// The fade and the two passes, texel by texel and channel by channel as their weights say, for images of
// any colours (the alpha bytes are 255, as the read-back gives them).
Bytes ReferenceBlend(const Bytes& input, const Bytes& history, int w, int h)
{
    Bytes faded = input;
    for (size_t i = 0; i < faded.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
            faded[i + c] = static_cast<std::uint8_t>((31 * history[i + c] + input[i + c]) / 32);
    }
    const auto pass = [&](const Bytes& from, int dx, int dy) {
        Bytes to = from;
        for (int y = dy; y < h - dy; ++y)
            for (int x = dx; x < w - dx; ++x)
                for (int c = 0; c < 3; ++c)
                {
                    const auto at = [&](int px, int py) { return from[static_cast<size_t>((py * w + px) * 4 + c)]; };
                    to[static_cast<size_t>((y * w + x) * 4 + c)] =
                        static_cast<std::uint8_t>((at(x - dx, y - dy) + 2 * at(x, y) + at(x + dx, y + dy)) >> 2);
                }
        return to;
    };
    return pass(pass(faded, 1, 0), 0, 1);
}

// Sixteen bytes are worked at a time, and the image a row at a time; odd widths and heights leave bytes over
// at the ends of rows and of the image, which must come out the same, and images one or two texels wide or
// high have only border texels on that side.
TEST(BlurArithmetic, AnyPictureFadesAndBlursAsTheWeightsSayWhateverItsSize)
{
    std::uint32_t seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    const struct
    {
        int w, h;
    } sizes[] = {{12, 10}, {5, 3}, {3, 3}, {7, 9}, {128, 128}, {1, 1}, {2, 2}, {1, 6}, {9, 1}, {6, 2}};
    for (const auto& size : sizes)
    {
        const size_t bytes = static_cast<size_t>(size.w * size.h * 4);
        Bytes input(bytes), history(bytes), output(bytes, 0);
        for (size_t i = 0; i < bytes; ++i)
        {
            input[i] = i % 4 == 3 ? 255 : next();
            history[i] = i % 4 == 3 ? 255 : next();
        }
        const Bytes expected = ReferenceBlend(input, history, size.w, size.h);
        cmatBlur::Blend(input.data(), history.data(), output.data(), size.w, size.h);
        EXPECT_EQ(expected, output) << size.w << " x " << size.h;
        EXPECT_EQ(expected, history) << size.w << " x " << size.h;
    }
}

class BlurTest : public LayerTest
{
protected:
    cmatBlur* MakeBlur()
    {
        auto* blur = new cmatBlur();
        manager->AddMaterial(blur, "GAME/Blur");
        blur->Setup();
        return blur;
    }

    // The render target's bytes as the layer's copy would leave them.
    static void Paint(cTexture* target, std::uint8_t value)
    {
        auto* texture = dynamic_cast<platform::cRecordingTexture*>(target->GetD3DTexture());
        ASSERT_NE(nullptr, texture);
        std::memset(texture->GetBytes(), value, static_cast<size_t>(target->GetWidth() * target->GetHeight() * 4));
    }
};

TEST_F(BlurTest, SetUpTexturesAndStatesThenEachFrameFadesTheRenderTargetIntoTheOutput)
{
    cmatBlur* blur = MakeBlur();
    cTexture* target = blur->FindLocalTexture("rt");
    cTexture* output = blur->FindLocalTexture("output");
    ASSERT_NE(nullptr, target);
    ASSERT_NE(nullptr, output);
    EXPECT_EQ(TextureKind::RenderTarget, target->GetKind());
    EXPECT_EQ(TextureKind::SystemMemory, blur->FindLocalTexture("input")->GetKind());
    EXPECT_EQ(output, blur->GetStageTexture(0));
    EXPECT_EQ(128, target->GetWidth());
    const cRenderStateBlock& states = blur->GetRenderStates();
    EXPECT_EQ(0u, states.zEnable);
    EXPECT_EQ(0u, states.zWriteEnable);
    EXPECT_EQ(1u, states.alphaBlendEnable);
    EXPECT_EQ(platform::BlendFactor::SrcAlpha, states.srcBlend);
    EXPECT_EQ(platform::BlendFactor::One, states.destBlend);
    EXPECT_FALSE(blur->IsTwoSided());

    Paint(target, 255);
    renderer->RenderFrame(0.01f); // the frame updates every material
    EXPECT_EQ((cTexel{7, 7, 7, 255}), TexelAt(*output, 64, 64));
    renderer->RenderFrame(0.01f);
    EXPECT_EQ((cTexel{14, 14, 14, 255}), TexelAt(*output, 0, 127));

    blur->Setup(); // a second set-up starts over with new textures and a dark history
    EXPECT_EQ(3, blur->GetLocalTextures().GetCount());
    EXPECT_EQ(0, blur->GetHistory()[0]);
}

TEST_F(BlurTest, FrameWithoutItsTexturesLeavesThePictureAlone)
{
    const std::vector<std::function<void(cmatBlur*)>> sabotage = {
        // the render targets are let go, as around a device reset: no device texture
        [this](cmatBlur*) { manager->ReleaseRenderTargets(); },
        // the output is locked elsewhere: the frame's lock fails
        [](cmatBlur* blur) { ASSERT_NE(nullptr, blur->FindLocalTexture("output")->Lock(false)); },
    };
    for (size_t i = 0; i < sabotage.size(); ++i)
    {
        cmatBlur* blur = MakeBlur();
        cTexture* output = blur->FindLocalTexture("output");
        Paint(blur->FindLocalTexture("rt"), 255);
        blur->Update(0.01f);
        const Bytes before(blur->GetHistory(), blur->GetHistory() + 128 * 128 * 4);
        sabotage[i](blur);
        blur->Update(0.01f);
        EXPECT_EQ(before, Bytes(blur->GetHistory(), blur->GetHistory() + 128 * 128 * 4)) << "case " << i;
        if (i == 1)
            output->Unlock();
        manager->DestroyMaterial(blur, true);
        manager->RecreateRenderTargets();
    }
    cmatBlur unset; // before its set-up the update does nothing
    unset.Update(0.01f);
}

} // namespace
