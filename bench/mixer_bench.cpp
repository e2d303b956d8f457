// The sound device's mixer with every channel of the sound manager busy: 31 mono effect buffers
// and one stereo music buffer, all looping. One iteration mixes one second of output (44,100
// frames, pulled 1,024 at a time as the audio callback does), so the CPU time of an iteration is
// the CPU time per second of audio. The baseline adds the same number of samples into a stereo sum
// and converts it, without gains, positions or resampling. After the run the ratio of each mix to
// the baseline and its share of one core are printed.
#include "platform/audio/SoundDevice.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using platform::SoundBuffer;
using platform::SoundDevice;

namespace
{

constexpr int kEffects = 31;
constexpr int kEffectBytes = 524288;
constexpr int kMusicBytes = 1048576;
constexpr int kFramesPerSecond = 44100;
constexpr int kCallbackFrames = 1024;

void FillWithPattern(SoundBuffer* buffer, int seed)
{
    SoundBuffer::Region region;
    buffer->Lock(0, buffer->GetSizeBytes(), &region);
    int16_t* samples = static_cast<int16_t*>(region.first);
    uint32_t state = 2463534242u + seed;
    for (int i = 0; i < region.firstBytes / 2; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        samples[i] = int16_t(state >> 20);  // quiet noise, so the sum does not clip
    }
    buffer->Unlock(region);
}

struct DeviceDeleter
{
    void operator()(SoundDevice* device) const { delete device; }
};

// All 32 channels playing; `resampled` gives every buffer its own speed (other than 1), as pitched
// effects have, otherwise all play at their own rate.
std::unique_ptr<SoundDevice, DeviceDeleter> BusyDevice(bool resampled)
{
    std::unique_ptr<SoundDevice, DeviceDeleter> device(SoundDevice::CreateUnattached());
    SoundBuffer* music = device->CreateBuffer(2, 44100, kMusicBytes);
    FillWithPattern(music, 0);
    music->SetVolume(-300);
    if (resampled)
        music->SetFrequency(43000);
    music->Play(true);
    for (int i = 0; i < kEffects; ++i)
    {
        SoundBuffer* effect = device->CreateBuffer(1, 44100, kEffectBytes);
        FillWithPattern(effect, i + 1);
        effect->SetVolume(-100 * (i % 10));
        effect->SetPan(500 * (i % 5) - 1000);
        if (resampled)
            effect->SetFrequency(22050 + 2500 * i);
        effect->Play(true);
    }
    return device;
}

void MixOneSecond(SoundDevice& device, int16_t* output)
{
    for (int done = 0; done < kFramesPerSecond; done += kCallbackFrames)
    {
        const int frames = kFramesPerSecond - done < kCallbackFrames ? kFramesPerSecond - done : kCallbackFrames;
        device.Mix(output, frames);
        benchmark::DoNotOptimize(output);
    }
}

void BM_MixAtOwnRate(benchmark::State& state)
{
    auto device = BusyDevice(false);
    std::vector<int16_t> output(2 * kCallbackFrames);
    for (auto _ : state)
        MixOneSecond(*device, output.data());
}
BENCHMARK(BM_MixAtOwnRate)->Unit(benchmark::kMillisecond);

void BM_MixResampled(benchmark::State& state)
{
    auto device = BusyDevice(true);
    std::vector<int16_t> output(2 * kCallbackFrames);
    for (auto _ : state)
        MixOneSecond(*device, output.data());
}
BENCHMARK(BM_MixResampled)->Unit(benchmark::kMillisecond);

// The same samples (31 mono and one stereo per output frame) summed plainly into stereo.
void BM_BaselinePlainSum(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> effects(kEffects, std::vector<int16_t>(kFramesPerSecond, 100));
    std::vector<int16_t> music(2 * kFramesPerSecond, 100);
    std::vector<float> sum(2 * kCallbackFrames);
    std::vector<int16_t> output(2 * kCallbackFrames);
    for (auto _ : state)
    {
        for (int done = 0; done < kFramesPerSecond; done += kCallbackFrames)
        {
            const int frames = kFramesPerSecond - done < kCallbackFrames ? kFramesPerSecond - done : kCallbackFrames;
            for (int i = 0; i < 2 * frames; ++i)
                sum[i] = music[2 * done + i];
            for (const std::vector<int16_t>& effect : effects)
            {
                for (int i = 0; i < frames; ++i)
                {
                    sum[2 * i] += effect[done + i];
                    sum[2 * i + 1] += effect[done + i];
                }
            }
            for (int i = 0; i < 2 * frames; ++i)
                output[i] = int16_t(sum[i]);
            benchmark::DoNotOptimize(output.data());
        }
    }
}
BENCHMARK(BM_BaselinePlainSum)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto baseline = reporter.cpuSeconds.find("BM_BaselinePlainSum");
    for (const char* name : {"BM_MixAtOwnRate", "BM_MixResampled"})
    {
        const auto mix = reporter.cpuSeconds.find(name);
        if (mix == reporter.cpuSeconds.end())
            continue;
        std::printf("%s: %.3f ms of CPU per second of audio = %.3f%% of one core", name, mix->second * 1e3,
                    mix->second * 100.0);
        if (baseline != reporter.cpuSeconds.end() && baseline->second > 0.0)
            std::printf(", %.2f x the plain sum", mix->second / baseline->second);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
