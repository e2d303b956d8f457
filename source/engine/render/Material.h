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
#pragma once

#include "base/Array.h"
#include "base/SearchList.h"
#include "base/String.h"
#include "engine/core/Module.h"
#include "engine/render/MaterialColorBlock.h"
#include "engine/render/MaterialStage.h"
#include "engine/render/RenderStateBlock.h"

class cCommand;
class cModel;
class cResourceManager;
class cTexture;

// A model part drawn with the material. Arrays find and remove records by comparing their bytes, so
// the record is kept free of padding.
struct cMaterialAllocation
{
    cModel* model;
    int part;
    int unused = 0; // fills the record to its alignment, so that equal records have equal bytes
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
    // The material's own textures, by their full names (elements are cTexture).
    const cSearchList& GetLocalTextures() const { return localTextures; }

private:
    // Out of the local list, then out of the resource manager and deleted.
    void ReleaseLocalTexture(cResourceManager* resources, cTexture* texture);

    bool registered = false;
    bool gui = false;
    cMaterialStage stages[StageCount];
    cTexture* stageTextures[StageCount] = {};
    bool twoSided = false;
    cArray<cMaterialAllocation> users;
    cRenderStateBlock renderStates;
    cMaterialColorBlock colors;
    cSearchList localTextures;
};
