// The editor on a world of 5,000 entities in a headless game inside a recording external editor:
// "EditMode 1" until its "treedata" has been sent (5,000 handles made and filed), and a frame of the
// game in edit mode, whose view update goes over the 5,000 handles and moves, shows and draws those
// the camera sees, each against a frame of the same world in play mode as the baseline, in the same
// process. After the run the times and the ratios against the play-mode frame are printed.
#include "engine/core/Module.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/editor/Editor.h"
#include "game/editor/EditorObject.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"
#include "platform/gfx/RecordingDevice.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{

const int EntityCount = 5000;

cHeadlessGame* g_headless = nullptr;

// The sample editor world, loaded by the editor's start script, with 5,000 waypoints more, ten units
// apart on a field of 1,000 by 500 units.
cHeadlessGame& Game()
{
    if (g_headless != nullptr)
        return *g_headless;
    g_headless = new cHeadlessGame();
    g_headless->UseEditor();
    g_headless->Start();
    g_headless->FinishJobs();
    g_headless->RunFrames(60, 0.05f);
    cGameWorld* world = g_headless->Game().GetWorld();
    for (int i = 0; i < EntityCount; ++i)
    {
        cBody* entity = world->SpawnEntity(("Marker" + std::to_string(i)).c_str(), "WAYPOINT");
        if (entity != nullptr)
            entity->SetPositionXYZ(10.0f * static_cast<float>(i % 100) - 500.0f,
                                   10.0f * static_cast<float>(i / 100) - 250.0f, 0.0f);
    }
    g_headless->RunFrames(1, 0.02f);
    return *g_headless;
}

void EditMode(int mode)
{
    cModule::Execute(Game().Game().GetEditor(), ("EditMode " + std::to_string(mode)).c_str());
}

// The handles the camera sees: the select ray can meet them, and they are drawn.
int CountSeen()
{
    int seen = 0;
    for (const cEditorObject* handle : Game().Game().GetEditor()->GetEditorObjects())
        seen += handle->IsCollidable() ? 1 : 0;
    return seen;
}

// One frame of the game as the engine runs it; the recording device forgets what it recorded.
void Frame()
{
    Game().RunFrames(1, 0.02f);
    if (auto* device = dynamic_cast<platform::cRecordingDevice*>(cRenderer::GetDevice()))
        device->ClearCalls();
}

void BM_PlayFrame(benchmark::State& state)
{
    EditMode(0);
    Frame();
    for (auto _ : state)
        Frame();
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditModeUntilTreeData(benchmark::State& state)
{
    cEditor* editor = Game().Game().GetEditor();
    for (auto _ : state)
    {
        state.PauseTiming();
        EditMode(0);
        state.ResumeTiming();
        EditMode(1);
        benchmark::DoNotOptimize(editor->GetEditorObjects().GetCount());
    }
    state.counters["handles"] = editor->GetEditorObjects().GetCount();
}
BENCHMARK(BM_EditModeUntilTreeData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_EditFrame(benchmark::State& state)
{
    EditMode(1);
    Frame();
    for (auto _ : state)
        Frame();
    state.counters["handles"] = Game().Game().GetEditor()->GetEditorObjects().GetCount();
    state.counters["seen"] = CountSeen();
}
BENCHMARK(BM_EditFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the camera 200 units above the field's centre, where the editor's end-to-end
// test puts it, rather than where the world's set-up leaves it (25 units up): 64 times the ground
// in view.
void BM_EditFrameFromAbove(benchmark::State& state)
{
    EditMode(1);
    cBody* camera = Game().Game().GetWorld()->GetCamera();
    const cVector3 placed = camera->GetPosition();
    camera->SetPosition(cVector3(0.0f, 0.0f, -200.0f));
    Frame();
    for (auto _ : state)
        Frame();
    state.counters["seen"] = CountSeen();
    camera->SetPosition(placed);
}
BENCHMARK(BM_EditFrameFromAbove)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, double> seconds = RunTimedBenchmarks(&argc, argv);
    delete g_headless;
    g_headless = nullptr;
    const double play = seconds["BM_PlayFrame"];
    const double enter = seconds["BM_EditModeUntilTreeData"];
    const double edit = seconds["BM_EditFrame"];
    const double above = seconds["BM_EditFrameFromAbove"];
    if (play > 0.0)
        std::printf("play-mode frame %.3f ms; EditMode 1 until treedata %.3f ms (ratio %.1f); edit-mode frame "
                    "%.3f ms (ratio %.1f); from 200 units up %.3f ms (ratio %.1f)\n",
                    play * 1000.0, enter * 1000.0, enter / play, edit * 1000.0, edit / play, above * 1000.0,
                    above / play);
    return 0;
}
