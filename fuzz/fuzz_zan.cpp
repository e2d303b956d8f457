// Binary animations (".zan"): the input is Data/Models/fuzz.zan, loaded into one of four tracks of a
// small skinned model (the first byte chooses, and whether it loops), which then plays and blends it
// for a few frames.
#include "AnimationFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    cAnimatedObject& object = FuzzAnimationModel();
    engine.WriteDataFile("Models/fuzz.zan", data, size);
    const int index = size > 0 ? data[0] % 4 : 0;
    object.LoadAnimation(index, size > 0 && (data[0] & 4) != 0, 1.0f, "fuzz");
    DriveAnimatedObject(object, index);
    return 0;
}
