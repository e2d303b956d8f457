// The menu layer's cost per frame in a headless game at W 1600, on the recording device and on GL
// (Mesa, SDL's offscreen driver): a renderer frame with the main menu shown over the menu level (its
// buttons wobbling at first, then settled), the same renderer's frame with the menu taken out of the
// interface layer, and the menu's own update and transform alone. After the run, per device, the
// added time per frame, the ratio menu frame / empty frame and the share of the menu's update and
// transform in the added time are printed; the goal is under 1 ms added per frame.
#include "BenchSupport.h"
#include "MainMenuBench.h"
#include "base/Matrix4.h"
#include "engine/gui/Interface.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
constexpr float Step = 1.0f / 60.0f;

const char* const DeviceNames[] = {"recording", "gl"};

cHeadlessGame* g_headless = nullptr;
int g_device = -1;

// The main menu over the running menu level at W 1600 on the device (0 recording, 1 GL), every slide
// over; a game on the other device is stopped first.
cHeadlessGame& Game(int device)
{
    if (g_headless != nullptr && g_device == device)
        return *g_headless;
    delete g_headless;
    g_device = device;
    g_headless = new cHeadlessGame();
    StartAtMainMenu(*g_headless, cProfileFixture(), device == 1);
    return *g_headless;
}

cMenuInterface* Menu(const benchmark::State& state)
{
    return Game(static_cast<int>(state.range(0))).Game().GetMenu();
}

void BM_MenuFrame(benchmark::State& state)
{
    Menu(state);
    for (auto _ : state)
        g_renderer->RenderFrame(Step);
}

void BM_EmptyFrame(benchmark::State& state)
{
    cMenuInterface* menu = Menu(state);
    cInterface* layer = cInterface::GetInstance();
    layer->RemoveItem(menu);
    for (auto _ : state)
        g_renderer->RenderFrame(Step);
    layer->AddItem(menu);
    layer->SortItems();
}

// What the interface layer does with the menu each frame, without drawing: its update (the clocks,
// the wobble and every item's own update) and its transform (each item's refresh and the queueing of
// the parts).
void BM_MenuUpdateAndTransform(benchmark::State& state)
{
    cMenuInterface* menu = Menu(state);
    const cMatrix4 identity;
    for (auto _ : state)
    {
        menu->Update(Step, Step);
        menu->UpdateTransform(identity, false);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // All of one device's runs first, so that each device's game starts once.
    for (int device = 0; device < 2; ++device)
    {
        benchmark::RegisterBenchmark("BM_MenuFrame", BM_MenuFrame)->Arg(device)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_EmptyFrame", BM_EmptyFrame)->Arg(device)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_MenuUpdateAndTransform", BM_MenuUpdateAndTransform)
            ->Arg(device)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete g_headless;
    g_headless = nullptr;
    for (int device = 0; device < 2; ++device)
    {
        const std::string arg = "/" + std::to_string(device);
        const double full = reporter.cpuSeconds["BM_MenuFrame" + arg];
        const double empty = reporter.cpuSeconds["BM_EmptyFrame" + arg];
        const double own = reporter.cpuSeconds["BM_MenuUpdateAndTransform" + arg];
        if (empty > 0.0 && full > empty)
            std::printf("%s: menu frame %.3f ms, empty frame %.3f ms, ratio %.2f; the menu adds %.3f ms per frame "
                        "(goal < 1 ms), of which its update and transform %.3f ms (%.0f%%), the rest drawing its "
                        "parts\n",
                        DeviceNames[device], full * 1000.0, empty * 1000.0, full / empty, (full - empty) * 1000.0,
                        own * 1000.0, 100.0 * own / (full - empty));
    }
    return 0;
}
