// Particle pools and the quads built from them.
#include "engine/render/ParticleSystem.h"

#include "base/Matrix4.h"
#include "engine/core/Console.h"
#include "engine/render/FlatVertex.h"
#include "engine/render/ShownPart.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{

// The atlas origin of a frame of an n x n atlas whose frames are step wide.
void FrameOrigin(int frame, int columns, float step, float& u, float& v)
{
    u = static_cast<float>(frame % columns) * step;
    v = static_cast<float>(frame / columns) * step;
}

// The corners of the shown part of a quad: its points at (u0, v0), (u1, v0), (u0, v1), (u1, v1) of the
// texture, corner 0 at (0, 0), 1 at (1, 0) and 2 at (0, 1) of it.
void TrimCorners(const float shown[4], float cx[4], float cy[4])
{
    const float acrossX = cx[1] - cx[0];
    const float acrossY = cy[1] - cy[0];
    const float downX = cx[2] - cx[0];
    const float downY = cy[2] - cy[0];
    const float us[4] = {shown[0], shown[2], shown[0], shown[2]};
    const float vs[4] = {shown[1], shown[1], shown[3], shown[3]};
    const float x0 = cx[0];
    const float y0 = cy[0];
    for (int k = 0; k < 4; ++k)
    {
        cx[k] = x0 + acrossX * us[k] + downX * vs[k];
        cy[k] = y0 + acrossY * us[k] + downY * vs[k];
    }
}

} // namespace

cParticleSystem::cParticleSystem()
{
    SetVertexType(VertexType::PositionColorUv);
}

cParticleSystem::~cParticleSystem()
{
    particles.Clear();
}

void cParticleSystem::SetParticleCount(std::uint16_t n)
{
    const int oldCount = particles.GetCount();
    particles.SetSize(n);
    seenFull = false;
    liveEnd = std::min(liveEnd, static_cast<int>(n));
    if (n <= oldCount)
        return;
    // Slots never used before hold whatever the buffer held; the reset leaves some fields as they are.
    std::memset(static_cast<void*>(&particles[oldCount]), 0, sizeof(cParticle) * static_cast<size_t>(n - oldCount));
    ResetParticles(oldCount, n);
}

void cParticleSystem::ResetParticles(int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, particles.GetCount());
    for (int i = from; i < to; ++i)
    {
        cParticle& p = particles[i];
        p.alive = false;
        p.position = cVector3();
        p.colour = 0;
        p.width = 0.0f;
        p.height = 0.0f;
        p.angle = 0.0f;
        p.frame = -1;
    }
    seenFull = false;
    MarkForRebuild();
}

int cParticleSystem::FindFreeParticle()
{
    const int n = particles.GetCount();
    if (n == 0)
        return -1;
    if (liveCount < n)
    {
        if (cursor >= n)
            cursor = 0;
        if (seenFull)
            return cursor;
        for (int looked = 0; looked < n; ++looked)
        {
            if (!particles[cursor].alive)
                return cursor;
            cursor = cursor + 1 < n ? cursor + 1 : 0;
        }
        seenFull = true;
        return cursor;
    }
    // Full at the last rebuild: the next particle replaces the one after the cursor.
    cursor = cursor + 1 < n ? cursor + 1 : 0;
    return cursor;
}

void cParticleSystem::SetBounds(const cBox& box)
{
    localBounds = box;
    worldBounds = box;
}

void cParticleSystem::SetOrientation(const cVector3& newDirection, const cVector3& newUp)
{
    direction = newDirection.IsZero() ? cVector3(0.0f, 0.0f, 1.0f) : newDirection;
    direction.Normalize();
    up = newUp.IsZero() ? cVector3(0.0f, 1.0f, 0.0f) : newUp;
    up.Normalize();
    const float d = direction.Dot(up);
    if (d > 0.0001f)
    {
        up = up - direction * d;
        up.Normalize();
    }
    right = up.Cross(direction);
}

void cParticleSystem::SetAxesFromMatrix(const float matrix[16])
{
    cMatrix4 rotation;
    std::memcpy(rotation.m, matrix, sizeof(rotation.m));
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    cMatrix4 inverse;
    MatrixInverse(rotation, inverse);
    right = cVector3(inverse.m[0], inverse.m[1], inverse.m[2]);
    up = cVector3(inverse.m[4], inverse.m[5], inverse.m[6]);
    direction = cVector3(inverse.m[8], inverse.m[9], inverse.m[10]);
}

void cParticleSystem::SetTransform(const float parent[16], bool queue)
{
    if (moveBounds)
    {
        const cVector3 move(parent[12], parent[13], parent[14]);
        worldBounds.Set(localBounds.min + move, localBounds.max + move);
    }
    cModel::SetTransform(parent, queue);
}

void cParticleSystem::SetFrame(int f)
{
    frame = f;
    MarkForRebuild();
}

void cParticleSystem::SetFrameColumns(int n)
{
    frameColumns = std::max(n, 1);
    MarkForRebuild();
}

void cParticleSystem::EnsureQuadCapacity(int quads)
{
    const int vertexBytes = GetVertexStride(vertexType) * 4 * quads;
    if (vertexBytes > vertexBytesAllocated)
        SetVertexCapacity(4 * quads);
    if (GetIndexSize() * 6 * quads > GetPart(0).indexBytesAllocated)
        SetIndexCapacity(0, 6 * quads);
}

void cParticleSystem::BuildQuad(const cParticle& p, int quad, float step, const float shown[4], const cQuadAxes& axes,
                                cTexturedVertex* quadVertices, std::uint16_t* quadIndices, tFloat4& low, tFloat4& high)
{
    using namespace float4;
    float u = 0.0f, v = 0.0f;
    if (p.frame != -1)
        FrameOrigin(p.frame, frameColumns, step, u, v);
    else if (frame != -1)
        FrameOrigin(frame, frameColumns, step, u, v);

    // The first corner turned by the angle, each further one a quarter turn back from the one before:
    // corners 0, 1, 3, 2 run round the quad.
    const float c = std::cos(p.angle);
    const float s = std::sin(p.angle);
    const float x = -p.width * 0.5f * p.scale;
    const float y = p.height * 0.5f * p.scale;
    float cx[4], cy[4];
    cx[0] = x * c - y * s;
    cy[0] = x * s + y * c;
    cx[1] = cy[0];
    cy[1] = -cx[0];
    cx[3] = cy[1];
    cy[3] = -cx[1];
    cx[2] = cy[3];
    cy[2] = -cx[3];
    if (shown[0] != 0.0f || shown[1] != 0.0f || shown[2] != 1.0f || shown[3] != 1.0f)
        TrimCorners(shown, cx, cy);
    const float us[4] = {u + step * shown[0], u + step * shown[2], u + step * shown[0], u + step * shown[2]};
    const float vs[4] = {v + step * shown[1], v + step * shown[1], v + step * shown[3], v + step * shown[3]};

    // Each corner's x, y and z in the lanes of one vector, as the scalar sum (origin + across cx) +
    // down cy gives them; the box grows corner after corner, as a scan of the vertices would.
    const tFloat4 origin = Load3(&p.position.x);
    const std::uint32_t colour = p.colour;
    cTexturedVertex* vertices = quadVertices + 4 * quad;
    for (int k = 0; k < 4; ++k)
    {
        const tFloat4 at = origin + axes.across * Splat(cx[k]) + axes.down * Splat(cy[k]);
        low = Min(low, at);
        high = Max(high, at);
        Store3(&vertices[k].x, at);
        vertices[k].color = colour;
        vertices[k].u = us[k];
        vertices[k].v = vs[k];
    }
    std::uint16_t* indices = quadIndices + 6 * quad;
    WriteQuadIndices(indices);
    for (int k = 0; k < 6; ++k)
        indices[k] = static_cast<std::uint16_t>(indices[k] + 4 * quad);
}

void cParticleSystem::Rebuild()
{
    const int drawable = std::min(particles.GetCount(), MaxQuads);
    EnsureQuadCapacity(drawable);
    const float step = frame != -1 ? 1.0f / static_cast<float>(frameColumns) : 1.0f;
    // An atlas of frames keeps its quads whole.
    int leastProduct = 0;
    const cTexture* trimming = frameColumns == 1 ? shown_part::FindTrimmingTexture(*this, leastProduct) : nullptr;

    liveCount = 0;
    int quads = 0;
    // The box of the corners, kept for the view test that reads it next.
    tFloat4 low = float4::Splat(FLT_MAX);
    tFloat4 high = float4::Splat(-FLT_MAX);
    // Read once: a write through the vertex pointer could otherwise touch the axes.
    const cQuadAxes axes{float4::Load3(&right.x), float4::Load3(&up.x)};
    // Taken once: each taking of the arrays marks them written.
    cTexturedVertex* vertices = drawable > 0 ? FlatVertices<cTexturedVertex>(*this) : nullptr;
    std::uint16_t* indices = drawable > 0 ? FlatIndices(*this) : nullptr;
    bool overflow = false;
    const int end = GetLiveEnd();
    int lastLive = -1;
    // The shown part follows from the texture and the vertex alpha alone: particles of one alpha in a
    // row (a flow's steady middle) find it once.
    float shown[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::uint32_t shownAlpha = 0x100; // none yet
    bool shows = true;
    for (int i = 0; i < end; ++i)
    {
        const cParticle& p = particles[i];
        if (!p.alive)
            continue;
        ++liveCount;
        lastLive = i;
        if (trimming != nullptr)
        {
            const std::uint32_t alpha = p.colour >> 24;
            if (alpha != shownAlpha)
            {
                shows = shown_part::FindShownRect(*trimming, leastProduct, p.colour, shown);
                shownAlpha = alpha;
            }
            if (!shows)
                continue;
        }
        if (quads < drawable)
            BuildQuad(p, quads++, step, shown, axes, vertices, indices, low, high);
        else
            overflow = true;
    }
    ShrinkLiveEnd(end, lastLive);
    if (overflow && !overflowLogged)
    {
        cConsole::Log(cString("Cannot draw all ") + cString(liveCount, 0) + " particles of a system. Only " +
                          cString(MaxQuads, 0) + " are drawn.",
                      2, "", "");
        overflowLogged = true;
    }
    SetVertexCount(4 * quads, false);
    SetIndexCount(0, 6 * quads, false);
    if (quads > 0)
    {
        cBox box;
        box.Set(cVector3(low[0], low[1], low[2]), cVector3(high[0], high[1], high[2]));
        KeepVertexBounds(box);
    }
    needsRebuild = false;
}
