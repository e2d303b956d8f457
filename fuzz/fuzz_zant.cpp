// Text animations (".zant"): the input is Data/Models/fuzz.zant, read into one of four tracks of a
// small skinned model and converted; the binary file it leaves is loaded into the next track, and the
// model plays and blends both for a few frames. The files are removed afterwards.
#include "AnimationFuzz.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    cAnimatedObject& object = FuzzAnimationModel();
    engine.WriteDataFile("Models/fuzz.zant", data, size);
    const int index = static_cast<int>(size % 4);
    object.LoadAnimation(index, true, 1.0f, "fuzz");
    object.LoadAnimation(index + 1, false, 0.5f, "fuzz");
    DriveAnimatedObject(object, index);
    std::error_code ignored;
    std::filesystem::remove(engine.Folder() + "/Data/Models/fuzz.zant", ignored);
    std::filesystem::remove(engine.Folder() + "/Data/Models/fuzz.zan", ignored);
    return 0;
}
