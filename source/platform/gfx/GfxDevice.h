// The graphics device: fixed-function drawing from memory into a back buffer, presented into a window.
// Every call returns a GfxResult code. State values are the numbers of GfxTypes.h. Draw and state calls
// belong to the thread that created the device; textures may be created (and locked, unlocked and
// released) on any thread.
#pragma once

#include "platform/gfx/GfxLossScript.h"
#include "platform/gfx/GfxObject.h"
#include "platform/gfx/GfxTypes.h"

namespace platform {

class cGfxSurface;
class cGfxTexture;

class cGfxDevice : public cGfxObject {
public:
    // Ok, or DeviceLost while the device cannot be reset yet, then DeviceNotReset until Reset succeeds.
    virtual int32_t TestDevice() = 0;
    // Rebuilds the back buffer from the parameters (writing back the size and format chosen) and returns
    // every state, light and transform to the device's initial values. Textures of the default pool lose
    // their contents (they read as zeros afterwards); the others keep them.
    virtual int32_t Reset(cGfxPresentParams* params) = 0;
    // Shows the back buffer in the device window, stretched to the window's client size.
    virtual int32_t Present() = 0;
    virtual int32_t BeginDrawing() = 0;
    virtual int32_t EndDrawing() = 0;
    // Clears the whole render target (ClearFlag bits); the scissor rectangle does not limit it.
    virtual int32_t Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;

    virtual int32_t SetState(uint32_t state, uint32_t value) = 0;
    virtual int32_t SetFilter(uint32_t stage, uint32_t kind, uint32_t value) = 0;
    virtual int32_t SetStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;
    // A row-vector matrix, translation in elements 12..14.
    virtual int32_t SetMatrix(uint32_t kind, const float matrix[16]) = 0;
    virtual int32_t SetMaterial(const cGfxMaterial* material) = 0;
    virtual int32_t SetLight(uint32_t index, const cGfxLight* light) = 0;
    virtual int32_t EnableLight(uint32_t index, bool enable) = 0;
    // The device keeps a reference to the texture while it is set; null clears the stage. The texture must
    // be one of this device's. A system-memory texture draws as none; so does a stage without a texture:
    // it passes the colour of the stages before it on unchanged.
    virtual int32_t BindTexture(uint32_t stage, cGfxTexture* texture) = 0;
    virtual int32_t SetScissor(const cGfxRect* rect) = 0;

    virtual int32_t SetVertexFormat(uint32_t vertexFormat) = 0;
    // Draws primitiveCount triangles or lines of the indices (PixelFormat::Index16 or Index32) into
    // vertices of the current layout, which lie at minVertexIndex .. minVertexIndex + vertexCount - 1.
    // The arrays are read during the call. An array that `kept` names (a key that is not 0) may instead be
    // drawn from a copy the device made at an earlier draw of the same key and version, so the owner
    // changes the version with every change of the contents, and passes a kept array from its start;
    // without a key the array is taken as it is.
    virtual int32_t DrawIndexed(uint32_t primitiveKind, uint32_t minVertexIndex, uint32_t vertexCount,
                                uint32_t primitiveCount, const void* indexData, uint32_t indexFormat,
                                const void* vertexData, uint32_t vertexStride,
                                const cGfxKeptArrays* kept = nullptr) = 0;
    // Any thread. The kept array of that key is gone: the device frees its copy before its next frame.
    // Keys the device holds no copy for are ignored.
    virtual void ForgetKeptArray(uint64_t key) = 0;

    // New references; the caller releases them.
    virtual int32_t GetTarget(cGfxSurface** surface) = 0;
    virtual int32_t GetBackBuffer(cGfxSurface** surface) = 0;
    // The back buffer, or level 0 of a render-target texture (drawn into without a depth buffer).
    virtual int32_t SetTarget(cGfxSurface* surface) = 0;

    // Any thread. A new texture with level 0 in memory (CheckTexture gives the formats, pools and usages
    // offered): its bytes are zero until written through a lock. *texture is null on failure.
    virtual int32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                  uint32_t pool, cGfxTexture** texture) = 0;
    // Copies the whole of source (the back buffer or a render-target level) into the whole of destination
    // (another render-target level), stretched with the filter (TextureFilter) when the sizes differ.
    virtual int32_t CopySurface(cGfxSurface* source, cGfxSurface* destination, uint32_t filter) = 0;
    // Reads a render target (the back buffer or a render-target level) into level 0 of a system-memory
    // texture of the same size and format, top row first. The destination must not be locked.
    virtual int32_t ReadTarget(cGfxSurface* target, cGfxSurface* destination) = 0;

    // For tests: the device reports itself lost (see cGfxLossScript), as a display change would make it.
    void SimulateLoss(int lostChecks, const int32_t* resetResults = nullptr, int resetResultCount = 0)
    {
        m_loss.Start(lostChecks, resetResults, resetResultCount);
    }

protected:
    cGfxDevice() = default;

    cGfxLossScript m_loss;
};

}  // namespace platform
