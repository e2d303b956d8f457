#include "platform/gfx/GlLightSet.h"

#include "base/Float4.h"
#include "platform/gfx/GlHeaders.h"
#include "platform/gfx/GlMatrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The light a slot holds when it is enabled before anything was set: white, pointing along +z.
cGfxLight DefaultLight()
{
    cGfxLight light;
    light.kind = LightKind::Directional;
    light.diffuse = {1, 1, 1, 0};
    light.direction = {0, 0, 1};
    return light;
}

// The box of the positions (the first three floats of each vertex), the three coordinates as lanes:
// the box std::min and std::max give vertex by vertex, but for the sign of a zero, which no distance
// sees. Even and odd vertices grow boxes of their own, so that neither waits on the other, and the two
// are united at the end.
void DrawnBox(const unsigned char* bytes, uint32_t vertexCount, uint32_t stride, float low[3], float high[3])
{
    using namespace float4;
    const auto position = [](const unsigned char* at) {
        tFloat4 p = Splat(0.0f);
        std::memcpy(&p, at, sizeof(float) * 3);
        return p;
    };
    tFloat4 lows[2] = {Splat(FLT_MAX), Splat(FLT_MAX)};
    tFloat4 highs[2] = {Splat(-FLT_MAX), Splat(-FLT_MAX)};
    uint32_t v = 0;
    for (; v + 1 < vertexCount; v += 2, bytes += 2 * size_t(stride)) {
        const tFloat4 even = position(bytes);
        const tFloat4 odd = position(bytes + stride);
        lows[0] = Min(lows[0], even);
        highs[0] = Max(highs[0], even);
        lows[1] = Min(lows[1], odd);
        highs[1] = Max(highs[1], odd);
    }
    if (v < vertexCount) {
        const tFloat4 last = position(bytes);
        lows[0] = Min(lows[0], last);
        highs[0] = Max(highs[0], last);
    }
    const tFloat4 united[2] = {Min(lows[0], lows[1]), Max(highs[0], highs[1])};
    for (int i = 0; i < 3; ++i) {
        low[i] = united[0][i];
        high[i] = united[1][i];
    }
}

}  // namespace

void cGlLightSet::Reset()
{
    for (uint32_t i = 0; i < kCount; ++i) {
        m_slots[i] = cSlot();
        glDisable(GL_LIGHT0 + i);
    }
    m_dirty = false;
    m_enabledPointLights = 0;
    m_anyCut = false;
}

void cGlLightSet::Set(uint32_t index, const cGfxLight& light)
{
    // The renderer hands its lights over every frame; GL hears of them again only when they change.
    if (m_slots[index].set && std::memcmp(&m_slots[index].light, &light, sizeof(light)) == 0)
        return;
    m_slots[index].light = light;
    m_slots[index].set = true;
    m_dirty = true;
    CountPointLights();
}

int32_t cGlLightSet::Enable(uint32_t index, bool enable)
{
    if (index >= kCount)
        return GfxResult::InvalidCall;
    cSlot& slot = m_slots[index];
    if (enable && !slot.set) {
        slot.light = DefaultLight();
        slot.set = true;
    }
    if (slot.enabled != enable) {
        slot.enabled = enable;
        if (enable)
            glEnable(GL_LIGHT0 + index);
        else
            glDisable(GL_LIGHT0 + index);
        m_dirty = true;
        CountPointLights();
    }
    return GfxResult::Ok;
}

void cGlLightSet::CountPointLights()
{
    m_enabledPointLights = 0;
    for (const cSlot& slot : m_slots)
        if (slot.enabled && slot.light.kind == LightKind::Point)
            ++m_enabledPointLights;
}

void cGlLightSet::Send(const float viewToEye[16])
{
    glLoadMatrixf(viewToEye);
    for (uint32_t i = 0; i < kCount; ++i)
        if (m_slots[i].enabled)
            SendLight(i);
    m_dirty = false;
}

void cGlLightSet::SendLight(uint32_t index) const
{
    const cGfxLight& light = m_slots[index].light;
    const GLenum id = GL_LIGHT0 + index;
    glLightfv(id, GL_DIFFUSE, &light.diffuse.r);
    glLightfv(id, GL_SPECULAR, &light.specular.r);
    glLightfv(id, GL_AMBIENT, &light.ambient.r);
    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    if (light.kind == LightKind::Directional) {
        // GL wants the direction towards the light.
        const float towards[4] = {-light.direction.x, -light.direction.y, -light.direction.z, 0.0f};
        glLightfv(id, GL_POSITION, towards);
        glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
        glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
    } else {
        const float position[4] = {light.position.x, light.position.y, light.position.z, 1.0f};
        glLightfv(id, GL_POSITION, position);
        glLightf(id, GL_CONSTANT_ATTENUATION, light.attenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, light.attenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, light.attenuation2);
    }
}

void cGlLightSet::CutOutOfRange(const float world[16], const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                                uint32_t stride)
{
    // The box of the drawn positions in model space, then the box of its corners in world space.
    float low[3];
    float high[3];
    DrawnBox(static_cast<const unsigned char*>(vertices) + size_t(firstVertex) * stride, vertexCount, stride, low,
             high);
    float worldLow[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float worldHigh[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {(corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                            (corner & 4) ? high[2] : low[2]};
        float w[3];
        TransformPoint(world, p, w);
        for (int i = 0; i < 3; ++i) {
            worldLow[i] = std::min(worldLow[i], w[i]);
            worldHigh[i] = std::max(worldHigh[i], w[i]);
        }
    }
    for (uint32_t i = 0; i < kCount; ++i) {
        cSlot& slot = m_slots[i];
        if (!slot.enabled || slot.light.kind != LightKind::Point)
            continue;
        const float at[3] = {slot.light.position.x, slot.light.position.y, slot.light.position.z};
        float distanceSquared = 0;
        for (int k = 0; k < 3; ++k) {
            const float outside = std::max({worldLow[k] - at[k], 0.0f, at[k] - worldHigh[k]});
            distanceSquared += outside * outside;
        }
        if (distanceSquared > slot.light.range * slot.light.range) {
            glDisable(GL_LIGHT0 + i);
            slot.cut = true;
            m_anyCut = true;
        }
    }
}

void cGlLightSet::RestoreAfterDraw()
{
    if (!m_anyCut)
        return;
    for (uint32_t i = 0; i < kCount; ++i) {
        if (m_slots[i].cut) {
            glEnable(GL_LIGHT0 + i);
            m_slots[i].cut = false;
        }
    }
    m_anyCut = false;
}

}  // namespace platform
