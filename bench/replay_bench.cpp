// What recording a mission costs a frame: the frame of a battle of 200 bugs on level_01 (the game's
// update, the renderer's frame on the recording device, the sound manager) against what the recorder
// adds to it: the frame's block of lines (a pointer move and a key, as a player's frame has) written
// and flushed, and every hundredth frame the world's state described and its checksum taken. After
// the run the recorder's share of the frame is printed (goal: at most 5 %).
#include "engine/core/JobHandler.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/bugs/Bug.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/WorldState.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int Bugs = 200;
constexpr int Frames = 600;
constexpr std::uint32_t BenchSeed = 20261224u;
const char* const Kinds[] = {"ant", "littlebeetle", "stinkbug", "rhinobeetle", "bee", "wildbee"};

cHeadlessGame* g_headless = nullptr;

cGame& Game()
{
    if (g_headless != nullptr)
        return g_headless->Game();
    g_headless = new cHeadlessGame();
    game::StartVirtualClock(BenchSeed);
    g_headless->Start();
    cGame& game = g_headless->Game();
    cModule::Execute(&game, "LoadLevel level_01");
    g_headless->FinishJobs();
    cGameWorld* world = game.GetWorld();
    for (int i = 0; i < Bugs; ++i)
        world->SpawnBug(Kinds[(i / 2) % 6], i % 2, (i / 2) % 3, false, true);
    g_headless->FinishJobs();
    return game;
}

void BM_BattleFrame(benchmark::State& state)
{
    Game();
    for (auto _ : state)
        g_headless->RunFrames(1, FrameSeconds);
    state.counters["bugs"] = Game().GetWorld()->GetBugCount(0) + Game().GetWorld()->GetBugCount(1);
}

void BM_RecordingOfAFrame(benchmark::State& state)
{
    cGame& game = Game();
    const std::string path = g_headless->Folder() + "/bench.replay";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    replay::sFrame frame;
    frame.dt = FrameSeconds;
    replay::sInput move;
    move.kind = 'm';
    move.a = 812;
    move.b = 640;
    replay::sInput key;
    key.kind = 'k';
    key.a = 44;
    key.b = 1;
    frame.inputs = {move, key};
    int step = 0;
    for (auto _ : state)
    {
        frame.step = ++step;
        frame.hasChecksum = step % replay::ChecksumInterval == 0;
        if (frame.hasChecksum)
            frame.checksum = replay::Checksum(replay::DescribeWorld(game.GetWorld(), game.GetLevel()));
        const std::string text = replay::FrameText(frame);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fflush(out);
    }
    std::fclose(out);
}

BENCHMARK(BM_BattleFrame)->Iterations(Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordingOfAFrame)->Iterations(Frames)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete g_headless;
    g_headless = nullptr;
    const std::string runs = "/iterations:" + std::to_string(Frames);
    const double frame = reporter.cpuSeconds["BM_BattleFrame" + runs];
    const double recording = reporter.cpuSeconds["BM_RecordingOfAFrame" + runs];
    if (frame > 0.0)
        std::printf("recording: %.1f us a frame, %.2f %% of a frame of %d bugs (%.2f ms; goal at most 5 %%)\n",
                    recording * 1e6, 100.0 * recording / frame, Bugs, frame * 1000.0);
    return 0;
}
