// The tick count that the game's own generators are seeded from: the world's, the level's, each
// bug's, nectar's, projectile's and the camera's. It is the platform's GetTickCount unless another
// source has been put in its place, so that a test can make a seeded run repeat exactly. The
// application's generator (cZarn::GetRandom) is not seeded from it and keeps its fixed default seed.
#pragma once

#include <cstdint>

namespace game
{

using TickSource = std::uint32_t (*)();

// The current tick count from the installed source; any thread.
std::uint32_t GetTickCount();
// Installs the source that GetTickCount reads from now on; null puts the platform's clock back.
void SetTickSource(TickSource source);

} // namespace game
