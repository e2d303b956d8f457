// The blur material's set-up and per-frame fade and blur (see BlurMaterial.h).
#include "engine/render/BlurMaterial.h"

#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"

#include <cstring>

namespace
{

const int ColorChannels = 3; // B, G, R; the alpha byte is always 255
const int TexelBytes = 4;

// One [1 2 1] >> 2 pass along the step (4 for across, a row's bytes for down) over the texels whose
// neighbours along it lie inside the image.
void BlurPass(const std::uint8_t* from, std::uint8_t* to, int width, int height, int step, bool across)
{
    const int firstX = across ? 1 : 0;
    const int lastX = across ? width - 2 : width - 1;
    const int firstY = across ? 0 : 1;
    const int lastY = across ? height - 1 : height - 2;
    for (int y = firstY; y <= lastY; ++y)
    {
        for (int x = firstX; x <= lastX; ++x)
        {
            const int i = (y * width + x) * TexelBytes;
            for (int c = 0; c < ColorChannels; ++c)
                to[i + c] = static_cast<std::uint8_t>((from[i + c - step] + 2 * from[i + c] + from[i + c + step]) >> 2);
        }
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
    for (int i = 0; i < bytes; i += TexelBytes)
    {
        for (int c = 0; c < ColorChannels; ++c)
            output[i + c] = static_cast<std::uint8_t>((31 * hist[i + c] + input[i + c]) / 32);
        output[i + 3] = 255;
    }
    std::memcpy(hist, output, static_cast<size_t>(bytes));
    BlurPass(hist, output, w, h, TexelBytes, true);
    std::memcpy(hist, output, static_cast<size_t>(bytes));
    BlurPass(hist, output, w, h, w * TexelBytes, false);
    std::memcpy(hist, output, static_cast<size_t>(bytes));
}
