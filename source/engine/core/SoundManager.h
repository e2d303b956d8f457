// The sound manager: sound effects and one music stream on the sound device. It owns 32 channels:
// channel 0 streams music from an Ogg Vorbis file, channels 1 to 31 play effects, decoded from Ogg
// Vorbis files once and kept by name for the whole run. The application calls `Update` every frame,
// which refills the half of each buffer that has just been played, runs volume fades and frees the
// channels whose effects have ended. Two group volumes apply on top of each sound's own volume: the
// effect volume on channels 1 to 31, the music volume (× 0.75) on channel 0. Audio files are read
// from "Data/Audio/" + name + ".ogg".
//
// Without a sound device the manager does nothing: it plays nothing and gives no channels, but keeps
// the two volumes it is given, so the configuration keeps the user's settings through a run without
// sound. Used on the main thread only.
#pragma once

#include "base/SearchList.h"
#include "base/String.h"
#include "engine/core/SoundChannel.h"
#include "engine/core/SoundData.h"
#include "engine/core/SoundListener.h"

class cSoundManager
{
public:
    static constexpr int ChannelCount = 32;
    static constexpr int MusicBufferBytes = 1048576;  // stereo: about 5.94 s
    static constexpr int EffectBufferBytes = 524288;  // mono: about 5.94 s
    static constexpr float MusicVolumeScale = 0.75f;
    // Effects are decoded whole; a longer one is refused.
    static constexpr int MaxSoundBytes = 64 * 1024 * 1024;

    // On the system's audio output; without one, the manager has no device.
    cSoundManager();
    // On `device`, which the manager owns from now on; null gives a manager without device.
    explicit cSoundManager(platform::SoundDevice* device);
    ~cSoundManager();
    cSoundManager(const cSoundManager&) = delete;
    cSoundManager& operator=(const cSoundManager&) = delete;

    // Plays the effect `name` on the first free effect channel and returns that channel, or null when
    // nothing plays (no device, every effect channel busy, or the sound cannot be had). Volume 0 to 1,
    // pan -1 (left) to 1 (right), speed a factor of the sound's own rate.
    cSoundChannel* PlaySound(const cString& name, float volume, float pan, float speed, bool loop);
    // Streams music "name" on channel 0 (see cSoundChannel::PlayStream).
    void PlayMusic(const cString& name, float volume, int mode, float time, int startOffset);

    // The group volumes, 0 to 1.
    void SetSFXVolume(float v);
    void SetMusicVolume(float v);
    float GetSFXVolume() const;
    float GetMusicVolume() const;
    // Whether sound reaches a device; without one the volumes are only kept.
    bool HasDevice() const { return !noDevice; }

    // The first effect channel that is not busy, or null.
    cSoundChannel* GetFreeChannel() const;
    // Channel 0; null without device.
    cSoundChannel* GetMusicChannel() const;

    // Once a frame, with the frame's length in seconds: every channel's update, channel 0 first.
    void Update(float dt);

    // The decoded effect of that name, decoded on first use and kept. Null when its file is missing
    // (a later call looks again) or cannot be decoded ("Cannot load sound '<name>'.", once: the name
    // is not tried again).
    cSoundData* GetSoundData(const cString& name);

    // Told of every PlaySound and of every PlayStream of the music channel from now on (null: no
    // one); the listener is not owned.
    void SetListener(cSoundListener* newListener) { listener = newListener; }
    cSoundListener* GetListener() const { return listener; }

private:
    // Decodes the whole stream and clears the decoder; null when it gives no samples or is too long.
    cSoundData* DecodeSound(OggVorbis_File* decoder);

    cSearchList soundCache;     // cSoundData, owned
    cSearchList failedSounds;   // names that could not be decoded, owned
    cSoundChannel* channels[ChannelCount] = {};
    platform::SoundDevice* device = nullptr;
    cSoundListener* listener = nullptr;
    bool noDevice = false;
    // The volumes given to a manager without device.
    float sfxVolume = 0.0f;
    float musicVolume = 0.0f;
};

// The one sound manager, set by its constructor.
extern cSoundManager* g_soundManager;
