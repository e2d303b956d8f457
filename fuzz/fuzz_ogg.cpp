// Ogg Vorbis sound files: the input is the file fuzz.ogg in the working folder, opened and decoded
// to its end in the sizes the sound manager reads.
#include "FuzzEngine.h"

#include "engine/core/SoundData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.WriteFile(engine.Folder() + "/fuzz.ogg", data, size);
    OggVorbis_File decoder;
    if (OpenSoundFile("fuzz.ogg", &decoder) != SoundFileOpen::Opened)
        return 0;
    static std::uint8_t samples[16384];
    bool failed = false;
    // A bound on the decoded length keeps one input from running for long.
    for (int total = 0; total < (1 << 22);)
    {
        const int got = ReadSoundSamples(&decoder, samples, sizeof(samples), &failed);
        if (got <= 0 || failed)
            break;
        total += got;
    }
    ov_clear(&decoder);
    return 0;
}
