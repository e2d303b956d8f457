#include "platform/audio/Mixer.h"

#include <cstring>

namespace platform
{

namespace
{

constexpr float kFractionScale = 1.0f / 4294967296.0f;  // 2^-32: fraction bits to a float

inline float Fraction(uint64_t position)
{
    return float(uint32_t(position)) * kFractionScale;
}

inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Mixes `count` output frames of the voice from its current position. With `Interpolate` false
// the step is exactly one frame and the position whole, so samples pass unchanged; with it true
// the caller guarantees that every frame read and its neighbour lie inside the ring.
template <int Channels, bool Interpolate>
void MixRun(MixerVoice& voice, float* accumulator, int count)
{
    const int16_t* samples = voice.samples;
    const uint64_t step = voice.step;
    const float gainLeft = voice.gainLeft;
    const float gainRight = voice.gainRight;
    uint64_t position = voice.position;
    for (int i = 0; i < count; ++i)
    {
        const int16_t* frame = samples + (position >> 32) * Channels;
        float left = frame[0];
        float right = frame[Channels - 1];
        if (Interpolate)
        {
            const float t = Fraction(position);
            left = Lerp(left, frame[Channels], t);
            right = Lerp(right, frame[2 * Channels - 1], t);
        }
        accumulator[2 * i] += left * gainLeft;
        accumulator[2 * i + 1] += right * gainRight;
        position += step;
    }
    voice.position = position;
}

// Mixes one output frame that lies between the ring's last frame and what follows it: its first
// frame when the voice loops, silence when it does not.
template <int Channels>
void MixEdgeFrame(MixerVoice& voice, float* accumulator)
{
    const int16_t* last = voice.samples + (voice.frames - 1) * Channels;
    float nextLeft = 0.0f;
    float nextRight = 0.0f;
    if (voice.looping)
    {
        nextLeft = voice.samples[0];
        nextRight = voice.samples[Channels - 1];
    }
    const float t = Fraction(voice.position);
    accumulator[0] += Lerp(last[0], nextLeft, t) * voice.gainLeft;
    accumulator[1] += Lerp(last[Channels - 1], nextRight, t) * voice.gainRight;
    voice.position += voice.step;
}

// At or past the end of the ring: a looping voice wraps, any other stops at position 0.
// Returns whether the voice still plays.
bool WrapOrStop(MixerVoice& voice, uint64_t end)
{
    if (voice.position < end)
        return true;
    if (voice.looping)
    {
        voice.position %= end;
        return true;
    }
    voice.playing = false;
    voice.position = 0;
    return false;
}

template <int Channels>
void MixVoice(MixerVoice& voice, float* accumulator, int count)
{
    const uint64_t end = uint64_t(voice.frames) << 32;
    const uint64_t lastFrame = end - Mixer::kOneFrame;
    const bool exact = voice.step == Mixer::kOneFrame && uint32_t(voice.position) == 0;
    int done = 0;
    while (done < count && WrapOrStop(voice, end))
    {
        const int wanted = count - done;
        float* target = accumulator + 2 * done;
        int run;
        if (exact)
        {
            const uint64_t framesLeft = (end - voice.position) >> 32;
            run = framesLeft < uint64_t(wanted) ? int(framesLeft) : wanted;
            MixRun<Channels, false>(voice, target, run);
        }
        else if (voice.position < lastFrame)
        {
            // Output frames until the position reaches the last frame, whose neighbour wraps.
            const uint64_t stepsLeft = (lastFrame - voice.position + voice.step - 1) / voice.step;
            run = stepsLeft < uint64_t(wanted) ? int(stepsLeft) : wanted;
            MixRun<Channels, true>(voice, target, run);
        }
        else
        {
            run = 1;
            MixEdgeFrame<Channels>(voice, target);
        }
        done += run;
    }
    // A voice that has just reached its end stops now, not at the next pass.
    WrapOrStop(voice, end);
}

inline int16_t ToSample(float value)
{
    if (value >= 32767.0f)
        return 32767;
    if (value <= -32768.0f)
        return -32768;
    return int16_t(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

} // namespace

Mixer::Mixer(int outputRate_, int periodFrames_) : outputRate(outputRate_), periodFrames(periodFrames_)
{
}

bool Mixer::Attach(MixerVoice* voice)
{
    ScopedLock<Lock> guard(lock);
    for (MixerVoice*& slot : voices)
    {
        if (!slot)
        {
            slot = voice;
            return true;
        }
    }
    return false;
}

void Mixer::Detach(MixerVoice* voice)
{
    ScopedLock<Lock> guard(lock);
    for (MixerVoice*& slot : voices)
    {
        if (slot == voice)
            slot = nullptr;
    }
}

void Mixer::Mix(int16_t* output, int frames)
{
    ScopedLock<Lock> guard(lock);
    for (int done = 0; done < frames; done += kChunkFrames)
    {
        const int count = frames - done < kChunkFrames ? frames - done : kChunkFrames;
        MixChunk(output + 2 * done, count);
    }
}

void Mixer::MixChunk(int16_t* output, int frames)
{
    std::memset(accumulator, 0, sizeof(float) * 2 * frames);
    for (MixerVoice* voice : voices)
    {
        if (!voice || !voice->playing || voice->frames <= 0)
            continue;
        if (voice->channels == 2)
            MixVoice<2>(*voice, accumulator, frames);
        else
            MixVoice<1>(*voice, accumulator, frames);
    }
    for (int i = 0; i < 2 * frames; ++i)
        output[i] = ToSample(accumulator[i]);
}

} // namespace platform
