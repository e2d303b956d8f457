// A battle of many bugs on the sample field: level_01's three lanes filled with 250, 1,000 or 4,000
// bugs of both sides, spread along the lanes so that they walk, queue and fight, over an area that
// grows with their number (as bugs spread over a mission's lanes: the same crowding at every count).
// Each iteration is one simulation step of 0.01 s of the whole world (the bugs' frames, steering,
// physics and the removal of the dead); the baseline is the physics world's step alone over the same
// bodies, in the same run. After the run one line per count gives the world step and its share per
// bug ("<N> bugs, growing area: world step <ms> ms, <us> us per bug"), then the physics step alone
// and the goals: 250 bugs at most 0.3 ms, and the step per bug at 4,000 at most 1.5 x that at 250.
// Every run of one build steps the same battle (FixedBattle.h); the world's checksum after each
// benchmark's timed steps is printed last, to compare two runs by.
#include "base/Random.h"
#include "engine/core/JobHandler.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/bugs/Bug.h"
#include "game/world/GameWorld.h"
#include "game/support/CrowdedField.h"
#include "game/support/HeadlessGame.h"

#include "BenchSupport.h"
#include "FixedBattle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr float Step = 0.01f;
// Steps that every iteration count runs; the battle changes little in that time (2 s of play).
constexpr int MeasuredSteps = 200;
constexpr std::uint32_t BenchSeed = 20261224u;
// The count whose bugs lie as the lanes place them; n bugs lie sqrt(n / BaseCount) times as far from
// the middle of the field, so that every count has the same bugs per area.
constexpr int BaseCount = 250;
const cVector3 FieldMiddle(0.0f, -50.0f, 0.0f);

cHeadlessGame* g_headless = nullptr;
// The world's checksum after each benchmark's timed steps, printed after the run.
std::string g_checksums;

cGame& Game()
{
    if (g_headless == nullptr)
    {
        g_headless = new cHeadlessGame();
        g_headless->Prepare();
        // Every seed from a fixed one through the replays' virtual clock: two runs play one battle.
        game::StartVirtualClock(BenchSeed);
        g_headless->Start();
        cGame& game = g_headless->Game();
        cModule::Execute(&game, "LoadLevel level_01");
        while (game.GetJobHandler()->GetJobCount() > 0 || game.GetFadeState() != cGame::fs_game)
        {
            g_headless->RunFrames(1, 0.02f);
            game.GetJobHandler()->Wait();
        }
    }
    return g_headless->Game();
}

// Empties the field of bugs, then puts count bugs on it from every start in turn (kinds in turn),
// each moved 0 to 3 waypoints along its lane and scattered across the field around that point (the
// lanes are 80 apart); the whole spread is then stretched away from the field's middle by the square
// root of count / BaseCount. The bugs are typed into the console as the lines a recording carries
// ("SpawnEntity", "SetBugClass" and their property lines), so every run places the same battle.
void FillField(cGameWorld* world, int count)
{
    const float stretch = std::sqrt(static_cast<float>(count) / static_cast<float>(BaseCount));
    // A bug whose kind still loads cannot be despawned at once.
    while (Game().GetJobHandler()->GetJobCount() > 0)
        Game().GetJobHandler()->Wait();
    crowded_field::Fill(*world, count, [stretch](ceBug& bug, cRandom& random) {
        const cVector3 spot = bug.GetPhysicsPosition();
        const cVector3 scattered = spot + cVector3(random.Range(-40.0f, 40.0f), random.Range(-20.0f, 20.0f), 0.0f);
        const cVector3 away = scattered - FieldMiddle;
        bug.SetPosition(FieldMiddle + cVector3(away.x * stretch, away.y * stretch, away.z));
    });
    // The first frame publishes every bug's kind; the second files the bugs in the physics world's
    // hash where they were placed.
    world->Update(Step, Step);
    world->Update(Step, Step);
}

void BM_WorldStep(benchmark::State& state)
{
    cGameWorld* world = Game().GetWorld();
    FillField(world, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        fixed_battle::FinishKindJobs(state, Game());
        world->Update(Step, Step);
    }
    state.counters["bugs"] = static_cast<double>(world->GetBugCount(0) + world->GetBugCount(1));
    g_checksums += fixed_battle::ChecksumLine("BM_WorldStep/" + std::to_string(state.range(0)), Game(),
                                              state.iterations(), "steps");
}

void BM_PhysicsStep(benchmark::State& state)
{
    cGameWorld* world = Game().GetWorld();
    FillField(world, static_cast<int>(state.range(0)));
    cPhysicsWorld* physics = world->GetPhysicsWorld();
    for (auto _ : state)
        physics->Step();
    g_checksums += fixed_battle::ChecksumLine("BM_PhysicsStep/" + std::to_string(state.range(0)), Game(),
                                              state.iterations(), "steps");
}

BENCHMARK(BM_WorldStep)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(MeasuredSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStep)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(MeasuredSteps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete g_headless;
    g_headless = nullptr;
    double perBugAtBase = 0.0;
    double perBugAtLargest = 0.0;
    double baseStep = 0.0;
    for (int bugs : {250, 1000, 4000})
    {
        const std::string runs = "/" + std::to_string(bugs) + "/iterations:" + std::to_string(MeasuredSteps);
        const double whole = reporter.cpuSeconds["BM_WorldStep" + runs];
        if (whole <= 0.0)
            continue;
        const double perBug = whole / bugs;
        std::printf("%d bugs, growing area: world step %.3f ms, %.2f us per bug\n", bugs, whole * 1000.0, perBug * 1e6);
        if (bugs == BaseCount)
        {
            perBugAtBase = perBug;
            baseStep = whole;
        }
        perBugAtLargest = perBug;
    }
    for (int bugs : {250, 1000, 4000})
    {
        const std::string runs = "/" + std::to_string(bugs) + "/iterations:" + std::to_string(MeasuredSteps);
        const double physics = reporter.cpuSeconds["BM_PhysicsStep" + runs];
        if (physics > 0.0)
            std::printf("%d bugs, growing area: physics step alone %.3f ms, %.2f us per bug\n", bugs, physics * 1000.0,
                        physics / bugs * 1e6);
    }
    if (perBugAtBase > 0.0)
        std::printf("goal: 250 bugs at most 0.3 ms (now %.3f ms); the step per bug at 4000 at most 1.5 x that at 250 "
                    "(now %.2f x)\n",
                    baseStep * 1000.0, perBugAtLargest / perBugAtBase);
    std::printf("%s", g_checksums.c_str());
    return 0;
}
