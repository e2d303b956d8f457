// What the benchmarks of one top-level interface item's cost per frame share, on the recording device
// and on GL: a headless game per device holding the item, a renderer frame with the item, the same
// renderer's frame with the item taken out of the interface layer, the item's own update and transform
// alone, and after the run, per device, the added time per frame, the ratio item frame / empty frame
// and the share of the item's update and transform in the added time (the goal is under 1 ms added).
#pragma once

#include "BenchSupport.h"
#include "base/Matrix4.h"
#include "engine/gui/Interface.h"
#include "engine/gui/InterfaceObject.h"
#include "engine/render/Renderer.h"
#include "game/support/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace interface_item_bench
{
constexpr float Step = 1.0f / 60.0f;

// Starts the headless game (on GL when `gl` is set) with the measured item in place; the item.
using StartGame = cInterfaceObject* (*)(cHeadlessGame& headless, bool gl);

struct cRun
{
    StartGame start = nullptr;
    cHeadlessGame* headless = nullptr;
    int device = -1;
    cInterfaceObject* item = nullptr;
};

inline cRun& Current()
{
    static cRun run;
    return run;
}

// The item of the game on the benchmark's device (0 recording, 1 GL); a game on the other device is
// stopped first.
inline cInterfaceObject* Item(const benchmark::State& state)
{
    cRun& run = Current();
    const int device = static_cast<int>(state.range(0));
    if (run.headless == nullptr || run.device != device)
    {
        delete run.headless;
        run.device = device;
        run.headless = new cHeadlessGame();
        run.item = run.start(*run.headless, device == 1);
    }
    return run.item;
}

inline void ItemFrame(benchmark::State& state)
{
    Item(state);
    for (auto _ : state)
        g_renderer->RenderFrame(Step);
}

inline void EmptyFrame(benchmark::State& state)
{
    cInterfaceObject* item = Item(state);
    cInterface* layer = cInterface::GetInstance();
    layer->RemoveItem(item);
    for (auto _ : state)
        g_renderer->RenderFrame(Step);
    layer->AddItem(item);
    layer->SortItems();
}

// What the interface layer does with the item each frame, without drawing: its update and its
// transform (each part's refresh and queueing).
inline void ItemUpdateAndTransform(benchmark::State& state)
{
    cInterfaceObject* item = Item(state);
    const cMatrix4 identity;
    for (auto _ : state)
    {
        item->Update(Step, Step);
        item->UpdateTransform(identity, false);
    }
}

// Registers "BM_<label>Frame", "BM_EmptyFrame" and "BM_<label>UpdateAndTransform" for both devices,
// runs them and prints the figures, naming the item `noun`.
inline int Run(int argc, char** argv, const std::string& label, const char* noun, StartGame start)
{
    const char* const deviceNames[] = {"recording", "gl"};
    Current().start = start;
    const std::string frame = "BM_" + label + "Frame";
    const std::string own = "BM_" + label + "UpdateAndTransform";
    // All of one device's runs first, so that each device's game starts once.
    for (int device = 0; device < 2; ++device)
    {
        benchmark::RegisterBenchmark(frame.c_str(), ItemFrame)->Arg(device)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_EmptyFrame", EmptyFrame)->Arg(device)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(own.c_str(), ItemUpdateAndTransform)->Arg(device)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete Current().headless;
    Current().headless = nullptr;
    for (int device = 0; device < 2; ++device)
    {
        const std::string arg = "/" + std::to_string(device);
        const double full = reporter.cpuSeconds[frame + arg];
        const double empty = reporter.cpuSeconds["BM_EmptyFrame" + arg];
        const double update = reporter.cpuSeconds[own + arg];
        if (empty > 0.0 && full > empty)
            std::printf("%s: %s frame %.3f ms, empty frame %.3f ms, ratio %.2f; the %s adds %.3f ms per frame "
                        "(goal < 1 ms), of which its update and transform %.3f ms (%.0f%%), the rest drawing its "
                        "parts\n",
                        deviceNames[device], noun, full * 1000.0, empty * 1000.0, full / empty, noun,
                        (full - empty) * 1000.0, update * 1000.0, 100.0 * update / (full - empty));
    }
    return 0;
}
} // namespace interface_item_bench
