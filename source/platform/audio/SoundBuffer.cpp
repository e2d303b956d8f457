/*
 * Holds the sample ring and the playback settings of one sound, and passes them to the mixer
 * through a MixerVoice. Setters store a clamped setting and then recompute the voice's gains or
 * step from it. The voice is shared with the mixer's pass, so playback calls take the mixer's
 * lock; Lock and Unlock bracket writes to the ring itself.
 */
#include "platform/audio/SoundBuffer.h"

#include "base/MemoryManager.h"

#include <cmath>
#include <cstdint>

namespace platform
{

namespace
{

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// Linear gain of an attenuation in hundredths of a decibel; the silent end is exactly 0.
float GainOf(int attenuation)
{
    if (attenuation <= SoundBuffer::kVolumeSilent)
        return 0.0f;
    // Dividing by 2000.0 keeps the fraction: -2000 gives 0.1. At -10000 the formula would still
    // give 0.00001, hence the exact zero above.
    return float(std::pow(10.0, attenuation / 2000.0));
}

} // namespace

SoundBuffer::SoundBuffer(Mixer& mixer_, int channels, int samplesPerSecond_, int sizeBytes_)
    : mixer(mixer_),
      samples(ZNEW int16_t[sizeBytes_ / 2]()),
      samplesPerSecond(samplesPerSecond_),
      sizeBytes(sizeBytes_),
      frequency(samplesPerSecond_)
{
    voice.samples = samples;
    voice.channels = channels;
    // Two bytes per sample: 4096 bytes of stereo make 1024 frames.
    voice.frames = sizeBytes / (2 * channels);
    UpdateGains();
    UpdateStep();
}

// The mixer's table holds plain pointers, so the voice must be detached before the ring is freed.
SoundBuffer::~SoundBuffer()
{
    delete[] samples;
}

void SoundBuffer::Play(bool looping)
{
    ScopedLock<platform::Lock> guard(mixer.GetLock());
    voice.playing = true;
    voice.looping = looping;
}

void SoundBuffer::Stop()
{
    ScopedLock<platform::Lock> guard(mixer.GetLock());
    voice.playing = false;
}

// The mixer clears `playing` itself when a sound that does not loop ends, so the flag is read
// under its lock.
bool SoundBuffer::IsPlaying() const
{
    ScopedLock<platform::Lock> guard(mixer.GetLock());
    return voice.playing;
}

bool SoundBuffer::Lock(int offset, int bytes, Region* region)
{
    if (!region)
        return false;
    *region = Region();
    if (locked || offset < 0 || offset >= sizeBytes || bytes <= 0 || bytes > sizeBytes)
        return false;
    uint8_t* ring = reinterpret_cast<uint8_t*>(samples);
    const int untilEnd = sizeBytes - offset;
    region->first = ring + offset;
    region->firstBytes = bytes < untilEnd ? bytes : untilEnd;
    // In a ring of 1000 bytes, 300 bytes from offset 900 become 100 at the end and 200 at the
    // start.
    if (bytes > untilEnd)
    {
        region->second = ring;
        region->secondBytes = bytes - untilEnd;
    }
    locked = true;
    lockedRegion = *region;
    return true;
}

bool SoundBuffer::Unlock(const Region& region)
{
    // Only the addresses are compared, not the byte counts; a refused call leaves the buffer
    // locked.
    if (!locked || region.first != lockedRegion.first || region.second != lockedRegion.second)
        return false;
    // Taking the mixer's lock orders the bytes written before it ahead of the mixer's next pass.
    {
        ScopedLock<platform::Lock> guard(mixer.GetLock());
    }
    locked = false;
    return true;
}

void SoundBuffer::GetPosition(int* playCursor, int* writeCursor) const
{
    ScopedLock<platform::Lock> guard(mixer.GetLock());
    const uint64_t playFrame = voice.position >> 32;
    uint64_t writeFrame = playFrame;
    if (voice.playing)
    {
        // One pass of the mixer at the current step, and the neighbour it interpolates towards.
        const uint64_t ahead = ((uint64_t(mixer.GetPeriodFrames()) * voice.step) >> 32) + 2;
        // With a period of 1024 and half a frame per step, `ahead` is 512 + 2 = 514 frames.
        writeFrame = (playFrame + ahead) % uint64_t(voice.frames);
    }
    if (playCursor)
        *playCursor = int(playFrame) * GetBlockAlign();
    if (writeCursor)
        *writeCursor = int(writeFrame) * GetBlockAlign();
}

bool SoundBuffer::SetPosition(int offset)
{
    if (offset < 0 || offset >= sizeBytes)
        return false;
    ScopedLock<platform::Lock> guard(mixer.GetLock());
    // In stereo, offset 10 becomes frame 2. The shift also clears the fraction, which the mixer's
    // path without interpolation requires.
    voice.position = uint64_t(offset / GetBlockAlign()) << 32;
    return true;
}

void SoundBuffer::SetVolume(int hundredthsOfDecibel)
{
    ScopedLock<platform::Lock> guard(mixer.GetLock());
    volume = Clamp(hundredthsOfDecibel, kVolumeSilent, kVolumeFull);
    UpdateGains();
}

void SoundBuffer::SetPan(int hundredthsOfDecibel)
{
    ScopedLock<platform::Lock> guard(mixer.GetLock());
    pan = Clamp(hundredthsOfDecibel, kPanLeft, kPanRight);
    UpdateGains();
}

void SoundBuffer::SetFrequency(int framesPerSecond)
{
    ScopedLock<platform::Lock> guard(mixer.GetLock());
    // Tested before clamping, which would turn 0 into kFrequencyMin.
    if (framesPerSecond == kFrequencyOriginal)
        frequency = samplesPerSecond;
    else
        frequency = Clamp(framesPerSecond, kFrequencyMin, kFrequencyMax);
    UpdateStep();
}

void SoundBuffer::UpdateGains()
{
    const float gain = GainOf(volume);
    // A pan of 600 gives the left side GainOf(-600), about 0.5, and leaves the right at full gain.
    voice.gainLeft = gain * GainOf(pan > 0 ? -pan : 0);
    voice.gainRight = gain * GainOf(pan < 0 ? pan : 0);
}

void SoundBuffer::UpdateStep()
{
    // A 22050 Hz buffer on a 44100 Hz output gets 2^31, half a frame. Widening before the shift
    // keeps the high bits.
    voice.step = (uint64_t(frequency) << 32) / uint64_t(mixer.GetOutputRate());
}

} // namespace platform
