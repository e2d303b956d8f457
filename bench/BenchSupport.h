// What the benchmarks share: a GL device on a hidden offscreen window, the framebuffer that the raw GL
// frames they compare it with draw into, and a reporter that keeps each benchmark's CPU time.
#pragma once

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/GlHeaders.h"
#include "platform/gfx/GlSystem.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

struct cBenchDevice {
    SDL_Window* window = nullptr;
    platform::cGfxSystem* system = nullptr;
    platform::cGlDevice* device = nullptr;  // null when SDL or GL could not give one
};

// A windowed GL device of `width` x `height` in X8R8G8B8 that presents at once; with
// `hasDepthBuffer`, it has a D24X8 depth buffer.
inline cBenchDevice OpenBenchDevice(int width, int height, bool hasDepthBuffer)
{
    using namespace platform;
    cBenchDevice opened;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    opened.system = cGlSystem::Create();
    if (!opened.system)
        return opened;
    opened.window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    cGfxPresentParams params;
    params.windowed = true;
    params.backBufferFormat = PixelFormat::X8R8G8B8;
    if (hasDepthBuffer) {
        params.hasDepthBuffer = true;
        params.depthFormat = PixelFormat::D24X8;
    }
    params.presentationInterval = PresentInterval::Immediate;
    cGfxDevice* created = nullptr;
    if (!opened.window ||
        opened.system->CreateDevice(opened.window, CreateFlag::HardwareVertexProcessing, &params, &created) !=
            GfxResult::Ok)
        return opened;
    opened.device = static_cast<cGlDevice*>(created);
    return opened;
}

// Binds the device's own framebuffer again: the device keeps its own view of the GL state, which the
// raw GL frames leave behind.
inline void RestoreBackBuffer(platform::cGfxDevice* device)
{
    platform::cGfxSurface* backBuffer = nullptr;
    device->GetBackBuffer(&backBuffer);
    device->SetTarget(backBuffer);
    backBuffer->Release();
}

// A framebuffer of `width` x `height` with an RGB8 colour buffer and, with `hasDepthBuffer`, a
// 24-bit depth buffer: the raw GL frame's own target, of the kind the device's back buffer is. It is
// left bound.
inline GLuint CreateRawFramebuffer(int width, int height, bool hasDepthBuffer)
{
    GLuint frameBuffer = 0, colorBuffer = 0, depthBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glGenRenderbuffers(1, &colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    if (hasDepthBuffer) {
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    }
    return frameBuffer;
}

// Skips the benchmark, saying why, when there is no device to draw with; true when it did.
inline bool SkipWithoutDevice(benchmark::State& state, bool hasDevice)
{
    if (hasDevice)
        return false;
    state.SkipWithError("no GL device");
    return true;
}

// Keeps each benchmark's CPU time and wall time per iteration in seconds, by benchmark name. The wall
// time counts for GL in software, which draws on threads of its own. With repetitions
// (--benchmark_repetitions) the median of the repetitions is kept under the same name.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && run.iterations > 0) {
                const std::string name = run.run_name.str();
                cpuSeconds[name] = run.cpu_accumulated_time / double(run.iterations);
                realSeconds[name] = run.real_accumulated_time / double(run.iterations);
                realSecondsByFunction[run.run_name.function_name] = realSeconds[name];
            }
        }
    }

    std::map<std::string, double> cpuSeconds;
    std::map<std::string, double> realSeconds;
    // The same real times keyed by the benchmark function's name alone, without its arguments.
    std::map<std::string, double> realSecondsByFunction;
};

// Runs the benchmarks the command line selects; the real seconds per iteration of each, by function name.
inline std::map<std::string, double> RunTimedBenchmarks(int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.realSecondsByFunction;
}
