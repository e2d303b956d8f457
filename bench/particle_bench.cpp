// Particles per frame: a dynamic system of 10,000 live, moving, spinning particles updated and its
// quads rebuilt, against a plain loop over an array of the same particles writing the same quads into
// arrays of the same layout, in the same run. Both are checked to write the same vertex bytes before
// timing; the program prints the milliseconds per frame and the ratio of the two.
#include "engine/render/FlatVertex.h"
#include "engine/render/ParticleDynamic.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int ParticleCount = 10000;
constexpr float FrameTime = 0.01f;

// The starting state of particle i, the same for both loops.
void Seed(int i, cParticle& p, cParticleMotion& m)
{
    const float f = static_cast<float>(i);
    p.position = cVector3(std::fmod(f * 7.0f, 300.0f), std::fmod(f * 13.0f, 200.0f), std::fmod(f, 50.0f));
    p.width = p.height = 4.0f + std::fmod(f, 5.0f);
    p.colour = 0xFF000000u | static_cast<std::uint32_t>(i);
    m.velocity = cVector3(std::fmod(f, 3.0f) - 1.0f, 1.0f, 0.5f);
    m.spin = 0.5f + std::fmod(f, 2.0f);
}

void FillSystem(cpsDynamic& system)
{
    system.SetParticleCount(ParticleCount);
    for (int i = 0; i < ParticleCount; ++i)
    {
        cParticle p = system.GetTemplate();
        cParticleMotion m;
        Seed(i, p, m);
        system.AddParticle(p, m);
    }
}

// The plain loop's own particles and the arrays it writes.
struct cPlainParticles
{
    std::vector<cParticle> particles;
    std::vector<cParticleMotion> motions;
    std::vector<cTexturedVertex> vertices;
    std::vector<std::uint16_t> indices;

    cPlainParticles() : particles(ParticleCount), motions(ParticleCount), vertices(4 * ParticleCount), indices(6 * ParticleCount)
    {
        for (int i = 0; i < ParticleCount; ++i)
            Seed(i, particles[i], motions[i]);
    }

    void Frame(float dt)
    {
        for (int i = 0; i < ParticleCount; ++i)
        {
            cParticle& p = particles[i];
            cParticleMotion& m = motions[i];
            m.age += dt;
            p.angle += m.spin * dt;
            p.position = p.position + m.velocity * dt;
        }
        const cVector3 right(1, 0, 0), up(0, 1, 0);
        for (int i = 0; i < ParticleCount; ++i)
        {
            const cParticle& p = particles[i];
            const float c = std::cos(p.angle), s = std::sin(p.angle);
            const float x = -p.width * 0.5f * p.scale, y = p.height * 0.5f * p.scale;
            const float cx0 = x * c - y * s, cy0 = x * s + y * c;
            const float cx[4] = {cx0, cy0, -cy0, -cx0};
            const float cy[4] = {cy0, -cx0, cx0, -cy0};
            const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k)
            {
                const cVector3 at = p.position + right * cx[k] + up * cy[k];
                vertices[4 * i + k] = {at.x, at.y, at.z, p.colour, us[k], vs[k]};
            }
            const std::uint16_t quad[6] = {0, 1, 2, 3, 2, 1};
            for (int k = 0; k < 6; ++k)
                indices[6 * i + k] = static_cast<std::uint16_t>(4 * i + quad[k]);
        }
    }
};

void BM_BaselinePlainQuadLoop(benchmark::State& state)
{
    cPlainParticles plain;
    for (auto _ : state)
    {
        plain.Frame(FrameTime);
        benchmark::DoNotOptimize(plain.vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselinePlainQuadLoop)->Unit(benchmark::kMillisecond);

void BM_ParticleSystemUpdateAndRebuild(benchmark::State& state)
{
    cpsDynamic system;
    system.SetFrame(-1);
    FillSystem(system);
    {
        // Both write the same vertex bytes for the same frame.
        cpsDynamic check;
        check.SetFrame(-1);
        FillSystem(check);
        check.Update(FrameTime);
        check.Rebuild();
        cPlainParticles plain;
        plain.Frame(FrameTime);
        if (check.GetVertexCount() != 4 * ParticleCount ||
            std::memcmp(check.GetVertexData(), plain.vertices.data(), plain.vertices.size() * sizeof(cTexturedVertex)) != 0)
        {
            state.SkipWithError("the particle system and the plain loop wrote different quads");
            return;
        }
    }
    for (auto _ : state)
    {
        system.Update(FrameTime);
        system.Rebuild();
        benchmark::DoNotOptimize(system.GetVertexData());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleSystemUpdateAndRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto baseline = reporter.cpuSeconds.find("BM_BaselinePlainQuadLoop");
    const auto particles = reporter.cpuSeconds.find("BM_ParticleSystemUpdateAndRebuild");
    if (baseline != reporter.cpuSeconds.end() && particles != reporter.cpuSeconds.end() && baseline->second > 0.0)
        std::printf("10000 particles: %.3f ms per frame, the plain loop %.3f ms: %.2f x the plain loop\n",
                    particles->second * 1e3, baseline->second * 1e3, particles->second / baseline->second);
    benchmark::Shutdown();
    return 0;
}
