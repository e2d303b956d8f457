// The sound device and its mixer, pulled by hand on a device without SDL, plus the SDL device on the
// dummy driver and the sample audio the build generates.
#include "platform/audio/SoundDevice.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::SoundBuffer;
using platform::SoundDevice;

namespace
{

// Lets the tests hold a device in a unique_ptr. The buffers a device creates are plain pointers
// that the tests never delete, and they are used only while their device lives.
struct DeviceDeleter
{
    void operator()(SoundDevice* device) const { delete device; }
};
using DevicePtr = std::unique_ptr<SoundDevice, DeviceDeleter>;

// No sound driver pulls this device: time passes for its buffers only when a test calls Mix, so
// cursors and samples can be checked to the exact frame.
DevicePtr Unattached(int outputRate = SoundDevice::kOutputRate)
{
    return DevicePtr(SoundDevice::CreateUnattached(outputRate));
}

// Writes the whole ring through a lock.
void Fill(SoundBuffer* buffer, const std::vector<int16_t>& samples)
{
    // A sample is two bytes. A failed ASSERT leaves only this helper and not the test that called
    // it, so the test goes on with an unfilled buffer.
    ASSERT_EQ(int(samples.size() * 2), buffer->GetSizeBytes());
    SoundBuffer::Region region;
    // A lock of the whole ring from offset 0 does not cross its end, so the first part holds
    // everything and the second needs no copy.
    ASSERT_TRUE(buffer->Lock(0, buffer->GetSizeBytes(), &region));
    std::memcpy(region.first, samples.data(), region.firstBytes);
    ASSERT_TRUE(buffer->Unlock(region));
}

// Returns interleaved stereo: frame i is at 2 * i for the left side and 2 * i + 1 for the right.
// The filling of 12345 makes frames the mixer leaves unwritten show up, where zeros would pass for
// silence.
std::vector<int16_t> Mix(SoundDevice& device, int frames)
{
    std::vector<int16_t> output(2 * frames, 12345);
    device.Mix(output.data(), frames);
    return output;
}

SoundBuffer* MonoBuffer(SoundDevice& device, const std::vector<int16_t>& samples, int rate = 44100)
{
    SoundBuffer* buffer = device.CreateBuffer(1, rate, int(samples.size()) * 2);
    Fill(buffer, samples);
    return buffer;
}

} // namespace

TEST(AudioMixer, LoopingStereoBufferRepeatsItsFrames)
{
    DevicePtr device = Unattached();
    const int frames = 300;
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
    {
        // The two sides follow different ramps, so swapped channels or a shift by one frame cannot
        // give the same output.
        samples.push_back(int16_t(i * 7 - 1000));
        samples.push_back(int16_t(-i * 11));
    }
    SoundBuffer* buffer = device->CreateBuffer(2, 44100, frames * 4);
    Fill(buffer, samples);
    buffer->Play(true);

    const int mixed = 3 * frames + 7;  // several rings, across the mixer's passes
    const std::vector<int16_t> output = Mix(*device, mixed);
    for (int i = 0; i < mixed; ++i)
    {
        // At equal rates, full volume and centred pan the samples must come through unchanged, so
        // no tolerance is allowed.
        ASSERT_EQ(samples[2 * (i % frames)], output[2 * i]) << "frame " << i;
        ASSERT_EQ(samples[2 * (i % frames) + 1], output[2 * i + 1]) << "frame " << i;
    }
    EXPECT_TRUE(buffer->IsPlaying());
    int play = -1;
    buffer->GetPosition(&play, nullptr);
    // The cursor counts bytes within the ring: 907 mixed frames are three turns of 300 and 7 more,
    // and a stereo frame has 4 bytes, which gives 28.
    EXPECT_EQ(7 * 4, play);
}

TEST(AudioMixer, ResampledLoopRunsFromItsLastFrameIntoItsFirst)
{
    DevicePtr device = Unattached();
    const int frames = 50;
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(int16_t(i * 400 - 9000));
    SoundBuffer* buffer = MonoBuffer(*device, samples);
    buffer->SetFrequency(61000);
    buffer->Play(true);

    // The buffer advances about 1.383 of its frames per output frame, so 300 output frames go
    // round the 50-frame ring eight times and cross the seam each time.
    const double step = 61000.0 / 44100.0;
    const std::vector<int16_t> output = Mix(*device, 300);
    for (int k = 0; k < 300; ++k)
    {
        const double position = std::fmod(k * step, frames);
        const int index = int(position);
        const double t = position - index;
        // The modulo makes frame 49 blend into frame 0. At k = 36 the position is about 49.796, so
        // the value lies between 10600 and -9000: 10600 - 19600 * 0.796 is about -5000.
        const double expected = samples[index] + (samples[(index + 1) % frames] - samples[index]) * t;
        ASSERT_NEAR(expected, output[2 * k], 1.0) << "frame " << k;
    }
}

TEST(AudioMixer, OnceMonoBufferPlaysOnBothSidesAndStopsAtItsEnd)
{
    DevicePtr device = Unattached();
    std::vector<int16_t> samples;
    for (int i = 0; i < 200; ++i)
        samples.push_back(int16_t(i * 150 - 15000));
    SoundBuffer* buffer = MonoBuffer(*device, samples);
    buffer->Play(false);

    const std::vector<int16_t> output = Mix(*device, 260);
    for (int i = 0; i < 260; ++i)
    {
        // Past the buffer's 200 frames the mixer has to write silence itself, since the output was
        // filled with another value beforehand.
        const int16_t expected = i < 200 ? samples[i] : 0;
        ASSERT_EQ(expected, output[2 * i]) << "frame " << i;
        ASSERT_EQ(expected, output[2 * i + 1]) << "frame " << i;
    }
    EXPECT_FALSE(buffer->IsPlaying());
    int play = -1;
    buffer->GetPosition(&play, nullptr);
    // A buffer that has run out goes back to its start, so its cursor reads 0 and not the ring's
    // size.
    EXPECT_EQ(0, play);
}

TEST(AudioMixer, VolumeAndPanAttenuateInHundredthsOfDecibel)
{
    struct Case
    {
        int volume, pan;
        double left, right;  // expected linear gains
    };
    // -600 hundredths are -6 dB, and the gain is 10^(-6/20) = 10^-0.3, about 0.501.
    const double minus6dB = std::pow(10.0, -0.3);
    // A pan only lowers the far side: positive values attenuate the left and negative ones the
    // right, while the other side keeps its gain. Volume and pan multiply, so in the last case the
    // left side gets about 0.251, or 5024 of 20000.
    const Case cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, minus6dB, minus6dB},
        {-10000, 0, 0.0, 0.0},
        {500, 0, 1.0, 1.0},  // clamped to full
        {0, 600, minus6dB, 1.0},
        {0, -600, 1.0, minus6dB},
        {0, 10000, 0.0, 1.0},
        {0, -10000, 1.0, 0.0},
        {-600, 600, minus6dB * minus6dB, minus6dB},
    };
    for (const Case& c : cases)
    {
        // A new device for each case, because the looping buffer of the case before would still
        // play and be added to the output.
        DevicePtr device = Unattached();
        SoundBuffer* buffer = MonoBuffer(*device, std::vector<int16_t>(64, 20000));
        buffer->SetVolume(c.volume);
        buffer->SetPan(c.pan);
        buffer->Play(true);
        const std::vector<int16_t> output = Mix(*device, 16);
        // Samples 30 and 31 are the left and right of the last of the 16 frames.
        EXPECT_NEAR(20000 * c.left, output[30], 1.0) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_NEAR(20000 * c.right, output[31], 1.0) << "volume " << c.volume << " pan " << c.pan;
    }
}

TEST(AudioMixer, FrequencyAndRatesSetHowLongAndHowFastABufferPlays)
{
    struct Case
    {
        int outputRate, bufferRate, frequency;
        // This is the buffer's frames times the output rate, divided by the frequency, or by the
        // buffer's own rate when the original is kept: 400 * 44100 / 22050 = 800.
        int outputFrames;  // frames heard from a 400-frame buffer played once
    };
    const int frames = 400;
    const Case cases[] = {
        {44100, 44100, SoundBuffer::kFrequencyOriginal, frames},
        {44100, 44100, 88200, frames / 2},                       // doubled speed: half as long
        {44100, 22050, SoundBuffer::kFrequencyOriginal, 2 * frames},  // its own rate is honoured
        {22050, 44100, SoundBuffer::kFrequencyOriginal, frames / 2},  // an output at another rate
    };
    std::vector<int16_t> ramp;
    for (int i = 0; i < frames; ++i)
        ramp.push_back(int16_t(i * 50));
    for (const Case& c : cases)
    {
        SCOPED_TRACE("output " + std::to_string(c.outputRate) + " buffer " + std::to_string(c.bufferRate) +
                     " frequency " + std::to_string(c.frequency));
        DevicePtr device = Unattached(c.outputRate);
        SoundBuffer* buffer = MonoBuffer(*device, ramp, c.bufferRate);
        buffer->SetFrequency(c.frequency);
        buffer->Play(false);

        // Stopping one frame short pins the length from both sides: the buffer must still play
        // here and must have ended after the single frame mixed next.
        const std::vector<int16_t> heard = Mix(*device, c.outputFrames - 1);
        EXPECT_TRUE(buffer->IsPlaying());
        Mix(*device, 1);
        EXPECT_FALSE(buffer->IsPlaying());

        // The ramp comes out resampled: a position between two frames is interpolated.
        const double framesPerOutput = double(frames) / c.outputFrames;
        // The first bound keeps to the frames in heard, which lacks the last one. The second
        // leaves out positions from the buffer's last frame on, which has no next frame to blend
        // with. At half speed, output frame 1 is at position 0.5 and must read 25.
        for (int i = 0; i + 1 < c.outputFrames && i * framesPerOutput < frames - 1; ++i)
            ASSERT_NEAR(50.0 * i * framesPerOutput, heard[2 * i], 0.5) << "frame " << i;
    }
}

TEST(AudioMixer, LockGivesTwoPartsAcrossTheRingEnd)
{
    DevicePtr device = Unattached();
    SoundBuffer* buffer = device->CreateBuffer(2, 44100, 400);
    uint8_t* ring = nullptr;

    SoundBuffer::Region whole;
    ASSERT_TRUE(buffer->Lock(0, 400, &whole));
    EXPECT_EQ(400, whole.firstBytes);
    EXPECT_EQ(nullptr, whole.second);
    // The ring's address is kept beyond this lock to check where the two parts of the next one
    // point.
    ring = static_cast<uint8_t*>(whole.first);
    SoundBuffer::Region refused;
    EXPECT_FALSE(buffer->Lock(0, 4, &refused));  // one lock at a time
    ASSERT_TRUE(buffer->Unlock(whole));

    SoundBuffer::Region region;
    // Bytes 392 to 407 are asked of a 400-byte ring: 8 remain before its end and the other 8 come
    // from its start.
    ASSERT_TRUE(buffer->Lock(392, 16, &region));
    EXPECT_EQ(ring + 392, region.first);
    EXPECT_EQ(8, region.firstBytes);
    EXPECT_EQ(ring, region.second);
    EXPECT_EQ(8, region.secondBytes);
    const int16_t frames[8] = {100, -100, 200, -200, 300, -300, 400, -400};
    std::memcpy(region.first, frames, 8);
    // Each part takes 8 bytes, which is four samples or two stereo frames, so the second copy
    // starts at the fifth sample.
    std::memcpy(region.second, frames + 4, 8);
    ASSERT_TRUE(buffer->Unlock(region));
    // The first unlock ended the lock, so the same region cannot be given back twice.
    EXPECT_FALSE(buffer->Unlock(region));

    // Nothing is locked now, so these refusals come from the range alone: an offset equal to the
    // size is already outside, and a length may not exceed the ring.
    EXPECT_FALSE(buffer->Lock(400, 4, &region));
    EXPECT_FALSE(buffer->Lock(0, 404, &region));

    // Playing from byte 392 reads the two frames at the ring's end and then the two at its start,
    // so the output is the written array in order.
    ASSERT_TRUE(buffer->SetPosition(392));
    buffer->Play(true);
    const std::vector<int16_t> output = Mix(*device, 4);
    EXPECT_EQ(std::vector<int16_t>(frames, frames + 8), output);
}

TEST(AudioMixer, VoicesAddUpAndClip)
{
    DevicePtr device = Unattached();
    MonoBuffer(*device, std::vector<int16_t>(8, 20000))->Play(true);
    MonoBuffer(*device, std::vector<int16_t>(8, 20000))->Play(true);
    SoundBuffer* negative = device->CreateBuffer(2, 44100, 32);
    Fill(negative, {-30000, -5000, -30000, -5000, -30000, -5000, -30000, -5000,
                    -30000, -5000, -30000, -5000, -30000, -5000, -30000, -5000});
    negative->Play(true);
    const std::vector<int16_t> output = Mix(*device, 2);
    // The voices must be added in a wider type and clipped once at the end. On the left 20000 +
    // 20000 - 30000 gives 10000, though the first two already exceed 16 bits; clipping after each
    // voice would give 2767. On the right the sum of 35000 is cut to 32767.
    EXPECT_EQ(10000, output[0]);
    EXPECT_EQ(32767, output[1]);
}

TEST(AudioDevice, OpensOnTheDummyDriverAndFailsWithoutADriver)
{
    {
        DevicePtr device(SoundDevice::Open());
        ASSERT_NE(nullptr, device);
        // One second of mono sound. It is left unfilled, as only the movement of its cursor
        // matters here.
        SoundBuffer* buffer = device->CreateBuffer(1, 44100, 44100 * 2);
        buffer->Play(true);
        int play = 0;
        // The callback runs on its own time, so the cursor is polled every 10 ms, for about two
        // seconds at most, and the loop ends at the first movement.
        for (int wait = 0; wait < 200 && play == 0; ++wait)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            buffer->GetPosition(&play, nullptr);
        }
        EXPECT_GT(play, 0) << "the audio callback moves the play cursor";
    }
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    const std::string kept = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_EQ(nullptr, SoundDevice::Open());
    setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
}

TEST(AudioDevice, CreateBufferRefusesBadFormatsAndAFullTable)
{
    DevicePtr device = Unattached();
    // 600 bytes are whole frames for three channels too, so only the channel count can be the
    // reason for the refusal.
    EXPECT_EQ(nullptr, device->CreateBuffer(3, 44100, 600));
    EXPECT_EQ(nullptr, device->CreateBuffer(2, 44100, 602));  // not whole frames
    EXPECT_EQ(nullptr, device->CreateBuffer(1, 50, 100));
    // The refused requests above must not use up places: the full number of buffers still has to
    // fit after them.
    for (int i = 0; i < SoundDevice::kMaxBuffers; ++i)
        ASSERT_NE(nullptr, device->CreateBuffer(1, 44100, 64));
    EXPECT_EQ(nullptr, device->CreateBuffer(1, 44100, 64));
}

TEST(GeneratedSampleAudio, EffectsAreMonoAndMusicIsStereoAt44100)
{
    struct Case
    {
        const char* name;
        int channels;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"music/title", 2, 18.0, 22.0},
        {"sfx/menu_click_01", 1, 0.02, 0.5},
        {"sfx/menu_wrong_01", 1, 0.1, 1.0},
        {"sfx/bugstart_01", 1, 0.1, 1.0},
        {"sfx/hive_burn_01", 1, 2.5, 3.5},
    };
    for (const Case& c : cases)
    {
        const std::string path = std::string(ZARN_RUN_DATA) + "/Audio/" + c.name + ".ogg";
        OggVorbis_File file;
        // ov_fopen returns 0 on success. A failure has to end the test, as the calls below need an
        // opened file.
        ASSERT_EQ(0, ov_fopen(path.c_str(), &file)) << path;
        const vorbis_info* info = ov_info(&file, -1);
        EXPECT_EQ(c.channels, info->channels) << c.name;
        EXPECT_EQ(44100, info->rate) << c.name;
        // ov_pcm_total counts samples per channel, and -1 asks for the whole file, so the stereo
        // title is not counted twice: 18 to 22 seconds are 793800 to 970200 samples.
        const double seconds = double(ov_pcm_total(&file, -1)) / 44100.0;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
        // This also closes the file ov_fopen opened. The checks above are EXPECTs, so a failed one
        // still gets here.
        ov_clear(&file);
    }
}
