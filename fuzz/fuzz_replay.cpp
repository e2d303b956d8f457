// Replay files through the replay reader, as "moltara --replay FILE" reads one before anything plays;
// what it accepts is written back through the writer's lines.
#include "game/replay/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    replay::sReplay file;
    std::string problem;
    if (!replay::ReadReplay(reinterpret_cast<const char*>(data), size, &file, &problem))
        return 0;
    std::string text = replay::HeaderText(file.header);
    for (const replay::sFrame& frame : file.frames)
        text += replay::FrameText(frame);
    if (file.closed)
        text += replay::EndText(static_cast<int>(file.frames.size()), file.endOfMission);
    return 0;
}
