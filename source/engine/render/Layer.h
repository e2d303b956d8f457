// A layer: one pass of the frame, with its own projection and view, an optional light list, fog, a
// clear colour, a list of top-level bodies and the rule by which its content is drawn. The renderer
// keeps its layers in ascending order of their integer sort keys (a new layer has 1000; the game
// world uses 128, the load screen and the editor 192, the interface 5000) and gives each enabled one
// its clear, fog, transforms, Update, lights and Draw every frame.
//
// A 3D layer draws, material by material, every model part queued for drawing, whoever queued it: the
// game's update before the frame, or the Update of a layer that drives its own bodies; it takes them
// from the materials' queues, in the order of each material's users. A queued part
// whose model lies wholly outside the layer's view is not drawn but counts as done for the frame. An interface
// layer (the GUI flag, set by the interface subclass) walks its bodies' trees parents first, children
// in name order, and draws every model of every visited body that is not wholly outside its view. A layer with a target texture has the
// back buffer copied into it right after its turn in the frame, enabled or not.
//
// The layer owns the bodies it made itself (CreateBody), whether or not they are still in its list,
// and deletes those that are still alive with itself; it owns no other body, nor its lights, nor its
// target. It removes itself from the renderer when deleted. Main thread only; a world load changes the bodies and lights only while no
// frame is drawn.
#pragma once

#include "base/Array.h"
#include "base/Matrix4.h"
#include "engine/core/Module.h"
#include "engine/render/Material.h"

#include <atomic>
#include <cstdint>

class cBody;
class cMaterial;
class cModel;
class cRenderer;
class cTexture;
struct cLight;

class cLayer : public cModule
{
public:
    static constexpr int DefaultSortKey = 1000;

    enum
    {
        FogNone = 0,
        FogLinear = 1,
        FogExponential = 2,
    };
    enum
    {
        ProjectionOrtho = 1,
        ProjectionPerspective = 3,
    };

    // Sort key 1000, perspective projection (field of view pi/3, aspect 1.6, 1 to 1000), identity
    // view, enabled, no fog, no clear colour.
    cLayer();
    // Leaves the renderer's list and deletes the bodies CreateBody made; the other bodies, the lights
    // and the target live on.
    ~cLayer() override;

    // Called by the renderer for each enabled layer once its transforms are set: a perspective
    // projection follows the screen's aspect; a layer that drives its bodies steps them by dt (0 while
    // paused) and transforms them, queueing their models' parts.
    virtual void Update(float dt);
    // The layer's content, after its lights: a 3D layer's material passes, or the interface walk.
    virtual void Draw(cRenderer& renderer);

    // x from -x at the left to width - x, y from -y at the top to height - y downwards, depth 0 at
    // z = -1000; identity view; the projection is no longer recomputed.
    void SetOrtho(float width, float height, float x, float y);

    // A new body holding the model, appended to the bodies; the layer owns it.
    cBody* CreateBody(cModel* model);
    void AddBody(cBody* body);
    // Takes every occurrence of the body out.
    void RemoveBody(cBody* body);
    // The body is being deleted: out of the list, and no longer the layer's to delete. The renderer
    // calls it for every layer from the body's destructor.
    void ForgetBody(cBody* body);
    void ClearBodies();
    cBody* GetBody(int i) const { return bodies[i]; }
    int GetBodyCount() const { return bodies.GetCount(); }

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }
    bool IsPaused() const { return paused; }
    void SetPaused(bool on) { paused = on; }
    void SetUpdateBodies() { updateBodies = true; }
    void SetFogOff() { fogMode = FogNone; }
    void SetLinearFog(std::uint32_t argb, float start, float end);
    void SetExponentialFog(std::uint32_t argb, float density);
    int GetFogMode() const { return fogMode; }
    std::uint32_t GetFogColor() const { return fogColor; }
    float GetFogStart() const { return fogStart; }
    float GetFogEnd() const { return fogEnd; }
    float GetFogDensity() const { return fogDensity; }
    std::uint32_t GetClearColor() const { return clearColor; }
    void SetClearColor(std::uint32_t argb) { clearColor = argb; }
    // The light list; null: the device keeps the lights of the layer drawn before.
    cArray<cLight*>* GetLights() const { return lights; }
    void SetLights(cArray<cLight*>* list) { lights = list; }
    cTexture* GetTarget() const { return target; }
    void SetTarget(cTexture* texture) { target = texture; }
    // Written by the layer's owner (the game world writes its view every update).
    cMatrix4& GetProjection() { return projection; }
    cMatrix4& GetView() { return view; }
    int GetProjectionType() const { return projectionType; }
    bool IsGui() const { return gui; }

protected:
    void SetGui(bool on) { gui = on; }
    // One visited body of the interface walk, when active and not disabled: its models, whole, but for
    // those wholly outside the view, which are done with undrawn. The interface layer may extend it.
    virtual void DrawItem(cRenderer& renderer, cBody* body);
    // The interface walk over one tree: the body, then each enabled child's subtree in name order.
    void DrawItemTree(cRenderer& renderer, cBody* body);

private:
    // Every queued part of every registered non-interface material, opaque materials first.
    void DrawScene(cRenderer& renderer);
    void DrawMaterialPass(cRenderer& renderer, std::uint32_t alphaBlend);
    void GatherDrawnParts(cMaterial& material);
    void DrawItems(cRenderer& renderer);

    cTexture* target = nullptr;
    cMatrix4 projection;
    cMatrix4 view;
    cArray<cBody*> bodies;
    cArray<cBody*> madeBodies; // by CreateBody, still alive
    bool gui = false;
    cArray<cLight*>* lights = nullptr;
    float fogDensity = 0.0f;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    std::uint32_t fogColor = 0xFFFFFFFFu;
    std::uint32_t clearColor = 0;
    int fogMode = FogNone;
    // Switched by the game on both threads (its frame hides the world layer while a load runs on the
    // job thread, which may clear the world too) and read by the renderer's frame.
    std::atomic<bool> enabled{true};
    bool paused = false;
    int projectionType = ProjectionPerspective;
    bool updateBodies = false;
    // The projection on the device during this frame's drawing, and view x that projection: parts
    // wholly outside the view are not drawn.
    cMatrix4 drawnProjection;
    cMatrix4 viewProjection;
    // The parts of the material being drawn that are queued in view, in user order, reused from
    // material to material.
    cArray<cMaterialAllocation> drawnParts;
    // The inverse of the view for camera-facing models, computed once per drawing.
    cMatrix4 inverseView;
    bool inverseViewValid = false;
};
