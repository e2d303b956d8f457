// The closing line of a saved mission's half through the resume's check: the input is the user
// folder's "profile1_world.zsc", whose last line must name the save's number for the half to count
// as whole. A number found is one the closing line of that save would end the file with.
#include "FuzzEngine.h"
#include "game/UserFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.WriteFile(engine.Folder() + "/UserData/TovinGames/Moltara/profile1_world.zsc", data, size);
    cFS_File* file = g_fileSystem->Open("@TovinGames\\Moltara\\profile1_world.zsc");
    const int number = game::SaveNumberOf(file);
    g_fileSystem->CloseFile(file);
    if (number != 0)
    {
        // The closing line as written, its CR LF or a lone LF after it.
        const cString line = game::SaveNumberLine(number);
        const std::size_t length = static_cast<std::size_t>(line.StrLen()) - 2;
        const std::size_t end = size >= 2 && data[size - 2] == '\r' ? 2 : 1;
        if (number < 1 || number > game::LastSaveNumber || size < length + end ||
            std::memcmp(data + size - end - length, static_cast<const char*>(line), length) != 0)
            std::abort();
    }
    return 0;
}
