// ".ztx" texture files: the input is Data/Textures/fuzz.ztx, loaded into a texture on the recording
// device, with and without channel planes (the first byte chooses), then locked and read.
#include "FuzzEngine.h"

#include "engine/render/Texture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.Renderer();
    engine.WriteDataFile("Textures/fuzz.ztx", data, size);
    const bool withChannels = size > 0 && (data[0] & 1) != 0;
    cTexture texture;
    if (texture.Load("fuzz", "fuzz", 0, withChannels))
    {
        if (cTextureImage* image = texture.Lock(true))
        {
            volatile std::uint8_t corner = image->bits[(image->height - 1) * image->pitch + (image->width - 1) * 4];
            (void)corner;
            texture.Unlock();
        }
    }
    return 0;
}
