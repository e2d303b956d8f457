// A pass of the frame: its update, and the drawing of a 3D layer (material by material) or of an
// interface layer (item trees, parents first). See Layer.h.
#include "engine/render/Layer.h"

#include "base/Float4.h"
#include "base/MemoryManager.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResourceManager.h"
#include "engine/scene/Body.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/os/Lock.h"

#include <cstring>

namespace
{

const float FieldOfView = 1.0471976f; // pi / 3
const float NearZ = 1.0f;
const float FarZ = 1000.0f;

// Around the view volume a margin of this fraction of the half screen is kept, so that the device's
// half-pixel shift and its rounding at the border never drop a model that touches the screen.
const float ViewMargin = 0.01f;

// Whether the box, in the model's space, lies wholly beyond one side of the view volume (clip space:
// x and y within w, depth from 0 to w). Such a box holds nothing that could give a single pixel.
bool IsBoxOutOfView(const cBox& box, const cModel& model, const cMatrix4& viewProjection)
{
    using namespace float4;
    cMatrix4 world;
    std::memcpy(world.m, model.GetWorldMatrix(), sizeof(world.m));
    cMatrix4 toClip;
    toClip.Multiply(world, viewProjection);
    // A corner in clip space is ((x row0 + y row1) + z row2) + row3: each axis's two products are
    // found once and shared by the four corners that take them, the sums in that order.
    const tFloat4 row3 = Load(toClip.m + 12);
    const tFloat4 xs[2] = {Splat(box.min.x) * Load(toClip.m), Splat(box.max.x) * Load(toClip.m)};
    const tFloat4 ys[2] = {Splat(box.min.y) * Load(toClip.m + 4), Splat(box.max.y) * Load(toClip.m + 4)};
    const tFloat4 zs[2] = {Splat(box.min.z) * Load(toClip.m + 8), Splat(box.max.z) * Load(toClip.m + 8)};
    // One bit per side of the volume, kept while every corner so far lies beyond that side.
    int beyondAll = 0x3F;
    for (int corner = 0; corner < 8 && beyondAll != 0; ++corner)
    {
        const tFloat4 clip = xs[corner & 1] + ys[(corner >> 1) & 1] + zs[(corner >> 2) & 1] + row3;
        const float reach = clip[3] * (1.0f + ViewMargin);
        const int beyond = (clip[0] < -reach ? 0x01 : 0) | (clip[0] > reach ? 0x02 : 0) |
                           (clip[1] < -reach ? 0x04 : 0) | (clip[1] > reach ? 0x08 : 0) |
                           (clip[2] < 0.0f ? 0x10 : 0) | (clip[2] > clip[3] ? 0x20 : 0);
        beyondAll &= beyond;
    }
    return beyondAll != 0;
}

// Whether the box of the model's vertex positions lies wholly outside the view. Vertices still
// pending (a skin not yet bent to its pose) are first tested by the box the model knows holds them:
// one out of view is never brought up to date for this frame; the others are, by their reading here.
bool IsOutOfView(const cModel& model, const cMatrix4& viewProjection)
{
    cBox box;
    if (model.AreVerticesPending() && model.GetPendingBounds(box) && IsBoxOutOfView(box, model, viewProjection))
        return true;
    return model.GetVertexBounds(box) && IsBoxOutOfView(box, model, viewProjection);
}

// A part taken from its material's queue that is still queued: a part drawn once is not drawn again.
bool IsQueued(const cMaterialAllocation& user)
{
    return user.model->GetPart(user.part).queued;
}

} // namespace

cLayer::cLayer()
{
    SetKey(DefaultSortKey);
    projection.Perspective(FieldOfView, 1.6f, NearZ, FarZ);
    drawnProjection = projection;
}

cLayer::~cLayer()
{
    if (cRenderer* renderer = cRenderer::GetRenderer())
        renderer->RemoveLayer(this);
    bodies.Clear();
    // Each deletion reaches the lists of the layers still in the renderer: the walk goes over a copy.
    cArray<cBody*> made;
    for (cBody* body : madeBodies)
        made.Add(body);
    madeBodies.Clear();
    for (cBody* body : made)
        delete body;
}

void cLayer::Update(float dt)
{
    // The renderer sent this projection to the device just before the update; the frame draws with it.
    drawnProjection = projection;
    const cRenderer* renderer = cRenderer::GetRenderer();
    if (projectionType == ProjectionPerspective && renderer != nullptr && renderer->GetScreenHeight() != 0)
    {
        const float aspect = static_cast<float>(renderer->GetScreenWidth()) /
                             static_cast<float>(renderer->GetScreenHeight());
        projection.Perspective(FieldOfView, aspect, NearZ, FarZ);
    }
    if (paused)
        dt = 0.0f;
    if (!updateBodies || !enabled)
        return;
    for (cBody* body : bodies)
        body->Update(dt, dt);
    const cMatrix4 identity;
    for (cBody* body : bodies)
        body->UpdateTransform(identity, true);
}

void cLayer::SetOrtho(float width, float height, float x, float y)
{
    projection.Ortho(-x, width - x, height - y, -y, 1000.0f, -1000.0f);
    view.SetIdentity();
    projectionType = ProjectionOrtho;
}

cBody* cLayer::CreateBody(cModel* model)
{
    cBody* body = ZNEW cBody();
    body->AddModel(model);
    bodies.Add(body);
    madeBodies.Add(body);
    return body;
}

void cLayer::AddBody(cBody* body)
{
    bodies.Add(body);
}

void cLayer::RemoveBody(cBody* body)
{
    bodies.RemoveAll(body);
}

void cLayer::ForgetBody(cBody* body)
{
    bodies.RemoveAll(body);
    madeBodies.RemoveAll(body);
}

void cLayer::ClearBodies()
{
    bodies.SetSize(0);
}

void cLayer::SetLinearFog(std::uint32_t argb, float start, float end)
{
    fogMode = FogLinear;
    fogColor = argb;
    fogStart = start;
    fogEnd = end;
}

void cLayer::SetExponentialFog(std::uint32_t argb, float density)
{
    fogMode = FogExponential;
    fogColor = argb;
    fogDensity = density;
}

void cLayer::Draw(cRenderer& renderer)
{
    if (gui)
        DrawItems(renderer);
    else
        DrawScene(renderer);
}

void cLayer::DrawScene(cRenderer& renderer)
{
    cResourceManager* resources = renderer.GetResourceManager();
    renderer.SetCullMode(platform::CullMode::CounterClockwise);
    if (resources == nullptr)
        return;
    inverseViewValid = false;
    viewProjection.Multiply(view, drawnProjection);
    // The job thread may not change the materials or their users while the passes walk them.
    platform::ScopedLock<platform::RecursiveLock> guard(resources->GetLock());
    DrawMaterialPass(renderer, 0);
    DrawMaterialPass(renderer, 1);
}

void cLayer::DrawMaterialPass(cRenderer& renderer, std::uint32_t alphaBlend)
{
    const cSearchList& materials = renderer.GetResourceManager()->GetMaterials();
    for (int m = 0; m < materials.GetCount(); ++m)
    {
        cMaterial* material = static_cast<cMaterial*>(materials.GetAt(m));
        if (material->IsGui() || material->GetRenderStates().alphaBlendEnable != alphaBlend)
            continue;
        GatherDrawnParts(*material);
        // A material none of whose parts is queued in view changes no state at all.
        if (drawnParts.GetCount() == 0)
            continue;
        renderer.SetStates(material->GetRenderStates(), false);
        renderer.SetMaterial(material->GetColors(), false);
        if (material->IsTwoSided())
        {
            // Back faces first; the parts stay queued for the front faces.
            renderer.SetCullMode(platform::CullMode::Clockwise);
            for (const cMaterialAllocation& user : drawnParts)
            {
                if (!IsQueued(user))
                    continue;
                renderer.DrawModel(user.model, user.part);
                user.model->GetPart(user.part).queued = true;
            }
            renderer.SetCullMode(platform::CullMode::CounterClockwise);
        }
        for (const cMaterialAllocation& user : drawnParts)
        {
            if (!IsQueued(user))
                continue;
            if (user.model->IsCameraFacing())
            {
                if (!inverseViewValid)
                {
                    MatrixInverse(view, inverseView);
                    inverseViewValid = true;
                }
                user.model->FaceCamera(inverseView);
                // Turned to the camera only now: its view test waits for its final place.
                if (IsOutOfView(*user.model, viewProjection))
                {
                    user.model->GetPart(user.part).queued = false;
                    continue;
                }
            }
            renderer.DrawModel(user.model, user.part);
        }
    }
}

// The material's queued parts, in user order, into drawnParts. Queued parts wholly outside the view
// are done with for this frame as if drawn; camera-facing models are tested once turned, in the pass.
void cLayer::GatherDrawnParts(cMaterial& material)
{
    material.TakeQueuedParts(drawnParts);
    int kept = 0;
    for (int i = 0; i < drawnParts.GetCount(); ++i)
    {
        const cMaterialAllocation user = drawnParts[i];
        if (!user.model->IsCameraFacing() && IsOutOfView(*user.model, viewProjection))
            user.model->GetPart(user.part).queued = false;
        else
            drawnParts[kept++] = user;
    }
    drawnParts.SetSize(kept);
}

void cLayer::DrawItems(cRenderer& renderer)
{
    renderer.SetCullMode(platform::CullMode::None);
    viewProjection.Multiply(view, drawnProjection);
    for (cBody* body : bodies)
    {
        if (body != nullptr && body->IsEnabled())
            DrawItemTree(renderer, body);
    }
}

void cLayer::DrawItemTree(cRenderer& renderer, cBody* body)
{
    DrawItem(renderer, body);
    for (cBody* child = body->GetNextActiveChild(true); child != nullptr; child = body->GetNextActiveChild(false))
        DrawItemTree(renderer, child);
}

// A model wholly off the screen (an item slid out, a side's panel parked above it) is done with as
// if drawn: every drawn model sets its own matrix, scissor and states, so leaving one out changes
// nothing for the others.
void cLayer::DrawItem(cRenderer& renderer, cBody* body)
{
    if (!body->IsEnabled())
        return;
    for (int i = 0; i < body->GetModelCount(); ++i)
    {
        cModel* model = body->GetModel(i);
        if (model == nullptr || !IsOutOfView(*model, viewProjection))
        {
            renderer.DrawModel(model, -1);
            continue;
        }
        for (int part = 0; part < model->GetPartCount(); ++part)
            model->GetPart(part).queued = false;
    }
}
