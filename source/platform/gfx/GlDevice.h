// The device over OpenGL 2.1 (compatibility profile) in an SDL window.
//
// Drawing goes into a framebuffer object, the back buffer, drawn upside down so that its row 0 is the top
// row of the picture: read-backs, copies and scissor rectangles then use top-left coordinates. Present
// flips and stretches it into the window. Matrices load unchanged; the projection gets the depth fix-up
// z' = 2z - w (depth 0..w becomes GL's -w..w), the flip, and half a pixel of shift so that pixel centres
// sit on whole coordinates. Eye space is mirrored in z (right-handed for GL); lighting and fog distances
// are unchanged by the mirror.
//
// Draws never hand GL the caller's memory: their vertices and indices are copied into buffer objects of the
// device, bound as the array and element-array buffers for each draw. Arrays the caller keeps from draw to
// draw are copied once into a few buffers that the copies share (see cGlKeptBuffers); the others stream
// through two buffers that every draw appends to (see cGlStreamBuffer). Where GL offers base vertices, a
// draw's vertices lie a whole number of strides into their buffer, and GL's arrays keep pointing at the
// buffer's start while draws from the same buffer with the same layout follow each other.
//
// GL is called only on the thread that created the device. Textures may be created, locked, unlocked and
// released on any thread: they keep level 0 in memory, get their GL objects and uploads on this thread
// when they are next drawn with, and GL objects released elsewhere wait on a deletion list until the next
// BeginDrawing.
#pragma once

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxRules.h"
#include "platform/gfx/GfxTextureRegistry.h"
#include "platform/gfx/GlKeptBuffers.h"
#include "platform/gfx/GlLightSet.h"
#include "platform/gfx/GlStageCombiner.h"
#include "platform/gfx/GlStreamBuffer.h"

#include <memory>
#include <thread>

typedef void* SDL_GLContext;

namespace platform {

class cGlDeletionList;
class cGlSurface;
class cGlTexture;

class cGlDevice : public cGfxDevice {
public:
    // Creates the context and the back buffer for one creation attempt; null with *result set on failure.
    static cGlDevice* Create(SDL_Window* focusWindow, cGfxPresentParams* params, uint32_t desktopFormat,
                             int32_t* result);

    int32_t TestDevice() override;
    int32_t Reset(cGfxPresentParams* params) override;
    int32_t Present() override;
    int32_t BeginDrawing() override;
    int32_t EndDrawing() override;
    int32_t Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    int32_t SetState(uint32_t state, uint32_t value) override;
    int32_t SetFilter(uint32_t stage, uint32_t kind, uint32_t value) override;
    int32_t SetStageState(uint32_t stage, uint32_t state, uint32_t value) override;
    int32_t SetMatrix(uint32_t kind, const float matrix[16]) override;
    int32_t SetMaterial(const cGfxMaterial* material) override;
    int32_t SetLight(uint32_t index, const cGfxLight* light) override;
    int32_t EnableLight(uint32_t index, bool enable) override;
    int32_t BindTexture(uint32_t stage, cGfxTexture* texture) override;
    int32_t SetScissor(const cGfxRect* rect) override;
    int32_t SetVertexFormat(uint32_t vertexFormat) override;
    int32_t DrawIndexed(uint32_t primitiveKind, uint32_t minVertexIndex, uint32_t vertexCount, uint32_t primitiveCount,
                        const void* indexData, uint32_t indexFormat, const void* vertexData, uint32_t vertexStride,
                        const cGfxKeptArrays* kept = nullptr) override;
    void ForgetKeptArray(uint64_t key) override;
    int32_t GetTarget(cGfxSurface** surface) override;
    int32_t GetBackBuffer(cGfxSurface** surface) override;
    int32_t SetTarget(cGfxSurface* surface) override;
    int32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                          uint32_t pool, cGfxTexture** texture) override;
    int32_t CopySurface(cGfxSurface* source, cGfxSurface* destination, uint32_t filter) override;
    int32_t ReadTarget(cGfxSurface* target, cGfxSurface* destination) override;

    int GetBackBufferWidth() const { return m_width; }
    int GetBackBufferHeight() const { return m_height; }
    // Copies the back buffer as RGBA bytes, top row first, into width x height x 4 bytes.
    void ReadBackBuffer(unsigned char* rgba) const;

    static constexpr uint32_t kStageCount = 8;

private:
    cGlDevice(SDL_Window* window, SDL_GLContext context, uint32_t desktopFormat);
    ~cGlDevice() override;

    void AssertMainThread() const;
    int32_t ChooseParams(const cGfxPresentParams& asked, cGfxPresentParams* chosen) const;
    bool ApplyWindowMode(const cGfxPresentParams& params);
    int32_t BuildBackBuffer(const cGfxPresentParams& params);
    void DeleteBackBuffer();
    void ResetState();
    void ApplyRenderState(uint32_t state, uint32_t value);
    void ApplyAlphaTest();
    void ApplyBlend();
    void ApplyCull();
    void ApplyFog();
    void ApplyLightModel();
    void SendMaterial();
    void UpdateColorMaterial();
    struct cVertexSource {
        unsigned buffer;       // left bound as the array buffer
        uintptr_t offset;      // of the vertex the arrays point at
        int32_t baseVertex;    // added to each index
    };
    cVertexSource SourceVertices(const void* vertices, uint32_t firstVertex, uint32_t vertexCount, uint32_t stride,
                                 const cGfxKeptArray* kept);
    uintptr_t SourceIndices(const void* indices, size_t bytes, const cGfxKeptArray* kept);
    void UpdateVertexArrays(const cVertexSource& source, uint32_t stride);
    void ForgetArrayPointers();
    void FlushBeforeDraw(const void* vertices, uint32_t firstVertex, uint32_t vertexCount, uint32_t stride);
    void ApplyStages();
    void ApplyBlendAndAlphaTest(const void* vertices, uint32_t firstVertex, uint32_t vertexCount, uint32_t stride);
    bool IsFragmentAlphaOpaque(const void* vertices, uint32_t firstVertex, uint32_t vertexCount, uint32_t stride) const;
    void HandOverDraws(uint32_t primitiveCount);
    void ReleaseBindings();
    cGlSurface* OwnSurface(cGfxSurface* surface) const;
    void LoadProjection();
    void LoadModelView();
    void BindRenderTarget(cGlSurface* target);

    SDL_Window* m_window;
    SDL_GLContext m_context;
    std::thread::id m_mainThread;
    uint32_t m_desktopFormat;
    bool m_fullScreen = false;

    unsigned m_frameBuffer = 0;
    unsigned m_colorBuffer = 0;
    unsigned m_depthBuffer = 0;
    int m_width = 0;
    int m_height = 0;
    cGlSurface* m_backBuffer = nullptr;
    cGlSurface* m_renderTarget = nullptr;
    bool m_drawing = false;

    uint32_t m_renderStates[256] = {};
    uint32_t m_filters[kStageCount][3] = {};  // by filter kind - FilterKind::Mag
    cGlStageCombiner m_stages;
    cGlTexture* m_textures[kStageCount] = {};
    // The stages whose textures, as bound at the last ApplyStages, have only texels of alpha 1 (a bit each).
    uint32_t m_opaqueTextureStages = 0;
    // The texture object each unit was last bound to for drawing (cGlTexture's numbering; 0: none known).
    uint64_t m_unitObjects[kStageCount] = {};
    std::shared_ptr<cGfxTextureRegistry> m_registry;
    std::shared_ptr<cGlDeletionList> m_deletions;
    uint32_t m_maxTextureSize = 0;

    float m_world[16];
    float m_view[16];
    float m_projection[16];
    bool m_projectionDirty = true;
    bool m_modelViewDirty = true;

    cGfxMaterial m_material;
    unsigned m_colorMaterialMode = 0;  // the GL property tracking the vertex colour, 0 for none
    cGlLightSet m_lights;

    cVertexLayout m_layout;
    cGlBufferBindings m_bufferBindings;
    cGlStreamBuffer m_vertexStream;
    cGlStreamBuffer m_indexStream;
    cGlKeptBuffers m_kept;
    // What the normal and colour client arrays were last switched to (unknown after a reset).
    bool m_arraysKnown = false;
    bool m_normalArray = false;
    bool m_colorArray = false;
    // Where the position, normal and colour arrays point (buffer 0: not known). Draws from the same
    // buffer with the same layout keep the pointers and reach their vertices by a base vertex, so that
    // GL need not take in a new vertex set-up for each draw.
    bool m_baseVertex = false;
    unsigned m_pointedBuffer = 0;
    uintptr_t m_pointedOffset = 0;
    uint32_t m_pointedStride = 0;
    int m_pointedNormal = -1;
    int m_pointedDiffuse = -1;

    // What GL's blending and alpha test were last switched to (unknown after a reset). They follow the
    // render states, except for draws that they could not change (see ApplyBlendAndAlphaTest).
    bool m_fragmentTestsKnown = false;
    bool m_glBlend = false;
    bool m_glAlphaTest = false;

    // Primitives drawn since GL last got the draws to rasterise (see HandOverDraws).
    uint32_t m_primitivesSinceFlush = 0;
};

}  // namespace platform
