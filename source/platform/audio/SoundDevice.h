// The sound device: one SDL audio output (stereo, 16-bit, 44,100 frames per second, or the rate the
// system gives) fed by a mixer of secondary buffers (`SoundBuffer`). The audio callback only mixes:
// it allocates nothing and logs nothing. Buffers are made and released on the main thread.
//
// A device can also be made without SDL (`CreateUnattached`); nothing then pulls its mixer but the
// caller, through `Mix`, which serves exact checks of what the buffers play.
#pragma once

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBuffer.h"

#include <cstdint>

namespace platform
{

class SoundDevice
{
public:
    static constexpr int kOutputRate = 44100;   // frames per second asked of the system
    static constexpr int kPeriodFrames = 1024;  // frames mixed per audio callback
    static constexpr int kMaxBuffers = Mixer::kMaxVoices;
    static constexpr int kMaxBufferBytes = 64 * 1024 * 1024;

    // Opens the system's default audio output and starts it. Null when SDL has no audio device to
    // give (no audio driver, no output); the caller then goes on without sound.
    static SoundDevice* Open();
    // A device that no audio callback pulls, mixing at `outputRate`.
    static SoundDevice* CreateUnattached(int outputRate = kOutputRate);

    // Closes the output (the callback has ended when it returns) and releases every buffer left.
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // A silent, stopped buffer of `sizeBytes` bytes of 16-bit frames with `channels` (1 or 2)
    // channels at `samplesPerSecond` (kFrequencyMin..kFrequencyMax); volume full, pan centre,
    // frequency its own rate, play cursor 0. Null when an argument is out of range, the size is not
    // a whole number of frames, or kMaxBuffers buffers exist already.
    SoundBuffer* CreateBuffer(int channels, int samplesPerSecond, int sizeBytes);
    // Stops and deletes a buffer of this device; null is ignored.
    void ReleaseBuffer(SoundBuffer* buffer);

    // Output frames per second the mixer produces.
    int GetOutputRate() const { return mixer.GetOutputRate(); }
    // Mixes `frames` stereo frames into `output` (2 × frames samples) and moves the buffers on, as
    // the audio callback does. Meant for devices made by `CreateUnattached`.
    void Mix(int16_t* output, int frames) { mixer.Mix(output, frames); }

private:
    SoundDevice(int outputRate, int periodFrames);

    static void AudioCallback(void* device, uint8_t* stream, int bytes);

    Mixer mixer;
    uint32_t audioDevice = 0;  // the SDL device, 0 when unattached
    SoundBuffer* buffers[kMaxBuffers] = {};
};

} // namespace platform
