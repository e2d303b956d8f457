// A frame of 500 bodies, each with one quad model part, across 20 materials, at 800x600: through the
// renderer (device test, clear, material updates, a 3D layer that transforms and queues its bodies
// and draws them material by material through the caches, present), and as the same draws issued
// straight to the device (per material its states and colours, per part its world matrix and draw).
// Both run on the recording device and on GL (SDL's offscreen driver) in the same process; after the
// run the frames per second and the ratio renderer / straight of each device are printed.
#include "engine/render/Layer.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Screen.h"
#include "engine/scene/Body.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kBodies = 500;
constexpr int kMaterials = 20;

struct cVertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};

// The scene on one device: the renderer with its layer and bodies, and what the straight draws need.
struct cScene
{
    bool recording = false;
    platform::cRecordingSystem* recordingSystem = nullptr;
    cRenderer* renderer = nullptr;
    cLayer* layer = nullptr;
    std::vector<cMaterial*> materials;

    explicit cScene(bool onRecordingDevice) : recording(onRecordingDevice)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (recording)
        {
            recordingSystem = new platform::cRecordingSystem();
            platform::InstallGfxSystem(recordingSystem);
        }
        renderer = new cRenderer();
        renderer->Init();
        renderer->InitDevice("Moltara", kWidth, kHeight, true);
        if (!renderer->IsDeviceReady())
            return;
        for (int m = 0; m < kMaterials; ++m)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "BENCH/m%02d", m);
            cMaterial* material = renderer->GetResourceManager()->CreateMaterial(name);
            material->GetColors().diffuse = 0xFF000000u | (0x0C0C0Cu * static_cast<std::uint32_t>(m + 1));
            material->GetRenderStates().alphaRef = static_cast<std::uint32_t>(1 + m % 2);
            materials.push_back(material);
        }
        layer = new cLayer();
        layer->SetKey(128);
        layer->SetUpdateBodies();
        layer->SetFogOff();
        for (int i = 0; i < kBodies; ++i)
            layer->CreateBody(Quad(i))->SetPositionXYZ(static_cast<float>(i % 25 - 12) * 3.0f,
                                                      static_cast<float>(i / 25 - 10) * 2.0f, 60.0f);
        renderer->AddLayer(layer);
        renderer->RenderFrame(0.016f); // world matrices in place for the straight draws
    }

    ~cScene()
    {
        if (layer != nullptr)
        {
            for (int i = 0; i < layer->GetBodyCount(); ++i)
                delete layer->GetBody(i);
            delete layer;
        }
        delete renderer;
        if (recordingSystem != nullptr)
        {
            platform::InstallGfxSystem(nullptr);
            recordingSystem->Release();
        }
    }

    cModel* Quad(int i) const
    {
        auto* model = new cModel();
        model->SetVertexType(VertexType::PositionColorUv);
        model->SetVertexCapacity(4);
        model->SetVertexCount(4, true);
        const cVertex vertices[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {1, 0, 0, 0xFFFFFFFFu, 1, 0},
                                     {0, 1, 0, 0xFFFFFFFFu, 0, 1}, {1, 1, 0, 0xFFFFFFFFu, 1, 1}};
        std::memcpy(model->GetVertexData(), vertices, sizeof(vertices));
        const std::uint16_t indices[6] = {0, 2, 1, 3, 1, 2};
        model->SetIndexCount(0, 6, true);
        std::memcpy(model->GetIndexData(0), indices, sizeof(indices));
        model->SetPartMaterial(0, materials[static_cast<std::size_t>(i % kMaterials)]);
        return model;
    }

    bool Ready() const { return renderer->IsDeviceReady(); }

    void ForgetCalls() const
    {
        if (recording)
            static_cast<platform::cRecordingDevice*>(cRenderer::GetDevice())->ClearCalls();
    }

    // The same picture without the renderer: the device calls alone, material by material.
    void StraightFrame() const
    {
        platform::cGfxDevice* device = cRenderer::GetDevice();
        device->TestDevice();
        device->Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, 0xFF000000u, 1.0f, 0);
        device->BeginDrawing();
        device->Clear(platform::ClearFlag::ZBuffer, 0, 1.0f, 0);
        device->SetMatrix(platform::MatrixKind::Projection, layer->GetProjection().m);
        device->SetMatrix(platform::MatrixKind::View, layer->GetView().m);
        const int stride = cModel::GetVertexStride(VertexType::PositionColorUv);
        for (int m = 0; m < kMaterials; ++m)
        {
            platform::cGfxMaterial colours;
            colours.diffuse.r = static_cast<float>(m) * 0.6f;
            device->SetState(platform::RenderState::AlphaRef, static_cast<std::uint32_t>(1 + m % 2));
            device->SetMaterial(&colours);
            for (int i = m; i < kBodies; i += kMaterials)
            {
                cModel* model = layer->GetBody(i)->GetModel(0);
                device->SetMatrix(platform::MatrixKind::World, model->GetWorldMatrix());
                device->SetVertexFormat(cModel::GetVertexFormatCode(VertexType::PositionColorUv));
                device->DrawIndexed(platform::PrimitiveKind::TriangleList, 0, 4, 2, model->GetIndexData(0),
                                    platform::PixelFormat::Index16, model->GetVertexData(),
                                    static_cast<std::uint32_t>(stride));
            }
        }
        device->EndDrawing();
        device->Present();
    }
};

// One scene at a time: the renderer and its device are the process's globals.
cScene* g_scene = nullptr;

cScene& Scene(bool recording)
{
    if (g_scene == nullptr || g_scene->recording != recording)
    {
        delete g_scene;
        g_scene = new cScene(recording);
    }
    return *g_scene;
}

void RendererFrames(benchmark::State& state, bool recording)
{
    cScene& scene = Scene(recording);
    if (!scene.Ready())
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        scene.renderer->RenderFrame(0.016f);
        scene.ForgetCalls();
    }
    state.SetItemsProcessed(state.iterations());
}

void StraightFrames(benchmark::State& state, bool recording)
{
    cScene& scene = Scene(recording);
    if (!scene.Ready())
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        scene.StraightFrame();
        scene.ForgetCalls();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RecordingRendererFrame(benchmark::State& state)
{
    RendererFrames(state, true);
}
void BM_RecordingStraightFrame(benchmark::State& state)
{
    StraightFrames(state, true);
}
void BM_GlRendererFrame(benchmark::State& state)
{
    RendererFrames(state, false);
}
void BM_GlStraightFrame(benchmark::State& state)
{
    StraightFrames(state, false);
}
BENCHMARK(BM_RecordingRendererFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RecordingStraightFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GlRendererFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GlStraightFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Keeps each benchmark's wall and CPU time per iteration in seconds. On GL the rasteriser runs on
// threads of its own, so the main thread's CPU time is the fairer measure of what the renderer adds
// while a loaded machine makes the wall time noisy; both are printed.
class FrameReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            cpuSeconds[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    std::map<std::string, double> seconds;
    std::map<std::string, double> cpuSeconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete g_scene;
    g_scene = nullptr;
    const char* pairs[2][3] = {{"recording", "BM_RecordingRendererFrame/real_time", "BM_RecordingStraightFrame/real_time"},
                               {"GL", "BM_GlRendererFrame/real_time", "BM_GlStraightFrame/real_time"}};
    for (const auto& pair : pairs)
    {
        const auto renderer = reporter.seconds.find(pair[1]);
        const auto straight = reporter.seconds.find(pair[2]);
        if (renderer == reporter.seconds.end() || straight == reporter.seconds.end() || straight->second <= 0.0)
            continue;
        const double cpuRatio = reporter.cpuSeconds[pair[1]] / reporter.cpuSeconds[pair[2]];
        std::printf("%s: renderer %.0f frames/s, straight %.0f frames/s, ratio %.3f, CPU time ratio %.3f (goal < 1.2)\n",
                    pair[0], 1.0 / renderer->second, 1.0 / straight->second, renderer->second / straight->second,
                    cpuRatio);
    }
    return 0;
}
