// The editor link's incoming frames: the input, cut into pieces as a socket might deliver it (each
// piece as long as its first byte says), taken by the frame reader; every line it yields runs through
// the interpreter as the window procedure runs the editor's lines.
#include "FuzzEngine.h"

#include "platform/editorlink/EditorFrameReader.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    platform::EditorFrameReader reader;
    std::deque<std::string> lines;
    std::size_t at = 0;
    while (at < size)
    {
        const std::size_t piece = 1 + data[at] % 64;
        const std::size_t length = piece < size - at ? piece : size - at;
        if (reader.Take(data + at, length, lines) != platform::EditorFrameResult::Ok)
            break;
        at += length;
    }
    for (const std::string& line : lines)
        engine.Interpreter()->ExecuteLine(nullptr, line.c_str());
    engine.Interpreter()->SetCurrentModule(engine.Root());
    return 0;
}
