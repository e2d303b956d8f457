// The blur material's set-up and per-frame fade and blur (see BlurMaterial.h).
#include "engine/render/BlurMaterial.h"

#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"

#include <cstddef>
#include <cstring>

namespace
{

const int ColorChannels = 3; // B, G, R; the alpha byte is always 255
const int TexelBytes = 4;

// Sixteen bytes at a time (the compiler's vector extension: SSE on x86-64, NEON on ARM); every byte
// comes out as the byte-by-byte arithmetic gives it.
typedef std::uint8_t tBytes16 __attribute__((vector_size(16)));
typedef std::uint16_t tWords16 __attribute__((vector_size(32)));
constexpr int VectorBytes = 16;

tBytes16 LoadSixteen(const std::uint8_t* bytes)
{
    tBytes16 value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

void StoreSixteen(std::uint8_t* bytes, tBytes16 value)
{
    std::memcpy(bytes, &value, sizeof(value));
}

std::uint8_t SmoothByte(int before, int at, int after)
{
    return static_cast<std::uint8_t>((before + 2 * at + after) >> 2);
}

// (a + b) / 2 of each byte, truncated, without leaving the byte.
tBytes16 HalfSumSixteen(tBytes16 a, tBytes16 b)
{
    return (a & b) + ((a ^ b) >> 1);
}

// (before + 2 at + after) >> 2 of each byte, which is the truncated half sum of at and the truncated
// half sum of before and after: the bit the inner truncation drops never reaches the outer quotient.
tBytes16 SmoothSixteen(tBytes16 before, tBytes16 at, tBytes16 after)
{
    return HalfSumSixteen(HalfSumSixteen(before, after), at);
}

std::uint8_t FadeByte(int history, int input)
{
    return static_cast<std::uint8_t>((31 * history + input) / 32);
}

// (31 history + input) / 32 of each byte, in 16-bit lanes, where the sum fits.
tBytes16 FadeSixteen(tBytes16 history, tBytes16 input)
{
    const tWords16 sum = __builtin_convertvector(history, tWords16) * 31 + __builtin_convertvector(input, tWords16);
    return __builtin_convertvector(sum >> 5, tBytes16);
}

// One row of the fade, alpha 255.
void FadeRow(const std::uint8_t* history, const std::uint8_t* input, std::uint8_t* faded, int rowBytes)
{
    const tBytes16 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    int i = 0;
    for (; i + VectorBytes <= rowBytes; i += VectorBytes)
        StoreSixteen(faded + i, FadeSixteen(LoadSixteen(history + i), LoadSixteen(input + i)) | opaque);
    for (; i < rowBytes; i += TexelBytes)
    {
        for (int c = 0; c < ColorChannels; ++c)
            faded[i + c] = FadeByte(history[i + c], input[i + c]);
        faded[i + 3] = 255;
    }
}

// One row of the pass across: the first and last texels keep their value. The alpha bytes go through the
// pass too: every one of them is 255, which the pass keeps, so the row is one run of bytes.
void SmoothRowAcross(const std::uint8_t* in, std::uint8_t* out, int rowBytes)
{
    std::memcpy(out, in, TexelBytes);
    std::memcpy(out + rowBytes - TexelBytes, in + rowBytes - TexelBytes, TexelBytes);
    const int endByte = rowBytes - TexelBytes;
    int i = TexelBytes;
    for (; i + VectorBytes <= endByte; i += VectorBytes)
        StoreSixteen(out + i, SmoothSixteen(LoadSixteen(in + i - TexelBytes), LoadSixteen(in + i),
                                            LoadSixteen(in + i + TexelBytes)));
    for (; i < endByte; ++i)
        out[i] = SmoothByte(in[i - TexelBytes], in[i], in[i + TexelBytes]);
}

// One row of the pass down from the rows above, at and below it, written to both destinations.
void SmoothRowDown(const std::uint8_t* above, const std::uint8_t* at, const std::uint8_t* below, std::uint8_t* out,
                   std::uint8_t* alsoOut, int rowBytes)
{
    int i = 0;
    for (; i + VectorBytes <= rowBytes; i += VectorBytes)
    {
        const tBytes16 smooth = SmoothSixteen(LoadSixteen(above + i), LoadSixteen(at + i), LoadSixteen(below + i));
        StoreSixteen(out + i, smooth);
        StoreSixteen(alsoOut + i, smooth);
    }
    for (; i < rowBytes; ++i)
        out[i] = alsoOut[i] = SmoothByte(above[i], at[i], below[i]);
}

// Both locks of a frame, undone together.
struct cLockedPair
{
    cTexture* first;
    cTexture* second;
    cTextureImage* firstImage;
    cTextureImage* secondImage;

    cLockedPair(cTexture* a, cTexture* b) : first(a), second(b)
    {
        firstImage = first->Lock(false);
        secondImage = firstImage != nullptr ? second->Lock(false) : nullptr;
    }
    ~cLockedPair()
    {
        if (secondImage != nullptr)
            second->Unlock();
        if (firstImage != nullptr)
            first->Unlock();
    }
    bool IsLocked() const { return firstImage != nullptr && secondImage != nullptr; }
};

bool Holds(const cTextureImage* image, int width, int height)
{
    return image->width == width && image->height == height && image->pitch == width * TexelBytes;
}

} // namespace

cmatBlur::~cmatBlur()
{
    history.Clear();
}

void cmatBlur::Setup()
{
    if (GetLocalTextures().GetCount() > 0)
        ReleaseLocalTextures();
    width = Size;
    height = Size;
    if (cTexture* target = CreateLocalTexture("rt", TextureKind::RenderTarget))
        target->PrepareForRendering();
    if (cTexture* input = CreateLocalTexture("input", TextureKind::SystemMemory))
        input->PrepareForRendering();
    CreateLocalTexture("output", TextureKind::Normal);
    AssignLocalToStage("output", 0);

    history.Clear();
    history.SetSize(width * height * TexelBytes);
    std::memset(history.GetData(), 0, static_cast<size_t>(history.GetCount()));

    cRenderStateBlock& states = GetRenderStates();
    states.zEnable = 0;
    states.srcBlend = platform::BlendFactor::SrcAlpha;
    states.destBlend = platform::BlendFactor::One;
    SetTwoSided(false);
    states.alphaBlendEnable = 1;
    states.zWriteEnable = 0;
}

void cmatBlur::Update(float dt)
{
    if (GetLocalTextures().GetCount() > 0 && history.GetCount() == width * height * TexelBytes)
    {
        cTexture* input = FindLocalTexture("input");
        cTexture* output = FindLocalTexture("output");
        cTexture* target = FindLocalTexture("rt");
        if (input != nullptr && output != nullptr && target != nullptr && ReadBack(target, input))
        {
            cLockedPair locks(output, input);
            if (locks.IsLocked() && Holds(locks.firstImage, width, height) && Holds(locks.secondImage, width, height))
                Blend(locks.secondImage->bits, history.GetData(), locks.firstImage->bits, width, height);
        }
    }
    cMaterial::Update(dt);
}

bool cmatBlur::ReadBack(cTexture* target, cTexture* input)
{
    if (g_d3dDevice == nullptr)
        return false;
    platform::cGfxSurface* from = target->GetSurface();
    platform::cGfxSurface* to = input->GetSurface();
    const bool read = from != nullptr && to != nullptr && g_d3dDevice->ReadTarget(from, to) == platform::GfxResult::Ok;
    if (from != nullptr)
        from->Release();
    if (to != nullptr)
        to->Release();
    return read;
}

// One sweep down the image, so that every byte is read and written once: row y is faded into the output
// (its history row is then spent) and smoothed across into a ring of three rows; row y - 1, whose rows
// above and below are then in the ring, is smoothed down into the output and the history.
void cmatBlur::Blend(const std::uint8_t* input, std::uint8_t* hist, std::uint8_t* output, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    const int rowBytes = w * TexelBytes;
    cArray<std::uint8_t> ring;
    ring.SetSize(3 * rowBytes);
    const auto row = [rowBytes](auto* image, int y) { return image + static_cast<std::ptrdiff_t>(y) * rowBytes; };
    const auto across = [&](int y) { return row(ring.GetData(), y % 3); };
    const auto finishRow = [&](int y) {
        if (y == 0 || y == h - 1)
        {
            std::memcpy(row(output, y), across(y), static_cast<size_t>(rowBytes));
            std::memcpy(row(hist, y), across(y), static_cast<size_t>(rowBytes));
        }
        else
            SmoothRowDown(across(y - 1), across(y), across(y + 1), row(output, y), row(hist, y), rowBytes);
    };
    for (int y = 0; y < h; ++y)
    {
        FadeRow(row(hist, y), row(input, y), row(output, y), rowBytes);
        SmoothRowAcross(row(output, y), across(y), rowBytes);
        if (y > 0)
            finishRow(y - 1);
    }
    finishRow(h - 1);
}
