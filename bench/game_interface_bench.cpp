// The in-game interface's cost per frame in a headless game at W 1600, on the recording device and on
// GL (Mesa, SDL's offscreen driver): a renderer frame of the playing mission with all 64 bug buttons
// holding cards on screen (each refreshes every frame), the same renderer's frame with the interface
// taken out of the interface layer, and the interface's own update and transform alone. After the
// run, per device, the added time per frame, the ratio interface frame / empty frame and the share of
// the interface's update and transform in the added time are printed; the goal is under 1 ms added
// per frame.
#include "BenchSupport.h"
#include "base/Matrix4.h"
#include "engine/gui/Interface.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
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

// A mission in play at W 1600 on the device (0 recording, 1 GL) with every bug button on screen
// holding a card; a game on the other device is stopped first.
cHeadlessGame& Game(int device)
{
    if (g_headless != nullptr && g_device == device)
        return *g_headless;
    delete g_headless;
    g_device = device;
    g_headless = new cHeadlessGame();
    g_headless->SetInterfaceWidth(1600);
    if (device == 1)
        g_headless->UseGl();
    g_headless->Start();
    cGame& game = g_headless->Game();
    cModule::Execute(&game, "LoadLevel level_01");
    g_headless->FinishJobs();
    for (int i = 0; i < 500 && game.GetFadeState() != cGame::fs_game; ++i)
        g_headless->RunFrames(1, 0.02f);
    cGameInterface* hud = game.GetWorld()->GetInterface();
    hud->SetState(cGameInterface::hs_playing);
    g_headless->RunFrames(120, 0.05f);
    ceBugInfo* cards[] = {game.FindBugInfo("ant"), game.FindBugInfo("bee")};
    int n = 0;
    for (int side = 0; side < cGameInterface::Sides; ++side)
    {
        for (int slot = 0; slot < cGameInterface::ChosenSlots + cGameInterface::OfferedSlots; ++slot, ++n)
        {
            ciBugButton* button = slot < cGameInterface::ChosenSlots
                                      ? hud->GetChosenButton(side, slot)
                                      : hud->GetAvailableButton(side, slot - cGameInterface::ChosenSlots);
            button->SetBug(cards[n % 2]);
            button->SetDisabled(false);
            button->SetIPosition(static_cast<float>(16 + 124 * (n % 12)), static_cast<float>(96 + 124 * (n / 12)));
        }
    }
    return *g_headless;
}

cGameInterface* Hud(const benchmark::State& state)
{
    return Game(static_cast<int>(state.range(0))).Game().GetWorld()->GetInterface();
}

void BM_InterfaceFrame(benchmark::State& state)
{
    Hud(state);
    for (auto _ : state)
        g_renderer->RenderFrame(Step);
}

void BM_EmptyFrame(benchmark::State& state)
{
    cGameInterface* hud = Hud(state);
    cInterface* layer = cInterface::GetInstance();
    layer->RemoveItem(hud);
    for (auto _ : state)
        g_renderer->RenderFrame(Step);
    layer->AddItem(hud);
    layer->SortItems();
}

// What the interface layer does with the interface each frame, without drawing: its update (the
// counters, bars, timers and every item's own update) and its transform (each button's refresh and
// the queueing of the parts).
void BM_InterfaceUpdateAndTransform(benchmark::State& state)
{
    cGameInterface* hud = Hud(state);
    const cMatrix4 identity;
    for (auto _ : state)
    {
        hud->Update(Step, Step);
        hud->UpdateTransform(identity, false);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // All of one device's runs first, so that each device's game starts once.
    for (int device = 0; device < 2; ++device)
    {
        benchmark::RegisterBenchmark("BM_InterfaceFrame", BM_InterfaceFrame)->Arg(device)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_EmptyFrame", BM_EmptyFrame)->Arg(device)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_InterfaceUpdateAndTransform", BM_InterfaceUpdateAndTransform)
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
        const double full = reporter.cpuSeconds["BM_InterfaceFrame" + arg];
        const double empty = reporter.cpuSeconds["BM_EmptyFrame" + arg];
        const double own = reporter.cpuSeconds["BM_InterfaceUpdateAndTransform" + arg];
        if (empty > 0.0 && full > empty)
            std::printf("%s: interface frame %.3f ms, empty frame %.3f ms, ratio %.2f; the interface adds %.3f ms per "
                        "frame (goal < 1 ms), of which its update and transform %.3f ms (%.0f%%), the rest drawing "
                        "its parts\n",
                        DeviceNames[device], full * 1000.0, empty * 1000.0, full / empty, (full - empty) * 1000.0,
                        own * 1000.0, 100.0 * own / (full - empty));
    }
    return 0;
}
