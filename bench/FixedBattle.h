// What makes the game benchmarks' battle the same on every run of one build. Every seed comes from
// a fixed one through the virtual clock (started before the game), under which a bug never takes its
// kind over in the frame that queued it; each timed frame also begins only once the kind loads of
// the frames before it have finished (the wait is not timed), so every bug, the level's own launches
// among them, takes its kind over in the frame after the one that queued it, as in a replay. After
// the timed frames the benchmark notes the checksum of the world's state (the one the replays
// compare), so that two runs can be seen to have played the same battle.
#pragma once

#include "engine/core/JobHandler.h"
#include "game/Game.h"
#include "game/replay/WorldState.h"
#include "platform/os/Thread.h"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace fixed_battle
{

// Before a timed frame: waits, untimed, until no job is queued.
inline void FinishKindJobs(benchmark::State& state, cGame& game)
{
    const cJobHandler* jobs = game.GetJobHandler();
    if (jobs == nullptr || jobs->GetJobCount() == 0)
        return;
    state.PauseTiming();
    while (jobs->GetJobCount() > 0)
        platform::Sleep(1);
    state.ResumeTiming();
}

// "<what>: world checksum <16 hex digits> after <count> timed <unit>" (frames, steps).
inline std::string ChecksumLine(const std::string& what, cGame& game, long long count, const char* unit)
{
    const std::uint64_t checksum = replay::Checksum(replay::DescribeWorld(game.GetWorld(), game.GetLevel()));
    char line[200];
    std::snprintf(line, sizeof(line), "%s: world checksum %016" PRIx64 " after %lld timed %s\n", what.c_str(),
                  checksum, count, unit);
    return line;
}

} // namespace fixed_battle
