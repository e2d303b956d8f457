// Sound files and decoded sounds. A sound file is an Ogg Vorbis file read with the C library, its
// path resolved by the file layer's rules (either separator, any letter case). `cSoundData` is one
// decoded sound effect, kept by name in the sound manager's cache for the whole run: its 16-bit
// signed samples with the channels interleaved as in the file, and the file's own channel count and
// rate, so that it plays through a buffer of its own format.
#pragma once

#include "base/Sortable.h"
#include "base/String.h"

#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <cstdint>

class cSoundData : public cSearchable
{
public:
    cSoundData() = default;
    ~cSoundData() override { delete[] pcm; }

    int sizeBytes = 0;      // decoded length in bytes, a whole number of frames
    int16_t* pcm = nullptr; // the decoded samples, owned
    int channels = 1;       // 1 or 2
    int samplesPerSecond = 44100;
};

// What opening a sound file gave.
enum class SoundFileOpen
{
    Opened,  // the decoder is ready and owns the file
    Missing, // there is no such file
    Refused, // the file is not a Vorbis stream the device can play (damaged, empty, another format)
};

// Opens the file at `path` and starts a Vorbis decoder on it. Opened: ov_clear on the decoder later
// closes the file; the stream is mono or stereo, at a rate the sound device plays, and claims at least
// one sample. Otherwise the file is closed again and the decoder needs no clearing.
SoundFileOpen OpenSoundFile(const cString& path, OggVorbis_File* decoder);

// Reads 16-bit signed little-endian samples into `target` until `bytes` (a whole number of frames)
// were read or the stream ends; a gap in the data is skipped, any other decoding error ends the read
// and sets *failed (else it is cleared). Returns the bytes read; nothing past them is written.
int ReadSoundSamples(OggVorbis_File* decoder, uint8_t* target, int bytes, bool* failed);
