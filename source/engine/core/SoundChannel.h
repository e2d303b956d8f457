// One channel of the sound manager: a buffer of the sound device with what plays in it. An effect
// channel plays a decoded effect from the manager's cache; the music channel streams an Ogg Vorbis
// file. The buffer is written by halves: whenever the play cursor crosses into the other half, the
// half it has just left is refilled (from the effect, or from the stream), so a refill never touches
// the part of the ring that is playing.
//
// A buffer takes the format of what it plays (mono or stereo, the file's own rate), keeping its
// length in frames; the playback frequency is the speed times that rate.
//
// Volumes are 0 to 1; the device hears volume × group volume through a curve in hundredths of a
// decibel (1 is full, 0.5 is -9 dB, 0 is -99 dB). Pan runs from -1 (left) to 1 (right).
#pragma once

#include "base/String.h"
#include "engine/core/SoundData.h"
#include "platform/audio/SoundDevice.h"

#include <cstdint>

class cSoundManager;

class cSoundChannel
{
public:
    static constexpr int SamplesPerSecond = 44100;

    cSoundChannel(cSoundManager& manager, platform::SoundDevice& device);
    // Closes the stream and releases the buffer.
    ~cSoundChannel();
    cSoundChannel(const cSoundChannel&) = delete;
    cSoundChannel& operator=(const cSoundChannel&) = delete;

    // A silent, stopped buffer of `bytes` bytes of 16-bit frames with `channels` channels at
    // 44,100 frames per second.
    void Create(int bytes, int channels);

    // Plays the effect `name` from the start: once, or looping. The channel stays free when the
    // sound cannot be had (a missing or unreadable file).
    void Play(const cString& name, float volume, float pan, float speed, bool loop);
    // Streams "Data/Audio/" + name + ".ogg", looping for ever, from `startOffset` (bytes of 16-bit
    // stereo, 4 per frame). Nothing happens when that stream is the one playing already. Mode 0
    // switches at once; modes 1 and 2 first fade the current music out over `time` seconds, then
    // start the new one at `volume` (mode 1) or fade it in from silence over `time` (mode 2).
    void PlayStream(const cString& name, float volume, int mode, float time, int startOffset);
    // Opens the stream of the current file name and fills the whole buffer from `startOffset`; false
    // (and the channel stopped and silent) when the file is missing or cannot be decoded.
    bool OpenStream(int startOffset);
    void CloseStream();
    // Once a frame: a pending music change, the end of an effect, the refill of a half the play
    // cursor has left, and the volume fade.
    void Update(float dt);

    // From the start of the buffer, at the channel's volume.
    void Start(bool looping);
    // Silences and stops the buffer and frees the channel.
    void Stop();
    void SetVolume(float v);
    // Moves the volume to `target` by 1 / time per second (a full swing takes `time` seconds); a time
    // of 0 or less sets it at once.
    void FadeTo(float target, float time);
    void SetPan(float p);
    void SetSpeed(float s);
    // The effect or music volume of the manager, applied at once.
    void SetGroupVolume(float v);

    // The PCM bytes decoded so far from the current stream (4 a frame); a start offset that resumes
    // the stream there. 0 without an open stream.
    int GetStreamPosition();
    bool IsPlaying() const;
    bool IsFree() const { return !busy; }
    float GetGroupVolume() const { return groupVolume; }

private:
    // Where the bytes of a buffer write come from.
    enum class Source
    {
        Sound,
        Stream,
    };

    // Gives the channel a buffer of that format (same length in frames) unless it has one already;
    // false when the device cannot make it (the old buffer then stays).
    bool UseFormat(int channels, int samplesPerSecond);
    void ApplyVolume();
    int GetPlayCursor() const;

    // Writes the part of the ring from offset: the samples the source gives, then silence.
    void WriteBuffer(int offset, int bytes, Source source);
    // Each writer copies its samples to the front of the part and returns how many bytes they took;
    // WriteBuffer silences the rest.
    // The sound from writePos, up to its end.
    int WriteSoundOnce(uint8_t* target, int bytes);
    // The sound from writePos, starting again at its end as often as needed.
    int WriteSoundLooped(uint8_t* target, int bytes);
    // The stream, starting again at its end, as far as a failed or empty stream lets it.
    int WriteStream(uint8_t* target, int bytes);
    // After the part [offset, end) of the ring got samples up to samplesEnd: silences the rest of the
    // part, leaving out the bytes known to be silent already, and notes where the silence at the
    // ring's end now begins.
    void SilenceAfterSamples(uint8_t* ring, int offset, int samplesEnd, int end);
    // Refills the half the play cursor has just left, when it has crossed into the other one.
    void RefillOnHalfCrossing(int playCursor, Source source);

    void CarryOutPendingChange();
    void UpdateEffect();
    void UpdateFade(float dt);
    // A stream that could not be opened: the channel is stopped and stays silent.
    void SilenceMissingStream();

    cSoundManager& manager;
    platform::SoundDevice& device;
    platform::SoundBuffer* buffer = nullptr;
    int bufferFrames = 0;
    // Every byte of the ring from here to its end is silence (a new buffer is silent throughout):
    // an effect that starts writes its samples and silences only the bytes up to here, not the
    // whole ring again.
    int silentFrom = 0;

    float volume = 1.0f;
    float fadeTarget = 1.0f;
    float fadeRate = 0.0f;  // volume units per second; 0: no fade
    float pan = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    float groupVolume = 1.0f;
    cSoundData* sound = nullptr;  // not owned
    int writePos = 0;             // bytes of the sound written into the buffer so far
    // A non-looping effect longer than the buffer plays through the ring looping; it is over once
    // the bytes the play cursor has passed add up to the sound's length.
    int playedBytes = 0;
    int lastPlayCursor = 0;

    OggVorbis_File decoder;
    bool streamOpen = false;
    bool streaming = false;
    bool rewoundWithoutSamples = false;  // the stream went back to its start and gave nothing since
    bool streamExhausted = false;        // the stream gives no samples at all: silence from now on
    cString fileName;                    // "Data/Audio/" + name + ".ogg"
    cString streamName;
    int startOffset = 0;

    bool inSecondHalf = false;
    int pendingMode = 0;  // a music change waiting for the fade-out: 1 or 2, else 0
    float pendingTime = 0.0f;
    float pendingVolume = 0.0f;
    bool busy = false;
};
