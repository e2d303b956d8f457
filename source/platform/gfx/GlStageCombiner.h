// The eight texture stages over GL's texture units in GL_COMBINE mode. Stage states, texture matrices and
// the texture factor are kept as they arrive; before each draw the device sends each unit what changed.
//
// A stage's colour operation Disable switches off that stage and every later one. A stage in use without
// a texture passes the colour of the stages before it on unchanged. Arguments: diffuse is the lit vertex
// colour, current the result of the stages before (diffuse at stage 0), factor the texture factor.
// Sphere-map coordinates are GL's, with t turned over so that the top of the map (row 0) is reflected
// from above, as in a mirrored ball. Texture matrices apply only while the transform flags say Count2.
#pragma once

#include "platform/gfx/GfxTypes.h"

namespace platform {

class cGlStageCombiner {
public:
    static constexpr uint32_t kStageCount = 8;

    // The initial states (stage 0 modulates texture and current colour, later stages are disabled,
    // identity matrices, factor white); everything is sent again before the next draw.
    void Reset();
    // A state the rules offer (IsOfferedStageState).
    void SetState(uint32_t stage, uint32_t state, uint32_t value);
    void SetMatrix(uint32_t stage, const float matrix[16]);
    void SetFactor(uint32_t argb);

    // The stages before the first disabled one.
    uint32_t GetActiveCount() const;
    // Makes the unit of `stage` the active one (textures bind to it).
    void SelectUnit(uint32_t stage);
    // Sends the unit of `stage` its set-up: in use with a texture bound to it, or off.
    void ApplyStage(uint32_t stage, bool textured);
    // The units from this one on are known to be off: switching them off again sends nothing.
    uint32_t GetUnitsNotKnownOff() const;
    // Points the units that read coordinates from the vertices at their sets (a layout with texCount
    // pairs at texCoordOffset, vertices at vertexOffset in the bound array buffer; a set the layout lacks
    // reads (0, 0)). A unit already pointed at the same place of the same buffer is left alone.
    void SetCoordinates(uintptr_t vertexOffset, uint32_t stride, int texCoordOffset, uint32_t texCount);
    // The array buffer is another than the one the coordinates were pointed into: every unit that reads
    // coordinates is pointed again at the next SetCoordinates.
    void ForgetCoordinatePointers();

    // Whether the units as last applied give every fragment an alpha of 1, given whether the diffuse
    // colour's alpha is known to be 1 (diffuseOpaque) and that the textures of the stages whose bits are
    // set in opaqueTextures have only texels of alpha 1.
    bool GivesOpaqueAlpha(bool diffuseOpaque, uint32_t opaqueTextures) const;

private:
    struct cStage {
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, texCoordIndex, transformFlags;
        float matrix[16];
        uint32_t matrixVersion;
    };
    // What a unit was last sent.
    struct cUnit {
        bool known = false;
        bool enabled = false;
        uint32_t colorOp = 0, colorArg1 = 0, colorArg2 = 0, alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
        uint32_t factor = 0;
        bool sphereMap = false;
        uint32_t transformFlags = 0;
        uint32_t matrixVersion = 0;
    };
    // A unit's coordinate array, which the unit's set-up does not touch.
    struct cCoordinateArray {
        bool known = false;
        bool on = false;
        bool pointed = false;  // at `at` with `stride` in the array buffer bound since
        uintptr_t at = 0;
        uint32_t stride = 0;
    };

    bool IsSphereMap(uint32_t stage) const;
    void SendCombiner(const cStage& stage);
    void SendMatrix(const cStage& stage, bool sphereMap);
    void SelectClientUnit(uint32_t stage);

    cStage m_stages[kStageCount];
    cUnit m_units[kStageCount];
    cCoordinateArray m_arrays[kStageCount];
    uint32_t m_factor = 0xFFFFFFFFu;
    int m_activeUnit = -1;  // -1: not known
    int m_clientUnit = -1;
    uint32_t m_nextMatrixVersion = 1;
};

}  // namespace platform
