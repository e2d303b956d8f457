// The renderer: the one object through which the engine draws. It holds the graphics system and,
// through its screen, the device; every render state, sampler filter, texture-stage state, material
// colour and texture the engine sets goes through its caches, so that a value reaches the device
// only when it differs from what the device holds. Defaults are applied forced when the device is
// created and after every reset, when the device's states may differ from the caches.
//
// Each frame starts with a test of the device: while it is lost nothing is drawn, and the application
// holds its game update (IsDeviceReady); once the device can be reset it is, every 500 ms, and the
// frame after a successful reset is still not drawn. A drawn frame clears the back buffer to opaque
// black with depth 1, updates every material, draws the layers in ascending order of their sort keys
// (each enabled one with its clear, fog, transforms, update, lights and content; each one with a
// target texture, enabled or not, gets a copy of the back buffer right after its turn) and presents.
//
// The application makes the one renderer (g_renderer), calls Init and InitDevice, and deletes it at
// shut-down and on "reset". Drawing and states belong to the main thread; IsBusy is read by the job
// thread, which waits for a drawn frame to end before a world load changes what frames draw.
#pragma once

#include "base/Array.h"
#include "base/String.h"
#include "engine/core/Module.h"
#include "engine/render/MaterialColorBlock.h"
#include "engine/render/MaterialStage.h"
#include "engine/render/RenderStateBlock.h"
#include "platform/gfx/GfxTypes.h"

#include <atomic>
#include <cstdint>

class cBody;
class cLayer;
class cModel;
class cResourceManager;
class cScreen;

namespace platform
{
class cGfxDevice;
class cGfxSurface;
class cGfxSystem;
class cGfxTexture;
} // namespace platform

class cRenderer : public cModule
{
public:
    // The stages the renderer keeps caches for.
    static constexpr int StageCount = 8;

    // Nothing initialised, named "Renderer", type "RENDERER", ambient colour 20202020; g_renderer = this.
    cRenderer();
    // Shuts down; g_renderer = null when it is this renderer.
    ~cRenderer() override;

    // Once: the graphics system, the texture format tables and the device limits, logged. A system
    // that cannot start, or a largest texture below 512, shows a "Fatal Error!" box and goes on.
    void Init();
    // Makes and opens the screen (the window and the device; title, size asked for, bit depth 32,
    // windowed) and applies the default states; releases an earlier device first.
    void InitDevice(const cString& title, int width, int height, bool windowed);
    // Lets the device go: the back buffer reference, then the screen (closed, deleted).
    void Release();
    // Releases the device when it has one, then the graphics system.
    void Shutdown();

    // The caches. Each value is sent when it differs from the device's or when forced.
    // States in the order alpha blending, blend factors, alpha test, lighting, depth, then the
    // filters on samplers 0 and 1, then the texture factor.
    void SetStates(const cRenderStateBlock& states, bool force);
    // The material colours as the device's material (channels times 0.05), the specular switch, the
    // diffuse source (the vertex colour for a diffuse of FFFFFFFF) and the ambient colour (the
    // renderer's ambient colour times the block's, per channel). Sent whole when any value differs.
    void SetMaterial(const cMaterialColorBlock& colors, bool force);
    // The stage's eight states, and its matrix when any element differs.
    void SetStageStates(int stage, const cMaterialStage& block, bool force);
    void SetTexture(int stage, platform::cGfxTexture* texture, bool force);
    // The fixed render states, then the default states, stages and colours, all forced.
    void ApplyDefaultStates();

    // Called at the start of every frame: tests the device and restores it. Whether this frame may be
    // drawn.
    bool HandleDeviceLost();
    // One frame: the device test, then the clear, the material updates, the layers and the present.
    void RenderFrame(float dt);
    // Draws the queued parts of the model (only part `part` unless it is -1) with their materials and
    // textures; each drawn part, and each empty or material-less one, is no longer queued.
    void DrawModel(cModel* model, int part);
    // Culling, which layers and two-sided materials switch; sent when it differs from what the device
    // was last given.
    void SetCullMode(std::uint32_t mode);

    // Layers: not owned. AddLayer appends and sorts; the smallest sort key is drawn first.
    void AddLayer(cLayer* layer);
    void SortLayers();
    // Called by a layer that is deleted.
    void RemoveLayer(cLayer* layer);
    int GetLayerCount() const { return layers.GetCount(); }
    cLayer* GetLayer(int i) const { return layers[i]; }
    // Called by a body that is deleted: no layer keeps it among its bodies.
    void ForgetBody(cBody* body);

    // Wire frames for the editor's views, sent at once.
    void SetWireframe(bool wireframe);
    // Scales every material's ambient colour (the level's lighting); reaches the device with the next
    // material colours set.
    void SetAmbientColor(std::uint32_t argb);
    std::uint32_t GetAmbientColor() const { return ambientColor.load(); }
    // A frame is being drawn. Any thread.
    bool IsBusy() const { return busy; }
    // The device holds its back buffer, that is it is not lost.
    bool IsDeviceReady() const { return backBuffer != nullptr; }
    void ResetStatistics();
    int GetDrawCalls() const { return drawCalls; }
    int GetIndexCount() const { return indices; }
    int GetTriangleCount() const { return triangles; }
    int GetVertexCount() const { return vertices; }
    int GetFrameCount() const { return frames; }

    // The screen's window takes the outer size (windowed only); nothing without a screen.
    void ResizeWindow(int width, int height);
    // Whether the desktop is at least half again as wide as it is high.
    bool IsWidescreen();
    int GetScreenWidth() const;
    int GetScreenHeight() const;
    // The interface width for an interface 1200 units high: 1200 x width / height, truncated; 0
    // without a screen or with a screen height of 0.
    int GetGuiWidth() const;
    cResourceManager* GetResourceManager() const { return resourceManager; }

    static cRenderer* GetRenderer();
    static platform::cGfxDevice* GetDevice();
    static const std::uint32_t* GetTextureFormats();

private:
    void LogBlank() const;
    // Drops the back buffer when the device is found lost; logs the line.
    void LoseBackBuffer(const char* line);
    // The device back after a reset: its back buffer, the default states.
    void RestoreAfterReset();
    // Binds no texture to any stage.
    void UnbindTextures();
    void UpdateMaterials(float dt);
    // One layer's turn in the frame.
    void RenderLayer(cLayer* layer, float dt);
    void ApplyFog(const cLayer* layer);
    void ApplyLights(const cLayer* layer);
    // The back buffer into the layer's target texture.
    void CopyToTarget(cLayer* layer);
    void SetScissorFor(const cModel* model);
    // The disabled stage block and no texture; remembered, so that parts without textures on the
    // higher stages cost nothing there.
    void DisableStage(int stage);
    void DrawPart(cModel* model, int index);
    void DestroyResourceManager();
    void SetChangedState(std::uint32_t state, std::uint32_t value, std::uint32_t cached, bool force);
    void SetChangedFilter(std::uint32_t kind, std::uint32_t value, std::uint32_t cached, bool force);

    bool initialised = false;
    bool shutDown = false;
    bool deviceInitialised = false;
    cScreen* screen = nullptr;
    platform::cGfxSystem* direct3D = nullptr;
    cRenderStateBlock currentStates;
    cRenderStateBlock defaultStates;
    cMaterialColorBlock currentColors;
    cMaterialColorBlock defaultColors;
    // The colour cache no longer says what the device holds (the ambient colour changed). The ambient
    // colour and this flag are atomic: a level loading on the job thread sets the colour while frames draw.
    std::atomic<bool> colorsStale{false};
    platform::cGfxMaterial material;
    cMaterialStage currentStages[StageCount];
    platform::cGfxTexture* currentTextures[StageCount] = {};
    // The stage holds the disabled block and no texture, as DisableStage left it.
    bool stageOff[StageCount] = {};
    cMaterialStage enabledStage;
    cMaterialStage disabledStage;
    cResourceManager* resourceManager = nullptr;
    platform::cGfxSurface* currentTarget = nullptr;
    // The device's render target 0, held from the device's creation; null from the detection of a
    // loss until the reset.
    platform::cGfxSurface* backBuffer = nullptr;
    bool wireframe = false;
    bool scissorOn = false;
    // The culling last sent; 0 (no mode) while the device's is not known.
    std::uint32_t cullMode = 0;
    cArray<cLayer*> layers;
    std::atomic<bool> busy{false};
    std::atomic<std::uint32_t> ambientColor{0x20202020u};
    int drawCalls = 0;
    int indices = 0;
    int triangles = 0;
    int vertices = 0;
    float totalTime = 0.0f;
    int frames = 0;
    float frameRate = 0.0f;
};

// The one renderer.
extern cRenderer* g_renderer;
