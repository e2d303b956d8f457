// Loading the sample world field_01 in a headless game: the whole load as the game does it ("LoadLevel
// level_01" through the job thread, with frames running, until the game screen is back), the
// rebuild alone (clear, the world script, the set-up after the load), and as the baseline reading the
// same two script files and splitting them into lines, in the same process. After the run the times
// and the ratio rebuild / baseline are printed; the whole load includes the fades and the fixed
// 500 ms pause before the game screen returns.
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "game/Game.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace
{

cHeadlessGame* g_headless = nullptr;

cHeadlessGame& Game()
{
    if (g_headless == nullptr)
    {
        g_headless = new cHeadlessGame();
        g_headless->Start();
    }
    return *g_headless;
}

void BM_WholeLoad(benchmark::State& state)
{
    cGame& game = Game().Game();
    for (auto _ : state)
    {
        cModule::Execute(&game, "LoadLevel level_01");
        while (game.GetJobHandler()->GetJobCount() > 0 || game.GetFadeState() != cGame::fs_game)
        {
            Game().RunFrames(1, 0.02f);
            game.GetJobHandler()->Wait();
        }
    }
}
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Rebuild(benchmark::State& state)
{
    cGameWorld* world = Game().Game().GetWorld();
    world->CreatePrototypes();
    for (auto _ : state)
    {
        world->Clear();
        world->ResetFog();
        g_interpreter->RunFile("Worlds/field_01", world);
        g_interpreter->SetCurrentModule(&Game().Game());
        world->SetupAfterLoad();
    }
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAndSplit(benchmark::State& state)
{
    Game();
    for (auto _ : state)
    {
        int lines = 0;
        for (const char* path : {"Scripts/Levels/level_01.zsc", "Worlds/field_01.zsc"})
        {
            cFS_File* file = g_fileSystem->Open(path);
            while (!file->Eof())
            {
                cString line = file->ReadLine();
                benchmark::DoNotOptimize(line.StrLen());
                ++lines;
            }
            g_fileSystem->CloseFile(file);
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadAndSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, double> seconds = RunTimedBenchmarks(&argc, argv);
    delete g_headless;
    g_headless = nullptr;
    const double whole = seconds["BM_WholeLoad"];
    const double rebuild = seconds["BM_Rebuild"];
    const double baseline = seconds["BM_ReadAndSplit"];
    if (baseline > 0.0)
        std::printf("whole load %.3f s (fades and the 500 ms pause included; goal < 0.3 s for the work), rebuild "
                    "%.3f ms, read and split %.3f ms, ratio rebuild / read and split %.1f\n",
                    whole, rebuild * 1000.0, baseline * 1000.0, rebuild / baseline);
    return 0;
}
