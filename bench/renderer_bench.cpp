// An empty frame (clear and present) at 640x480: through the renderer (device test, target, clear,
// present), and with raw GL calls in the same context and window (clear of a framebuffer of the same
// kind, blit into the window, swap). The ratio of the two is the renderer's overhead per frame.
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include "BenchSupport.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct cContext
{
    cRenderer* renderer = nullptr;
    GLuint frameBuffer = 0;

    cContext()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        renderer = new cRenderer();
        renderer->Init();
        renderer->InitDevice("Moltara", kWidth, kHeight, true);
        if (!renderer->IsDeviceReady())
            return;
        // The raw GL frame draws into a framebuffer of its own, of the kind the device's back buffer is.
        frameBuffer = CreateRawFramebuffer(kWidth, kHeight, true);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
};

cContext& Context()
{
    static cContext context;
    return context;
}

void RawFrame(const cContext& context)
{
    glBindFramebuffer(GL_FRAMEBUFFER, context.frameBuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context.frameBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(g_hWnd);
}

void BM_RendererEmptyFrame(benchmark::State& state)
{
    cContext& context = Context();
    if (SkipWithoutDevice(state, context.renderer->IsDeviceReady()))
        return;
    for (auto _ : state)
    {
        context.renderer->RenderFrame(0.016f);
        glFinish();
    }
}
BENCHMARK(BM_RendererEmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_RawGlEmptyFrame(benchmark::State& state)
{
    cContext& context = Context();
    if (SkipWithoutDevice(state, context.renderer->IsDeviceReady()))
        return;
    for (auto _ : state)
    {
        RawFrame(context);
        glFinish();
    }
    RestoreBackBuffer(cRenderer::GetDevice());
}
BENCHMARK(BM_RawGlEmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
