/*
 * Turns an Ogg Vorbis file into 16-bit samples in two steps: a successful open leaves a decoder
 * that owns the file, and the reader then pulls blocks from that decoder at its current position.
 */
#include "engine/core/SoundData.h"

#include "platform/audio/SoundBuffer.h"
#include "platform/files/FileIo.h"

#include <cstdio>

namespace
{

bool IsPlayableFormat(const vorbis_info* info)
{
    return info != nullptr && (info->channels == 1 || info->channels == 2) &&
           info->rate >= platform::SoundBuffer::kFrequencyMin && info->rate <= platform::SoundBuffer::kFrequencyMax;
}

} // namespace

SoundFileOpen OpenSoundFile(const cString& path, OggVorbis_File* decoder)
{
    FILE* file = platform::OpenFileForReading(path);
    if (!file)
        return SoundFileOpen::Missing;
    // The decoder owns the file only once it has opened; on failure the file is still ours.
    if (ov_open(file, decoder, nullptr, 0) != 0)
    {
        std::fclose(file);
        return SoundFileOpen::Refused;
    }
    // The decoder owns the file from here on, so ov_clear closes it and an fclose as well would
    // close it twice.
    if (!IsPlayableFormat(ov_info(decoder, -1)) || ov_pcm_total(decoder, -1) <= 0)
    {
        ov_clear(decoder);
        return SoundFileOpen::Refused;
    }
    return SoundFileOpen::Opened;
}

int ReadSoundSamples(OggVorbis_File* decoder, uint8_t* target, int bytes, bool* failed)
{
    *failed = false;
    int done = 0;
    while (done < bytes)
    {
        int section = 0;
        // One call often gives fewer bytes than asked for, so each block goes behind the last
        // until the target is full.
        const long got = ov_read(decoder, reinterpret_cast<char*>(target + done), bytes - done, 0, 2, 1, &section);
        if (got == OV_HOLE)
            continue;
        if (got < 0)
            *failed = true;
        if (got <= 0)
            break;
        done += int(got);
    }
    return done;
}
