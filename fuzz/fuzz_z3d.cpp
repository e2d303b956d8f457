// Binary models (".z3d"): the input is Data/Models/fuzz.z3d, loaded into an animated object (textures
// through the resource manager of a recording renderer), then animated and deformed for a few frames.
#include "AnimationFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PrepareModelInput("fuzz.z3d", data, size);
    {
        cAnimatedObject object;
        object.LoadModel(1.5f, 0xFF806040u, "fuzz");
        object.SetSkinInterval(size % 3);
        DriveAnimatedObject(object, 0);
    }
    FreeUnusedResources();
    return 0;
}
