/*
 * Turns texture stage settings into OpenGL's fixed-function combiners and sends only what changed.
 * The setters store the wanted state in m_stages without calling GL; ApplyStage compares a stage
 * with m_units, the record of what GL was last told, and sends the differences. SetCoordinates
 * does the same for the coordinate arrays with m_arrays. It and GivesOpaqueAlpha read m_units, so
 * ApplyStage has to run for the draw's stages before them. Texture calls made elsewhere that
 * change this state leave the records stale until Reset.
 */
#include "platform/gfx/GlStageCombiner.h"

#include "platform/gfx/GlHeaders.h"
#include "platform/gfx/GlMatrix.h"
#include "platform/gfx/GlStreamBuffer.h"

#include <cstring>

namespace platform {

namespace {

GLenum SourceOf(uint32_t argument)
{
    switch (argument) {
    case StageArg::Diffuse: return GL_PRIMARY_COLOR;
    case StageArg::Texture: return GL_TEXTURE;
    case StageArg::TFactor: return GL_CONSTANT;
    // Current lands here. On unit 0 GL defines the previous colour as the primary colour, which is
    // why GivesOpaqueAlpha starts from the diffuse alpha.
    default: return GL_PREVIOUS;
    }
}

// One half (colour or alpha) of a stage as a GL combiner: sources 0..2, the combine function and the
// scale. A disabled alpha operation under an enabled colour one keeps the current alpha.
void SendHalf(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2)
{
    GLenum function = GL_MODULATE;
    // The third source matters to GL_INTERPOLATE alone, which gives source0 x source2 + source1 x
    // (1 - source2). With a factor alpha of 0x40, about 0.25, that is a quarter of arg1 and three
    // quarters of arg2.
    GLenum sources[3] = {SourceOf(arg1), SourceOf(arg2), GL_CONSTANT};
    float scale = 1.0f;
    switch (op) {
    case StageOp::SelectArg1: function = GL_REPLACE; break;
    case StageOp::SelectArg2:
        function = GL_REPLACE;
        // GL_REPLACE reads source 0 alone, so the second argument has to move there.
        sources[0] = sources[1];
        break;
    case StageOp::Modulate2x: scale = 2.0f; break;
    // arg1 x factor alpha + arg2 x (1 - factor alpha).
    case StageOp::BlendFactorAlpha: function = GL_INTERPOLATE; break;
    case StageOp::Disable:
        function = GL_REPLACE;
        sources[0] = GL_PREVIOUS;
        break;
    // Modulate, and any operation not listed, keeps the GL_MODULATE and scale 1 set above.
    default: break;
    }
    const GLenum sourceNames[2][3] = {{GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
                                      {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA}};
    const GLenum operandNames[2][3] = {{GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                       {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}};
    const int half = alpha ? 1 : 0;
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(function));
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, sourceNames[half][i], GLint(sources[i]));
        // The blend weight is the factor's alpha for the colour half too.
        const GLenum operand = alpha || i == 2 ? GL_SRC_ALPHA : GL_SRC_COLOR;
        glTexEnvi(GL_TEXTURE_ENV, operandNames[half][i], GLint(operand));
    }
    // Sent for every operation, so that the 2 of an earlier Modulate2x does not stay on the unit.
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

// Two coordinates (u, v) are transformed as (u, v, 1, 0): the matrix's third row holds the translation.
// GL transforms (s, t, 0, 1), so that row moves to the fourth, and q stays 1.
void TwoCoordinateMatrix(const float in[16], float out[16])
{
    std::memcpy(out, in, sizeof(float) * 16);
    // With 0.25 in in[8], out[12] becomes 0.25 and u moves by 0.25. The third row stays in out as
    // well, but r is 0 there and it adds nothing.
    for (int column = 0; column < 4; ++column)
        out[12 + column] = in[8 + column];
    out[3] = out[7] = out[11] = 0;
    out[15] = 1;
}

}  // namespace

void cGlStageCombiner::Reset()
{
    for (uint32_t s = 0; s < kStageCount; ++s) {
        cStage& stage = m_stages[s];
        stage.colorOp = s == 0 ? StageOp::Modulate : StageOp::Disable;
        stage.colorArg1 = StageArg::Texture;
        stage.colorArg2 = StageArg::Current;
        stage.alphaOp = s == 0 ? StageOp::SelectArg1 : StageOp::Disable;
        stage.alphaArg1 = StageArg::Texture;
        stage.alphaArg2 = StageArg::Current;
        stage.texCoordIndex = s;
        stage.transformFlags = TextureTransform::Disable;
        SetIdentityMatrix(stage.matrix);
        stage.matrixVersion = 0;
        // Fresh records make the next ApplyStage and SetCoordinates send their state instead of
        // trusting what an earlier context held.
        m_units[s] = cUnit();
        m_arrays[s] = cCoordinateArray();
    }
    m_factor = 0xFFFFFFFFu;
    // -1 equals no stage, so the next selection of each kind reaches GL.
    m_activeUnit = m_clientUnit = -1;
}

// One past the highest unit that is on or whose state is unknown. With units 0 and 2 on and the
// rest known off the result is 3: unit 1 lies below and is counted too.
uint32_t cGlStageCombiner::GetUnitsNotKnownOff() const
{
    uint32_t units = kStageCount;
    while (units > 0 && m_units[units - 1].known && !m_units[units - 1].enabled)
        --units;
    return units;
}

void cGlStageCombiner::SetState(uint32_t stage, uint32_t state, uint32_t value)
{
    cStage& s = m_stages[stage];
    switch (state) {
    case StageState::ColorOp: s.colorOp = value; break;
    case StageState::ColorArg1: s.colorArg1 = value; break;
    case StageState::ColorArg2: s.colorArg2 = value; break;
    case StageState::AlphaOp: s.alphaOp = value; break;
    case StageState::AlphaArg1: s.alphaArg1 = value; break;
    case StageState::AlphaArg2: s.alphaArg2 = value; break;
    case StageState::TexCoordIndex: s.texCoordIndex = value; break;
    case StageState::TextureTransformFlags: s.transformFlags = value; break;
    default: break;
    }
}

void cGlStageCombiner::SetMatrix(uint32_t stage, const float matrix[16])
{
    std::memcpy(m_stages[stage].matrix, matrix, sizeof(m_stages[stage].matrix));
    // Versions stand in for comparing 16 floats. The counter is shared by the stages and Reset
    // leaves it running, so a later matrix does not reuse a number; setting an equal matrix again
    // still counts as a change.
    m_stages[stage].matrixVersion = m_nextMatrixVersion++;
}

void cGlStageCombiner::SetFactor(uint32_t argb)
{
    m_factor = argb;
}

// Counts up to the first stage whose colour operation is Disable; stages after it do not count,
// whatever they are set to.
uint32_t cGlStageCombiner::GetActiveCount() const
{
    uint32_t count = 0;
    while (count < kStageCount && m_stages[count].colorOp != StageOp::Disable)
        ++count;
    return count;
}

bool cGlStageCombiner::IsSphereMap(uint32_t stage) const
{
    // The upper 16 bits choose how coordinates are made, the lower 16 name the vertex's coordinate
    // set, which SetCoordinates masks out.
    return (m_stages[stage].texCoordIndex & ~0xFFFFu) == TexCoordIndex::SphereMap;
}

void cGlStageCombiner::SelectUnit(uint32_t stage)
{
    if (m_activeUnit == int(stage))
        return;
    glActiveTexture(GL_TEXTURE0 + stage);
    m_activeUnit = int(stage);
}

// GL keeps the unit for client arrays apart from the one for texture state, hence a second cached
// index.
void cGlStageCombiner::SelectClientUnit(uint32_t stage)
{
    if (m_clientUnit == int(stage))
        return;
    glClientActiveTexture(GL_TEXTURE0 + stage);
    m_clientUnit = int(stage);
}

void cGlStageCombiner::ApplyStage(uint32_t index, bool textured)
{
    cUnit& unit = m_units[index];
    const cStage& stage = m_stages[index];
    if (!textured) {
        if (unit.known && !unit.enabled)
            return;
        SelectUnit(index);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        // Dropping the remembered settings is harmless: a unit that was off has everything sent
        // again when it is next textured.
        unit = cUnit();
        unit.known = true;
        return;
    }
    const bool combinerChanged = !unit.known || !unit.enabled || unit.colorOp != stage.colorOp ||
                                 unit.colorArg1 != stage.colorArg1 || unit.colorArg2 != stage.colorArg2 ||
                                 unit.alphaOp != stage.alphaOp || unit.alphaArg1 != stage.alphaArg1 ||
                                 unit.alphaArg2 != stage.alphaArg2 || unit.factor != m_factor;
    const bool sphereMap = IsSphereMap(index);
    const bool generationChanged = !unit.known || !unit.enabled || unit.sphereMap != sphereMap;
    // A switch to or from sphere mapping also changes the matrix, because SendMatrix adds a flip
    // of t for it. A new matrix version is ignored while the transform is disabled; enabling it
    // later shows up as changed flags.
    const bool matrixChanged = generationChanged || unit.transformFlags != stage.transformFlags ||
                               (stage.transformFlags != TextureTransform::Disable &&
                                unit.matrixVersion != stage.matrixVersion);
    if (!combinerChanged && !matrixChanged)
        return;
    // The calls below act on the active unit, so it is selected first, and only once there is
    // something to send.
    SelectUnit(index);
    if (!unit.known || !unit.enabled)
        glEnable(GL_TEXTURE_2D);
    if (combinerChanged)
        SendCombiner(stage);
    if (generationChanged) {
        if (sphereMap) {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        } else {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
    }
    if (matrixChanged)
        SendMatrix(stage, sphereMap);
    unit.known = unit.enabled = true;
    unit.colorOp = stage.colorOp;
    unit.colorArg1 = stage.colorArg1;
    unit.colorArg2 = stage.colorArg2;
    unit.alphaOp = stage.alphaOp;
    unit.alphaArg1 = stage.alphaArg1;
    unit.alphaArg2 = stage.alphaArg2;
    unit.factor = m_factor;
    unit.sphereMap = sphereMap;
    unit.transformFlags = stage.transformFlags;
    unit.matrixVersion = stage.matrixVersion;
}

void cGlStageCombiner::SendCombiner(const cStage& stage)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    SendHalf(false, stage.colorOp, stage.colorArg1, stage.colorArg2);
    SendHalf(true, stage.alphaOp, stage.alphaArg1, stage.alphaArg2);
    // The factor is packed as ARGB while GL takes RGBA: 0x80FF0000 becomes red 1, green 0, blue 0,
    // alpha 128/255.
    const float factor[4] = {float((m_factor >> 16) & 0xFF) / 255.0f, float((m_factor >> 8) & 0xFF) / 255.0f,
                             float(m_factor & 0xFF) / 255.0f, float(m_factor >> 24) / 255.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
}

void cGlStageCombiner::SendMatrix(const cStage& stage, bool sphereMap)
{
    float matrix[16];
    if (stage.transformFlags == TextureTransform::Count2)
        TwoCoordinateMatrix(stage.matrix, matrix);
    else
        SetIdentityMatrix(matrix);
    if (sphereMap) {
        // t' = 1 - t before the stage's own matrix.
        const float turnOver[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};
        float product[16];
        // With row vectors the left matrix acts first, so t = 0.25 becomes 0.75 before the stage's
        // matrix sees it. The product needs its own array because out may not alias an input.
        MultiplyMatrix(turnOver, matrix, product);
        std::memcpy(matrix, product, sizeof(matrix));
    }
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(matrix);
    // cGlLightSet::Send loads its matrix without choosing a mode, so the modelview mode has to be
    // current again.
    glMatrixMode(GL_MODELVIEW);
}

void cGlStageCombiner::SetCoordinates(uintptr_t vertexOffset, uint32_t stride, int texCoordOffset, uint32_t texCount)
{
    // Goes over every stage, not just the active ones, so that arrays left on by an earlier draw
    // are switched off.
    for (uint32_t index = 0; index < kStageCount; ++index) {
        const cUnit& unit = m_units[index];
        cCoordinateArray& array = m_arrays[index];
        const uint32_t set = m_stages[index].texCoordIndex & 0xFFFFu;
        const bool readsArray = unit.enabled && !unit.sphereMap && texCoordOffset >= 0 && set < texCount;
        if (readsArray) {
            // A set is two floats, 8 bytes: vertices at 1024 with coordinates at 24 put set 1 at
            // 1024 + 24 + 8 = 1056.
            const uintptr_t coordinates = vertexOffset + uintptr_t(texCoordOffset) + 8 * set;
            if (!array.on || !array.known) {
                SelectClientUnit(index);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            // Only offset and stride are compared, yet glTexCoordPointer also captures the bound
            // array buffer. After another buffer is bound, ForgetCoordinatePointers must run
            // first, or an equal offset would keep reading the old one.
            if (!array.pointed || array.at != coordinates || array.stride != stride) {
                SelectClientUnit(index);
                glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), BufferOffset(coordinates));
                array.pointed = true;
                array.at = coordinates;
                array.stride = stride;
            }
        } else if (array.on || !array.known) {
            SelectClientUnit(index);
            // GL keeps the pointer of a disabled array, so pointed, at and stride stay valid and
            // turning it on again may need no new pointer.
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        array.on = readsArray;
        array.known = true;
    }
}

// Only the operations that keep an alpha of 1 exactly count: a blend by the factor's alpha is one only
// when it picks one argument whole.
bool cGlStageCombiner::GivesOpaqueAlpha(bool diffuseOpaque, uint32_t opaqueTextures) const
{
    const uint32_t factorAlpha = m_factor >> 24;
    bool current = diffuseOpaque;
    const uint32_t active = GetActiveCount();
    for (uint32_t index = 0; index < active; ++index) {
        // A unit without a texture passes the current colour on.
        if (!m_units[index].enabled)
            continue;
        const cStage& stage = m_stages[index];
        // Reads current by reference, so each stage sees the result of the one before. After
        // Reset, with unit 0 textured, the answer is simply bit 0 of opaqueTextures.
        const auto opaque = [&](uint32_t argument) {
            switch (argument) {
            case StageArg::Diffuse: return diffuseOpaque;
            case StageArg::Texture: return (opaqueTextures >> index & 1u) != 0;
            case StageArg::TFactor: return factorAlpha == 0xFF;
            default: return current;
            }
        };
        switch (stage.alphaOp) {
        case StageOp::Disable: break;
        case StageOp::SelectArg1: current = opaque(stage.alphaArg1); break;
        case StageOp::SelectArg2: current = opaque(stage.alphaArg2); break;
        case StageOp::Modulate:
        // 1 x 1 stays 1, and the doubled product is clamped back to 1.
        case StageOp::Modulate2x: current = opaque(stage.alphaArg1) && opaque(stage.alphaArg2); break;
        case StageOp::BlendFactorAlpha:
            if (factorAlpha == 0xFF)
                current = opaque(stage.alphaArg1);
            else if (factorAlpha == 0)
                current = opaque(stage.alphaArg2);
            else
                current = false;
            break;
        // An unlisted operation is reported as not opaque, although SendHalf sends it as a
        // modulate.
        default: current = false; break;
        }
    }
    return current;
}

// Makes SetCoordinates point each array it uses again, while the on and off states stay known.
void cGlStageCombiner::ForgetCoordinatePointers()
{
    for (cCoordinateArray& array : m_arrays)
        array.pointed = false;
}

}  // namespace platform
