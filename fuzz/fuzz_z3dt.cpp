// Text models (".z3dt"): the input is Data/Models/fuzz.z3dt, read by both text passes and converted;
// the binary file it leaves is loaded again, and both objects are animated and deformed for a few
// frames. The files are removed afterwards so that every input starts from its own text.
#include "AnimationFuzz.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = PrepareModelInput("fuzz.z3dt", data, size);
    {
        cAnimatedObject text;
        text.LoadModel(1.0f, 0xFFFFFFFFu, "fuzz");
        DriveAnimatedObject(text, 0);
        cAnimatedObject binary;
        binary.LoadModel(2.0f, 0xFF000000u, "fuzz");
        DriveAnimatedObject(binary, 1);
    }
    std::error_code ignored;
    std::filesystem::remove(engine.Folder() + "/Data/Models/fuzz.z3dt", ignored);
    std::filesystem::remove(engine.Folder() + "/Data/Models/fuzz.z3d", ignored);
    FreeUnusedResources();
    return 0;
}
