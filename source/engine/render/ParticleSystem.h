// A particle system: a model whose geometry is rebuilt from a pool of particles. Every live particle
// that can show becomes one coloured, textured quad in the plane of the system's right and up axes,
// its texture coordinates taken from one frame of a square texture atlas. The pool and the geometry
// buffers only grow; the quads are rebuilt from the pool only when something marked the model for a
// rebuild.
//
// A system that draws its texture whole trims each quad to the part of the texture that can show at
// its particle's alpha (engine/render/ShownPart.h: clear margins, faint rims), and a particle of which
// nothing can show gets no quad: the same picture with fewer pixels to fill.
//
// Dead slots are reused by a cyclic search from a cursor, and a pool that was full at the last rebuild
// recycles the slot after the cursor without searching. A search that found every slot taken is not
// repeated until a slot may have been freed (emitters feed a full pool one particle after the other).
// Every slot from the live end on is dead, so the walks over the pool (updates, fields, rebuilds) stop
// there: pools sized for a busy battle that hold a few particles, or none, cost next to nothing.
// Pools hold at most 65535 particles (the count is 16-bit) and at most MaxQuads of them are drawn, so
// that the 16-bit indices never wrap.
//
// Kinds that move their particles derive from cpsDynamic; effectors feed and push them.
#pragma once

#include "base/Array.h"
#include "base/Box.h"
#include "base/Float4.h"
#include "base/Random.h"
#include "base/Vector3.h"
#include "engine/render/Model.h"
#include "engine/render/Particle.h"

#include <algorithm>
#include <cstdint>

struct cTexturedVertex;

class cParticleSystem : public cModel
{
public:
    // Quads one model can index with 16-bit indices: 4 vertices each, 65536 vertices in all.
    static constexpr int MaxQuads = 16384;

    // Vertex type PositionColorUv, an empty pool, frame 0 of a 1 x 1 atlas, axes right (1, 0, 0),
    // up (0, 1, 0), direction (0, 0, 1).
    cParticleSystem();
    ~cParticleSystem() override;

    // One quad per live particle that can show (at most MaxQuads), counting the live particles.
    void Rebuild() override;
    // Moves the world bounds with the translation when asked to, then as any model.
    void SetTransform(const float parent[16], bool queue) override;

    // Grows the pool to hold n particles (never shrinks the buffer) and sets its count to n; slots that
    // the count gains are reset.
    virtual void SetParticleCount(std::uint16_t n);
    // Kills the slots in [from, to) and clears their looks (base colour and scale stay); marks the model.
    virtual void ResetParticles(int from, int to);

    // The slot the next particle goes into; -1 for an empty pool.
    int FindFreeParticle();
    // Sets both the local and the world bounds.
    void SetBounds(const cBox& box);
    // Normalised axes (zero vectors give the defaults); up is made perpendicular to direction when it
    // leans towards it, and right = up x direction.
    void SetOrientation(const cVector3& direction, const cVector3& up);
    // The rows of the inverse of the matrix's rotation become right, up and direction. A world-to-camera
    // (view) matrix turns the quads to face that camera.
    void SetAxesFromMatrix(const float matrix[16]);

    // -1 draws every particle with the whole texture.
    void SetFrame(int f);
    // The atlas is n x n frames; counts below 1 count as 1.
    void SetFrameColumns(int n);
    void SetMoveBounds(bool on) { moveBounds = on; }

    // Whoever changes the pool may free or revive slots: the next search looks again, and the next
    // walk visits every slot.
    cArray<cParticle>& GetParticles()
    {
        seenFull = false;
        liveEnd = particles.GetCount();
        return particles;
    }
    const cArray<cParticle>& GetParticles() const { return particles; }
    cParticle& GetTemplate() { return particleTemplate; }
    int GetLiveCount() const { return liveCount; }
    int GetCursor() const { return cursor; }
    // One past the last slot that may hold a live particle (at most the count).
    int GetLiveEnd() const { return std::min(liveEnd, particles.GetCount()); }
    const cVector3& GetDirection() const { return direction; }
    const cVector3& GetUp() const { return up; }
    const cVector3& GetRight() const { return right; }
    const cBox& GetLocalBounds() const { return localBounds; }
    const cBox& GetWorldBounds() const { return worldBounds; }
    cRandom& GetRandom() { return random; }

protected:
    // After a walk over the slots [0, walked) whose last live slot was lastLive (-1 for none): the live
    // end moves down to just past it, unless slots past the walk may still be alive.
    void ShrinkLiveEnd(int walked, int lastLive)
    {
        if (walked >= GetLiveEnd())
            liveEnd = lastLive + 1;
    }

    // The quads follow the particles: both arrays are written for every frame.
    bool RewritesVerticesEveryFrame() const override { return true; }
    bool RewritesIndicesEveryFrame() const override { return true; }

    int frame = 0;
    int frameColumns = 1;
    bool moveBounds = false;
    cArray<cParticle> particles;
    int liveCount = 0;
    int cursor = 0;
    // The last search found no dead slot, and none has been freed since.
    bool seenFull = false;
    // No slot at or after it is alive; whatever revives a slot moves it past that slot.
    int liveEnd = 0;
    cVector3 direction{0.0f, 0.0f, 1.0f};
    cVector3 up{0.0f, 1.0f, 0.0f};
    cVector3 right{1.0f, 0.0f, 0.0f};
    cRandom random;
    cBox localBounds;
    cBox worldBounds;
    cParticle particleTemplate;

private:
    // Grows the vertex array and part 0's index array to hold quads quads.
    void EnsureQuadCapacity(int quads);
    // The system's right and up axes as a quad's corners are laid out along them, lane 3 zero.
    struct cQuadAxes
    {
        tFloat4 across;
        tFloat4 down;
    };
    // Writes the four vertices and six indices of quad number quad into the arrays, trimmed to the shown
    // part, and grows (low, high), x, y and z in lanes 0 to 2, to hold its corners, corner after corner,
    // as a scan of the vertices would.
    void BuildQuad(const cParticle& particle, int quad, float step, const float shown[4], const cQuadAxes& axes,
                   cTexturedVertex* vertices, std::uint16_t* indices, tFloat4& low, tFloat4& high);
    // Logged once per system, the first time it has more live particles than it can draw.
    bool overflowLogged = false;
};
