// The sample mission in frames on GL (Mesa in software, SDL's offscreen driver) at 800 x 600:
// level_01 loaded the way the game loads it, in play, with 200 bugs of both sides on its lanes (the
// crowded field of game/support/CrowdedField.h, every seed from a fixed one).
// Each iteration is one frame of 1/60 s as the engine runs it: the game's update (the level, the
// world's simulation steps and transforms), the renderer's frame and the sound manager, each part
// timed (update_ms, draw_ms, sound_ms), with the processor time of all the process's threads
// (threads_ms: the main thread's and the rasteriser threads'). Measured in the same run: that frame
// without bugs and with the 200, the same frame with the interface layer switched off and with the
// particle holders' systems hidden, and the same renderer's empty frame (every layer switched off:
// device test, clear, material updates, present). After the run the frames per second of each and
// the ratios to the empty frame are printed, with the goals: at 800 x 600 the 200-bug frame at least
// 60 frames a second and the field without bugs at least 300, at 1600 x 1200 the 200-bug frame at
// least 30. Run with GALLIUM_NOOP=1 GALLIUM_THREAD=0 (Mesa's driver that takes every call and draws
// nothing, its work on the calling thread) the frames are our own work and the driver's bookkeeping:
// the bench then prints them as "own work", the goal the 200-bug frame at most 2.5 ms.
// The particles' share is measured on frames in turn (as they are, with the flows' particles shrunk
// to nothing, with the systems hidden) and printed split into our update with the device's vertex
// work, and the rasteriser's blended fill.
// Then the same mission on the recording device counts what one frame asks of the device: draws,
// vertices, state changes, texture bindings. ZARN_BENCH_SCREEN=1600x1200 runs at another size.
// Every run of one build plays the same battle (FixedBattle.h): the world's checksum after each
// benchmark's timed frames is printed last, to compare two runs by.
#include "engine/core/JobHandler.h"
#include "engine/core/SoundManager.h"
#include "engine/render/Layer.h"
#include "engine/render/ParticleFlow.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/bugs/Bug.h"
#include "game/entities/ParticleHolder.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/CrowdedField.h"
#include "game/support/HeadlessGame.h"
#include "platform/gfx/RecordingDevice.h"

#include "BenchSupport.h"
#include "FixedBattle.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int Frames = 300;
constexpr int Bugs = 200;
constexpr std::uint32_t BenchSeed = 20261224u;

cHeadlessGame* g_headless = nullptr;
// The screen of the run: 800 x 600 unless ZARN_BENCH_SCREEN says otherwise ("1600x1200").
int g_screenWidth = 800;
int g_screenHeight = 600;
// Off for the recording device's count after the timed runs.
bool g_useGl = true;
// The particles' share of the frame, printed after the run.
std::string g_particleShare;
// The world's checksum after each benchmark's timed frames, printed after the run.
std::string g_checksums;

cGame& Game()
{
    if (g_headless != nullptr)
        return g_headless->Game();
    g_headless = new cHeadlessGame();
    g_headless->SetScreenSize(g_screenWidth, g_screenHeight);
    if (g_useGl)
        g_headless->UseGl();
    // Every seed from a fixed one through the replays' virtual clock: two runs play one battle.
    game::StartVirtualClock(BenchSeed);
    g_headless->Start();
    cGame& game = g_headless->Game();
    cModule::Execute(&game, "LoadLevel level_01");
    g_headless->FinishJobs();
    cGameInterface* hud = game.GetWorld()->GetInterface();
    for (int i = 0; i < 500 && (game.GetFadeState() != cGame::fs_game || hud->GetState() != cGameInterface::hs_playing); ++i)
        g_headless->RunFrames(1, 0.05f);
    return game;
}

// The field emptied of bugs, then that many put on it at once from the starts in turn (both sides,
// the sample kinds in turn), each moved up to three waypoints along its lane: typed into the console
// as the lines a recording carries ("SpawnEntity", "SetBugClass" and the bugs' property lines), so
// that every run, and a replay of a recording of it, starts the same battle.
void FillField(int count)
{
    // A bug whose kind still loads cannot be despawned at once.
    while (Game().GetJobHandler()->GetJobCount() > 0)
        Game().GetJobHandler()->Wait();
    crowded_field::Fill(*Game().GetWorld(), count);
    g_headless->RunFrames(1, FrameSeconds);
}

void CountBugs(benchmark::State& state)
{
    cGameWorld* world = Game().GetWorld();
    state.counters["bugs"] = static_cast<double>(world->GetBugCount(0) + world->GetBugCount(1));
}

// Processor seconds of every thread of the process so far.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One frame as the engine runs it, timed in its three parts; what names the benchmark in the
// checksum line.
void RunTimedFrames(benchmark::State& state, const std::string& what)
{
    cGame& game = Game();
    double update = 0.0;
    double draw = 0.0;
    double sound = 0.0;
    const double threadsAtStart = ProcessCpuSeconds();
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    for (auto _ : state)
    {
        fixed_battle::FinishKindJobs(state, game);
        const Clock::time_point start = Clock::now();
        game.UpdateApplication(FrameSeconds);
        const Clock::time_point updated = Clock::now();
        g_renderer->RenderFrame(FrameSeconds);
        const Clock::time_point drawn = Clock::now();
        g_soundManager->Update(FrameSeconds);
        update += seconds(start, updated);
        draw += seconds(updated, drawn);
        sound += seconds(drawn, Clock::now());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["threads_ms"] = (ProcessCpuSeconds() - threadsAtStart) * 1000.0 / frames;
    state.counters["update_ms"] = update * 1000.0 / frames;
    state.counters["draw_ms"] = draw * 1000.0 / frames;
    state.counters["sound_ms"] = sound * 1000.0 / frames;
    CountBugs(state);
    g_checksums += fixed_battle::ChecksumLine(what, game, state.iterations(), "frames");
}

void BM_MissionFrame(benchmark::State& state)
{
    FillField(static_cast<int>(state.range(0)));
    RunTimedFrames(state, "BM_MissionFrame/" + std::to_string(state.range(0)));
}

// The layers of the renderer switched on or off for the length of a benchmark.
class cLayerSwitch
{
public:
    // Every layer off, or with worldOnly every layer but the world's layer.
    explicit cLayerSwitch(bool worldOnly)
    {
        const cLayer* worldLayer = Game().GetWorld()->GetLayer();
        for (int i = 0; i < g_renderer->GetLayerCount(); ++i)
        {
            cLayer* layer = g_renderer->GetLayer(i);
            if (!layer->IsEnabled() || (worldOnly && layer == worldLayer))
                continue;
            layer->SetEnabled(false);
            switchedOff.push_back(layer);
        }
    }
    ~cLayerSwitch()
    {
        for (cLayer* layer : switchedOff)
            layer->SetEnabled(true);
    }

private:
    std::vector<cLayer*> switchedOff;
};

void BM_MissionFrameWithoutInterface(benchmark::State& state)
{
    FillField(Bugs);
    cLayerSwitch worldOnly(true);
    RunTimedFrames(state, "BM_MissionFrameWithoutInterface");
}

// The particle systems of the world's particle holders.
std::vector<cParticleSystem*> HeldParticleSystems()
{
    std::vector<cParticleSystem*> systems;
    cGameWorld* world = Game().GetWorld();
    for (int i = 0; i < world->GetChildren().GetCount(); ++i)
    {
        auto* holder = dynamic_cast<ceParticleHolder*>(static_cast<cModule*>(world->GetChildren().GetAt(i)));
        if (holder != nullptr && holder->GetParticleSystem() != nullptr)
            systems.push_back(holder->GetParticleSystem());
    }
    return systems;
}

// The particle holders' systems (dust, wind, smoke, glows, sparks) hidden for the length of a
// benchmark: what the blended particle quads cost, all told.
class cParticleSwitch
{
public:
    cParticleSwitch()
    {
        for (cParticleSystem* system : HeldParticleSystems())
        {
            if (system->IsVisible())
            {
                system->SetVisible(false);
                hidden.push_back(system);
            }
        }
    }
    ~cParticleSwitch()
    {
        for (cParticleSystem* system : hidden)
            system->SetVisible(true);
    }

private:
    std::vector<cParticleSystem*> hidden;
};

void BM_MissionFrameWithoutParticles(benchmark::State& state)
{
    FillField(Bugs);
    cParticleSwitch none;
    RunTimedFrames(state, "BM_MissionFrameWithoutParticles");
}

// The holders' flows (the smoke, the glows and the sparks) with a size curve of 0 for the length of a
// benchmark: their particles are emitted, moved, shaded and turned into quads and drawn as before,
// but the quads cover no pixel. Against the frame with them hidden this is the work of our update and
// of the device's vertex processing; against the whole frame, the rasteriser's blended fill.
class cFlatParticleSwitch
{
public:
    cFlatParticleSwitch()
    {
        for (cParticleSystem* system : HeldParticleSystems())
        {
            auto* flow = dynamic_cast<cpsFlow*>(system);
            if (flow == nullptr)
                continue;
            cCharacteristic& sizes = flow->GetSizeCurve();
            flattened.push_back({flow, {sizes.GetPoints().begin(), sizes.GetPoints().end()}});
            sizes.Clear();
            sizes.AddValue(0.0f, 0.0f);
        }
    }
    ~cFlatParticleSwitch()
    {
        for (const cFlattened& f : flattened)
        {
            cCharacteristic& sizes = f.flow->GetSizeCurve();
            sizes.Clear();
            for (const cCharacteristicPoint& point : f.sizes)
                sizes.AddValue(point.key, point.value);
        }
    }

private:
    struct cFlattened
    {
        cpsFlow* flow;
        std::vector<cCharacteristicPoint> sizes;
    };
    std::vector<cFlattened> flattened;
};

// What the particles cost, measured on frames in turn so that a loaded machine weighs on each the
// same: a frame as it is, one with the flows flattened and one with the systems hidden. Each counter
// is milliseconds per frame of that kind: *_ms the whole frame, *_threads_ms the processor time of all
// threads in it.
void BM_MissionFrameParticleShare(benchmark::State& state)
{
    FillField(Bugs);
    cGame& game = Game();
    enum
    {
        AsItIs,
        Flat,
        Hidden,
        Kinds
    };
    double wall[Kinds] = {};
    double threads[Kinds] = {};
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        for (int kind = 0; kind < Kinds; ++kind)
        {
            std::optional<cFlatParticleSwitch> flat;
            std::optional<cParticleSwitch> hidden;
            if (kind == Flat)
                flat.emplace();
            else if (kind == Hidden)
                hidden.emplace();
            fixed_battle::FinishKindJobs(state, game);
            const Clock::time_point start = Clock::now();
            const double threadsAtStart = ProcessCpuSeconds();
            game.UpdateApplication(FrameSeconds);
            g_renderer->RenderFrame(FrameSeconds);
            g_soundManager->Update(FrameSeconds);
            wall[kind] += std::chrono::duration<double>(Clock::now() - start).count();
            threads[kind] += ProcessCpuSeconds() - threadsAtStart;
        }
    }
    const double frames = static_cast<double>(state.iterations());
    const char* const names[Kinds] = {"whole", "flat", "hidden"};
    for (int kind = 0; kind < Kinds; ++kind)
    {
        state.counters[std::string(names[kind]) + "_ms"] = wall[kind] * 1000.0 / frames;
        state.counters[std::string(names[kind]) + "_threads_ms"] = threads[kind] * 1000.0 / frames;
    }
    CountBugs(state);
    g_checksums +=
        fixed_battle::ChecksumLine("BM_MissionFrameParticleShare", game, state.iterations() * Kinds, "frames");
    char line[400];
    std::snprintf(line, sizeof(line),
                  "particles, frames in turn: %.2f ms a frame, of which update and vertices %.2f ms, fill %.2f ms; "
                  "processor time of all threads %.2f ms, of which fill %.2f ms\n",
                  (wall[AsItIs] - wall[Hidden]) * 1000.0 / frames, (wall[Flat] - wall[Hidden]) * 1000.0 / frames,
                  (wall[AsItIs] - wall[Flat]) * 1000.0 / frames, (threads[AsItIs] - threads[Hidden]) * 1000.0 / frames,
                  (threads[AsItIs] - threads[Flat]) * 1000.0 / frames);
    g_particleShare = line;
}

void BM_EmptyFrame(benchmark::State& state)
{
    Game();
    cLayerSwitch none(false);
    for (auto _ : state)
        g_renderer->RenderFrame(FrameSeconds);
}

BENCHMARK(BM_EmptyFrame)->Iterations(Frames)->Unit(benchmark::kMillisecond);
// The field alone, then with the 200 bugs.
BENCHMARK(BM_MissionFrame)->Arg(0)->Arg(Bugs)->Iterations(Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionFrameWithoutInterface)->Iterations(Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionFrameWithoutParticles)->Iterations(Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionFrameParticleShare)->Iterations(Frames / 3)->Unit(benchmark::kMillisecond);

// What one frame asks of the device, counted on the recording device: the calls by kind and the
// vertices and primitives drawn.
struct cFrameCalls
{
    int draws = 0;
    long long vertices = 0;
    long long primitives = 0;
    int states = 0;       // render, stage and filter states
    int textures = 0;     // texture bindings
    int matrices = 0;
    int materials = 0;
    int texturesMade = 0;
};

cFrameCalls CountFrameCalls(int bugs)
{
    FillField(bugs);
    g_headless->RunFrames(1, FrameSeconds);
    auto* device = dynamic_cast<platform::cRecordingDevice*>(cRenderer::GetDevice());
    cFrameCalls counted;
    if (device == nullptr)
        return counted;
    device->ClearCalls();
    Game().UpdateApplication(FrameSeconds);
    g_renderer->RenderFrame(FrameSeconds);
    for (const platform::cRecordedCall& call : device->GetCalls())
    {
        switch (call.call)
        {
        case platform::eGfxCall::DrawIndexed:
            ++counted.draws;
            counted.vertices += call.args[2];
            counted.primitives += call.args[3];
            break;
        case platform::eGfxCall::SetState:
        case platform::eGfxCall::SetStageState:
        case platform::eGfxCall::SetFilter:
            ++counted.states;
            break;
        case platform::eGfxCall::BindTexture:
            ++counted.textures;
            break;
        case platform::eGfxCall::SetMatrix:
            ++counted.matrices;
            break;
        case platform::eGfxCall::SetMaterial:
            ++counted.materials;
            break;
        case platform::eGfxCall::CreateTexture:
            ++counted.texturesMade;
            break;
        default:
            break;
        }
    }
    return counted;
}

// The same mission on the recording device, the field without bugs and with them.
void PrintFrameCalls()
{
    g_useGl = false;
    for (int bugs : {0, Bugs})
    {
        const cFrameCalls c = CountFrameCalls(bugs);
        std::printf("recorded frame, %3d bugs: %d draws, %lld vertices, %lld primitives, %d state changes, "
                    "%d texture bindings, %d matrices, %d materials, %d textures made\n",
                    bugs, c.draws, c.vertices, c.primitives, c.states, c.textures, c.matrices, c.materials,
                    c.texturesMade);
    }
    delete g_headless;
    g_headless = nullptr;
}

void ReadScreenSize()
{
    const char* size = std::getenv("ZARN_BENCH_SCREEN");
    int width = 0;
    int height = 0;
    if (size != nullptr && std::sscanf(size, "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
    {
        g_screenWidth = width;
        g_screenHeight = height;
    }
}

// The goals beside what was measured: frame rates in software GL, or with the no-op driver the own
// work of the 200-bug frame.
void PrintGoals(double field, double crowded)
{
    if (field <= 0.0 || crowded <= 0.0)
        return;
    if (std::getenv("GALLIUM_NOOP") != nullptr)
    {
        std::printf("own work: the field without bugs %.3f ms, 200 bugs %.3f ms (goal: 200 bugs at most 2.5 ms)\n",
                    field * 1000.0, crowded * 1000.0);
        return;
    }
    if (g_screenWidth * g_screenHeight > 800 * 600)
        std::printf("goal at %d x %d: 200 bugs at least 30 frames per second (now %.1f)\n", g_screenWidth,
                    g_screenHeight, 1.0 / crowded);
    else
        std::printf("goal at %d x %d: 200 bugs at least 60 frames per second (now %.1f), the field without bugs at "
                    "least 300 (now %.1f)\n",
                    g_screenWidth, g_screenHeight, 1.0 / crowded, 1.0 / field);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ReadScreenSize();
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete g_headless;
    g_headless = nullptr;
    auto seconds = [&reporter](const std::string& name) {
        return reporter.realSeconds[name + "/iterations:" + std::to_string(Frames)];
    };
    const double empty = seconds("BM_EmptyFrame");
    if (empty <= 0.0)
        return 0;
    PrintFrameCalls();
    std::printf("screen %d x %d\n", g_screenWidth, g_screenHeight);
    std::printf("empty frame: %.1f frames per second (%.3f ms)\n", 1.0 / empty, empty * 1000.0);
    for (const char* name : {"BM_MissionFrame/0", "BM_MissionFrame/200", "BM_MissionFrameWithoutInterface",
                             "BM_MissionFrameWithoutParticles"})
    {
        const double frame = seconds(name);
        if (frame > 0.0)
            std::printf("%-32s %.1f frames per second (%.3f ms), %.1f x the empty frame\n", name, 1.0 / frame,
                        frame * 1000.0, frame / empty);
    }
    std::printf("%s", g_particleShare.c_str());
    std::printf("%s", g_checksums.c_str());
    PrintGoals(seconds("BM_MissionFrame/0"), seconds("BM_MissionFrame/200"));
    return 0;
}
