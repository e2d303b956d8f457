/*
 * Joins an SDL audio output to a mixer and owns the buffers that the mixer plays. SDL calls the
 * static callback, which passes its stream straight to the mixer; the device's methods add and
 * remove the buffers. Each buffer stands in two tables, the mixer's voices and `buffers` here, and
 * CreateBuffer and ReleaseBuffer change both together. Teardown ends the callback first, then
 * frees the buffers.
 */
#include "platform/audio/SoundDevice.h"

#include "base/MemoryManager.h"

#include <SDL.h>

namespace platform
{

SoundDevice::SoundDevice(int outputRate, int periodFrames) : mixer(outputRate, periodFrames)
{
}

SoundDevice* SoundDevice::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SoundDevice* device = ZNEW SoundDevice(kOutputRate, kPeriodFrames);
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kPeriodFrames;
    wanted.callback = &SoundDevice::AudioCallback;
    wanted.userdata = device;
    // The mixer resamples every buffer anyway, so it mixes at whatever rate the system prefers;
    // SDL converts the sample format and channel count when the output differs.
    SDL_AudioSpec obtained;
    // SDL opens a device paused, so the callback cannot run before SetOutput below has given the
    // mixer the obtained rate and period. Only rate and period may differ from the request: the
    // stream stays 16-bit stereo, which AudioCallback counts on.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(
        nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0)
    {
        delete device;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->audioDevice = id;
    device->mixer.SetOutput(obtained.freq, obtained.samples);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SoundDevice* SoundDevice::CreateUnattached(int outputRate)
{
    if (outputRate < SoundBuffer::kFrequencyMin || outputRate > SoundBuffer::kFrequencyMax)
        return nullptr;
    return ZNEW SoundDevice(outputRate, kPeriodFrames);
}

SoundDevice::~SoundDevice()
{
    if (audioDevice != 0)
        SDL_CloseAudioDevice(audioDevice);
    for (SoundBuffer* buffer : buffers)
        ReleaseBuffer(buffer);
    // `audioDevice` keeps its value after the close, so the SDL_InitSubSystem of Open is matched
    // here; an unattached device never made that call.
    if (audioDevice != 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundBuffer* SoundDevice::CreateBuffer(int channels, int samplesPerSecond, int sizeBytes)
{
    if (channels < 1 || channels > 2)
        return nullptr;
    if (samplesPerSecond < SoundBuffer::kFrequencyMin || samplesPerSecond > SoundBuffer::kFrequencyMax)
        return nullptr;
    // A frame takes 2 bytes per channel: 4098 bytes pass for mono (2049 frames) but not for
    // stereo, where 2 bytes are left over.
    if (sizeBytes <= 0 || sizeBytes > kMaxBufferBytes || sizeBytes % (2 * channels) != 0)
        return nullptr;
    SoundBuffer* buffer = ZNEW SoundBuffer(mixer, channels, samplesPerSecond, sizeBytes);
    if (!mixer.Attach(&buffer->voice))
    {
        delete buffer;
        return nullptr;
    }
    // The mixer's table and this one have the same size, so a place is free here too.
    for (SoundBuffer*& slot : buffers)
    {
        if (!slot)
        {
            slot = buffer;
            break;
        }
    }
    return buffer;
}

void SoundDevice::ReleaseBuffer(SoundBuffer* buffer)
{
    if (!buffer)
        return;
    for (SoundBuffer*& slot : buffers)
    {
        if (slot == buffer)
        {
            // The voice lives inside the buffer, so the mixer must let go of it before the delete.
            // A pointer that is not in the table is left untouched.
            mixer.Detach(&buffer->voice);
            delete buffer;
            slot = nullptr;
            return;
        }
    }
}

void SoundDevice::AudioCallback(void* device, uint8_t* stream, int bytes)
{
    // One stereo frame of 16-bit samples is 4 bytes, so 4096 bytes make 1024 frames.
    static_cast<SoundDevice*>(device)->mixer.Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

} // namespace platform
