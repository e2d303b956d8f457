// JPEG pictures: the input is the file fuzz.jpg in the working folder, decoded into RGB rows.
#include "FuzzEngine.h"

#include "base/MemoryManager.h"
#include "engine/render/Jpeg.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.WriteFile(engine.Folder() + "/fuzz.jpg", data, size);
    int width = 0;
    int height = 0;
    unsigned char* rgb = JpegFileToRGB(&width, &height, "fuzz.jpg");
    if (rgb != nullptr)
    {
        // Every byte of the picture was written.
        volatile unsigned char last = rgb[static_cast<std::size_t>(width) * height * 3 - 1];
        (void)last;
        MemFree(rgb);
    }
    return 0;
}
