// The sound manager at full load: the music and 31 looping effects (the sample data's, at several
// volumes, pans and speeds) on a device that the benchmark pulls by hand. One iteration is one second
// of audio at 60 frames per second: each frame mixes its 735 output frames and runs the manager's
// update, which refills the halves the play cursors have left (decoding the music as it goes). The
// baseline in the same run is the device's mixer alone with the same 32 buffers playing and no
// manager. After the run the CPU time per second of audio and its share of one core are printed.
//
// Run from anywhere: the program works in the build's "run" folder, next to its own "bench" folder.
#include "engine/core/SoundManager.h"
#include "platform/audio/SoundDevice.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using platform::SoundBuffer;
using platform::SoundDevice;

namespace
{

constexpr int kEffects = 31;
constexpr int kFramesPerSecond = 44100;
constexpr int kFramesPerUpdate = kFramesPerSecond / 60;

const char* const kEffectNames[] = {"sfx/ambient_field_01", "sfx/hive_burn_01", "sfx/danger_02", "sfx/explosion_06",
                                    "sfx/victory_03", "sfx/menu_click_01", "sfx/bugstart_01", "sfx/timerunsout"};

float VolumeOf(int i) { return 1.0f - 0.05f * float(i % 10); }
float PanOf(int i) { return 0.25f * float(i % 5) - 0.5f; }
float SpeedOf(int i) { return i % 2 == 0 ? 1.0f : 0.9f + 0.01f * float(i % 20); }

void MixOneSecond(SoundDevice& device, cSoundManager* manager, std::vector<int16_t>& output)
{
    for (int done = 0; done < kFramesPerSecond; done += kFramesPerUpdate)
    {
        const int frames = kFramesPerSecond - done < kFramesPerUpdate ? kFramesPerSecond - done : kFramesPerUpdate;
        device.Mix(output.data(), frames);
        benchmark::DoNotOptimize(output.data());
        if (manager)
            manager->Update(float(frames) / kFramesPerSecond);
    }
}

void BM_ManagerAndMixer(benchmark::State& state)
{
    SoundDevice* device = SoundDevice::CreateUnattached();
    cSoundManager manager(device);
    manager.SetSFXVolume(1.0f);
    manager.SetMusicVolume(1.0f);
    manager.PlayMusic("music/title", 1.0f, 0, 0.0f, 0);
    for (int i = 0; i < kEffects; ++i)
    {
        const char* name = kEffectNames[i % (sizeof(kEffectNames) / sizeof(kEffectNames[0]))];
        if (!manager.PlaySound(name, VolumeOf(i), PanOf(i), SpeedOf(i), true))
        {
            state.SkipWithError("a sample sound is missing: run the benchmark from a built tree");
            return;
        }
    }
    std::vector<int16_t> output(2 * kFramesPerUpdate);
    for (auto _ : state)
        MixOneSecond(*device, &manager, output);
}
BENCHMARK(BM_ManagerAndMixer)->Unit(benchmark::kMillisecond);

// The same 32 buffers playing, filled once and never refilled.
void BM_MixerAlone(benchmark::State& state)
{
    SoundDevice* device = SoundDevice::CreateUnattached();
    std::vector<SoundBuffer*> buffers;
    buffers.push_back(device->CreateBuffer(2, kFramesPerSecond, cSoundManager::MusicBufferBytes));
    for (int i = 0; i < kEffects; ++i)
    {
        SoundBuffer* effect = device->CreateBuffer(1, kFramesPerSecond, cSoundManager::EffectBufferBytes);
        effect->SetVolume(int(100.0 - 100.0 * std::pow(100.0, 1.0 - VolumeOf(i))));
        effect->SetPan(int(PanOf(i) * 10000.0f));
        effect->SetFrequency(int(SpeedOf(i) * kFramesPerSecond));
        buffers.push_back(effect);
    }
    for (SoundBuffer* buffer : buffers)
    {
        SoundBuffer::Region region;
        buffer->Lock(0, buffer->GetSizeBytes(), &region);
        int16_t* samples = static_cast<int16_t*>(region.first);
        for (int i = 0; i < region.firstBytes / 2; ++i)
            samples[i] = int16_t((i * 37) % 2001 - 1000);
        buffer->Unlock(region);
        buffer->Play(true);
    }
    std::vector<int16_t> output(2 * kFramesPerUpdate);
    for (auto _ : state)
        MixOneSecond(*device, nullptr, output);
    delete device;
}
BENCHMARK(BM_MixerAlone)->Unit(benchmark::kMillisecond);


// The build's "run" folder: the sample data the manager reads as "Data/Audio/...".
bool EnterRunFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    std::filesystem::current_path(program.parent_path().parent_path() / "run", error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (!EnterRunFolder())
        std::fprintf(stderr, "sound_manager_bench: no run folder next to the program\n");
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto manager = reporter.cpuSeconds.find("BM_ManagerAndMixer");
    const auto mixer = reporter.cpuSeconds.find("BM_MixerAlone");
    if (manager != reporter.cpuSeconds.end() && mixer != reporter.cpuSeconds.end() && mixer->second > 0.0)
    {
        std::printf("manager and mixer: %.3f ms of CPU per second of audio = %.3f%% of one core\n",
                    manager->second * 1e3, manager->second * 100.0);
        std::printf("mixer alone:       %.3f ms of CPU per second of audio = %.3f%% of one core\n",
                    mixer->second * 1e3, mixer->second * 100.0);
        std::printf("the manager's own share: %.3f ms per second of audio (%.2f x the mixer alone in all)\n",
                    (manager->second - mixer->second) * 1e3, manager->second / mixer->second);
    }
    benchmark::Shutdown();
    return 0;
}
