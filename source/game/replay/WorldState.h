// The state of a mission that a replay compares: one line per entity of the world, in name order
// (name, type, position, direction; a bug's health and state), a line per player (nectar, essence)
// and the level's timers. Floats are written with nine digits, so that equal lines mean equal bits;
// the checksum is a 64-bit FNV-1a of the lines.
#pragma once

#include <cstdint>
#include <string>

class cGameWorld;
class cLevel;

namespace replay
{

std::string DescribeWorld(const cGameWorld* world, const cLevel* level);
std::uint64_t Checksum(const std::string& state);

} // namespace replay
