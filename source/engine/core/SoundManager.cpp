/*
 * Hands out sound channels and keeps decoded effects. An effect request goes to the first free
 * effect channel, music to channel 0, and the two volumes reach the channels as group volumes.
 * Decoded effects and the names that failed to decode sit in two lists, so neither kind is decoded
 * again. Without a device the channel array stays null, which is why methods that call into a
 * channel depend on noDevice being tested first.
 */
#include "engine/core/SoundManager.h"

#include "base/MemoryManager.h"
#include "engine/core/Console.h"
#include "platform/audio/SoundDevice.h"

cSoundManager* g_soundManager = nullptr;

cSoundManager::cSoundManager() : cSoundManager(platform::SoundDevice::Open())
{
}

cSoundManager::cSoundManager(platform::SoundDevice* device_) : device(device_)
{
    g_soundManager = this;
    if (!device)
    {
        noDevice = true;
        cConsole::Log("Warning! No sound device!", 0, "", "");
        return;
    }
    for (int i = 0; i < ChannelCount; ++i)
    {
        channels[i] = ZNEW cSoundChannel(*this, *device);
        // Both sizes come to 262,144 frames: 1,048,576 bytes at 4 a frame in stereo, 524,288 at 2
        // in mono.
        if (i == 0)
            channels[i]->Create(MusicBufferBytes, 2);
        else
            channels[i]->Create(EffectBufferBytes, 1);
        // Silent until the application sets the volumes.
        channels[i]->SetGroupVolume(0.0f);
    }
}

cSoundManager::~cSoundManager()
{
    if (device)
    {
        // Channels go first: each releases a buffer of the device and may still point at a cached
        // sound, so the cache and the device must outlive them.
        for (cSoundChannel*& channel : channels)
        {
            delete channel;
            channel = nullptr;
        }
        soundCache.DeleteAll();
        failedSounds.DeleteAll();
        delete device;
    }
    if (g_soundManager == this)
        g_soundManager = nullptr;
}

cSoundChannel* cSoundManager::PlaySound(const cString& name, float volume, float pan, float speed, bool loop)
{
    // The listener hears of the request before a channel is looked for, so it is told even when
    // there is no device or no free channel.
    if (listener != nullptr)
        listener->OnPlaySound(name, volume, speed);
    cSoundChannel* channel = GetFreeChannel();
    if (!channel)
        return nullptr;
    channel->Play(name, volume, pan, speed, loop);
    // A sound that could not be had leaves the channel free: the caller gets no channel to hold.
    return channel->IsFree() ? nullptr : channel;
}

void cSoundManager::PlayMusic(const cString& name, float volume, int mode, float time, int startOffset)
{
    if (noDevice)
        return;
    channels[0]->PlayStream(name, volume, mode, time, startOffset);
}

void cSoundManager::SetSFXVolume(float v)
{
    sfxVolume = v;
    if (noDevice)
        return;
    for (int i = 1; i < ChannelCount; ++i)
        channels[i]->SetGroupVolume(v);
}

void cSoundManager::SetMusicVolume(float v)
{
    musicVolume = v;
    if (noDevice)
        return;
    // A volume of 0.8 reaches the channel as 0.6; GetMusicVolume divides by the same factor and
    // gives 0.8 back.
    channels[0]->SetGroupVolume(v * MusicVolumeScale);
}

float cSoundManager::GetSFXVolume() const
{
    return noDevice ? sfxVolume : channels[1]->GetGroupVolume();
}

float cSoundManager::GetMusicVolume() const
{
    return noDevice ? musicVolume : channels[0]->GetGroupVolume() / MusicVolumeScale;
}

cSoundChannel* cSoundManager::GetFreeChannel() const
{
    if (noDevice)
        return nullptr;
    for (int i = 1; i < ChannelCount; ++i)
    {
        if (channels[i]->IsFree())
            return channels[i];
    }
    return nullptr;
}

cSoundChannel* cSoundManager::GetMusicChannel() const
{
    return channels[0];
}

void cSoundManager::Update(float dt)
{
    if (noDevice)
        return;
    for (cSoundChannel* channel : channels)
        channel->Update(dt);
}

cSoundData* cSoundManager::GetSoundData(const cString& name)
{
    if (cSearchable* cached = soundCache.Find(name))
        return static_cast<cSoundData*>(cached);
    if (failedSounds.Find(name))
        return nullptr;
    OggVorbis_File decoder;
    const SoundFileOpen opened = OpenSoundFile("Data/Audio/" + name + ".ogg", &decoder);
    // A missing file is looked for again next time: it is not an error of the data.
    if (opened == SoundFileOpen::Missing)
        return nullptr;
    cSoundData* sound = opened == SoundFileOpen::Opened ? DecodeSound(&decoder) : nullptr;
    if (!sound)
    {
        cConsole::Log("Cannot load sound '" + name + "'.", 2, "", "");
        failedSounds.AddNamed(ZNEW cSearchable, name);
        return nullptr;
    }
    soundCache.AddNamed(sound, name);
    return sound;
}

cSoundData* cSoundManager::DecodeSound(OggVorbis_File* decoder)
{
    const vorbis_info* info = ov_info(decoder, -1);
    const long long frames = ov_pcm_total(decoder, -1);
    // Computed in 64 bits, so a long stream cannot wrap round the size check; once past it, the
    // size fits the int the reader takes. Stereo of 1,000 frames needs 4,000 bytes, or 2,000 array
    // elements.
    const long long bytes = frames * info->channels * 2;
    cSoundData* sound = nullptr;
    if (bytes <= MaxSoundBytes)
    {
        ov_pcm_seek(decoder, 0);
        int16_t* pcm = ZNEW int16_t[bytes / 2];
        bool failed = false;
        // What the decoder gives is the sound: a damaged end makes it shorter, never garbage.
        const int decoded = ReadSoundSamples(decoder, reinterpret_cast<uint8_t*>(pcm), int(bytes), &failed);
        if (decoded > 0)
        {
            // The sound takes over the array, which was sized for the claimed length; only the
            // first sizeBytes of it hold decoded samples.
            sound = ZNEW cSoundData;
            sound->pcm = pcm;
            sound->sizeBytes = decoded;
            sound->channels = info->channels;
            sound->samplesPerSecond = int(info->rate);
        }
        else
        {
            delete[] pcm;
        }
    }
    // Reached on the refusal for length too. The info belongs to the decoder, so it must not be
    // read after this.
    ov_clear(decoder);
    return sound;
}
