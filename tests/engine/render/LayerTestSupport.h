// For the layer and frame tests: the renderer on the recording device with its resource manager,
// quads on bodies, an interface layer, and the frame's calls told as a short story of the calls that
// show the order of drawing (culling, world positions, draws, clears, lights, target copies).
#pragma once

#include "TextureTestSupport.h"

#include "engine/render/Layer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/ResourceManager.h"
#include "engine/scene/Body.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A layer with the interface flag and the interface's projection (1600 x 1200 units from the top left
// corner), as the interface layer sets them.
class cItemLayer : public cLayer
{
public:
    cItemLayer()
    {
        SetGui(true);
        SetOrtho(1600.0f, 1200.0f, 0.0f, 0.0f);
    }
};

class LayerTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        manager = renderer->GetResourceManager();
    }

    void TearDown() override
    {
        for (cBody* body : bodies)
            delete body;
        for (cLayer* layer : layers)
            delete layer;
        TextureTest::TearDown();
    }

    cMaterial* Material(const char* name, std::uint32_t alphaBlend = 0)
    {
        cMaterial* material = manager->CreateMaterial(name);
        material->GetRenderStates().alphaBlendEnable = alphaBlend;
        return material;
    }

    // In front of a layer's identity view, well inside its volume.
    static constexpr float Depth = 100.0f;

    // A quad of two triangles (6 indices) with that material name (none: no material), placed at x
    // (and at Depth).
    static cModel* Quad(const char* materialName, float x)
    {
        cModel* model = new cModel();
        model->SetVertexCapacity(4);
        model->SetVertexCount(4, true);
        std::memset(model->GetVertexData(), 0, 4 * 16);
        model->SetIndexCount(0, 6, true);
        const std::uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
        std::memcpy(model->GetIndexData(0), indices, sizeof(indices));
        if (materialName != nullptr)
            model->SetPartMaterialByName(0, materialName);
        model->SetLocalPosition(x, 0.0f, Depth);
        return model;
    }

    // A body owned by the test (or by its parent when given), holding a quad.
    cBody* Body(const char* name, const char* materialName, float x, cBody* parent = nullptr)
    {
        cBody* body = new cBody();
        body->SetName(name);
        body->AddModel(Quad(materialName, x));
        if (parent != nullptr)
            parent->AttachChild(body);
        else
            bodies.push_back(body);
        return body;
    }

    template <typename T = cLayer>
    T* Layer(int key)
    {
        T* layer = new T();
        layer->SetKey(key);
        renderer->AddLayer(layer);
        layers.push_back(layer);
        return layer;
    }

    // The game's update before the frame: transforms and queues a tree.
    static void Queue(cBody* body) { body->UpdateTransform(cMatrix4(), true); }

    // One frame, told as its story.
    std::vector<std::string> Frame(float dt = 0.01f)
    {
        Device()->ClearCalls();
        renderer->RenderFrame(dt);
        std::vector<std::string> story;
        for (const platform::cRecordedCall& call : Device()->GetCalls())
        {
            const std::string line = StoryLine(call);
            if (!line.empty())
                story.push_back(line);
        }
        Device()->ClearCalls();
        return story;
    }

    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }

    static std::string StoryLine(const platform::cRecordedCall& call)
    {
        using platform::eGfxCall;
        switch (call.call)
        {
        case eGfxCall::SetMatrix:
            if (call.args[0] == platform::MatrixKind::World)
                return "World " + Number(call.matrix[12]);
            if (call.args[0] == platform::MatrixKind::View)
                return "View " + Number(call.matrix[12]);
            return "";
        case eGfxCall::SetState:
            if (call.args[0] == platform::RenderState::CullMode)
                return call.args[1] == platform::CullMode::None ? "Cull none"
                       : call.args[1] == platform::CullMode::Clockwise ? "Cull CW" : "Cull CCW";
            return "";
        case eGfxCall::DrawIndexed:
            return (call.args[0] == platform::PrimitiveKind::LineList ? "Lines " : "Triangles ") +
                   std::to_string(call.args[3]);
        case eGfxCall::Clear:
            if (call.args[0] == platform::ClearFlag::ZBuffer)
                return "Clear depth";
            return call.args[0] == platform::ClearFlag::Target ? "Clear colour" : "Clear all";
        case eGfxCall::EnableLight:
            return "Light " + std::to_string(call.args[0]) + (call.args[1] ? " on" : " off");
        case eGfxCall::CopySurface:
            return "Copy";
        default:
            return "";
        }
    }

    cResourceManager* manager = nullptr;
    std::vector<cBody*> bodies;
    std::vector<cLayer*> layers;
};
