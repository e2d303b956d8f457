// The sound manager on a sound device that no audio callback pulls: each test mixes the output by
// hand, updating the manager between chunks as the frame loop does, and checks what was heard. The
// tests run in a folder of their own holding "Data/Audio": a few sounds of the sample data and sounds
// made here (long, other formats, pure tones, damaged files).
#include "engine/core/SoundManager.h"

#include "ModuleTestSupport.h"
#include "platform/audio/SoundDevice.h"

#include "../tools/OggVorbisEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr int kEffectBufferFrames = cSoundManager::EffectBufferBytes / 2;

using Bytes = std::vector<unsigned char>;

// `channels` interleaved sines of amplitude 0.5, one frequency per channel.
std::vector<float> Tones(double seconds, int rate, const std::vector<double>& frequencies)
{
    const int channels = int(frequencies.size());
    const int frames = int(seconds * rate);
    std::vector<float> samples(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * channels + c] = float(0.5 * std::sin(2.0 * kPi * frequencies[c] * i / rate));
    }
    return samples;
}

// Ogg Vorbis of the samples. `garbleAudio` replaces every audio packet by bytes that are not audio,
// keeping the pages and their sample positions: a file whose headers are sound and that decodes to
// nothing.
Bytes Encode(const std::vector<float>& samples, int channels, int rate, bool garbleAudio = false)
{
    OggVorbisSettings settings;
    settings.channels = channels;
    settings.rate = rate;
    settings.quality = 0.4f;
    settings.serial = 7;
    Bytes garbage;
    if (garbleAudio)
    {
        settings.alterAudioPacket = [&garbage](ogg_packet& packet) {
            garbage.assign(size_t(packet.bytes), 0xFF);
            packet.packet = garbage.data();
        };
    }
    Bytes out;
    EXPECT_TRUE(EncodeOggVorbis(samples, settings, out));
    return out;
}

void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The file with one byte of its second audio page changed: the page fails its check, and the
// decoder meets a gap in the data.
Bytes WithDamagedPage(Bytes file)
{
    std::vector<size_t> pages;
    for (size_t i = 0; i + 4 <= file.size(); ++i)
        if (file[i] == 'O' && file[i + 1] == 'g' && file[i + 2] == 'g' && file[i + 3] == 'S')
            pages.push_back(i);
    EXPECT_GE(pages.size(), 5u);  // two of headers, then audio
    file[pages[3] + 100] ^= 0x55;
    return file;
}

// The whole file decoded independently of the manager, 16-bit interleaved.
std::vector<int16_t> DecodeFile(const fs::path& path, int* channels)
{
    OggVorbis_File file;
    EXPECT_EQ(0, ov_fopen(path.c_str(), &file)) << path;
    *channels = ov_info(&file, -1)->channels;
    std::vector<int16_t> samples(size_t(ov_pcm_total(&file, -1)) * *channels);
    size_t done = 0;
    int section = 0;
    while (done < samples.size())
    {
        const long got = ov_read(&file, reinterpret_cast<char*>(samples.data() + done),
                                 int(std::min<size_t>(65536, (samples.size() - done) * 2)), 0, 2, 1, &section);
        if (got <= 0)
            break;
        done += size_t(got) / 2;
    }
    samples.resize(done);
    ov_clear(&file);
    return samples;
}

// Linear gain of an attenuation in hundredths of a decibel, as the device applies it.
double GainOf(int attenuation)
{
    return attenuation <= -10000 ? 0.0 : std::pow(10.0, attenuation / 2000.0);
}

// The gain that maps the mono `reference` onto output side `side` over `frames` frames, by least
// squares.
double MeasuredGain(const std::vector<int16_t>& output, int side, const int16_t* reference, int frames)
{
    double cross = 0.0, power = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double r = reference[i];
        cross += r * output[size_t(i) * 2 + side];
        power += r * r;
    }
    return cross / power;
}

// Amplitude of the sine of `frequency` in the left side of output frames [first, first + count).
double ToneAmplitude(const std::vector<int16_t>& output, int first, int count, double frequency)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double phase = 2.0 * kPi * frequency * i / kRate;
        re += output[size_t(first + i) * 2] * std::cos(phase);
        im += output[size_t(first + i) * 2] * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / count;
}

class SoundManagerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "zarn-sound-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        const fs::path audio = folder / "Data/Audio";
        for (const char* name : {"sfx/menu_click_01", "sfx/medal_hitonly", "sfx/hive_burn_01", "music/title"})
        {
            fs::create_directories((audio / name).parent_path());
            fs::copy_file(fs::path(ZARN_RUN_DATA) / "Audio" / (std::string(name) + ".ogg"), audio / (std::string(name) + ".ogg"));
        }
        const Bytes longEffect = Encode(Tones(8.0, kRate, {330.0}), 1, kRate);
        WriteBytes(audio / "sfx/long.ogg", longEffect);
        WriteBytes(audio / "sfx/long_damaged_page.ogg", WithDamagedPage(longEffect));
        WriteBytes(audio / "sfx/tone.ogg", Encode(Tones(0.5, kRate, {1000.0}), 1, kRate));
        WriteBytes(audio / "sfx/stereo_44100.ogg", Encode(Tones(0.4, 44100, {500.0, 700.0}), 2, 44100));
        WriteBytes(audio / "sfx/mono_22050.ogg", Encode(Tones(0.4, 22050, {500.0}), 1, 22050));
        WriteBytes(audio / "sfx/stereo_11025.ogg", Encode(Tones(0.4, 11025, {300.0, 400.0}), 2, 11025));
        WriteBytes(audio / "music/tone_a.ogg", Encode(Tones(3.0, kRate, {440.0, 440.0}), 2, kRate));
        WriteBytes(audio / "music/tone_b.ogg", Encode(Tones(3.0, kRate, {1000.0, 1000.0}), 2, kRate));

        // Damaged files, named after what is wrong with them.
        const std::string text = "This is not a sound.\r\n";
        const struct
        {
            const char* name;
            Bytes bytes;
        } damaged[] = {
            {"truncated_header", Bytes(longEffect.begin(), longEffect.begin() + 60)},
            {"not_vorbis", Bytes(text.begin(), text.end())},
            {"empty_file", Bytes()},
            {"no_samples", Encode({}, 1, kRate)},
            {"no_decodable_audio", Encode(Tones(8.0, kRate, {440.0}), 1, kRate, true)},
        };
        for (const auto& file : damaged)
        {
            WriteBytes(audio / "sfx" / (std::string(file.name) + ".ogg"), file.bytes);
            WriteBytes(audio / "music" / (std::string(file.name) + ".ogg"), file.bytes);
        }
    }

    static void TearDownTestSuite() { fs::remove_all(folder); }

    void SetUp() override
    {
        previousFolder = fs::current_path();
        fs::current_path(folder);
        device = platform::SoundDevice::CreateUnattached();
        manager = new cSoundManager(device);
        manager->SetSFXVolume(1.0f);
        manager->SetMusicVolume(1.0f);
    }

    void TearDown() override
    {
        delete manager;
        fs::current_path(previousFolder);
    }

    // Mixes `frames` output frames in chunks of `chunk` frames, each followed by the manager's update
    // for the time it lasted. With `watched` and `freedAt`, *freedAt gets the output frame count after
    // which it was first seen free (-1: never).
    std::vector<int16_t> Pull(int frames, int chunk = 1024, const cSoundChannel* watched = nullptr,
                              int* freedAt = nullptr)
    {
        std::vector<int16_t> output(size_t(frames) * 2);
        if (freedAt)
            *freedAt = -1;
        for (int done = 0; done < frames; done += chunk)
        {
            const int count = std::min(chunk, frames - done);
            device->Mix(output.data() + size_t(done) * 2, count);
            manager->Update(float(count) / kRate);
            if (freedAt && *freedAt < 0 && watched->IsFree())
                *freedAt = done + count;
        }
        return output;
    }

    static fs::path AudioFile(const std::string& name) { return folder / "Data/Audio" / (name + ".ogg"); }

    static fs::path folder;
    fs::path previousFolder;
    cConsoleCapture console;
    platform::SoundDevice* device = nullptr;  // owned by the manager
    cSoundManager* manager = nullptr;
};

fs::path SoundManagerTest::folder;

TEST_F(SoundManagerTest, ThirtyOneEffectsPlayAtOnceAndTheThirtySecondGetsNone)
{
    std::vector<cSoundChannel*> playing;
    for (int i = 0; i < 31; ++i)
        playing.push_back(manager->PlaySound("sfx/menu_click_01", 1.0f, 0.0f, 1.0f, false));
    EXPECT_EQ(nullptr, manager->PlaySound("sfx/menu_click_01", 1.0f, 0.0f, 1.0f, false));
    EXPECT_EQ(playing.end(), std::find(playing.begin(), playing.end(), nullptr));
    EXPECT_EQ(playing.end(), std::find(playing.begin(), playing.end(), manager->GetMusicChannel()));
    std::sort(playing.begin(), playing.end());
    EXPECT_EQ(playing.end(), std::adjacent_find(playing.begin(), playing.end()));
    EXPECT_EQ(nullptr, manager->GetFreeChannel());
}

TEST_F(SoundManagerTest, EffectPlaysWholeOnceThenFreesItsChannel)
{
    // Shorter than half the buffer, longer than half, longer than the whole buffer.
    for (const char* name : {"sfx/medal_hitonly", "sfx/hive_burn_01", "sfx/long"})
    {
        SCOPED_TRACE(name);
        cSoundChannel* channel = manager->PlaySound(name, 1.0f, 0.0f, 1.0f, false);
        ASSERT_NE(nullptr, channel);
        const cSoundData* sound = manager->GetSoundData(name);
        const int frames = sound->sizeBytes / 2;
        int freedAt = 0;
        const std::vector<int16_t> output = Pull(frames + 4 * 1024, 1024, channel, &freedAt);
        int wrong = 0, afterEnd = 0;
        for (int i = 0; i < frames; ++i)
            wrong += output[2 * i] != sound->pcm[i] || output[2 * i + 1] != sound->pcm[i];
        for (size_t i = size_t(frames) * 2; i < output.size(); ++i)
            afterEnd += output[i] != 0;
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(0, afterEnd);
        EXPECT_GE(freedAt, frames);
        EXPECT_LE(freedAt, frames + 1024);
    }
}

TEST_F(SoundManagerTest, AShortEffectAfterALongerOneInItsChannelEndsInSilence)
{
    // What the channel played before filled its ring further than the short effect reaches: played
    // through once, or looping and stopped after the ring was refilled.
    for (const bool looped : {false, true})
    {
        SCOPED_TRACE(looped ? "looped" : "once");
        cSoundChannel* before = manager->PlaySound("sfx/long", 1.0f, 0.0f, 1.0f, looped);
        ASSERT_NE(nullptr, before);
        const cSoundData* longSound = manager->GetSoundData("sfx/long");
        Pull(looped ? kEffectBufferFrames * 3 / 2 : longSound->sizeBytes / 2 + 4 * 1024);
        before->Stop();
        ASSERT_TRUE(before->IsFree());

        cSoundChannel* channel = manager->PlaySound("sfx/medal_hitonly", 1.0f, 0.0f, 1.0f, false);
        ASSERT_EQ(before, channel);
        const cSoundData* sound = manager->GetSoundData("sfx/medal_hitonly");
        const int frames = sound->sizeBytes / 2;
        // Large chunks let the mixer run well past the effect's end before the update stops it.
        const std::vector<int16_t> output = Pull(frames + 4 * 8192, 8192);
        int wrong = 0, afterEnd = 0;
        for (int i = 0; i < frames; ++i)
            wrong += output[2 * i] != sound->pcm[i];
        for (size_t i = size_t(frames) * 2; i < output.size(); ++i)
            afterEnd += output[i] != 0;
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(0, afterEnd);
    }
}

TEST_F(SoundManagerTest, LoopingEffectRepeatsSeamlessly)
{
    for (const char* name : {"sfx/medal_hitonly", "sfx/long"})
    {
        SCOPED_TRACE(name);
        cSoundChannel* channel = manager->PlaySound(name, 1.0f, 0.0f, 1.0f, true);
        ASSERT_NE(nullptr, channel);
        const cSoundData* sound = manager->GetSoundData(name);
        const int frames = sound->sizeBytes / 2;
        const std::vector<int16_t> output = Pull(3 * kEffectBufferFrames + 1000);
        int wrong = 0;
        for (size_t i = 0; i < output.size() / 2; ++i)
            wrong += output[2 * i] != sound->pcm[i % frames];
        EXPECT_EQ(0, wrong);
        EXPECT_FALSE(channel->IsFree());
        channel->Stop();
    }
}

TEST_F(SoundManagerTest, EffectPlaysInTheChannelsAndRateOfItsFile)
{
    struct Case
    {
        const char* name;
        int channels;
        float speed;
        int outputFramesPerFrame;  // 44,100 / (the file's rate × speed)
    };
    const Case cases[] = {{"sfx/stereo_44100", 2, 1.0f, 1},
                          {"sfx/mono_22050", 1, 1.0f, 2},
                          {"sfx/mono_22050", 1, 2.0f, 1},
                          {"sfx/stereo_11025", 2, 2.0f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " at speed " << c.speed);
        cSoundChannel* channel = manager->PlaySound(c.name, 1.0f, 0.0f, c.speed, false);
        ASSERT_NE(nullptr, channel);
        const cSoundData* sound = manager->GetSoundData(c.name);
        ASSERT_EQ(c.channels, sound->channels);
        const int frames = sound->sizeBytes / (2 * c.channels);
        int freedAt = 0;
        const std::vector<int16_t> output = Pull(frames * c.outputFramesPerFrame + 4096, 1024, channel, &freedAt);
        // Whole positions of the resampled sound meet its frames exactly.
        int wrong = 0;
        for (int i = 0; i < frames; ++i)
        {
            const size_t at = size_t(i) * c.outputFramesPerFrame * 2;
            wrong += output[at] != sound->pcm[i * c.channels] ||
                     output[at + 1] != sound->pcm[i * c.channels + c.channels - 1];
        }
        EXPECT_EQ(0, wrong);
        EXPECT_GE(freedAt, frames * c.outputFramesPerFrame - c.outputFramesPerFrame);
        EXPECT_LE(freedAt, frames * c.outputFramesPerFrame + 1024);
    }
}

TEST_F(SoundManagerTest, VolumeCurveAndPanLaw)
{
    struct Case
    {
        float sfxVolume, volume, pan;
        int leftAttenuation, rightAttenuation;  // hundredths of a decibel
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, 0, 0},
        {1.0f, 0.5f, 0.0f, -900, -900},
        {0.5f, 1.0f, 0.0f, -900, -900},
        {1.0f, 0.25f, 0.0f, -3062, -3062},
        {1.0f, 0.0f, 0.0f, -9900, -9900},
        {1.0f, 1.0f, 0.5f, -5000, 0},
        {1.0f, 1.0f, -1.0f, 0, -10000},
        {1.0f, 0.5f, -0.3f, -900, -3900},
        {1.0f, 1.0f, 2.0f, -10000, 0},
    };
    const cSoundData* sound = manager->GetSoundData("sfx/tone");
    ASSERT_NE(nullptr, sound);
    const int frames = 8192;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        manager->SetSFXVolume(c.sfxVolume);
        cSoundChannel* channel = manager->PlaySound("sfx/tone", c.volume, c.pan, 1.0f, false);
        ASSERT_NE(nullptr, channel);
        const std::vector<int16_t> output = Pull(frames);
        EXPECT_NEAR(GainOf(c.leftAttenuation), MeasuredGain(output, 0, sound->pcm, frames), 2e-4);
        EXPECT_NEAR(GainOf(c.rightAttenuation), MeasuredGain(output, 1, sound->pcm, frames), 2e-4);
        channel->Stop();
    }
}

TEST_F(SoundManagerTest, OnTheSystemOutputTheGroupVolumesAreTheChannels)
{
    console.Clear();
    cSoundManager onSystem;  // SDL's dummy driver counts as a device
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_EQ(&onSystem, g_soundManager);
    onSystem.SetMusicVolume(1.0f);
    onSystem.SetSFXVolume(0.4f);
    EXPECT_FLOAT_EQ(0.75f, onSystem.GetMusicChannel()->GetGroupVolume());
    EXPECT_FLOAT_EQ(1.0f, onSystem.GetMusicVolume());
    EXPECT_FLOAT_EQ(0.4f, onSystem.GetFreeChannel()->GetGroupVolume());
    EXPECT_FLOAT_EQ(0.4f, onSystem.GetSFXVolume());
    EXPECT_NE(nullptr, onSystem.PlaySound("sfx/tone", 1.0f, 0.0f, 1.0f, false));
}

TEST_F(SoundManagerTest, WithoutASoundDeviceNothingPlaysAndTheVolumesAreKept)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    console.Clear();
    cSoundManager silent;
    setenv("SDL_AUDIODRIVER", kept.c_str(), 1);

    const std::vector<cLoggedLine> lines = console.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Warning! No sound device!", lines[0].text);
    EXPECT_EQ(0, lines[0].level);
    EXPECT_EQ(&silent, g_soundManager);
    silent.SetSFXVolume(0.3f);
    silent.SetMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(0.3f, silent.GetSFXVolume());
    EXPECT_FLOAT_EQ(0.8f, silent.GetMusicVolume());
    EXPECT_EQ(nullptr, silent.PlaySound("sfx/tone", 1.0f, 0.0f, 1.0f, false));
    EXPECT_EQ(nullptr, silent.GetMusicChannel());
    EXPECT_EQ(nullptr, silent.GetFreeChannel());
    silent.PlayMusic("music/title", 1.0f, 0, 0.0f, 0);
    silent.Update(0.1f);
}

TEST_F(SoundManagerTest, MusicLoopsAtItsEndWithoutAGap)
{
    // Longer than the stream buffer, and shorter than it.
    for (const char* name : {"music/title", "music/tone_a"})
    {
        SCOPED_TRACE(name);
        int channels = 0;
        const std::vector<int16_t> reference = DecodeFile(AudioFile(name), &channels);
        ASSERT_EQ(2, channels);
        const int frames = int(reference.size() / 2);
        manager->PlayMusic(name, 1.0f, 0, 0.0f, 0);
        const std::vector<int16_t> output = Pull(std::max(2 * frames, 3 * cSoundManager::MusicBufferBytes / 4) + 5000);
        // Music volume 1 and the music group's 0.75 give -2.16 dB.
        const double gain = GainOf(-216);
        int wrong = 0;
        for (size_t i = 0; i < output.size(); ++i)
            wrong += std::abs(output[i] - std::lround(reference[i % reference.size()] * gain)) > 1;
        EXPECT_EQ(0, wrong);
    }
}

TEST_F(SoundManagerTest, PlayMusicOfTheNamePlayingDoesNothing)
{
    int channels = 0;
    const std::vector<int16_t> reference = DecodeFile(AudioFile("music/title"), &channels);
    manager->PlayMusic("music/title", 1.0f, 0, 0.0f, 0);
    std::vector<int16_t> output = Pull(kRate);
    manager->PlayMusic("music/title", 0.2f, 2, 2.0f, 0);
    manager->PlayMusic("music/title", 0.5f, 0, 0.0f, 0);
    const std::vector<int16_t> more = Pull(3 * kRate);
    output.insert(output.end(), more.begin(), more.end());
    int wrong = 0;
    for (size_t i = 0; i < output.size(); ++i)
        wrong += std::abs(output[i] - std::lround(reference[i] * GainOf(-216))) > 1;
    EXPECT_EQ(0, wrong);
}

TEST_F(SoundManagerTest, ModeTwoFadesOutThenFadesTheNewMusicIn)
{
    constexpr int kBlock = kRate / 10;  // 0.1 s, a whole number of periods of both tones
    manager->PlayMusic("music/tone_a", 1.0f, 0, 0.0f, 0);
    const std::vector<int16_t> before = Pull(5 * kBlock, kBlock);
    const double full = ToneAmplitude(before, 4 * kBlock, kBlock, 440.0);
    manager->PlayMusic("music/tone_b", 1.0f, 2, 2.0f, 0);
    const std::vector<int16_t> output = Pull(50 * kBlock, kBlock);

    // The music volume (0 to 1) that a tone's amplitude shows, through the device's curve.
    auto volumeOf = [full](double amplitude) {
        if (amplitude < 1.0)
            return 0.0;
        const double attenuation = -216.0 + 2000.0 * std::log10(amplitude / full);
        return (1.0 - std::log10((100.0 - attenuation) / 100.0) / 2.0) / 0.75;
    };
    struct Expected
    {
        double seconds;  // after the call
        double oldVolume, newVolume;
    };
    // Out at 0.5 per second; the switch in the first update after the fade has ended (2.0 or 2.1 s),
    // then in at 0.5 per second.
    const Expected expected[] = {{0.5, 0.75, 0.0}, {1.0, 0.5, 0.0},   {1.5, 0.25, 0.0},  {2.6, 0.0, 0.275},
                                 {3.1, 0.0, 0.525}, {3.6, 0.0, 0.775}, {4.5, 0.0, 1.0}};
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(testing::Message() << e.seconds << " s");
        const int first = int(std::lround(e.seconds * 10.0)) * kBlock;
        EXPECT_NEAR(e.oldVolume, volumeOf(ToneAmplitude(output, first, kBlock, 440.0)), 0.03);
        EXPECT_NEAR(e.newVolume, volumeOf(ToneAmplitude(output, first, kBlock, 1000.0)), 0.03);
    }
}

TEST_F(SoundManagerTest, DamagedFilesAreRefusedOnceAndNeverHang)
{
    struct Case
    {
        const char* name;
        bool logged;  // a missing file is no fault of the data: nothing is said, it is looked for again
    };
    const Case cases[] = {{"truncated_header", true}, {"not_vorbis", true},         {"empty_file", true},
                          {"no_samples", true},       {"no_decodable_audio", true}, {"absent", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string effect = std::string("sfx/") + c.name;
        console.Clear();
        EXPECT_EQ(nullptr, manager->PlaySound(effect.c_str(), 1.0f, 0.0f, 1.0f, false));
        EXPECT_EQ(nullptr, manager->PlaySound(effect.c_str(), 1.0f, 0.0f, 1.0f, true));
        EXPECT_NE(nullptr, manager->GetFreeChannel());
        std::vector<cLoggedLine> lines = console.Lines();
        if (c.logged)
        {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ("Cannot load sound '" + effect + "'.", lines[0].text);
            EXPECT_EQ(2, lines[0].level);
        }
        else
        {
            EXPECT_TRUE(lines.empty());
        }

        // As music: silence, and the updates keep returning.
        manager->PlayMusic("music/title", 1.0f, 0, 0.0f, 0);
        manager->PlayMusic((std::string("music/") + c.name).c_str(), 1.0f, 0, 0.0f, 0);
        const std::vector<int16_t> output = Pull(2 * cSoundManager::MusicBufferBytes / 4);
        EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](int16_t s) { return s == 0; }));
    }
}

TEST_F(SoundManagerTest, GapInTheDataIsSkippedWithoutShiftingTheSamples)
{
    const cSoundData* whole = manager->GetSoundData("sfx/long");
    const cSoundData* gapped = manager->GetSoundData("sfx/long_damaged_page");
    ASSERT_NE(nullptr, whole);
    ASSERT_NE(nullptr, gapped);
    const int wholeFrames = whole->sizeBytes / 2, gappedFrames = gapped->sizeBytes / 2;
    EXPECT_LT(gappedFrames, wholeFrames);
    // Before the gap and well after it, the samples are those of the whole file, frame for frame.
    EXPECT_TRUE(std::equal(gapped->pcm, gapped->pcm + kRate, whole->pcm));
    const int16_t* after = gapped->pcm + gappedFrames - kRate;
    EXPECT_NE(whole->pcm + wholeFrames, std::search(whole->pcm, whole->pcm + wholeFrames, after, after + 2000));
}

} // namespace
