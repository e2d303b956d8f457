/*
 * Brings the graphics system and the device up and down, and stands between the engine and the
 * device's states. Each setter compares what it is given with a cached copy of what was last sent,
 * passes on the differences and then updates the copy, so a state sent past its setter leaves the
 * copy wrong until something forces it. Init must run before InitDevice, which hands the graphics
 * system to the screen; teardown runs the other way round. Device loss is worked off in small
 * steps, one per call of HandleDeviceLost, with the back buffer pointer recording how far it has
 * got.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Console.h"
#include "engine/core/FatalError.h"
#include "engine/render/Material.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Screen.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/os/Thread.h"

#include <cstring>

using namespace platform;

cRenderer* g_renderer = nullptr;

namespace
{

// How long the renderer waits for a lost device at each test, and before and after each reset.
const unsigned int LostDeviceWaitMs = 500;
// Below this largest texture size the interface's textures do not fit.
const int SmallestLargeTexture = 512;

// The colours the device starts each layer with.
cMaterialColorBlock DefaultColors()
{
    // The white diffuse makes SetMaterial take the diffuse colour from the vertices. With the
    // starting ambient colour 20202020 the ambient here comes out as 7F101010.
    cMaterialColorBlock colors;
    colors.diffuse = 0xFFFFFFFFu;
    colors.ambient = 0xFF202020u;
    colors.emissive = 0;
    colors.specular = 0;
    colors.power = 1.0f;
    return colors;
}

// The channels of an ARGB colour as material values: each 8-bit channel times 0.05 (the single-precision
// 0.05 widened), so that a channel of FF gives 12.75 and lighting saturates early.
cGfxColorValue MaterialValue(std::uint32_t argb)
{
    const double scale = 0.05f;
    cGfxColorValue value;
    value.r = static_cast<float>(((argb >> 16) & 0xFF) * scale);
    value.g = static_cast<float>(((argb >> 8) & 0xFF) * scale);
    value.b = static_cast<float>((argb & 0xFF) * scale);
    value.a = static_cast<float>((argb >> 24) * scale);
    return value;
}

// Per channel min(255, (a x b x 4) >> 8): an ambient colour of 20 leaves a material's channel at
// half its value.
std::uint32_t ScaledAmbient(std::uint32_t ambient, std::uint32_t material)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The largest product, 255 x 255 x 4 = 260100, fits easily in 32 bits. Two channels of 80
        // hex give 65536 >> 8 = 256, which without the clamp would spill into the next channel.
        std::uint32_t channel = (((ambient >> shift) & 0xFF) * ((material >> shift) & 0xFF) * 4) >> 8;
        if (channel > 255)
            channel = 255;
        result |= channel << shift;
    }
    return result;
}

bool SameColors(const cMaterialColorBlock& a, const cMaterialColorBlock& b)
{
    return a.diffuse == b.diffuse && a.ambient == b.ambient && a.emissive == b.emissive &&
           a.specular == b.specular && a.power == b.power;
}

} // namespace

cRenderer::cRenderer()
{
    SetName("Renderer");
    type = "RENDERER";
    disabledStage.colorOp = StageOp::Disable;
    disabledStage.alphaOp = StageOp::Disable;
    g_renderer = this;
}

cRenderer::~cRenderer()
{
    // Shutdown still needs the screen and the resource manager, so it runs first. The layers are
    // only forgotten here, not deleted.
    Shutdown();
    layers.Clear();
    // A renderer constructed after this one has already taken the global pointer, which must then
    // stay.
    if (g_renderer == this)
        g_renderer = nullptr;
}

void cRenderer::LogBlank() const
{
    cConsole::Log(" ", 0, "", "");
}

void cRenderer::Init()
{
    // A second call does nothing until Shutdown has cleared the flag.
    if (initialised)
        return;
    Log("Creating DirectX 9 renderer...", 0);
    direct3D = CreateGfxSystem();
    if (direct3D == nullptr)
    {
        Log(cString("The video system cannot start: ") + platform::GfxSystemFailure(), 4);
        FatalError("DirectX 9 cannot be initialized.");
    }

    const std::uint32_t formats[TextureFormatCount] = {PixelFormat::Unknown, PixelFormat::A8, PixelFormat::X8R8G8B8,
                                                       PixelFormat::A8R8G8B8};
    const int bytesPerPixel[TextureFormatCount] = {0, 1, 4, 4};
    for (int i = 0; i < TextureFormatCount; ++i)
    {
        // Both tables share one index, so a format and its size in bytes must keep the same
        // position in the two lists above.
        g_textureFormats[i] = formats[i];
        g_textureBytesPerPixel[i] = bytesPerPixel[i];
    }

    cGfxLimits limits;
    // Without a graphics system the query is skipped and the limits keep the values a new
    // cGfxLimits has; the tables and log lines below still use them.
    const bool limitsKnown = direct3D != nullptr && direct3D->GetLimits(&limits) == GfxResult::Ok;
    // The smaller of the two sides counts, so that a square texture of this size fits: 4096 x 2048
    // gives 2048.
    g_maxTextureSize = static_cast<int>(limits.maxTextureWidth < limits.maxTextureHeight ? limits.maxTextureWidth
                                                                                          : limits.maxTextureHeight);
    g_maxSimultaneousTextures = static_cast<int>(limits.maxSimultaneousTextures);
    g_maxTextureBlendStages = static_cast<int>(limits.maxTextureBlendStages);
    Log("MaxTextureSize: " + cString(g_maxTextureSize, 0), 0);
    Log("MaxTextureBlendStages: " + cString(g_maxTextureBlendStages, 0), 0);
    // Without a graphics system the limits say nothing about the hardware.
    if (limitsKnown && g_maxTextureSize < SmallestLargeTexture)
        FatalError("GPU cannot support large textures!");

    ResetStatistics();
    totalTime = 0.0f;
    frames = 0;
    frameRate = 0.0f;
    Log("Initialized.", 0);
    LogBlank();
    initialised = true;
}

void cRenderer::InitDevice(const cString& title, int width, int height, bool windowed)
{
    if (deviceInitialised)
        Release();

    screen = ZNEW cScreen();
    AttachChild(screen);
    screen->SetDirect3D(direct3D);
    // The screen writes the device through the last argument. It may stay null, which the state
    // setters and HandleDeviceLost check for.
    screen->Open(title, width, height, 32, windowed, &g_d3dDevice);

    defaultStates = cRenderStateBlock();
    defaultColors = DefaultColors();
    enabledStage = cMaterialStage();
    disabledStage = cMaterialStage();
    disabledStage.colorOp = StageOp::Disable;
    disabledStage.alphaOp = StageOp::Disable;
    // Runs once the default blocks above are filled, since it sends them, and forced, since the
    // caches say nothing about a new device.
    ApplyDefaultStates();

    resourceManager = ZNEW cResourceManager();
    resourceManager->Init();
    AttachChild(resourceManager);

    if (g_d3dDevice != nullptr)
    {
        // This reference is held until Release or LoseBackBuffer gives it back; currentTarget only
        // borrows the pointer.
        g_d3dDevice->GetTarget(&backBuffer);
        currentTarget = backBuffer;
        Log("Device initialized.", 0);
    }
    else
    {
        // The screen has said why in a box; frames stay undrawn and the game stands still.
        Log("Cannot initialize device. The screen has no device.", 4);
    }
    LogBlank();
    // Set even when there is no device, so that a later Release still takes down the screen and
    // the resource manager.
    deviceInitialised = true;
}

void cRenderer::Release()
{
    if (!deviceInitialised)
        return;
    // The device holds the textures bound to its stages; it lets go of them before their owners free them.
    UnbindTextures();
    DestroyResourceManager();

    if (backBuffer != nullptr)
    {
        backBuffer->Release();
        backBuffer = nullptr;
    }
    // Just the pointer is dropped: the reference belonged to backBuffer.
    currentTarget = nullptr;

    RemoveChild(screen);
    // The screen closes while the graphics system is still held, and the global device pointer is
    // cleared straight after, so the setters turn into no-ops. The screen's hold on the graphics
    // system goes last.
    screen->Close();
    g_d3dDevice = nullptr;
    screen->ReleaseDirect3D();
    delete screen;
    screen = nullptr;
    deviceInitialised = false;
}

void cRenderer::UnbindTextures()
{
    for (int stage = 0; stage < StageCount; ++stage)
    {
        // Stages whose cached texture is already null need no call. The cache is cleared even
        // without a device, so no pointer to a freed texture stays behind.
        if (g_d3dDevice != nullptr && currentTextures[stage] != nullptr)
            g_d3dDevice->BindTexture(static_cast<std::uint32_t>(stage), nullptr);
        currentTextures[stage] = nullptr;
    }
}

void cRenderer::Shutdown()
{
    if (!initialised)
        return;
    // The device goes before the graphics system it was made from.
    if (deviceInitialised)
        Release();
    if (direct3D != nullptr)
    {
        direct3D->Release();
        direct3D = nullptr;
    }
    initialised = false;
    shutDown = true;
}

void cRenderer::SetChangedState(std::uint32_t state, std::uint32_t value, std::uint32_t cached, bool force)
{
    // The caller has checked the device and updates the cache itself; this only decides whether to
    // send.
    if (force || value != cached)
        g_d3dDevice->SetState(state, value);
}

void cRenderer::SetChangedFilter(std::uint32_t kind, std::uint32_t value, std::uint32_t cached, bool force)
{
    if (force || value != cached)
    {
        // Both samplers share one cached value, so they must be set together.
        g_d3dDevice->SetFilter(0, kind, value);
        g_d3dDevice->SetFilter(1, kind, value);
    }
}

void cRenderer::SetStates(const cRenderStateBlock& states, bool force)
{
    if (g_d3dDevice == nullptr)
        return;
    // A reference, not a copy: it shows the old values up to the assignment at the end, which
    // therefore has to follow every comparison.
    const cRenderStateBlock& held = currentStates;
    // Comparing bytes works because the block is nothing but thirteen 32-bit values, with no
    // padding between them.
    if (!force && std::memcmp(&states, &held, sizeof(states)) == 0)
        return;
    SetChangedState(RenderState::AlphaBlendEnable, states.alphaBlendEnable, held.alphaBlendEnable, force);
    SetChangedState(RenderState::SrcBlend, states.srcBlend, held.srcBlend, force);
    SetChangedState(RenderState::DestBlend, states.destBlend, held.destBlend, force);
    SetChangedState(RenderState::AlphaFunc, states.alphaFunc, held.alphaFunc, force);
    SetChangedState(RenderState::AlphaRef, states.alphaRef, held.alphaRef, force);
    SetChangedState(RenderState::AlphaTestEnable, states.alphaTestEnable, held.alphaTestEnable, force);
    SetChangedState(RenderState::Lighting, states.lighting, held.lighting, force);
    SetChangedState(RenderState::ZEnable, states.zEnable, held.zEnable, force);
    SetChangedState(RenderState::ZWriteEnable, states.zWriteEnable, held.zWriteEnable, force);
    SetChangedFilter(FilterKind::Mag, states.magFilter, held.magFilter, force);
    SetChangedFilter(FilterKind::Min, states.minFilter, held.minFilter, force);
    SetChangedFilter(FilterKind::Mip, states.mipFilter, held.mipFilter, force);
    SetChangedState(RenderState::TextureFactor, states.textureFactor, held.textureFactor, force);
    currentStates = states;
}

void cRenderer::SetMaterial(const cMaterialColorBlock& colors, bool force)
{
    if (g_d3dDevice == nullptr)
        return;
    // Taking the flag before the colour is read keeps a change made meanwhile for the next call.
    const bool stale = colorsStale.exchange(false);
    if (!force && !stale && SameColors(colors, currentColors))
        return;
    material = cGfxMaterial();
    material.diffuse = MaterialValue(colors.diffuse);
    material.specular = MaterialValue(colors.specular);
    material.emissive = MaterialValue(colors.emissive);
    // The ambient part comes from the vertex colours (below).
    material.power = colors.power;
    // The whole ARGB value is tested, so a specular colour with just its alpha set also turns the
    // switch on.
    g_d3dDevice->SetState(RenderState::SpecularEnable, colors.specular != 0 ? 1 : 0);
    // White means "use the vertex colours"; any other diffuse colour replaces them for the whole
    // part.
    g_d3dDevice->SetState(RenderState::DiffuseMaterialSource,
                          colors.diffuse == 0xFFFFFFFFu ? MaterialSource::Color1 : MaterialSource::Material);
    g_d3dDevice->SetMaterial(&material);
    g_d3dDevice->SetState(RenderState::AmbientMaterialSource, MaterialSource::Color1);
    // The product depends on the renderer's colour as well as the material's, so equal material
    // colours alone do not prove the device is up to date; hence the stale flag.
    g_d3dDevice->SetState(RenderState::Ambient, ScaledAmbient(ambientColor.load(), colors.ambient));
    currentColors = colors;
}

void cRenderer::SetStageStates(int stage, const cMaterialStage& block, bool force)
{
    if (g_d3dDevice == nullptr || stage < 0 || stage >= StageCount)
        return;
    // Cleared before the equality test below: even an unchanged block means the stage is in use,
    // and DrawPart skips switching off a stage whose flag is set.
    stageOff[stage] = false;
    const cMaterialStage& held = currentStages[stage];
    // Most parts of a frame share their stage blocks: equal bytes need no value-by-value look.
    if (!force && std::memcmp(&block, &held, sizeof(block)) == 0)
        return;
    const std::uint32_t s = static_cast<std::uint32_t>(stage);
    const std::uint32_t states[] = {StageState::ColorOp, StageState::ColorArg1, StageState::ColorArg2,
                                    StageState::AlphaOp, StageState::AlphaArg1, StageState::AlphaArg2,
                                    StageState::TexCoordIndex, StageState::TextureTransformFlags};
    const std::uint32_t values[] = {block.colorOp, block.colorArg1, block.colorArg2, block.alphaOp,
                                    block.alphaArg1, block.alphaArg2, block.texCoordIndex,
                                    block.textureTransformFlags};
    const std::uint32_t cached[] = {held.colorOp, held.colorArg1, held.colorArg2, held.alphaOp,
                                    held.alphaArg1, held.alphaArg2, held.texCoordIndex, held.textureTransformFlags};
    // The three arrays run in step: entry i is the same state's name, new value and cached value.
    // A new state needs an entry in each and a higher bound.
    for (int i = 0; i < 8; ++i)
    {
        if (force || values[i] != cached[i])
            g_d3dDevice->SetStageState(s, states[i], values[i]);
    }
    bool matrixChanged = force;
    // A forced call skips the comparison; otherwise the first differing element ends it, and the
    // matrix is sent whole.
    for (int i = 0; i < 16 && !matrixChanged; ++i)
        matrixChanged = block.transform[i] != held.transform[i];
    if (matrixChanged)
        g_d3dDevice->SetMatrix(MatrixKind::Texture0 + s, block.transform);
    currentStages[stage] = block;
}

void cRenderer::SetTexture(int stage, platform::cGfxTexture* texture, bool force)
{
    if (g_d3dDevice == nullptr || stage < 0 || stage >= StageCount)
        return;
    stageOff[stage] = false;
    // Textures are compared by pointer, and null is a value like any other: it unbinds the stage.
    if (force || texture != currentTextures[stage])
        g_d3dDevice->BindTexture(static_cast<std::uint32_t>(stage), texture);
    currentTextures[stage] = texture;
}

void cRenderer::DisableStage(int stage)
{
    SetStageStates(stage, disabledStage, false);
    SetTexture(stage, nullptr, false);
    // Set last, because both calls above clear it.
    stageOff[stage] = true;
}

void cRenderer::ApplyDefaultStates()
{
    // Without a device nothing is sent and the caches stay as they are.
    if (g_d3dDevice == nullptr)
        return;
    g_d3dDevice->SetStageState(0, StageState::TexCoordIndex, 0);
    g_d3dDevice->SetStageState(1, StageState::TexCoordIndex, 0);

    g_d3dDevice->SetState(RenderState::ZFunc, CompareFunc::LessEqual);
    g_d3dDevice->SetState(RenderState::FogEnable, 0);
    g_d3dDevice->SetState(RenderState::FogTableMode, FogMode::Linear);
    g_d3dDevice->SetState(RenderState::ColorVertex, 1);
    g_d3dDevice->SetState(RenderState::SpecularMaterialSource, MaterialSource::Material);
    g_d3dDevice->SetState(RenderState::DiffuseMaterialSource, MaterialSource::Material);
    g_d3dDevice->SetState(RenderState::MultisampleAntialias, 0);
    g_d3dDevice->SetState(RenderState::LocalViewer, 1);

    SetStates(defaultStates, true);
    // No real mode is 0 here, so the next SetCullMode with a real mode is sent.
    cullMode = 0;
    // DrawPart uses the same bound. A device with 4 simultaneous textures has stages 0 to 3 set
    // up; one with 16 stops at the 8 cached stages.
    const int stages = g_maxSimultaneousTextures < StageCount ? g_maxSimultaneousTextures : StageCount;
    for (int stage = 0; stage < stages; ++stage)
    {
        SetStageStates(stage, disabledStage, true);
        g_d3dDevice->BindTexture(static_cast<std::uint32_t>(stage), nullptr);
        currentTextures[stage] = nullptr;
        stageOff[stage] = true;
    }
    // Stage 0 was switched off with the others and is now enabled again, still without a texture.
    // This also clears its off flag.
    SetStageStates(0, enabledStage, true);
    // Comes after the fixed states because it replaces the diffuse source set there: the default
    // white diffuse selects the vertex colours.
    SetMaterial(defaultColors, true);
}

void cRenderer::LoseBackBuffer(const char* line)
{
    // Callers make sure there is a back buffer. It and the render targets must be let go before
    // the reset is tried, since Direct3D 9 refuses to reset while such resources are held.
    backBuffer->Release();
    backBuffer = nullptr;
    currentTarget = nullptr;
    if (resourceManager != nullptr)
        resourceManager->ReleaseRenderTargets();
    Log(line, 0);
    platform::Sleep(LostDeviceWaitMs);
}

void cRenderer::RestoreAfterReset()
{
    platform::Sleep(LostDeviceWaitMs);
    // Having the back buffer again is what lets RenderFrame draw and IsDeviceReady report true.
    g_d3dDevice->GetTarget(&backBuffer);
    currentTarget = backBuffer;
    // A reset device starts without the scissor test.
    scissorOn = false;
    if (resourceManager != nullptr)
        resourceManager->RecreateRenderTargets();
    Log("Device reset.", 0);
    ApplyDefaultStates();
}

bool cRenderer::HandleDeviceLost()
{
    // Without a device the answer is false, so RenderFrame stops before it touches the null
    // pointer.
    if (!deviceInitialised || g_d3dDevice == nullptr)
        return false;
    const std::int32_t test = g_d3dDevice->TestDevice();
    if (test == GfxResult::DeviceLost)
    {
        if (backBuffer == nullptr)
            return true; // the frame is skipped for want of a back buffer
        // The first frame that finds the loss only lets go of the resources; later frames wait for
        // the device to become resettable.
        LoseBackBuffer("Device lost.");
        return false;
    }
    if (test != GfxResult::DeviceNotReset)
        return true;
    // The device can be resettable at the first test, without having been seen as lost. The
    // resources still go first, and the reset follows in the next call.
    if (backBuffer != nullptr)
    {
        LoseBackBuffer("Device lost (and tries to reset).");
        return false;
    }

    platform::Sleep(LostDeviceWaitMs);
    Log("Device tries to reset...", 0);
    // Reset gets a pointer to this local copy, so anything it writes there does not reach the
    // screen's own parameters.
    cGfxPresentParams params = screen->GetPresentParameters();
    const std::int32_t result = g_d3dDevice->Reset(&params);
    switch (result)
    {
    case GfxResult::DeviceLost:
        Log("... device lost.", 0);
        return false;
    case GfxResult::DeviceNotReset:
        Log("... not reset.", 0);
        return false;
    case GfxResult::OutOfVideoMemory:
        Log("... out of video memory.", 0);
        return false;
    case GfxResult::DriverInternalError:
        Log("... driver error.", 0);
        return false;
    default:
        break;
    }
    Log(cString(static_cast<int>(result), 0), 0);
    // Catches the failures not named above, as negative results are errors. The back buffer is
    // still null after any failure, so the next call that finds the device resettable tries again.
    if (result < 0)
        return false;
    RestoreAfterReset();
    // The frame after a reset is not drawn.
    return false;
}

// Its materials (by force) and textures go with it.
void cRenderer::DestroyResourceManager()
{
    if (resourceManager == nullptr)
        return;
    // Detached from the module tree before it is deleted, so the tree keeps no pointer to it.
    RemoveChild(resourceManager);
    resourceManager->DestroyAll();
    delete resourceManager;
    resourceManager = nullptr;
}

void cRenderer::SetWireframe(bool on)
{
    wireframe = on;
    // Sent without a cache. While wireframe is on, DrawModel sets the fill mode for each model;
    // once it is off DrawModel leaves it alone, so solid has to be restored here.
    if (g_d3dDevice != nullptr)
        g_d3dDevice->SetState(RenderState::FillMode, on ? FillMode::Wireframe : FillMode::Solid);
}

void cRenderer::SetAmbientColor(std::uint32_t argb)
{
    // The device's ambient colour is made with the material colours: they are sent again next time.
    if (ambientColor.exchange(argb) != argb)
        colorsStale = true;
}

void cRenderer::ResetStatistics()
{
    // DrawPart adds to these counts and RenderFrame does not clear them, so they run on over
    // frames until this is called. The frame count is kept.
    drawCalls = 0;
    indices = 0;
    triangles = 0;
    vertices = 0;
}

void cRenderer::ResizeWindow(int width, int height)
{
    if (screen != nullptr)
        screen->Resize(width, height);
}

bool cRenderer::IsWidescreen()
{
    cGfxDisplayMode mode;
    if (direct3D == nullptr || direct3D->GetDesktopMode(&mode) != GfxResult::Ok)
        return false;
    // Looks at the desktop, not the window: 1920 x 1080 gives 1.78 and is wide, 1280 x 1024 gives
    // 1.25 and is not.
    return static_cast<double>(mode.width) / static_cast<double>(mode.height) >= 1.5;
}

int cRenderer::GetScreenWidth() const
{
    return screen != nullptr ? screen->GetWidth() : 0;
}

int cRenderer::GetScreenHeight() const
{
    return screen != nullptr ? screen->GetHeight() : 0;
}

int cRenderer::GetGuiWidth() const
{
    if (screen == nullptr || screen->GetHeight() == 0)
        return 0;
    // Starting with 1200.0 keeps the whole calculation in floating point until the final cut: 1920
    // x 1080 gives 2133.33, so 2133.
    return static_cast<int>(1200.0 * screen->GetWidth() / screen->GetHeight());
}

cRenderer* cRenderer::GetRenderer()
{
    return g_renderer;
}

platform::cGfxDevice* cRenderer::GetDevice()
{
    // Null after Release, so callers must test it and not keep it across a new InitDevice.
    return g_d3dDevice;
}

const std::uint32_t* cRenderer::GetTextureFormats()
{
    // The table is filled by Init and shared by the whole program.
    return g_textureFormats;
}
