// A device without a window or GPU that records every call with its arguments, for tests of what the
// engine asks of the device (state caches, frame order, device loss). It answers as the GL device does:
// the same argument checks, the same loss behaviour, the same surfaces, textures in memory with the same
// locking and the same losses on a reset. It draws nothing: the back buffer holds no picture, so copies
// change no bytes, and a read-back copies only a render-target texture's bytes (which tests set).
#pragma once

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxTextureRegistry.h"
#include "platform/gfx/RecordedCall.h"
#include "platform/gfx/RecordingSurface.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class cRecordingSystem;
class cRecordingTexture;

class cRecordingDevice : public cGfxDevice {
public:
    static constexpr uint32_t kStageCount = 8;
    static constexpr uint32_t kLightCount = 8;

    // The calls so far, oldest first, and their text forms (cRecordedCall::Text).
    std::vector<cRecordedCall> GetCalls() const;
    std::vector<std::string> GetCallTexts() const;
    void ClearCalls();
    // Off: every call is still checked and answered as before, but none is kept (a draw's vertices
    // are not copied): for long runs that look at none of them. On unless set.
    void SetKeepingCalls(bool keep) { m_keepingCalls.store(keep); }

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
    // What each DrawIndexed named for the device to keep, in the order of the draws (none named: zero
    // keys), and the keys let go, in the order given (owners free their arrays on any thread, between the
    // frames that tests compare). Both are kept apart from the calls; ClearCalls clears them too.
    std::vector<cGfxKeptArrays> GetKeptArraysOfDraws() const;
    void ForgetKeptArray(uint64_t key) override;
    std::vector<uint64_t> GetForgottenKeys() const;
    int32_t GetTarget(cGfxSurface** surface) override;
    int32_t GetBackBuffer(cGfxSurface** surface) override;
    int32_t SetTarget(cGfxSurface* surface) override;
    int32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                          uint32_t pool, cGfxTexture** texture) override;
    int32_t CopySurface(cGfxSurface* source, cGfxSurface* destination, uint32_t filter) override;
    int32_t ReadTarget(cGfxSurface* target, cGfxSurface* destination) override;

private:
    friend class cRecordingSystem;

    cRecordingDevice(cRecordingSystem* system, const cGfxPresentParams& params);
    ~cRecordingDevice() override;

    cRecordedCall Call(eGfxCall call, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0) const;
    int32_t Record(cRecordedCall call);
    std::string Label(const cGfxObject* object);
    void ReleaseBindings();
    cRecordingTexture* OwnTexture(cGfxObject* object) const;
    cRecordingSurface* OwnSurface(cGfxSurface* surface) const;

    cRecordingSystem* m_system;
    cGfxPresentParams m_params;
    cRecordingSurface* m_backBuffer;
    cGfxSurface* m_renderTarget;
    cGfxTexture* m_textures[kStageCount] = {};
    uint32_t m_vertexStride = 0;  // of the current layout, 0 when it is not drawable
    bool m_drawing = false;
    std::shared_ptr<cGfxTextureRegistry> m_registry;
    std::atomic<uint32_t> m_texturesMade{0};
    std::atomic<bool> m_keepingCalls{true};

    mutable std::mutex m_mutex;
    std::vector<cRecordedCall> m_calls;
    std::vector<cGfxKeptArrays> m_keptOfDraws;
    std::vector<uint64_t> m_forgottenKeys;
    std::map<const cGfxObject*, std::string> m_labels;
};

}  // namespace platform
