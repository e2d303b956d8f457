// A secondary sound buffer of the sound device: a ring of 16-bit signed PCM frames (mono or
// stereo, at its own sample rate) that the device's mixer plays from a play cursor, once or
// looping, with a volume, a pan and a playback frequency of its own.
//
// Buffers are made and released by `SoundDevice` on the main thread. Every operation may run
// while the mixer plays; bytes written into a locked region reach the mixer at `Unlock`, so a
// caller locks the part of the ring that is not playing (the part behind the play cursor), as a
// double-buffered refill does.
#pragma once

#include "platform/audio/Mixer.h"

namespace platform
{

class SoundBuffer
{
public:
    // Volume and pan are attenuations in hundredths of a decibel.
    static constexpr int kVolumeFull = 0;
    static constexpr int kVolumeSilent = -10000;  // this attenuation and below are silence
    static constexpr int kPanLeft = -10000;       // the right side silent
    static constexpr int kPanCentre = 0;
    static constexpr int kPanRight = 10000;       // the left side silent
    // Playback frequency in frames per second; kFrequencyOriginal plays at the buffer's own rate.
    static constexpr int kFrequencyOriginal = 0;
    static constexpr int kFrequencyMin = 100;
    static constexpr int kFrequencyMax = 200000;

    // Two parts of the ring given by `Lock`: a region that runs past the ring's end continues at
    // its start in the second part (null and 0 bytes when the region does not wrap).
    struct Region
    {
        void* first = nullptr;
        int firstBytes = 0;
        void* second = nullptr;
        int secondBytes = 0;
    };

    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    int GetChannels() const { return voice.channels; }
    int GetSamplesPerSecond() const { return samplesPerSecond; }
    int GetSizeBytes() const { return sizeBytes; }
    int GetBlockAlign() const { return 2 * voice.channels; }  // bytes per frame

    // Starts playing from the play cursor, or changes only the looping mode when it already plays.
    // A buffer that plays once stops at the ring's end, with its play cursor back at 0.
    void Play(bool looping);
    // Stops; the play cursor stays where it is.
    void Stop();
    bool IsPlaying() const;

    // Gives `bytes` of the ring from byte `offset` for writing, in two parts when the region runs
    // past the ring's end. False, and an empty region, when the offset lies outside the ring, the
    // byte count is not between 1 and the ring's size, or the buffer is locked already.
    bool Lock(int offset, int bytes, Region* region);
    // Ends the lock given by `Lock`; the bytes written reach the mixer. False when `region` is not
    // the one the buffer gave out.
    bool Unlock(const Region& region);

    // The play cursor (the byte the mixer plays next) and the write cursor (the byte from which
    // writing is safe: the mixer reads up to it within its next pass), both as byte offsets in the
    // ring. Either pointer may be null.
    void GetPosition(int* playCursor, int* writeCursor) const;
    // Moves the play cursor to `offset` (rounded down to a whole frame); false when it lies
    // outside the ring.
    bool SetPosition(int offset);

    // Attenuation of both sides, clamped to kVolumeSilent..kVolumeFull; gain = 10^(volume / 2000).
    void SetVolume(int hundredthsOfDecibel);
    // Positive values attenuate the left side by that much, negative ones the right side; clamped
    // to kPanLeft..kPanRight.
    void SetPan(int hundredthsOfDecibel);
    // Frames of the buffer played per second (resampled to the output), clamped to
    // kFrequencyMin..kFrequencyMax; kFrequencyOriginal restores the buffer's own rate.
    void SetFrequency(int framesPerSecond);

private:
    friend class SoundDevice;

    SoundBuffer(Mixer& mixer, int channels, int samplesPerSecond, int sizeBytes);
    ~SoundBuffer();

    // Linear gains and step from the stored volume, pan and frequency; called under the lock.
    void UpdateGains();
    void UpdateStep();

    Mixer& mixer;
    MixerVoice voice;
    int16_t* samples;
    int samplesPerSecond;
    int sizeBytes;
    int volume = kVolumeFull;
    int pan = kPanCentre;
    int frequency;
    bool locked = false;
    Region lockedRegion;
};

} // namespace platform
