// The tick count that the game's own generators are seeded from: the world's, the level's, each
// bug's, nectar's, projectile's and the camera's. It is the platform's GetTickCount unless another
// source has been put in its place, so that a test can make a seeded run repeat exactly, or unless
// the virtual clock runs: while a mission is recorded or replayed the count is a seed plus the
// mission's game time in milliseconds, set by the main thread once a frame, and a job reads the value
// of the frame that queued it. The application's generator (cZarn::GetRandom) is not seeded from it
// and keeps its fixed default seed; under the virtual clock every world load puts it back there.
#pragma once

#include <cstdint>

namespace game
{

using TickSource = std::uint32_t (*)();

// The current tick count from the installed source; any thread.
std::uint32_t GetTickCount();
// Installs the source that GetTickCount reads from now on; null puts the platform's clock back.
void SetTickSource(TickSource source);

// The virtual clock from now on, at the seed with no game time; jobs queued from now on keep the
// value of the moment they were queued.
void StartVirtualClock(std::uint32_t seed);
// The game time of the frame now running, in milliseconds; main thread.
void SetVirtualTime(std::uint32_t milliseconds);
// Back to the installed source (or the platform's clock).
void StopVirtualClock();
// Whether the virtual clock runs (a mission is recorded or replayed, or a benchmark fixed it); any
// thread.
bool IsVirtualClockRunning();

} // namespace game
