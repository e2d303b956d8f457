// The renderer's frame: the device test, the clear, the material updates, each layer's turn (clear,
// fog, transforms, update, lights, content, the copy into its target texture) and the present; and
// the drawing of one model's queued parts through the caches. The layers decide which models are
// drawn in which order (Layer.cpp).
#include "engine/render/Renderer.h"

#include "engine/render/Layer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Body.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/os/Lock.h"

#include <cmath>
#include <cstring>

using namespace platform;

namespace
{

const int LightSlots = 8;
const float DirectionalRange = 1000.0f;
const float PointRange = 300.0f;
// The attenuation of a point light without a range of its own: it hardly reaches beyond its spot.
const float RangelessAttenuation = 50000.0f;
// Interface units of the screen's height.
const float GuiHeight = 1200.0f;

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Truncated toward zero, held inside the int range (a model far off screen must not overflow).
std::int32_t Truncate(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// Each channel of the colour times intensity x 0.5 / 255.
cGfxColorValue LightValue(std::uint32_t argb, float intensity)
{
    const float scale = intensity * 0.5f;
    cGfxColorValue value;
    value.r = ((argb >> 16) & 0xFF) * scale / 255.0f;
    value.g = ((argb >> 8) & 0xFF) * scale / 255.0f;
    value.b = (argb & 0xFF) * scale / 255.0f;
    value.a = (argb >> 24) * scale / 255.0f;
    return value;
}

cGfxLight DeviceLight(const cLight& light)
{
    cGfxLight device;
    device.diffuse = LightValue(light.color, light.intensity);
    device.specular = device.diffuse;
    if (light.kind == cLight::Directional)
    {
        device.kind = LightKind::Directional;
        device.range = DirectionalRange;
        device.direction = {light.direction[0], light.direction[1], light.direction[2]};
        return device;
    }
    device.kind = LightKind::Point;
    device.range = PointRange;
    device.position = {light.position[0], light.position[1], light.position[2]};
    device.attenuation0 = 1.0f;
    device.attenuation1 = 0.0f;
    device.attenuation2 = light.range > 0.0f ? 0.1f / light.range : RangelessAttenuation;
    return device;
}

} // namespace

void cRenderer::RenderFrame(float dt)
{
    totalTime += dt;
    ++frames;
    frameRate = 1.0f / dt;
    if (!HandleDeviceLost() || backBuffer == nullptr)
        return;

    currentTarget = backBuffer;
    busy = true;
    g_d3dDevice->SetTarget(backBuffer);
    g_d3dDevice->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f, 0);
    g_d3dDevice->BeginDrawing();
    UpdateMaterials(dt);
    for (int i = 0; i < layers.GetCount(); ++i)
    {
        cLayer* layer = layers[i];
        if (layer->IsEnabled())
            RenderLayer(layer, dt);
        // Right after its own turn, so that the copy holds exactly the layers drawn before.
        CopyToTarget(layer);
    }
    g_d3dDevice->EndDrawing();
    g_d3dDevice->Present();
    busy = false;
}

// Every material updates itself once per frame, in the order of the material list. The registry lock
// keeps a world load on the job thread from changing the list meanwhile.
void cRenderer::UpdateMaterials(float dt)
{
    if (resourceManager == nullptr)
        return;
    platform::ScopedLock<platform::RecursiveLock> guard(resourceManager->GetLock());
    const cSearchList& materials = resourceManager->GetMaterials();
    for (int i = 0; i < materials.GetCount(); ++i)
        static_cast<cMaterial*>(materials.GetAt(i))->Update(dt);
}

void cRenderer::RenderLayer(cLayer* layer, float dt)
{
    g_d3dDevice->Clear(ClearFlag::ZBuffer, 0, 1.0f, 0);
    if (layer->GetClearColor() != 0)
        g_d3dDevice->Clear(ClearFlag::Target, layer->GetClearColor(), 1.0f, 0);
    SetStates(defaultStates, false);
    SetMaterial(defaultColors, false);
    ApplyFog(layer);
    g_d3dDevice->SetMatrix(MatrixKind::Projection, layer->GetProjection().m);
    g_d3dDevice->SetMatrix(MatrixKind::View, layer->GetView().m);
    // A projection the update recomputes reaches the device with the next frame.
    layer->Update(dt);
    ApplyLights(layer);
    layer->Draw(*this);
}

void cRenderer::ApplyFog(const cLayer* layer)
{
    switch (layer->GetFogMode())
    {
    case cLayer::FogLinear:
        g_d3dDevice->SetState(RenderState::FogEnable, 1);
        g_d3dDevice->SetState(RenderState::FogStart, FloatBits(layer->GetFogStart()));
        g_d3dDevice->SetState(RenderState::FogEnd, FloatBits(layer->GetFogEnd()));
        g_d3dDevice->SetState(RenderState::FogColor, layer->GetFogColor());
        g_d3dDevice->SetState(RenderState::FogTableMode, FogMode::Linear);
        break;
    case cLayer::FogExponential:
        g_d3dDevice->SetState(RenderState::FogEnable, 1);
        g_d3dDevice->SetState(RenderState::FogDensity, FloatBits(layer->GetFogDensity()));
        g_d3dDevice->SetState(RenderState::FogColor, layer->GetFogColor());
        g_d3dDevice->SetState(RenderState::FogTableMode, FogMode::Exp);
        break;
    default:
        g_d3dDevice->SetState(RenderState::FogEnable, 0);
        break;
    }
}

// Only a layer with a light list sets the lights; the others draw with those of the layer before.
void cRenderer::ApplyLights(const cLayer* layer)
{
    const cArray<cLight*>* lights = layer->GetLights();
    if (lights == nullptr)
        return;
    for (int i = 0; i < LightSlots; ++i)
    {
        const cLight* light = i < lights->GetCount() ? (*lights)[i] : nullptr;
        const std::uint32_t slot = static_cast<std::uint32_t>(i);
        if (light != nullptr && (light->kind == cLight::Directional || light->kind == cLight::Point))
        {
            const cGfxLight device = DeviceLight(*light);
            g_d3dDevice->SetLight(slot, &device);
            g_d3dDevice->EnableLight(slot, true);
        }
        else
            g_d3dDevice->EnableLight(slot, false);
    }
}

void cRenderer::CopyToTarget(cLayer* layer)
{
    cTexture* target = layer->GetTarget();
    cGfxSurface* surface = target != nullptr ? target->GetSurface() : nullptr;
    if (surface == nullptr)
        return;
    g_d3dDevice->EndDrawing();
    cGfxSurface* back = nullptr;
    g_d3dDevice->GetBackBuffer(&back);
    if (back != nullptr)
    {
        g_d3dDevice->CopySurface(back, surface, TextureFilter::Linear);
        back->Release();
    }
    surface->Release();
    g_d3dDevice->BeginDrawing();
}

void cRenderer::SetCullMode(std::uint32_t mode)
{
    if (g_d3dDevice == nullptr || mode == cullMode)
        return;
    g_d3dDevice->SetState(RenderState::CullMode, mode);
    cullMode = mode;
}

void cRenderer::DrawModel(cModel* model, int part)
{
    if (model == nullptr || g_d3dDevice == nullptr)
        return;
    if (wireframe)
    {
        const cBody* owner = model->GetOwner();
        const bool solid = owner != nullptr && owner->IsDrawnSolid();
        g_d3dDevice->SetState(RenderState::FillMode, solid ? FillMode::Solid : FillMode::Wireframe);
    }
    SetScissorFor(model);
    g_d3dDevice->SetMatrix(MatrixKind::World, model->GetWorldMatrix());
    for (int i = 0; i < model->GetPartCount(); ++i)
    {
        if (model->GetPart(i).queued && (part == -1 || part == i))
            DrawPart(model, i);
    }
}

// The clip rectangle comes in interface units from the model's world position and clip size.
void cRenderer::SetScissorFor(const cModel* model)
{
    if (model->GetClipHeight() == 0.0f)
    {
        if (scissorOn)
            g_d3dDevice->SetState(RenderState::ScissorTestEnable, 0);
        scissorOn = false;
        return;
    }
    if (!scissorOn)
        g_d3dDevice->SetState(RenderState::ScissorTestEnable, 1);
    scissorOn = true;
    const cGfxPresentParams params = screen != nullptr ? screen->GetPresentParameters() : cGfxPresentParams();
    const float width = static_cast<float>(params.backBufferWidth);
    const float height = static_cast<float>(params.backBufferHeight);
    const float guiWidth = static_cast<float>(GetGuiWidth());
    const float* world = model->GetWorldMatrix();
    cGfxRect rect;
    rect.left = Truncate(world[12] / guiWidth * width);
    rect.top = Truncate(world[13] / GuiHeight * height);
    rect.right = Truncate(model->GetClipWidth() / guiWidth * width + static_cast<float>(rect.left));
    rect.bottom = Truncate(model->GetClipHeight() / GuiHeight * height + static_cast<float>(rect.top));
    g_d3dDevice->SetScissor(&rect);
}

void cRenderer::DrawPart(cModel* model, int index)
{
    cModelPart& part = model->GetPart(index);
    const int n = part.indexBytesUsed / model->GetIndexSize();
    cMaterial* material = part.material;
    if (n == 0 || material == nullptr)
    {
        part.queued = false;
        return;
    }
    SetStates(material->GetRenderStates(), false);
    SetMaterial(material->GetColors(), false);
    const int stages = g_maxSimultaneousTextures < StageCount ? g_maxSimultaneousTextures : StageCount;
    for (int stage = 0; stage < stages; ++stage)
    {
        cTexture* texture = part.textures[stage] != nullptr ? part.textures[stage] : material->GetStageTexture(stage);
        if (texture != nullptr)
        {
            SetStageStates(stage, material->GetStage(stage), false);
            SetTexture(stage, texture->GetD3DTexture(), false);
        }
        else if (!stageOff[stage])
            DisableStage(stage);
    }
    const int stride = cModel::GetVertexStride(model->GetVertexType());
    const int vertexCount = model->GetVertexCount();
    // Read only: the model keeps its vertex box.
    const std::uint8_t* vertexData = static_cast<const cModel*>(model)->GetVertexData();
    vertices += vertexCount;
    indices += n;
    triangles += n / 3;
    ++drawCalls;
    // After the vertices were read: reading them may have written them anew.
    const platform::cGfxKeptArrays kept = model->GetKeptArrays(index);
    g_d3dDevice->SetVertexFormat(cModel::GetVertexFormatCode(model->GetVertexType()));
    const bool lines = model->IsLineList();
    g_d3dDevice->DrawIndexed(lines ? PrimitiveKind::LineList : PrimitiveKind::TriangleList, 0,
                             static_cast<std::uint32_t>(vertexCount), static_cast<std::uint32_t>(lines ? n / 2 : n / 3),
                             part.indexData, model->GetIndexType() == 0 ? PixelFormat::Index16 : PixelFormat::Index32,
                             vertexData, static_cast<std::uint32_t>(stride), &kept);
    part.queued = false;
}

void cRenderer::AddLayer(cLayer* layer)
{
    layers.Add(layer);
    SortLayers();
}

void cRenderer::SortLayers()
{
    layers.Sort();
}

void cRenderer::RemoveLayer(cLayer* layer)
{
    layers.RemoveAll(layer);
}

void cRenderer::ForgetBody(cBody* body)
{
    for (cLayer* layer : layers)
        layer->ForgetBody(body);
}
