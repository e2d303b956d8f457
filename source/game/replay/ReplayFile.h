// The replay file: the text a recording writes as it goes and a replay reads back whole.
//
//   MoltaraReplay 1              the format and its version
//   level golden_battle          the mission
//   profile 0 2                  the profile of slot 0 (or 1) as 2 lines, each after "| "
//   | UnlockBug "ant"
//   | UnlockBug "bee"
//   screen 1920 1080 2133        the screen's width and height and the interface's width
//   players 1                    1, or 2 with a profile for each slot
//   editor 0                     1: the game ran inside the external editor
//   pointer 512 384              where the pointer was in the window when the mission started
//   seed 20261219                the virtual clock's seed
//
// then one block of lines per frame, closed by its frame line:
//
//   m 640 400    pointer moved to   d 0 / u 0   button pressed / released   w 120   wheel
//   c 97         character          k 44 1      key 44 down (0: up)
//   l text       console line       e text      line of the external editor
//   t ant1       the bug whose kind the frame took over
//   s 00ab...    the world's checksum after this frame (every 100th)
//   f 12 0.02    frame 12 (counted from 1) and its step in seconds
//
// and at the end "end 1500 won" (steps played; won, lost, aborted or saved). The inputs of a block
// are those the game took after its frame ran, up to the next frame. A file that stops before its
// end line (the game was killed) keeps every whole block; a last line without its line end and the
// lines after the last frame line are not part of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace replay
{

constexpr int FormatVersion = 1;
constexpr int ChecksumInterval = 100;
constexpr const char* FileTag = "MoltaraReplay";

struct sInput
{
    char kind = 0; // m d u w c k l e, as in the file
    int a = 0;
    int b = 0;
    std::string text; // l and e
};

struct sFrame
{
    int step = 0;
    float dt = 0.0f;
    std::vector<sInput> inputs;
    std::vector<std::string> takeOvers;
    bool hasChecksum = false;
    std::uint64_t checksum = 0;
};

struct sHeader
{
    std::string level;
    std::string profiles[2]; // whole texts, lines ended by "\r\n"; slot 1 only with two players
    int width = 0;
    int height = 0;
    int interfaceWidth = 0;
    int players = 1;
    bool insideEditor = false;
    int pointerX = 512;
    int pointerY = 384;
    std::uint32_t seed = 0;
};

struct sReplay
{
    sHeader header;
    std::vector<sFrame> frames;
    bool closed = false;    // the end line is there
    std::string endOfMission; // won, lost, aborted or saved, with the end line
};

// Reads a whole file's bytes. False with a message for the player when the file is not a replay of
// this version or its lines break the format; frames are then left empty.
bool ReadReplay(const char* data, std::size_t size, sReplay* out, std::string* problem);

std::string HeaderText(const sHeader& header);
// The block of one frame, its frame line last.
std::string FrameText(const sFrame& frame);
std::string EndText(int steps, const std::string& endOfMission);
// The checksum as the file writes it: 16 hexadecimal digits.
std::string ChecksumText(std::uint64_t checksum);

} // namespace replay
