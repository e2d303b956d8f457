// Skinned models per frame, and the first load of the sample model.
//
// 200 animated objects, each a skinned mesh of 1,000 vertices bound to four bones that play a looping
// animation, are animated (tracks advanced, poses built), transformed and deformed once per iteration,
// so the time of an iteration is the time of one frame; the same without reading the vertices is the
// frame of models out of view. The baseline applies the same four-bone
// weights of the same vertices with the same four precomputed matrices in a plain loop. After the run
// the ratio of the two is printed.
//
// The sample bug is loaded the first time (its text model read, converted into the binary file and
// the text deleted) and then as the game loads it from then on (the binary file); their ratio is
// printed too. The files are written into a temporary data folder; no resource manager is made, so
// texture and material bindings are left out of both.
#include "base/Matrix4.h"
#include "engine/core/FileSystem.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/BoneTrack.h"
#include "engine/render/Skin.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int kModels = 200;
constexpr int kVertices = 1000;
constexpr int kBones = 4;

// A chain of four bones and a mesh of kVertices vertices on a spiral, each weighted to all four.
std::string ChainModelText()
{
    std::string text = "*ROOT B0\r\n*PARENT Scene_Root\r\n";
    for (int b = 1; b < kBones; ++b)
        text += "*BONE B" + std::to_string(b) + "\r\n*NEUTRALPOS 0 1 0\r\n*PARENT B" + std::to_string(b - 1) + "\r\n";
    text += "*MESH Skin\r\n*PARENT Scene_Root\r\n*VERTICES " + std::to_string(kVertices) + "\r\n";
    char row[96];
    for (int v = 0; v < kVertices; ++v)
    {
        std::snprintf(row, sizeof(row), "%.4f %.4f %.4f\r\n", std::cos(v * 0.1), v * 3.0 / kVertices, std::sin(v * 0.1));
        text += row;
    }
    text += "*INDICES " + std::to_string(kVertices - 2) + "\r\n";
    for (int t = 0; t + 2 < kVertices; ++t)
        text += std::to_string(t) + " " + std::to_string(t + 1) + " " + std::to_string(t + 2) + "\r\n";
    text += "*DEFORMERS\r\n";
    for (int b = 0; b < kBones; ++b)
        text += "B" + std::to_string(b) + "\r\n";
    text += "*WEIGHTS\r\n";
    for (int v = 0; v < kVertices; ++v)
    {
        const double t = v * 3.0 / kVertices;
        double w[kBones];
        for (int b = 0; b < kBones; ++b)
            w[b] = 1.0 / (1.0 + std::fabs(t - b));
        std::snprintf(row, sizeof(row), "%.4f %.4f %.4f %.4f\r\n", w[0], w[1], w[2], w[3]);
        text += row;
    }
    return text;
}

// Every bone bends back and forth about z over one second.
std::string ChainAnimationText()
{
    std::string text;
    for (int b = 0; b < kBones; ++b)
    {
        text += (b == 0 ? "*ROOT B0\r\n" : "*BONE B" + std::to_string(b) + "\r\n");
        for (int f = 0; f <= 15; f += 3)
        {
            const double angle = 20.0 * std::sin(f * 2 * 3.14159265 / 15.0);
            const std::string frame = std::to_string(f);
            text += "*LOCALPOS " + frame + (b == 0 ? " 0 0 0" : " 0 1 0") + "\r\n";
            text += "*LOCALROT " + frame + " 0 0 " + std::to_string(angle) + "\r\n";
        }
    }
    return text;
}

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct cContext
{
    std::string folder;
    cFileSystem* fileSystem = nullptr;
    std::vector<std::unique_ptr<cAnimatedObject>> models;
    std::string miteText;

    cContext()
    {
        setenv("ZARN_HEADLESS", "1", 0);
        std::string pattern = (fs::temp_directory_path() / "zarn-skin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        fs::current_path(folder);
        fileSystem = new cFileSystem();
        Write(folder + "/Data/Models/chain.z3dt", ChainModelText());
        Write(folder + "/Data/Models/chain_bend.zant", ChainAnimationText());
        for (int i = 0; i < kModels; ++i)
        {
            models.emplace_back(new cAnimatedObject());
            models.back()->LoadModel(1.0f, 0xFFFFFFFFu, "chain");
            models.back()->LoadAnimation(0, true, 1.0f, "chain_bend");
            models.back()->SetAnimation(0);
            // Each model at its own point of the cycle.
            models.back()->Update(0.01f, 0.005f * static_cast<float>(i));
        }
        // The sample bug as the build writes it, beside the benchmark programs.
        const fs::path self = fs::read_symlink("/proc/self/exe");
        miteText = Read(self.parent_path().parent_path() / "run/Data/Models/Bugs/mite.z3dt");
    }

    ~cContext()
    {
        models.clear();
        delete fileSystem;
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(folder);
    }
};

cContext& Context()
{
    static cContext context;
    return context;
}

// Every model animated and transformed; when `read`, its vertices are read as a draw reads them,
// which bends a skin whose bend waits. Unread is the frame of models out of view.
void AnimateSkinnedModels(benchmark::State& state, bool read)
{
    cContext& context = Context();
    const cMatrix4 identity;
    std::vector<const cModel*> skins;
    for (auto& model : context.models)
        skins.push_back(cAnimatedObject::GetSkin(model->FindBone("Skin")));
    for (auto _ : state)
    {
        for (size_t i = 0; i < context.models.size(); ++i)
        {
            context.models[i]->Update(0.01f, 0.016f);
            context.models[i]->UpdateTransform(identity, false);
            if (read)
                benchmark::DoNotOptimize(skins[i]->GetVertexData());
        }
    }
    benchmark::DoNotOptimize(cAnimatedObject::GetSkin(context.models[0]->FindBone("Skin"))->GetRenderVertices());
    state.SetItemsProcessed(state.iterations() * kModels * kVertices);
}

void BM_AnimateAndDeformSkinnedModels(benchmark::State& state)
{
    AnimateSkinnedModels(state, true);
}

void BM_AnimateSkinnedModelsNobodyReads(benchmark::State& state)
{
    AnimateSkinnedModels(state, false);
}

// The same weights, positions and normals with four fixed matrices in one plain loop.
void BM_BaselineFourBoneLoop(benchmark::State& state)
{
    cContext& context = Context();
    cSkin* skin = cAnimatedObject::GetSkin(context.models[0]->FindBone("Skin"));
    std::vector<cSkinVertex> rest(skin->GetSkinVertexCount());
    for (int v = 0; v < skin->GetSkinVertexCount(); ++v)
        rest[v] = skin->GetSkinVertex(v);
    cMatrix4 poses[kBones];
    for (int b = 0; b < kBones; ++b)
        poses[b].RotateZ(0.1f * static_cast<float>(b + 1));
    std::vector<cSkinRenderVertex> out(static_cast<size_t>(kModels) * rest.size());
    for (auto _ : state)
    {
        cSkinRenderVertex* target = out.data();
        for (int m = 0; m < kModels; ++m)
        {
            for (const cSkinVertex& vertex : rest)
            {
                float p[3] = {0, 0, 0};
                float n[3] = {0, 0, 0};
                float total = 0;
                for (const cSkinInfluence& influence : vertex.influences)
                {
                    const cMatrix4& M = poses[influence.deformer & 3];
                    const float w = influence.weight;
                    total += w;
                    for (int c = 0; c < 3; ++c)
                    {
                        p[c] += (vertex.position[0] * M.m[c] + vertex.position[1] * M.m[4 + c] +
                                 vertex.position[2] * M.m[8 + c] + M.m[12 + c]) * w;
                        n[c] += (vertex.normal[0] * M.m[c] + vertex.normal[1] * M.m[4 + c] + vertex.normal[2] * M.m[8 + c]) * w;
                    }
                }
                const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (int c = 0; c < 3; ++c)
                {
                    target->position[c] = total != 0 ? p[c] / total : vertex.position[c];
                    target->normal[c] = length != 0 ? n[c] / length : n[c];
                }
                ++target;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kModels * kVertices);
}

void BM_SampleModelFirstLoadConversion(benchmark::State& state)
{
    cContext& context = Context();
    if (context.miteText.empty())
    {
        state.SkipWithError("the sample model was not found in run/Data");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        Write(context.folder + "/Data/Models/Bugs/mite.z3dt", context.miteText);
        state.ResumeTiming();
        cAnimatedObject mite;
        mite.LoadModel(1.0f, 0xFFFFFFFFu, "Bugs/mite");
        benchmark::DoNotOptimize(mite.GetBoneCount());
    }
}

void BM_SampleModelBinaryLoad(benchmark::State& state)
{
    cContext& context = Context();
    if (!fs::exists(context.folder + "/Data/Models/Bugs/mite.z3d"))
    {
        state.SkipWithError("the sample model was not converted");
        return;
    }
    for (auto _ : state)
    {
        cAnimatedObject mite;
        mite.LoadModel(1.0f, 0xFFFFFFFFu, "Bugs/mite");
        benchmark::DoNotOptimize(mite.GetBoneCount());
    }
}

BENCHMARK(BM_BaselineFourBoneLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimateAndDeformSkinnedModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimateSkinnedModelsNobodyReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleModelFirstLoadConversion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleModelBinaryLoad)->Unit(benchmark::kMillisecond);

void PrintRatio(const CollectingReporter& reporter, const char* name, const char* baseline, const char* what)
{
    const auto a = reporter.cpuSeconds.find(name);
    const auto b = reporter.cpuSeconds.find(baseline);
    if (a != reporter.cpuSeconds.end() && b != reporter.cpuSeconds.end() && b->second > 0)
        std::printf("%s: %.3f ms against %.3f ms, ratio %.2f\n", what, a->second * 1e3, b->second * 1e3, a->second / b->second);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_AnimateAndDeformSkinnedModels", "BM_BaselineFourBoneLoop",
               "200 skinned models of 1000 vertices per frame against the plain four-bone loop");
    PrintRatio(reporter, "BM_SampleModelFirstLoadConversion", "BM_SampleModelBinaryLoad",
               "first load of the sample model (conversion) against its binary load");
    benchmark::Shutdown();
    return 0;
}
