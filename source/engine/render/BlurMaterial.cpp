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

// Sixteen bytes at a time, each widened to a 16-bit lane (the compiler's vector extension: SSE on
// x86-64, NEON on ARM): every sum below fits its lane, so every byte comes out as the byte-by-byte
// arithmetic gives it.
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

// (before + 2 at + after) >> 2 of each byte.
tBytes16 SmoothSixteen(tBytes16 before, tBytes16 at, tBytes16 after)
{
    const tWords16 sum = __builtin_convertvector(before, tWords16) + __builtin_convertvector(at, tWords16) * 2 +
                         __builtin_convertvector(after, tWords16);
    return __builtin_convertvector(sum >> 2, tBytes16);
}

std::uint8_t FadeByte(int history, int input)
{
    return static_cast<std::uint8_t>((31 * history + input) / 32);
}

// (31 history + input) / 32 of each byte.
tBytes16 FadeSixteen(tBytes16 history, tBytes16 input)
{
    const tWords16 sum = __builtin_convertvector(history, tWords16) * 31 + __builtin_convertvector(input, tWords16);
    return __builtin_convertvector(sum >> 5, tBytes16);
}

// One [1 2 1] >> 2 pass along the step (4 for across, a row's bytes for down) over the texels whose
// neighbours along it lie inside the image. The alpha bytes go through the pass too: every one of them is
// 255, which the pass keeps, so each row is one run of bytes.
void BlurPass(const std::uint8_t* from, std::uint8_t* to, int width, int height, int step, bool across)
{
    const int rowBytes = width * TexelBytes;
    const int firstByte = across ? TexelBytes : 0;
    const int endByte = across ? rowBytes - TexelBytes : rowBytes;
    const int firstY = across ? 0 : 1;
    const int lastY = across ? height - 1 : height - 2;
    for (int y = firstY; y <= lastY; ++y)
    {
        const std::uint8_t* in = from + static_cast<std::ptrdiff_t>(y) * rowBytes;
        std::uint8_t* out = to + static_cast<std::ptrdiff_t>(y) * rowBytes;
        int i = firstByte;
        for (; i + VectorBytes <= endByte; i += VectorBytes)
            StoreSixteen(out + i,
                         SmoothSixteen(LoadSixteen(in + i - step), LoadSixteen(in + i), LoadSixteen(in + i + step)));
        for (; i < endByte; ++i)
            out[i] = SmoothByte(in[i - step], in[i], in[i + step]);
    }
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

void cmatBlur::Blend(const std::uint8_t* input, std::uint8_t* hist, std::uint8_t* output, int w, int h)
{
    const int bytes = w * h * TexelBytes;
    const tBytes16 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    int i = 0;
    for (; i + VectorBytes <= bytes; i += VectorBytes)
        StoreSixteen(output + i, FadeSixteen(LoadSixteen(hist + i), LoadSixteen(input + i)) | opaque);
    for (; i < bytes; i += TexelBytes)
    {
        for (int c = 0; c < ColorChannels; ++c)
            output[i + c] = FadeByte(hist[i + c], input[i + c]);
        output[i + 3] = 255;
    }
    std::memcpy(hist, output, static_cast<size_t>(bytes));
    BlurPass(hist, output, w, h, TexelBytes, true);
    std::memcpy(hist, output, static_cast<size_t>(bytes));
    BlurPass(hist, output, w, h, w * TexelBytes, false);
    std::memcpy(hist, output, static_cast<size_t>(bytes));
}
