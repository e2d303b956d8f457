// One fixed physics step of 1,000, 5,000 and 20,000 spheres of radius 1 to 4 moving in a field of
// 2,000 x 2,000: the physics world's step (re-filing in the spatial hash, contact finding and
// resolution) followed by every sphere's update. The contact finding alone is also measured against
// a brute-force pass over all pairs of the same spheres (box test, then the contact test), in the
// same process, up to 5,000 spheres. In a field of fixed size the spheres per hash cell, and so the
// neighbours per sphere, grow with the count; the same step in a field that grows with the count
// (1,000 spheres per 2,000 x 2,000) shows the cost at a constant crowding. After the run a table
// gives ms per step, ns per sphere, the growth of the cost per sphere against 1,000 spheres, and the
// ratio of brute force to the hash; then the goal: in the growing field the step per sphere grows at
// most 1.5 x from 1,000 to 20,000 spheres. Last, fresh fields of each kind and count take a fixed
// number of untimed steps and their checksums are printed, so that two builds can be shown to step
// the same spheres to the same bits.
#include "base/ByteHash.h"
#include "engine/scene/PhysicsWorld.h"
#include "engine/scene/pSphere.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr float FieldSize = 2000.0f;
constexpr float Step = 0.01f;

struct cField
{
    float size = FieldSize;
    cPhysicsWorld world;
    std::vector<std::unique_ptr<cpSphere>> spheres;
};

// A field of n spheres in a square of side 2,000, or of a side that grows with n.
std::unique_ptr<cField> MakeField(int n, bool growing)
{
    std::unique_ptr<cField> field(new cField);
    field->size = growing ? FieldSize * std::sqrt(n / 1000.0f) : FieldSize;
    std::mt19937 random(1234 + n);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < n; ++i)
    {
        cpSphere* sphere = new cpSphere();
        char name[24];
        std::snprintf(name, sizeof name, "Sphere%05d", i);
        sphere->SetName(name);
        sphere->SetRadius(1.0f + 3.0f * unit(random));
        sphere->SetMass(1.0f);
        sphere->SetPosition({unit(random) * field->size, unit(random) * field->size, 0.0f});
        const float speed = 5.0f + 15.0f * unit(random);
        const float angle = 6.2831853f * unit(random);
        sphere->SetVelocity({speed * std::cos(angle), speed * std::sin(angle), 0.0f});
        sphere->Update(0.0f, 0.0f);
        field->world.AddEntity(sphere);
        field->spheres.emplace_back(sphere);
    }
    return field;
}

// The field of that count and kind, made once: every benchmark of that count runs on the same one.
cField& Field(int n, bool growing = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<cField>> fields;
    std::unique_ptr<cField>& field = fields[{n, growing}];
    if (!field)
        field = MakeField(n, growing);
    return *field;
}

// Spheres that leave the field come back in: the velocity component across the wall turns over.
void KeepInField(cpSphere& sphere, float size)
{
    const cVector3& p = sphere.GetPhysicsPosition();
    cVector3 v = sphere.GetVelocity();
    if ((p.x < 0.0f && v.x < 0.0f) || (p.x > size && v.x > 0.0f))
        v.x = -v.x;
    if ((p.y < 0.0f && v.y < 0.0f) || (p.y > size && v.y > 0.0f))
        v.y = -v.y;
    if (v.x != sphere.GetVelocity().x || v.y != sphere.GetVelocity().y)
        sphere.SetVelocity(v);
}

// One step of the world, then every sphere's update.
void StepField(cField& field)
{
    field.world.Step();
    for (std::unique_ptr<cpSphere>& sphere : field.spheres)
    {
        sphere->Update(Step, Step);
        KeepInField(*sphere, field.size);
    }
}

void RunSteps(benchmark::State& state, cField& field)
{
    for (auto _ : state)
        StepField(field);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PhysicsStep(benchmark::State& state)
{
    RunSteps(state, Field(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepGrowingField(benchmark::State& state)
{
    RunSteps(state, Field(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_PhysicsStepGrowingField)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_HashContacts(benchmark::State& state)
{
    cField& field = Field(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        field.world.FindContacts();
        benchmark::DoNotOptimize(field.world.GetContacts().GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HashContacts)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Every pair once, the same tests in the same order of cheapness as the world's neighbour walk.
void BM_BruteForceContacts(benchmark::State& state)
{
    cField& field = Field(static_cast<int>(state.range(0)));
    const int n = static_cast<int>(field.spheres.size());
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < n; ++i)
        {
            cpSphere* a = field.spheres[i].get();
            for (int j = i + 1; j < n; ++j)
            {
                cpSphere* b = field.spheres[j].get();
                if (!a->BoundsOverlap(b) || !cPhysicsEntity::CanCollide(a, b))
                    continue;
                hits += a->TestContact(b, true).hit ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BruteForceContacts)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

constexpr int ChecksumSteps = 100;

// FNV-1a over the bits of every sphere's position, velocity and momenta, in the order of creation.
std::uint64_t Checksum(const cField& field)
{
    std::uint64_t hash = ByteHashStart;
    auto add = [&hash](const cVector3& v) {
        const float components[3] = {v.x, v.y, v.z};
        hash = HashBytes(components, sizeof(components), hash);
    };
    for (const std::unique_ptr<cpSphere>& sphere : field.spheres)
    {
        add(sphere->GetPhysicsPosition());
        add(sphere->GetVelocity());
        add(sphere->GetLinearMomentum());
        add(sphere->GetAngularMomentum());
    }
    return hash;
}

void PrintChecksums()
{
    for (bool growing : {false, true})
    {
        for (int n : {1000, 5000, 20000})
        {
            std::unique_ptr<cField> field = MakeField(n, growing);
            for (int i = 0; i < ChecksumSteps; ++i)
                StepField(*field);
            std::printf("%s, %d spheres: world checksum %016" PRIx64 " after %d steps\n",
                        growing ? "field growing with count" : "field 2,000 x 2,000", n, Checksum(*field),
                        ChecksumSteps);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto seconds = [&reporter](const std::string& name) {
        const auto found = reporter.cpuSeconds.find(name);
        return found != reporter.cpuSeconds.end() ? found->second : 0.0;
    };
    std::printf("\n%-28s %8s %12s %14s %14s %16s %14s %12s\n", "", "spheres", "ms per step", "ns per sphere",
        "x per sphere", "hash contacts ms", "brute force ms", "brute/hash");
    for (const char* kind : {"BM_PhysicsStep", "BM_PhysicsStepGrowingField"})
    {
        const double base = seconds(std::string(kind) + "/1000") / 1000;
        const bool fixedField = std::string(kind) == "BM_PhysicsStep";
        for (int n : {1000, 5000, 20000})
        {
            const std::string count = std::to_string(n);
            const double step = seconds(std::string(kind) + "/" + count);
            if (step == 0.0)
                continue;
            std::printf("%-28s %8d %12.3f %14.1f %14.2f", fixedField ? "field 2,000 x 2,000" : "field growing with count",
                n, step * 1e3, step * 1e9 / n, base > 0.0 ? step / n / base : 0.0);
            const double hash = fixedField ? seconds("BM_HashContacts/" + count) : 0.0;
            const double brute = fixedField ? seconds("BM_BruteForceContacts/" + count) : 0.0;
            if (hash > 0.0)
                std::printf(" %16.3f", hash * 1e3);
            if (hash > 0.0 && brute > 0.0)
                std::printf(" %14.3f %12.1f", brute * 1e3, brute / hash);
            std::printf("\n");
        }
    }
    const double grownBase = seconds("BM_PhysicsStepGrowingField/1000") / 1000;
    const double grownTop = seconds("BM_PhysicsStepGrowingField/20000") / 20000;
    if (grownBase > 0.0 && grownTop > 0.0)
        std::printf("goal: in the field growing with the count, the step per sphere at 20,000 at most 1.5 x that at "
                    "1,000 (now %.2f x)\n",
                    grownTop / grownBase);
    PrintChecksums();
    benchmark::Shutdown();
    return 0;
}
