// The mixer behind the sound device: it adds every playing voice into one stereo stream of 16-bit
// samples at the output rate. A voice is a ring of 16-bit frames (mono or stereo) with a play
// position in frames and a step per output frame, so each voice is resampled on its own (its own
// rate, its playback frequency and the output rate all meet in the step). Positions between two
// frames are interpolated linearly.
//
// The table of voices has a fixed size and `Mix` allocates nothing and logs nothing, so it can run
// in the audio callback. Every change to a voice and every call of `Mix` is made under the mixer's
// lock; the sample memory itself is written by its owner without the lock, in parts of the ring
// the voice is not playing.
#pragma once

#include "platform/os/Lock.h"

#include <cstdint>

namespace platform
{

// One playing sound as the mixer sees it. Positions and steps are fixed point, 32 bits of whole
// frames and 32 bits of fraction, so equal rates step exactly one frame at a time.
struct MixerVoice
{
    const int16_t* samples = nullptr;  // frames, channels interleaved
    int channels = 1;                  // 1 or 2; a mono voice is heard on both sides
    int frames = 0;                    // length of the ring in frames
    bool playing = false;
    bool looping = false;              // at the end of the ring, start again; else stop
    uint64_t position = 0;             // the next frame to be mixed, 32.32
    uint64_t step = uint64_t(1) << 32; // frames advanced per output frame, 32.32
    float gainLeft = 1.0f;             // linear gains of the two output sides
    float gainRight = 1.0f;
};

class Mixer
{
public:
    static constexpr int kMaxVoices = 64;
    static constexpr int kChunkFrames = 512;  // output frames mixed in one pass over the voices
    static constexpr uint64_t kOneFrame = uint64_t(1) << 32;

    // `periodFrames`: output frames the caller asks for at a time (the audio callback's size).
    Mixer(int outputRate, int periodFrames);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int GetOutputRate() const { return outputRate; }
    int GetPeriodFrames() const { return periodFrames; }
    // Only while no voice is attached (the device learns its output when it opens).
    void SetOutput(int rate, int period)
    {
        outputRate = rate;
        periodFrames = period;
    }

    // Guards every voice in the table; held by `Mix` for its whole length.
    Lock& GetLock() { return lock; }

    // Puts the voice into the table (under the lock); false when the table is full.
    bool Attach(MixerVoice* voice);
    // Takes the voice out of the table (under the lock); after it returns, `Mix` no longer reads
    // the voice or its samples.
    void Detach(MixerVoice* voice);

    // Mixes `frames` stereo frames (left, right) into `output`, replacing what it held, and moves
    // every playing voice on. A voice that does not loop stops at its end with its position at 0.
    void Mix(int16_t* output, int frames);

private:
    void MixChunk(int16_t* output, int frames);

    Lock lock;
    int outputRate;
    int periodFrames;
    MixerVoice* voices[kMaxVoices] = {};
    float accumulator[2 * kChunkFrames];
};

} // namespace platform
