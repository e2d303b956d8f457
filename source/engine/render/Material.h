// A material: the whole fixed-function state a model part is drawn with. Thirteen device states
// (cRenderStateBlock), the lighting colours (cMaterialColorBlock), two-sidedness, and eight texture
// stages, each with its stage states and texture matrix (cMaterialStage) and the texture it uses where
// the model part has none of its own. The renderer applies them through its caches.
//
// A new material is unlit, tests and writes depth, does not blend, tests alpha >= 1, filters linearly
// and modulates texture and diffuse colour on every stage. It is named "mat" and a process-wide
// number counted up by every construction (mat0, mat1, ...) until the resource manager registers it
// under its own name; the resource manager then keeps its users, the model parts drawn with it.
//
// Binding a texture to a stage files a record {material, stage} with the texture, so the resource
// manager's clean-up keeps it; clearing the stage, binding another texture to it, or deleting the
// material takes the records out again. A material can own local textures, made through the resource
// manager under the name material name + "/" + local name and deleted with the material; scripts
// bind them to stages ("AssignLocalToStage").
//
// Script commands of the type "MATERIAL": "AssignLocalToStage <local name> <stage>" and
// "ClearStage <stage>". No lock: the thread that loads resources makes and deletes materials while no
// frame draws them.
//
// The material also keeps the queue of its parts queued for drawing since a 3D layer last took it, so
// that a layer finds them without going over every user. A part is listed when the drawing thread
// queues it (a part queued on another thread waits for its next queueing there); only the drawing
// thread touches the queue. An entry names the allocation it was listed under: one whose allocation
// has been released since (its model changed material, cleared its parts or was deleted) is dropped
// without its model being read.
#pragma once

#include "base/Array.h"
#include "base/SearchList.h"
#include "base/String.h"
#include "engine/core/Module.h"
#include "engine/render/MaterialColorBlock.h"
#include "engine/render/MaterialStage.h"
#include "engine/render/RenderStateBlock.h"

#include <cstdint>

class cCommand;
class cModel;
class cResourceManager;
class cTexture;

// A model part drawn with the material. Arrays find and remove records by comparing their bytes, so
// the record is kept free of padding. The serial is the resource manager's count of allocations at
// this one: it grows with every allocation, so a material's users stand in ascending serial order,
// and no two allocations ever share one.
struct cMaterialAllocation
{
    cModel* model;
    int part;
    int unused = 0; // fills the record to its alignment, so that equal records have equal bytes
    std::uint64_t serial = 0;
};

class cMaterial : public cModule
{
public:
    static constexpr int StageCount = 8;

    // Script command numbers.
    enum
    {
        CommandAssignLocalToStage = 0,
        CommandClearStage = 1,
    };

    // The defaults above, named "mat" + the next number, type "MATERIAL"; registers the material
    // commands once per process (when the interpreter has none for the type yet).
    cMaterial();
    // Clears every stage, releases the local textures and forgets the users.
    ~cMaterial() override;

    // Runs "AssignLocalToStage" and "ClearStage"; stages are the arguments' numbers truncated.
    void OnCommand(cCommand* command) override;
    // Once per frame for every registered material: writes the changed channel planes of its stage
    // textures into their device textures. The step is not used here.
    virtual void Update(float dt);

    // Binds the local texture of that local name to the stage; nothing for a name the material does not
    // own or a stage outside 0..7.
    void AssignLocalToStage(const cString& localName, int stage);
    // Prepares the texture, files the binding {this material, stage} with it and makes it the stage's
    // texture. A different texture bound to the stage before loses this stage's bindings. Nothing for
    // a null texture or a stage outside 0..7.
    void SetStageTexture(int stage, cTexture* texture);
    // Takes every binding {this material, stage} out of the stage's texture and empties the stage;
    // nothing for an empty stage or one outside 0..7.
    void ClearStage(int stage);

    // A new 128 x 128 A8R8G8B8 texture of the kind, without planes, made by the resource manager under
    // the name material name + "/" + localName and owned by this material (its binding of stage -1
    // keeps the resource manager's clean-up from freeing it). The device texture is not made here.
    // Null without a resource manager or when it refuses the texture.
    cTexture* CreateLocalTexture(const cString& localName, int kind);
    // The resource manager's texture material name + "/" + localName, without loading; or null.
    cTexture* FindLocalTexture(const cString& localName);
    // Takes each local texture out of the resource manager and deletes it.
    void ReleaseLocalTextures();

    // Registered: in the resource manager's registry, so that it can be allocated and destroyed there.
    bool IsManaged() const { return registered; }
    void SetManaged(bool on) { registered = on; }
    cRenderStateBlock& GetRenderStates() { return renderStates; }
    cMaterialColorBlock& GetColors() { return colors; }
    // Stage i, for i in 0..7.
    cMaterialStage& GetStage(int i) { return stages[i]; }
    // The texture of stage i, or null (also for i outside 0..7).
    cTexture* GetStageTexture(int i) const;
    // Interface materials are skipped by the passes of 3D layers.
    bool IsGui() const { return gui; }
    void SetGui() { gui = true; }
    bool IsTwoSided() const { return twoSided; }
    // Sets two-sidedness, and in either case switches blending on and depth writing off.
    void SetTwoSided(bool on);
    // The model parts drawn with the material, kept by the resource manager.
    cArray<cMaterialAllocation>& GetUsers() { return users; }

    // The model queued that part, allocated to this material: on the drawing thread, it joins the
    // queue unless it is listed already. Interface materials keep no queue (3D layers skip them).
    void ListQueuedPart(cModel* model, int part);
    // Under the registry lock, on the drawing thread: the queue's parts that are still allocated to
    // this material and still queued, each once, in user order, into taken; the queue is emptied.
    void TakeQueuedParts(cArray<cMaterialAllocation>& taken);
    // The material's own textures, by their full names (elements are cTexture).
    const cSearchList& GetLocalTextures() const { return localTextures; }

private:
    // Out of the local list, then out of the resource manager and deleted.
    void ReleaseLocalTexture(cResourceManager* resources, cTexture* texture);
    // The first user from from on whose serial is not below serial (the users' end when none is);
    // every user before from must have a smaller serial.
    const cMaterialAllocation* FindUser(const cMaterialAllocation* from, std::uint64_t serial) const;
    // Whether the user found for the entry is the entry's allocation, still current (the model unread).
    bool IsUserAt(const cMaterialAllocation* user, const cMaterialAllocation& entry) const;
    // A queue no layer takes (a blend value neither pass draws, no 3D layer drawn) would keep the
    // entries of deleted models: past a bound it keeps only what a take would.
    void CompactQueuedParts(cResourceManager& resources);

    bool registered = false;
    bool gui = false;
    cMaterialStage stages[StageCount];
    cTexture* stageTextures[StageCount] = {};
    bool twoSided = false;
    cArray<cMaterialAllocation> users;
    cArray<cMaterialAllocation> queuedParts;
    int compactAt = 0;
    cRenderStateBlock renderStates;
    cMaterialColorBlock colors;
    cSearchList localTextures;
};
