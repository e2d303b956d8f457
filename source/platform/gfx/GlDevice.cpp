#include "platform/gfx/GlDevice.h"

#include "platform/gfx/GfxRules.h"
#include "platform/gfx/GlDeletionList.h"
#include "platform/gfx/GlHeaders.h"
#include "platform/gfx/GlMatrix.h"
#include "platform/gfx/GlSurface.h"
#include "platform/gfx/GlTexture.h"
#include "platform/window/GameWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace platform {

namespace {

struct cStateValue {
    uint32_t state;
    uint32_t value;
};

constexpr uint32_t kFloatOne = 0x3F800000u;

// The first sizes of the buffers that draws stream their vertices and indices through: room for about
// a crowded frame's draws (some 70,000 vertices and 330,000 indices), so that each buffer's storage is
// orphaned about once a frame.
constexpr size_t kVertexStreamBytes = size_t(4) << 20;
constexpr size_t kIndexStreamBytes = size_t(2) << 20;

// How many primitives the device draws before it hands them to GL to rasterise (see HandOverDraws).
constexpr uint32_t kPrimitivesPerFlush = 20000;

// What every render state holds when a device is created or reset (the depth test follows the
// presence of a depth buffer and is set apart).
constexpr cStateValue kInitialRenderStates[] = {
    {RenderState::FillMode, FillMode::Solid},
    {RenderState::ZWriteEnable, 1},
    {RenderState::AlphaTestEnable, 0},
    {RenderState::SrcBlend, BlendFactor::One},
    {RenderState::DestBlend, BlendFactor::Zero},
    {RenderState::CullMode, CullMode::CounterClockwise},
    {RenderState::ZFunc, CompareFunc::LessEqual},
    {RenderState::AlphaRef, 0},
    {RenderState::AlphaFunc, CompareFunc::Always},
    {RenderState::AlphaBlendEnable, 0},
    {RenderState::FogEnable, 0},
    {RenderState::SpecularEnable, 0},
    {RenderState::FogColor, 0},
    {RenderState::FogTableMode, FogMode::None},
    {RenderState::FogStart, 0},
    {RenderState::FogEnd, kFloatOne},
    {RenderState::FogDensity, kFloatOne},
    {RenderState::TextureFactor, 0xFFFFFFFFu},
    {RenderState::Lighting, 1},
    {RenderState::Ambient, 0},
    {RenderState::ColorVertex, 1},
    {RenderState::LocalViewer, 1},
    {RenderState::DiffuseMaterialSource, MaterialSource::Color1},
    {RenderState::SpecularMaterialSource, MaterialSource::Color2},
    {RenderState::AmbientMaterialSource, MaterialSource::Material},
    {RenderState::EmissiveMaterialSource, MaterialSource::Material},
    {RenderState::MultisampleAntialias, 1},
    {RenderState::ScissorTestEnable, 0},
};

float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void ColorFromArgb(uint32_t argb, float rgba[4])
{
    rgba[0] = float((argb >> 16) & 0xFF) / 255.0f;
    rgba[1] = float((argb >> 8) & 0xFF) / 255.0f;
    rgba[2] = float(argb & 0xFF) / 255.0f;
    rgba[3] = float(argb >> 24) / 255.0f;
}

// Comparison functions are numbered in the same order as GL's, one based.
bool GlCompareFunc(uint32_t func, GLenum* gl)
{
    if (func < CompareFunc::Never || func > CompareFunc::Always)
        return false;
    *gl = GL_NEVER + (func - CompareFunc::Never);
    return true;
}

bool GlBlendFactor(uint32_t factor, GLenum* gl)
{
    switch (factor) {
    case BlendFactor::Zero: *gl = GL_ZERO; return true;
    case BlendFactor::One: *gl = GL_ONE; return true;
    case BlendFactor::SrcColor: *gl = GL_SRC_COLOR; return true;
    case BlendFactor::InvSrcColor: *gl = GL_ONE_MINUS_SRC_COLOR; return true;
    case BlendFactor::SrcAlpha: *gl = GL_SRC_ALPHA; return true;
    case BlendFactor::InvSrcAlpha: *gl = GL_ONE_MINUS_SRC_ALPHA; return true;
    case BlendFactor::DestAlpha: *gl = GL_DST_ALPHA; return true;
    case BlendFactor::InvDestAlpha: *gl = GL_ONE_MINUS_DST_ALPHA; return true;
    case BlendFactor::DestColor: *gl = GL_DST_COLOR; return true;
    case BlendFactor::InvDestColor: *gl = GL_ONE_MINUS_DST_COLOR; return true;
    case BlendFactor::SrcAlphaSat: *gl = GL_SRC_ALPHA_SATURATE; return true;
    default: return false;
    }
}

void SetCapability(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Whether the current context's extension list names the extension (a whole word of it).
bool HasExtension(const char* name)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

GLenum ColorBufferFormat(uint32_t format)
{
    switch (format) {
    case PixelFormat::A8R8G8B8: return GL_RGBA8;
    case PixelFormat::X8R8G8B8: return GL_RGB8;
    default: return 0;
    }
}

GLenum DepthBufferFormat(uint32_t format)
{
    switch (format) {
    case PixelFormat::D24X8: return GL_DEPTH_COMPONENT24;
    case PixelFormat::D16: return GL_DEPTH_COMPONENT16;
    default: return 0;
    }
}

}  // namespace

cGlDevice* cGlDevice::Create(SDL_Window* focusWindow, cGfxPresentParams* params, uint32_t desktopFormat,
                             int32_t* result)
{
    SDL_Window* window = params->deviceWindow ? params->deviceWindow : focusWindow;
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        *result = GfxResult::InvalidCall;
        return nullptr;
    }
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
    cGfxPresentParams chosen;
    *result = ChoosePresentParams(*params, windowWidth, windowHeight, desktopFormat, &chosen);
    if (*result != GfxResult::Ok)
        return nullptr;

    // A failed attempt leaves the context of an older device current, as it found it.
    SDL_Window* otherWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext otherContext = SDL_GL_GetCurrentContext();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    cGlDevice* device = context ? new cGlDevice(window, context, desktopFormat) : nullptr;
    *result = GfxResult::NotAvailable;
    if (device && device->ApplyWindowMode(chosen))
        *result = device->BuildBackBuffer(chosen);
    if (*result != GfxResult::Ok) {
        if (device)
            device->Release();
        if (otherContext)
            SDL_GL_MakeCurrent(otherWindow, otherContext);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(chosen.presentationInterval == PresentInterval::Immediate ? 0 : 1);
    device->ResetState();
    *params = chosen;
    return device;
}

cGlDevice::cGlDevice(SDL_Window* window, SDL_GLContext context, uint32_t desktopFormat)
    : m_window(window),
      m_context(context),
      m_mainThread(std::this_thread::get_id()),
      m_desktopFormat(desktopFormat),
      m_registry(std::make_shared<cGfxTextureRegistry>()),
      m_deletions(std::make_shared<cGlDeletionList>(m_mainThread)),
      m_vertexStream(GL_ARRAY_BUFFER, kVertexStreamBytes, &m_bufferBindings),
      m_indexStream(GL_ELEMENT_ARRAY_BUFFER, kIndexStreamBytes, &m_bufferBindings),
      m_kept(&m_bufferBindings)
{
    m_vertexStream.Create();
    m_indexStream.Create();
    SetIdentityMatrix(m_world);
    SetIdentityMatrix(m_view);
    SetIdentityMatrix(m_projection);
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    m_maxTextureSize = uint32_t(size);
    m_baseVertex = HasExtension("GL_ARB_draw_elements_base_vertex");
}

cGlDevice::~cGlDevice()
{
    AssertMainThread();
    // Another device's context, when one was current, is made current again afterwards.
    SDL_Window* otherWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext otherContext = SDL_GL_GetCurrentContext();
    SDL_GL_MakeCurrent(m_window, m_context);
    ReleaseBindings();
    if (m_renderTarget)
        m_renderTarget->Release();
    m_renderTarget = nullptr;
    // Textures that outlive the device lose their GL objects with the context.
    m_deletions->DeleteAll();
    m_registry->ForEach([](cGfxMemoryTexture* texture) { static_cast<cGlTexture*>(texture)->LeaveDevice(); });
    if (m_backBuffer) {
        m_backBuffer->Detach();
        m_backBuffer->Release();
    }
    DeleteBackBuffer();
    m_kept.DeleteAll();
    m_vertexStream.Delete();
    m_indexStream.Delete();
    if (m_fullScreen)
        SDL_SetWindowFullscreen(m_window, 0);
    SDL_GL_DeleteContext(m_context);
    if (otherContext && otherContext != m_context)
        SDL_GL_MakeCurrent(otherWindow, otherContext);
}

void cGlDevice::AssertMainThread() const
{
    assert(std::this_thread::get_id() == m_mainThread && "GL device used off its thread");
}

int32_t cGlDevice::ChooseParams(const cGfxPresentParams& asked, cGfxPresentParams* chosen) const
{
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    return ChoosePresentParams(asked, width, height, m_desktopFormat, chosen);
}

bool cGlDevice::ApplyWindowMode(const cGfxPresentParams& params)
{
    if (!params.windowed) {
        SDL_DisplayMode mode = {};
        mode.w = int(params.backBufferWidth);
        mode.h = int(params.backBufferHeight);
        mode.refresh_rate = int(params.fullScreenRefreshRate);
        if (SDL_SetWindowDisplayMode(m_window, &mode) != 0 ||
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0)
            return false;
        m_fullScreen = true;
    } else if (m_fullScreen) {
        SDL_SetWindowFullscreen(m_window, 0);
        m_fullScreen = false;
    }
    return true;
}

int32_t cGlDevice::BuildBackBuffer(const cGfxPresentParams& params)
{
    DeleteBackBuffer();
    const int width = int(params.backBufferWidth);
    const int height = int(params.backBufferHeight);
    glGenFramebuffers(1, &m_frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, ColorBufferFormat(params.backBufferFormat), width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    if (params.hasDepthBuffer) {
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, DepthBufferFormat(params.depthFormat), width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DeleteBackBuffer();
        return GfxResult::NotAvailable;
    }
    m_width = width;
    m_height = height;
    if (m_backBuffer)
        m_backBuffer->Rebind(m_frameBuffer, width, height, params.backBufferFormat);
    else
        m_backBuffer = new cGlSurface(m_frameBuffer, width, height, params.backBufferFormat);
    return GfxResult::Ok;
}

void cGlDevice::DeleteBackBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_frameBuffer)
        glDeleteFramebuffers(1, &m_frameBuffer);
    if (m_colorBuffer)
        glDeleteRenderbuffers(1, &m_colorBuffer);
    if (m_depthBuffer)
        glDeleteRenderbuffers(1, &m_depthBuffer);
    m_frameBuffer = m_colorBuffer = m_depthBuffer = 0;
}

// Every state, light, transform and binding back to what a new device holds.
void cGlDevice::ResetState()
{
    m_drawing = false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDisable(GL_DITHER);
    glDisable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glDepthRange(0.0, 1.0);
    glHint(GL_FOG_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
    glEnableClientState(GL_VERTEX_ARRAY);

    m_stages.Reset();
    m_fragmentTestsKnown = false;
    ApplyRenderState(RenderState::ZEnable, m_depthBuffer ? 1 : 0);
    for (const cStateValue& initial : kInitialRenderStates)
        ApplyRenderState(initial.state, initial.value);

    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        m_filters[stage][FilterKind::Mag - FilterKind::Mag] = TextureFilter::Point;
        m_filters[stage][FilterKind::Min - FilterKind::Mag] = TextureFilter::Point;
        m_filters[stage][FilterKind::Mip - FilterKind::Mag] = TextureFilter::None;
    }
    ReleaseBindings();
    for (uint64_t& object : m_unitObjects)
        object = 0;

    SetIdentityMatrix(m_world);
    SetIdentityMatrix(m_view);
    SetIdentityMatrix(m_projection);
    m_projectionDirty = m_modelViewDirty = true;

    m_material = cGfxMaterial();
    glDisable(GL_COLOR_MATERIAL);
    m_colorMaterialMode = 0;
    SendMaterial();
    ApplyLightModel();
    m_lights.Reset();

    m_arraysKnown = false;
    ForgetArrayPointers();
    SetVertexFormat(0);
    m_backBuffer->AddRef();
    if (m_renderTarget)
        m_renderTarget->Release();
    m_renderTarget = m_backBuffer;
    BindRenderTarget(m_backBuffer);
}

void cGlDevice::BindRenderTarget(cGlSurface* target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target->GetFrameBuffer());
    glViewport(0, 0, target->GetWidth(), target->GetHeight());
    // A new target opens the scissor rectangle to the whole target.
    glScissor(0, 0, target->GetWidth(), target->GetHeight());
    m_projectionDirty = true;
}

int32_t cGlDevice::TestDevice()
{
    return m_loss.Check();
}

int32_t cGlDevice::Reset(cGfxPresentParams* params)
{
    AssertMainThread();
    if (!params)
        return GfxResult::InvalidCall;
    cGfxPresentParams chosen;
    int32_t result = ChooseParams(*params, &chosen);
    if (result != GfxResult::Ok)
        return result;
    result = m_loss.TakeResetResult();
    if (result != GfxResult::Ok)
        return result;
    if (!ApplyWindowMode(chosen))
        return GfxResult::NotAvailable;
    result = BuildBackBuffer(chosen);
    if (result != GfxResult::Ok)
        return result;
    ResetState();
    // Kept arrays are copied again at their next draws (ResetState forgot where the arrays pointed).
    m_kept.DeleteAll();
    // What the default pool holds is lost, as on a display change.
    m_registry->ForEach([](cGfxMemoryTexture* texture) {
        if (texture->GetDesc().pool == MemoryPool::Default)
            texture->LoseContents();
    });
    m_deletions->DeleteAll();
    *params = chosen;
    return GfxResult::Ok;
}

int32_t cGlDevice::Present()
{
    AssertMainThread();
    if (m_loss.IsLost())
        return GfxResult::DeviceLost;
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0)
        return GfxResult::Ok;  // minimised: nothing to show
    // The editor destroyed its panel, and the game's window with it: the game goes on unseen.
    if (platform::IsEmbeddedWindowGone(m_window))
        return GfxResult::Ok;
    const bool scissor = m_renderStates[RenderState::ScissorTestEnable] != 0;
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = windowWidth == m_width && windowHeight == m_height;
    // The back buffer's row 0 is the top row: the destination rectangle runs from the top down.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    m_primitivesSinceFlush = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, m_renderTarget->GetFrameBuffer());
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    return GfxResult::Ok;
}

int32_t cGlDevice::BeginDrawing()
{
    AssertMainThread();
    m_deletions->DeleteAll();
    m_kept.DeleteForgotten();
    if (m_drawing)
        return GfxResult::InvalidCall;
    m_drawing = true;
    return GfxResult::Ok;
}

int32_t cGlDevice::EndDrawing()
{
    if (!m_drawing)
        return GfxResult::InvalidCall;
    m_drawing = false;
    return GfxResult::Ok;
}

int32_t cGlDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t /*stencil: no stencil buffer*/)
{
    AssertMainThread();
    if ((flags & ClearFlag::ZBuffer) && !m_depthBuffer)
        return GfxResult::InvalidCall;
    if (m_loss.IsLost())
        return GfxResult::Ok;
    GLbitfield mask = 0;
    if (flags & ClearFlag::Target) {
        float rgba[4];
        ColorFromArgb(color, rgba);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearFlag::ZBuffer) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (!mask)
        return GfxResult::Ok;
    // A clear covers the whole target whatever the scissor test and the depth write state.
    const bool scissor = m_renderStates[RenderState::ScissorTestEnable] != 0;
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    glClear(mask);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glDepthMask(m_renderStates[RenderState::ZWriteEnable] ? GL_TRUE : GL_FALSE);
    return GfxResult::Ok;
}

int32_t cGlDevice::SetState(uint32_t state, uint32_t value)
{
    AssertMainThread();
    if (state >= sizeof(m_renderStates) / sizeof(m_renderStates[0]))
        return GfxResult::InvalidCall;
    ApplyRenderState(state, value);
    return GfxResult::Ok;
}

void cGlDevice::ApplyRenderState(uint32_t state, uint32_t value)
{
    m_renderStates[state] = value;
    switch (state) {
    case RenderState::Lighting: SetCapability(GL_LIGHTING, value != 0); break;
    case RenderState::ZEnable: SetCapability(GL_DEPTH_TEST, value != 0); break;
    case RenderState::ZWriteEnable: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case RenderState::ZFunc: {
        GLenum func;
        if (GlCompareFunc(value, &func))
            glDepthFunc(func);
        break;
    }
    // Blending and the alpha test are switched at the next draw (ApplyBlendAndAlphaTest).
    case RenderState::SrcBlend:
    case RenderState::DestBlend: ApplyBlend(); break;
    case RenderState::AlphaFunc:
    case RenderState::AlphaRef: ApplyAlphaTest(); break;
    case RenderState::FillMode:
        if (value == FillMode::Point)
            glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        else if (value == FillMode::Wireframe)
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        else if (value == FillMode::Solid)
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    case RenderState::CullMode: ApplyCull(); break;
    case RenderState::ScissorTestEnable: SetCapability(GL_SCISSOR_TEST, value != 0); break;
    case RenderState::FogEnable:
    case RenderState::FogTableMode:
    case RenderState::FogStart:
    case RenderState::FogEnd:
    case RenderState::FogDensity:
    case RenderState::FogColor: ApplyFog(); break;
    case RenderState::Ambient: {
        float rgba[4];
        ColorFromArgb(value, rgba);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
        break;
    }
    case RenderState::LocalViewer: ApplyLightModel(); break;
    case RenderState::SpecularEnable:
        SendMaterial();
        ApplyLightModel();
        break;
    case RenderState::TextureFactor: m_stages.SetFactor(value); break;
    // The colour sources are resolved at the next draw, where the vertex layout is known; multisampling is
    // never on (no multisample buffer).
    default: break;
    }
}

// The specular colour is added after texturing, from the eye direction of each vertex under the local
// viewer switch. Without specular light (the switch off, so the material's specular is black) both only
// cost GL work on every vertex and pixel for a term that is zero: the light model then asks for neither.
// A specular colour tracked from the vertices is light even then and keeps the full model.
void cGlDevice::ApplyLightModel()
{
    const bool specular =
        m_renderStates[RenderState::SpecularEnable] != 0 || m_colorMaterialMode == GL_SPECULAR;
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, specular && m_renderStates[RenderState::LocalViewer] ? 1 : 0);
}

// The alpha reference is an 8-bit value compared with the 8-bit alpha. Moving the threshold half a
// step makes GL's float compare give the same answers for every 8-bit alpha.
void cGlDevice::ApplyAlphaTest()
{
    GLenum func;
    if (!GlCompareFunc(m_renderStates[RenderState::AlphaFunc], &func))
        return;
    float reference = float(m_renderStates[RenderState::AlphaRef] & 0xFF);
    if (func == GL_GEQUAL || func == GL_LESS)
        reference -= 0.5f;
    else if (func == GL_GREATER || func == GL_LEQUAL)
        reference += 0.5f;
    glAlphaFunc(func, std::min(std::max(reference / 255.0f, 0.0f), 1.0f));
}

void cGlDevice::ApplyBlend()
{
    GLenum source, destination;
    if (GlBlendFactor(m_renderStates[RenderState::SrcBlend], &source) &&
        GlBlendFactor(m_renderStates[RenderState::DestBlend], &destination))
        glBlendFunc(source, destination);
}

// Front faces are the clockwise ones on screen. The back buffer is drawn upside down, which turns
// them counter-clockwise for GL.
void cGlDevice::ApplyCull()
{
    glFrontFace(GL_CCW);
    switch (m_renderStates[RenderState::CullMode]) {
    case CullMode::None: glDisable(GL_CULL_FACE); break;
    case CullMode::Clockwise:
        glCullFace(GL_FRONT);
        glEnable(GL_CULL_FACE);
        break;
    case CullMode::CounterClockwise:
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        break;
    default: break;
    }
}

// Pixel fog over the eye distance; without a fog mode there is no fog.
void cGlDevice::ApplyFog()
{
    const uint32_t mode = m_renderStates[RenderState::FogTableMode];
    const bool on = m_renderStates[RenderState::FogEnable] != 0 && mode != FogMode::None;
    SetCapability(GL_FOG, on);
    if (!on)
        return;
    glFogi(GL_FOG_MODE, mode == FogMode::Linear ? GL_LINEAR : mode == FogMode::Exp2 ? GL_EXP2 : GL_EXP);
    glFogf(GL_FOG_START, FloatFromBits(m_renderStates[RenderState::FogStart]));
    glFogf(GL_FOG_END, FloatFromBits(m_renderStates[RenderState::FogEnd]));
    glFogf(GL_FOG_DENSITY, FloatFromBits(m_renderStates[RenderState::FogDensity]));
    float rgba[4];
    ColorFromArgb(m_renderStates[RenderState::FogColor], rgba);
    glFogfv(GL_FOG_COLOR, rgba);
}

int32_t cGlDevice::SetFilter(uint32_t stage, uint32_t kind, uint32_t value)
{
    AssertMainThread();
    if (!IsOfferedFilter(stage, kind, value))
        return GfxResult::InvalidCall;
    m_filters[stage][kind - FilterKind::Mag] = value;
    return GfxResult::Ok;
}

int32_t cGlDevice::SetStageState(uint32_t stage, uint32_t state, uint32_t value)
{
    AssertMainThread();
    if (!IsOfferedStageState(stage, state, value))
        return GfxResult::InvalidCall;
    m_stages.SetState(stage, state, value);
    return GfxResult::Ok;
}

int32_t cGlDevice::SetMatrix(uint32_t kind, const float matrix[16])
{
    AssertMainThread();
    if (!matrix)
        return GfxResult::InvalidCall;
    switch (kind) {
    case MatrixKind::World:
        // Models drawn one after another often share a place; GL gets a modelview only when it changes.
        if (std::memcmp(m_world, matrix, sizeof(m_world)) != 0) {
            std::memcpy(m_world, matrix, sizeof(m_world));
            m_modelViewDirty = true;
        }
        return GfxResult::Ok;
    case MatrixKind::View:
        if (std::memcmp(m_view, matrix, sizeof(m_view)) != 0) {
            std::memcpy(m_view, matrix, sizeof(m_view));
            m_modelViewDirty = true;
            m_lights.MarkViewChanged();
        }
        return GfxResult::Ok;
    case MatrixKind::Projection:
        if (std::memcmp(m_projection, matrix, sizeof(m_projection)) != 0) {
            std::memcpy(m_projection, matrix, sizeof(m_projection));
            m_projectionDirty = true;
        }
        return GfxResult::Ok;
    default:
        if (!IsOfferedMatrix(kind))
            return GfxResult::InvalidCall;
        m_stages.SetMatrix(kind - MatrixKind::Texture0, matrix);
        return GfxResult::Ok;
    }
}

int32_t cGlDevice::SetMaterial(const cGfxMaterial* material)
{
    AssertMainThread();
    if (!material)
        return GfxResult::InvalidCall;
    m_material = *material;
    SendMaterial();
    return GfxResult::Ok;
}

void cGlDevice::SendMaterial()
{
    static const float kNoSpecular[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m_material.diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m_material.ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m_material.emissive.r);
    // Without the specular switch no specular light is computed at all.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR,
                 m_renderStates[RenderState::SpecularEnable] ? &m_material.specular.r : kNoSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(std::max(m_material.power, 0.0f), 128.0f));
}

// The vertex colour stands in for the material parts whose source is the first vertex colour, when the
// colour-vertex switch is on and the layout has a colour. GL tracks one property (or ambient and diffuse
// together) at a time.
void cGlDevice::UpdateColorMaterial()
{
    const bool track = m_renderStates[RenderState::ColorVertex] != 0 && m_layout.diffuse >= 0;
    const auto fromVertex = [&](uint32_t sourceState) {
        return track && m_renderStates[sourceState] == MaterialSource::Color1;
    };
    const bool diffuse = fromVertex(RenderState::DiffuseMaterialSource);
    const bool ambient = fromVertex(RenderState::AmbientMaterialSource);
    GLenum mode = 0;
    if (diffuse && ambient)
        mode = GL_AMBIENT_AND_DIFFUSE;
    else if (diffuse)
        mode = GL_DIFFUSE;
    else if (ambient)
        mode = GL_AMBIENT;
    else if (fromVertex(RenderState::SpecularMaterialSource))
        mode = GL_SPECULAR;
    else if (fromVertex(RenderState::EmissiveMaterialSource))
        mode = GL_EMISSION;
    if (mode == m_colorMaterialMode)
        return;
    if (mode) {
        glColorMaterial(GL_FRONT_AND_BACK, mode);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
    const bool specularTracked = (mode == GL_SPECULAR) != (m_colorMaterialMode == GL_SPECULAR);
    m_colorMaterialMode = mode;
    // The properties tracked so far still hold the last vertex colour.
    SendMaterial();
    if (specularTracked)
        ApplyLightModel();
}

int32_t cGlDevice::SetLight(uint32_t index, const cGfxLight* light)
{
    AssertMainThread();
    const int32_t result = CheckLight(index, light);
    if (result == GfxResult::Ok)
        m_lights.Set(index, *light);
    return result;
}

int32_t cGlDevice::EnableLight(uint32_t index, bool enable)
{
    AssertMainThread();
    return m_lights.Enable(index, enable);
}

// The stage keeps its texture referenced; it is bound to its unit (and uploaded) at the next draw.
int32_t cGlDevice::BindTexture(uint32_t stage, cGfxTexture* texture)
{
    AssertMainThread();
    cGlTexture* own = dynamic_cast<cGlTexture*>(texture);
    if (stage >= kStageCount || (texture && (!own || !own->BelongsTo(m_registry.get()))))
        return GfxResult::InvalidCall;
    if (own)
        own->AddRef();
    if (m_textures[stage])
        m_textures[stage]->Release();
    m_textures[stage] = own;
    return GfxResult::Ok;
}

void cGlDevice::ReleaseBindings()
{
    for (cGlTexture*& texture : m_textures) {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
}

// The back buffer is drawn top row first, so GL's scissor box takes the top-left rectangle as it is.
int32_t cGlDevice::SetScissor(const cGfxRect* rect)
{
    AssertMainThread();
    if (!rect || rect->right < rect->left || rect->bottom < rect->top)
        return GfxResult::InvalidCall;
    glScissor(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return GfxResult::Ok;
}

// The normal and colour arrays are switched only when the layout's need of them changes: a draw that
// keeps the previous layout sends GL nothing here.
int32_t cGlDevice::SetVertexFormat(uint32_t vertexFormat)
{
    AssertMainThread();
    m_layout = VertexLayoutOf(vertexFormat);
    const bool normals = m_layout.normal >= 0;
    if (!m_arraysKnown || normals != m_normalArray) {
        if (normals) {
            glEnableClientState(GL_NORMAL_ARRAY);
        } else {
            // Without normals nothing is lit but the ambient and emissive parts.
            glDisableClientState(GL_NORMAL_ARRAY);
            glNormal3f(0, 0, 0);
        }
    }
    const bool colors = m_layout.diffuse >= 0;
    if (!m_arraysKnown || colors != m_colorArray) {
        if (colors) {
            glEnableClientState(GL_COLOR_ARRAY);
        } else {
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4f(1, 1, 1, 1);
        }
    }
    m_normalArray = normals;
    m_colorArray = colors;
    m_arraysKnown = true;
    return m_layout.valid || vertexFormat == 0 ? GfxResult::Ok : GfxResult::InvalidCall;
}

// The vertices a draw uses, firstVertex .. firstVertex + vertexCount - 1, in a buffer left bound as the array
// buffer: the array's kept copy, or copied into the vertex stream. With base vertices, the array's vertex 0
// lies a whole number of strides from the buffer's start, where the arrays point, and the base vertex
// reaches it; in the stream only the vertices drawn are copied. Without them the arrays point at vertex 0,
// and the stream leaves room for the vertices before firstVertex. Either way the indices stay.
cGlDevice::cVertexSource cGlDevice::SourceVertices(const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                                                   uint32_t stride, const cGfxKeptArray* kept)
{
    const size_t skipped = size_t(firstVertex) * stride;
    // The last vertex needs only its layout's bytes, which is all the caller must hold.
    const size_t bytes = size_t(vertexCount - 1) * stride + size_t(m_layout.stride);
    const bool byBaseVertex = m_baseVertex && stride % 4 == 0;
    if (kept && kept->key) {
        const cGlKeptBuffers::cPlace place =
            m_kept.Bind(GL_ARRAY_BUFFER, *kept, vertices, skipped, skipped + bytes, byBaseVertex ? stride : 4);
        if (byBaseVertex)
            return {place.name, 0, int32_t(place.origin / stride)};
        return {place.name, place.origin, 0};
    }
    const char* used = static_cast<const char*>(vertices) + skipped;
    if (byBaseVertex) {
        const size_t offset = m_vertexStream.Append(used, bytes, 0, stride);
        return {m_vertexStream.GetName(), 0, int32_t(offset / stride) - int32_t(firstVertex)};
    }
    return {m_vertexStream.GetName(), m_vertexStream.Append(used, bytes, skipped), 0};
}

// The indices in a buffer left bound as the element-array buffer, and their offset there.
uintptr_t cGlDevice::SourceIndices(const void* indices, size_t bytes, const cGfxKeptArray* kept)
{
    if (kept && kept->key)
        return m_kept.Bind(GL_ELEMENT_ARRAY_BUFFER, *kept, indices, 0, bytes, cGlStreamBuffer::kAlignment).origin;
    return m_indexStream.Append(indices, bytes);
}

// Offsets into the buffer SourceVertices left bound as the array buffer. Arrays that already point there
// are left alone.
void cGlDevice::UpdateVertexArrays(const cVertexSource& source, uint32_t stride)
{
    const uintptr_t vertexOffset = source.offset;
    if (source.buffer != m_pointedBuffer)
        m_stages.ForgetCoordinatePointers();
    const bool moved = source.buffer != m_pointedBuffer || vertexOffset != m_pointedOffset || stride != m_pointedStride;
    if (moved)
        glVertexPointer(3, GL_FLOAT, GLsizei(stride), BufferOffset(vertexOffset));
    if (m_layout.normal >= 0 && (moved || m_layout.normal != m_pointedNormal))
        glNormalPointer(GL_FLOAT, GLsizei(stride), BufferOffset(vertexOffset + uintptr_t(m_layout.normal)));
    if (m_layout.diffuse >= 0 && (moved || m_layout.diffuse != m_pointedDiffuse))
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride),
                       BufferOffset(vertexOffset + uintptr_t(m_layout.diffuse)));
    m_stages.SetCoordinates(vertexOffset, stride, m_layout.texCoords, m_layout.texCount);
    m_pointedBuffer = source.buffer;
    m_pointedOffset = vertexOffset;
    m_pointedStride = stride;
    // An array switched off keeps its pointer; it is pointed again when it is next switched on.
    m_pointedNormal = m_layout.normal;
    m_pointedDiffuse = m_layout.diffuse;
}

// After buffers were deleted (their names may come back for others) or GL's arrays were set up anew.
void cGlDevice::ForgetArrayPointers()
{
    m_pointedBuffer = 0;
    m_stages.ForgetCoordinatePointers();
}

// Binds each stage in use to its unit with its texture (uploading what changed) and sends the units what
// changed; the units of stages not in use go off.
void cGlDevice::ApplyStages()
{
    const uint32_t active = m_stages.GetActiveCount();
    // Units past those in use that are known to be off need nothing.
    const uint32_t units = std::max(active, m_stages.GetUnitsNotKnownOff());
    m_opaqueTextureStages = 0;
    for (uint32_t stage = 0; stage < units; ++stage) {
        unsigned name = 0;
        if (stage < active && m_textures[stage]) {
            m_stages.SelectUnit(stage);
            name = m_textures[stage]->BindForDrawing(m_filters[stage], &m_unitObjects[stage]);
            if (name != 0 && m_textures[stage]->HasOpaqueAlpha())
                m_opaqueTextureStages |= 1u << stage;
        }
        m_stages.ApplyStage(stage, name != 0);
    }
}

// A draw whose fragments all have an alpha of 1 is drawn the same whether GL blends it or not when the
// blend keeps the source (a source factor of one or the source alpha, a destination factor of zero or
// one minus the source alpha), and whether GL tests its alpha or not when an alpha of 1 passes the
// test. GL then does neither, which spares a software GL reading and mixing every pixel it covers. The
// render states stay as set. Interpolation may leave an alpha of 1 a rounding error below 1, so only
// tests that compare with half a step of margin (or not at all) are left out, never an exact one.
void cGlDevice::ApplyBlendAndAlphaTest(const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                                       uint32_t stride)
{
    const uint32_t* states = m_renderStates;
    bool blend = states[RenderState::AlphaBlendEnable] != 0;
    bool alphaTest = states[RenderState::AlphaTestEnable] != 0;
    const uint32_t source = states[RenderState::SrcBlend];
    const uint32_t destination = states[RenderState::DestBlend];
    // Blend factors GL took (an unknown one leaves GL's as they were).
    GLenum glSource, glDestination;
    const bool blendKnown = GlBlendFactor(source, &glSource) && GlBlendFactor(destination, &glDestination);
    if (blend && blendKnown && source == BlendFactor::One && destination == BlendFactor::Zero)
        blend = false;
    const bool blendKeepsOpaqueSource =
        blend && blendKnown && (source == BlendFactor::One || source == BlendFactor::SrcAlpha) &&
        (destination == BlendFactor::Zero || destination == BlendFactor::InvSrcAlpha);
    const uint32_t func = states[RenderState::AlphaFunc];
    const uint32_t reference = states[RenderState::AlphaRef] & 0xFF;
    const bool opaquePasses = func == CompareFunc::Always || func == CompareFunc::GreaterEqual ||
                              ((func == CompareFunc::Greater || func == CompareFunc::NotEqual) && reference < 0xFF) ||
                              (func == CompareFunc::LessEqual && reference == 0xFF);
    const bool testPassesOpaque = alphaTest && opaquePasses;
    if ((blendKeepsOpaqueSource || testPassesOpaque) &&
        IsFragmentAlphaOpaque(vertices, firstVertex, vertexCount, stride)) {
        if (blendKeepsOpaqueSource)
            blend = false;
        if (testPassesOpaque)
            alphaTest = false;
    }
    if (!m_fragmentTestsKnown || blend != m_glBlend)
        SetCapability(GL_BLEND, blend);
    if (!m_fragmentTestsKnown || alphaTest != m_glAlphaTest)
        SetCapability(GL_ALPHA_TEST, alphaTest);
    m_glBlend = blend;
    m_glAlphaTest = alphaTest;
    m_fragmentTestsKnown = true;
}

// The diffuse colour's alpha is the vertices' (lit or not) where they give the diffuse colour, else the
// material's when lit, else 1; the stages then say what becomes of it.
bool cGlDevice::IsFragmentAlphaOpaque(const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                                      uint32_t stride) const
{
    if (!m_stages.GivesOpaqueAlpha(true, m_opaqueTextureStages))
        return false;
    if (m_stages.GivesOpaqueAlpha(false, m_opaqueTextureStages))
        return true;
    const bool lit = m_renderStates[RenderState::Lighting] != 0;
    const bool tracksDiffuse = m_colorMaterialMode == GL_DIFFUSE || m_colorMaterialMode == GL_AMBIENT_AND_DIFFUSE;
    const bool fromVertices = lit ? tracksDiffuse : m_layout.diffuse >= 0;
    if (!fromVertices)
        return !lit || m_material.diffuse.a >= 1.0f;
    // A colour tracked from vertices that hold none would be GL's current colour, not known here.
    if (m_layout.diffuse < 0)
        return false;
    // Colours are B, G, R, A in memory.
    const unsigned char* alpha =
        static_cast<const unsigned char*>(vertices) + size_t(firstVertex) * stride + size_t(m_layout.diffuse) + 3;
    for (uint32_t i = 0; i < vertexCount; ++i, alpha += stride) {
        if (*alpha != 0xFF)
            return false;
    }
    return true;
}

// Projection x depth fix-up x flip x half-pixel shift, with the eye-space mirror in front:
// clip' = (x + w / W, -y + w / H, 2z - w, w).
void cGlDevice::LoadProjection()
{
    const float width = float(m_renderTarget->GetWidth());
    const float height = float(m_renderTarget->GetHeight());
    const float fixUp[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.0f / width, 1.0f / height, -1, 1};
    float mirrored[16];
    std::memcpy(mirrored, m_projection, sizeof(mirrored));
    for (int column = 0; column < 4; ++column)
        mirrored[2 * 4 + column] = -mirrored[2 * 4 + column];
    float projection[16];
    MultiplyMatrix(mirrored, fixUp, projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    m_projectionDirty = false;
}

// World x view x eye-space mirror (z negated).
void cGlDevice::LoadModelView()
{
    float modelView[16];
    MultiplyMatrix(m_world, m_view, modelView);
    for (int row = 0; row < 4; ++row)
        modelView[row * 4 + 2] = -modelView[row * 4 + 2];
    glLoadMatrixf(modelView);
    m_modelViewDirty = false;
}

void cGlDevice::FlushBeforeDraw(const void* vertices, uint32_t firstVertex, uint32_t vertexCount, uint32_t stride)
{
    if (m_projectionDirty)
        LoadProjection();
    if (m_lights.HasChanged()) {
        float viewToEye[16];
        std::memcpy(viewToEye, m_view, sizeof(viewToEye));
        for (int row = 0; row < 4; ++row)
            viewToEye[row * 4 + 2] = -viewToEye[row * 4 + 2];
        m_lights.Send(viewToEye);
        m_modelViewDirty = true;
    }
    if (m_modelViewDirty)
        LoadModelView();
    UpdateColorMaterial();
    ApplyStages();
    ApplyBlendAndAlphaTest(vertices, firstVertex, vertexCount, stride);
    if (m_renderStates[RenderState::Lighting] && m_lights.HasEnabledPointLight())
        m_lights.CutOutOfRange(m_world, vertices, firstVertex, vertexCount, stride);
}

int32_t cGlDevice::DrawIndexed(uint32_t primitiveKind, uint32_t minVertexIndex, uint32_t vertexCount,
                               uint32_t primitiveCount, const void* indexData, uint32_t indexFormat,
                               const void* vertexData, uint32_t vertexStride, const cGfxKeptArrays* kept)
{
    AssertMainThread();
    const int32_t check =
        CheckDraw(m_layout, primitiveKind, vertexCount, indexData, indexFormat, vertexData, vertexStride);
    if (check != GfxResult::Ok)
        return check;
    if (primitiveCount == 0 || m_loss.IsLost())
        return GfxResult::Ok;
    FlushBeforeDraw(vertexData, minVertexIndex, vertexCount, vertexStride);
    const cVertexSource source =
        SourceVertices(vertexData, minVertexIndex, vertexCount, vertexStride, kept ? &kept->vertices : nullptr);
    UpdateVertexArrays(source, vertexStride);
    const uint32_t indexCount = IndexCountOf(primitiveKind, primitiveCount);
    const uint32_t indexSize = IndexSizeOf(indexFormat);
    const uintptr_t indexOffset =
        SourceIndices(indexData, size_t(indexCount) * indexSize, kept ? &kept->indices : nullptr);
    const GLenum mode = primitiveKind == PrimitiveKind::LineList ? GL_LINES : GL_TRIANGLES;
    const GLenum type = indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const GLuint last = minVertexIndex + vertexCount - 1;
    if (source.baseVertex != 0)
        glDrawRangeElementsBaseVertex(mode, minVertexIndex, last, GLsizei(indexCount), type, BufferOffset(indexOffset),
                                      source.baseVertex);
    else
        glDrawRangeElements(mode, minVertexIndex, last, GLsizei(indexCount), type, BufferOffset(indexOffset));
    m_lights.RestoreAfterDraw();
    HandOverDraws(primitiveCount);
    return GfxResult::Ok;
}

void cGlDevice::ForgetKeptArray(uint64_t key)
{
    m_kept.Forget(key);
}

// A software GL collects a frame's draws and starts rasterising them, on threads of its own, only when
// the picture is asked for (a copy, a read-back, the present); this thread then waits for them. Handing
// the draws over every 20,000 primitives or so lets those threads rasterise while the next draws are
// transformed and sorted into tiles here. The picture is the same: GL rasterises the batches in order.
void cGlDevice::HandOverDraws(uint32_t primitiveCount)
{
    m_primitivesSinceFlush += primitiveCount;
    if (m_primitivesSinceFlush < kPrimitivesPerFlush)
        return;
    glFlush();
    m_primitivesSinceFlush = 0;
}

int32_t cGlDevice::GetTarget(cGfxSurface** surface)
{
    if (!surface)
        return GfxResult::InvalidCall;
    m_renderTarget->AddRef();
    *surface = m_renderTarget;
    return GfxResult::Ok;
}

int32_t cGlDevice::GetBackBuffer(cGfxSurface** surface)
{
    if (!surface)
        return GfxResult::InvalidCall;
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return GfxResult::Ok;
}

// The back buffer, or a level of one of this device's textures; null for anything else.
cGlSurface* cGlDevice::OwnSurface(cGfxSurface* surface) const
{
    cGlSurface* own = dynamic_cast<cGlSurface*>(surface);
    if (!own)
        return nullptr;
    if (own == m_backBuffer)
        return own;
    cGlTexture* texture = own->GetTexture();
    return texture && texture->BelongsTo(m_registry.get()) ? own : nullptr;
}

int32_t cGlDevice::SetTarget(cGfxSurface* surface)
{
    AssertMainThread();
    cGlSurface* target = OwnSurface(surface);
    if (!target || target->GetFrameBuffer() == 0)
        return GfxResult::InvalidCall;
    target->AddRef();
    m_renderTarget->Release();
    m_renderTarget = target;
    BindRenderTarget(target);
    return GfxResult::Ok;
}

int32_t cGlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                 uint32_t pool, cGfxTexture** texture)
{
    if (!texture)
        return GfxResult::InvalidCall;
    *texture = nullptr;
    const int32_t result = CheckTexture(width, height, levels, usage, format, pool, m_maxTextureSize);
    if (result != GfxResult::Ok)
        return result;
    cGfxTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.usage = usage;
    desc.format = format;
    desc.pool = pool;
    cGlTexture* made = new cGlTexture(desc, m_registry, m_deletions);
    made->JoinRegistry();
    *texture = made;
    return GfxResult::Ok;
}

// Both surfaces are kept top row first, so the blit copies rows in order. Blits obey the scissor test.
int32_t cGlDevice::CopySurface(cGfxSurface* source, cGfxSurface* destination, uint32_t filter)
{
    AssertMainThread();
    cGlSurface* from = OwnSurface(source);
    cGlSurface* to = OwnSurface(destination);
    if (!from || !to || from == to || !to->GetTexture() || filter > TextureFilter::Linear)
        return GfxResult::InvalidCall;
    const unsigned readBuffer = from->GetFrameBuffer();
    const unsigned drawBuffer = to->GetFrameBuffer();
    if (!readBuffer || !drawBuffer)
        return GfxResult::InvalidCall;
    if (m_loss.IsLost())
        return GfxResult::Ok;
    const bool sameSize = from->GetWidth() == to->GetWidth() && from->GetHeight() == to->GetHeight();
    const bool scissor = m_renderStates[RenderState::ScissorTestEnable] != 0;
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawBuffer);
    glBlitFramebuffer(0, 0, from->GetWidth(), from->GetHeight(), 0, 0, to->GetWidth(), to->GetHeight(),
                      GL_COLOR_BUFFER_BIT, sameSize || filter != TextureFilter::Linear ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m_renderTarget->GetFrameBuffer());
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    return GfxResult::Ok;
}

int32_t cGlDevice::ReadTarget(cGfxSurface* target, cGfxSurface* destination)
{
    AssertMainThread();
    cGlSurface* from = OwnSurface(target);
    cGlSurface* to = dynamic_cast<cGlSurface*>(destination);
    cGlTexture* texture = to ? to->GetTexture() : nullptr;
    if (!from || !texture || !texture->BelongsTo(m_registry.get()) || !texture->IsInSystemMemory() ||
        from->GetWidth() != to->GetWidth() || from->GetHeight() != to->GetHeight() ||
        from->GetFormat() != to->GetFormat())
        return GfxResult::InvalidCall;
    const unsigned readBuffer = from->GetFrameBuffer();
    if (!readBuffer)
        return GfxResult::InvalidCall;
    if (m_loss.IsLost())
        return GfxResult::DeviceLost;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readBuffer);
    const bool written = texture->WriteCopy([&](unsigned char* bytes) {
        glReadPixels(0, 0, from->GetWidth(), from->GetHeight(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bytes);
    });
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_renderTarget->GetFrameBuffer());
    return written ? GfxResult::Ok : GfxResult::InvalidCall;
}

void cGlDevice::ReadBackBuffer(unsigned char* rgba) const
{
    AssertMainThread();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameBuffer);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_renderTarget->GetFrameBuffer());
}

}  // namespace platform
