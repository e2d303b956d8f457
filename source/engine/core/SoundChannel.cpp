/*
 * Plays a sound effect or a music stream through a ring buffer of the sound device. Play and
 * OpenStream fill the whole ring, and Update, called regularly, refills each half once the play
 * cursor has left it. PlayStream only notes a change of music in mode 1 or 2: the old music fades
 * out first, then Update opens the new file. Channel volume, fades and group volume meet in
 * ApplyVolume, which hands the device one attenuation. Create must have made the buffer before
 * anything is played.
 */
#include "engine/core/SoundChannel.h"

#include "engine/core/Console.h"
#include "engine/core/SoundManager.h"

#include <cmath>
#include <cstring>

namespace
{

// Values come from scripts too: anything that is not a number counts as the low end.
float Clamp(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

// The device's attenuation for a volume of 0 to 1: 100 - 100 × 100^(1 - v), truncated, so that 1 is
// full, 0.5 is -900 and 0 is -9,900 (a stopped channel alone gets full silence).
int AttenuationOf(float v)
{
    const double level = Clamp(v, 0.0f, 1.0f);
    return int(100.0 - 100.0 * std::pow(100.0, 1.0 - level));
}

} // namespace

cSoundChannel::cSoundChannel(cSoundManager& manager_, platform::SoundDevice& device_)
    : manager(manager_), device(device_)
{
    std::memset(&decoder, 0, sizeof(decoder));
}

cSoundChannel::~cSoundChannel()
{
    // CloseStream stops the buffer, so it must run while the buffer still exists.
    CloseStream();
    device.ReleaseBuffer(buffer);
}

void cSoundChannel::Create(int bytes, int channels)
{
    buffer = device.CreateBuffer(channels, SamplesPerSecond, bytes);
    bufferFrames = bytes / (2 * channels);
    silentFrom = 0;
}

bool cSoundChannel::UseFormat(int channels, int samplesPerSecond)
{
    if (buffer->GetChannels() == channels && buffer->GetSamplesPerSecond() == samplesPerSecond)
        return true;
    // The new ring holds the same number of frames: 1,000 frames take 2,000 bytes in mono and
    // 4,000 in stereo. It is made before the old one is released, so a failure leaves the old one
    // in use.
    platform::SoundBuffer* replacement = device.CreateBuffer(channels, samplesPerSecond, bufferFrames * 2 * channels);
    if (!replacement)
        return false;
    device.ReleaseBuffer(buffer);
    buffer = replacement;
    silentFrom = 0;
    // The new buffer has neither setting yet, and SetSpeed depends on its sample rate. The volume
    // follows in Start.
    SetPan(pan);
    SetSpeed(speed);
    return true;
}

void cSoundChannel::Play(const cString& name, float volume_, float pan_, float speed_, bool loop_)
{
    if (busy)
        Stop();
    sound = manager.GetSoundData(name);
    loop = loop_;
    if (!sound || !UseFormat(sound->channels, sound->samplesPerSecond))
    {
        sound = nullptr;
        return;
    }
    busy = true;
    writePos = 0;
    const int length = buffer->GetSizeBytes();
    // loop must be set by now, since WriteBuffer chooses by it between a single pass and
    // repetition.
    WriteBuffer(0, length, Source::Sound);
    inSecondHalf = false;
    playedBytes = 0;
    lastPlayCursor = 0;
    // A sound longer than the ring plays through it looping, refilled by halves, also when the
    // effect itself plays only once.
    Start(loop || sound->sizeBytes >= length);
    SetVolume(volume_);
    SetSpeed(speed_);
    SetPan(pan_);
}

void cSoundChannel::PlayStream(const cString& name, float volume_, int mode, float time, int startOffset_)
{
    // The listener hears of each request on the music channel, even one that is ignored below
    // because the same file was requested last.
    if (cSoundListener* listener = manager.GetListener(); listener != nullptr && this == manager.GetMusicChannel())
        listener->OnPlayStream(name, mode, time, startOffset_);
    const cString path = "Data/Audio/" + name + ".ogg";
    if (path == fileName)
        return;
    fileName = path;
    streamName = name;
    pendingTime = time;
    pendingMode = mode;
    startOffset = startOffset_;
    pendingVolume = volume_;
    if (mode == 0)
    {
        if (OpenStream(startOffset))
        {
            Start(true);
            SetVolume(volume_);
        }
    }
    else if (mode == 1 || mode == 2)
    {
        FadeTo(0.0f, time);
    }
}

int cSoundChannel::GetStreamPosition()
{
    if (!streamOpen)
        return 0;
    const ogg_int64_t frames = ov_pcm_tell(&decoder);
    // Counts four bytes a frame whatever the channel count, the inverse of the division in
    // OpenStream, so the result can serve as a later start offset. It is the decoder's position,
    // ahead of what is heard by the samples still waiting in the ring.
    return frames > 0 ? static_cast<int>(frames * 4) : 0;
}

bool cSoundChannel::OpenStream(int startOffset_)
{
    if (streamOpen)
        CloseStream();
    const SoundFileOpen opened = OpenSoundFile(fileName, &decoder);
    if (opened == SoundFileOpen::Opened)
    {
        const vorbis_info* info = ov_info(&decoder, -1);
        if (UseFormat(info->channels, int(info->rate)))
        {
            streamOpen = true;
            streaming = busy = true;
            rewoundWithoutSamples = false;
            streamExhausted = false;
            ov_pcm_seek(&decoder, startOffset_ / 4);
            WriteBuffer(0, buffer->GetSizeBytes(), Source::Stream);
            inSecondHalf = false;
            return true;
        }
        // streamOpen is not set yet, so CloseStream would pass over this decoder; it has to be
        // cleared here.
        ov_clear(&decoder);
    }
    if (opened != SoundFileOpen::Missing)
        cConsole::Log("Cannot load sound '" + streamName + "'.", 2, "", "");
    SilenceMissingStream();
    return false;
}

void cSoundChannel::SilenceMissingStream()
{
    if (busy)
    {
        SetVolume(0.0f);
        Stop();
    }
    fadeTarget = 0.0f;
    pendingMode = 0;
    pendingTime = 0.0f;
}

void cSoundChannel::CloseStream()
{
    if (!streamOpen)
        return;
    Stop();
    ov_clear(&decoder);
    streamOpen = false;
}

void cSoundChannel::Update(float dt)
{
    // An idle channel has nothing to fade out, so the change happens at once; otherwise it waits
    // until UpdateFade has brought fadeRate to 0.
    if ((pendingMode == 1 || pendingMode == 2) && (!busy || fadeRate == 0.0f))
        CarryOutPendingChange();
    if (busy && !streaming)
        UpdateEffect();
    else if (busy)
        RefillOnHalfCrossing(GetPlayCursor(), Source::Stream);
    UpdateFade(dt);
}

void cSoundChannel::CarryOutPendingChange()
{
    const int mode = pendingMode;
    if (OpenStream(startOffset))
    {
        // The new music fades in from silence in mode 2, whatever the channel played before.
        if (mode == 2)
            volume = 0.0f;
        // Start applies the volume, so the 0 for mode 2 has to be set before it.
        Start(true);
        inSecondHalf = false;
        if (mode == 1)
            SetVolume(pendingVolume);
        else
            FadeTo(pendingVolume, pendingTime);
    }
    pendingMode = 0;
    pendingTime = 0.0f;
}

void cSoundChannel::UpdateEffect()
{
    if (!sound)
    {
        busy = false;
        return;
    }
    const int length = buffer->GetSizeBytes();
    const int cursor = GetPlayCursor();
    if (!loop)
    {
        // The cursor may have wrapped: in a ring of 1,000 bytes, going from 900 to 100 makes 100 +
        // 1,000 - 900 = 200 bytes. The sum holds while updates come less than one turn apart.
        playedBytes += cursor >= lastPlayCursor ? cursor - lastPlayCursor : cursor + length - lastPlayCursor;
        lastPlayCursor = cursor;
        // The same size test as in Play: a long effect runs in a looping ring, where only the byte
        // count tells its end; a short one is over at its last byte or when the buffer stops.
        const bool over = sound->sizeBytes >= length
                              ? playedBytes >= sound->sizeBytes
                              : cursor >= sound->sizeBytes || !buffer->IsPlaying();
        if (over)
        {
            Stop();
            return;
        }
    }
    RefillOnHalfCrossing(cursor, Source::Sound);
}

void cSoundChannel::UpdateFade(float dt)
{
    if (fadeRate == 0.0f)
        return;
    if (volume < fadeTarget)
    {
        volume += dt * fadeRate;
        if (volume >= fadeTarget)
        {
            volume = fadeTarget;
            fadeRate = 0.0f;
        }
    }
    else if (volume > fadeTarget)
    {
        volume -= dt * fadeRate;
        if (volume <= fadeTarget)
        {
            volume = fadeTarget;
            fadeRate = 0.0f;
        }
    }
    else
    {
        // Reached when the fade began at its target or SetVolume has since made volume and target
        // equal.
        fadeRate = 0.0f;
    }
    ApplyVolume();
}

void cSoundChannel::RefillOnHalfCrossing(int playCursor, Source source)
{
    const int half = buffer->GetSizeBytes() / 2;
    const bool inSecond = playCursor >= half;
    if (inSecond == inSecondHalf)
        return;
    // With half = 500, a cursor moving from 480 to 510 rewrites bytes 0 to 499, the half just
    // left. Update must run at least once per half: two unseen crossings look like none, and old
    // samples play again.
    WriteBuffer(inSecondHalf ? half : 0, half, source);
    inSecondHalf = inSecond;
}

void cSoundChannel::WriteBuffer(int offset, int bytes, Source source)
{
    platform::SoundBuffer::Region region;
    if (!buffer->Lock(offset, bytes, &region))
        return;
    // Whole halves and the whole ring never wrap, so the region comes in one part.
    uint8_t* target = static_cast<uint8_t*>(region.first);
    int written;
    if (source == Source::Stream)
        written = WriteStream(target, region.firstBytes);
    else if (loop)
        written = WriteSoundLooped(target, region.firstBytes);
    else
        written = WriteSoundOnce(target, region.firstBytes);
    SilenceAfterSamples(target - offset, offset, offset + written, offset + region.firstBytes);
    buffer->Unlock(region);
}

// Keeps the rule that the ring is silent from silentFrom to its end, so only stale samples need
// clearing. If a 300-byte effect left silentFrom at 300, a 200-byte one clears just bytes 200 to
// 299 and moves it to 200.
void cSoundChannel::SilenceAfterSamples(uint8_t* ring, int offset, int samplesEnd, int end)
{
    // Bytes from silentFrom on are silent already, unless the samples just written took them.
    const int silenceEnd = silentFrom < end ? silentFrom : end;
    if (silenceEnd > samplesEnd)
        std::memset(ring + samplesEnd, 0, silenceEnd - samplesEnd);
    // A part that ends before the silent end leaves it where it is; one that reaches it moves it to
    // the end of its samples, or, holding none, to its start when that lies before.
    if (end < silentFrom)
        return;
    if (samplesEnd > offset)
        silentFrom = samplesEnd;
    else if (offset < silentFrom)
        silentFrom = offset;
}

int cSoundChannel::WriteSoundOnce(uint8_t* target, int bytes)
{
    const int rest = sound->sizeBytes - writePos;
    const int copied = rest < bytes ? rest : bytes;
    // After the last byte of the effect the ring holds silence, also in a half written later.
    std::memcpy(target, reinterpret_cast<const uint8_t*>(sound->pcm) + writePos, copied);
    writePos += copied;
    return copied;
}

int cSoundChannel::WriteSoundLooped(uint8_t* target, int bytes)
{
    const uint8_t* samples = reinterpret_cast<const uint8_t*>(sound->pcm);
    int done = 0;
    while (done < bytes)
    {
        // writePos carries over between calls, so the repetition has no gap: a 300-byte effect
        // fills 500 bytes with 300 and then 200, and the next part goes on at 200.
        if (writePos >= sound->sizeBytes)
            writePos = 0;
        const int rest = sound->sizeBytes - writePos;
        const int copied = rest < bytes - done ? rest : bytes - done;
        std::memcpy(target + done, samples + writePos, copied);
        done += copied;
        writePos += copied;
    }
    return done;
}

int cSoundChannel::WriteStream(uint8_t* target, int bytes)
{
    int done = 0;
    while (done < bytes && !streamExhausted)
    {
        bool failed = false;
        const int got = ReadSoundSamples(&decoder, target + done, bytes - done, &failed);
        done += got;
        if (got > 0)
            rewoundWithoutSamples = false;
        if (failed)
            break;  // a decoding error: silence for the rest of this part
        if (done < bytes)
        {
            // The stream has ended: music always starts again, unless it has nothing to give.
            if (rewoundWithoutSamples || ov_pcm_seek(&decoder, 0) != 0)
                streamExhausted = true;
            // The next read that yields samples clears this. If it yields none, streamExhausted
            // ends this loop and keeps later calls from reading, and WriteBuffer fills up with
            // silence.
            rewoundWithoutSamples = true;
        }
    }
    return done;
}

void cSoundChannel::Start(bool looping)
{
    buffer->SetPosition(0);
    // Stop leaves the buffer at full silence, so the volume has to be restored before Play.
    ApplyVolume();
    buffer->Play(looping);
}

void cSoundChannel::Stop()
{
    buffer->SetVolume(platform::SoundBuffer::kVolumeSilent);
    buffer->Stop();
    buffer->SetPosition(0);
    sound = nullptr;
    busy = false;
}

void cSoundChannel::SetVolume(float v)
{
    volume = fadeTarget = v;
    ApplyVolume();
}

void cSoundChannel::FadeTo(float target, float time)
{
    // Written this way round to catch NaN along with 0 and negative times, none of which may reach
    // the division.
    if (!(time > 0.0f))
    {
        fadeRate = 0.0f;
        SetVolume(target);
        return;
    }
    fadeTarget = target;
    // The time is that of a full swing of 1: with time 2 the rate is 0.5 a second, so a fade from
    // 0.5 to 0 takes only 1 second.
    fadeRate = 1.0f / time;
}

void cSoundChannel::SetPan(float p)
{
    pan = p;
    buffer->SetPan(int(Clamp(p, -1.0f, 1.0f) * 10000.0f));
}

void cSoundChannel::SetSpeed(float s)
{
    speed = s;
    // Speed is a factor on the buffer's own rate: 1.5 at 44,100 asks for 66,150 before the clamp.
    const float frequency = s * float(buffer->GetSamplesPerSecond());
    buffer->SetFrequency(int(Clamp(frequency, platform::SoundBuffer::kFrequencyMin,
                                   platform::SoundBuffer::kFrequencyMax)));
}

void cSoundChannel::SetGroupVolume(float v)
{
    groupVolume = v;
    ApplyVolume();
}

bool cSoundChannel::IsPlaying() const
{
    return buffer->IsPlaying();
}

void cSoundChannel::ApplyVolume()
{
    // A volume and a group volume of 0.5 each multiply to 0.25, which AttenuationOf turns into
    // -3,062.
    buffer->SetVolume(AttenuationOf(volume * groupVolume));
}

int cSoundChannel::GetPlayCursor() const
{
    int playCursor = 0;
    buffer->GetPosition(&playCursor, nullptr);
    return playCursor;
}
